// The "Send Score" dialog, opened from the title screen's SEND zone, and the
// texts it sends with the score (code page 932, zero-terminated).
#pragma once
#include <cstdint>

#include "platform/dialog/dialog.h"

extern char playerName[20];     // remembered for the run, shown again
extern char homePageUrl[40];    // starts as "http://", shown again
extern char playerComment[80];  // sent once; the dialog opens with it empty

// Runs the modal dialog owned by the game window, offering runBest, this
// run's best score; returns when it has closed.
void runSendScoreDialog(int32_t runBest);

// The dialog's procedure, for dialogBoxParam with template 107; the score
// sent is the parameter handed to DLG_INITDIALOG.
intptr_t sendScoreDialogProc(DialogWindow* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
