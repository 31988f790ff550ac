#include "frontend/send_dialog.h"

#include <cstdio>

#include "platform/dialog/msgbox.h"
#include "ranking/ranking.h"
#include "resources/resources.h"
#include "view/game_window.h"
#include "view/view.h"

char playerName[20] = "";
char homePageUrl[40] = "http://";
char playerComment[80] = "";

namespace {

constexpr int idSend = 2;
constexpr int idComment = 1000;
constexpr int idName = 1001;
constexpr int idScore = 1003;
constexpr int idAddress = 1004;

// The score of the open dialog, handed over at its start.
int32_t offeredScore = 0;

void sendScore(DialogWindow* dialog) {
  getDlgItemText(dialog, idName, playerName, sizeof playerName);
  getDlgItemText(dialog, idComment, playerComment, sizeof playerComment);
  getDlgItemText(dialog, idAddress, homePageUrl, sizeof homePageUrl);
  PostResult result = submitScore(offeredScore, playerName, homePageUrl, playerComment);
  char text[256];
  if (result.sent) {
    std::snprintf(text, sizeof text, "Send to\n\n%s", rankingPageUrl);
  } else if (result.failedCall) {
    // Saying "Send to" here would tell the player a failed post went through.
    std::snprintf(text, sizeof text, "The score could not be sent.\n\n%s: %d", result.failedCall, result.error);
  } else {
    std::snprintf(text, sizeof text, "The score could not be sent.\n\n%s", result.reason);
  }
  messageBox(dialogSdlWindow(dialog), text, "");
  endDialog(dialog, 0);
}

}  // namespace

intptr_t sendScoreDialogProc(DialogWindow* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == DLG_INITDIALOG) {
    offeredScore = static_cast<int32_t>(lParam);
    char score[16];
    std::snprintf(score, sizeof score, "%d", static_cast<int>(offeredScore));
    setDlgItemText(dialog, idScore, score);
    setDlgItemText(dialog, idName, playerName);
    setDlgItemText(dialog, idAddress, homePageUrl);
    // Each field takes what its text field holds, so what is shown is sent.
    setDlgItemLimit(dialog, idName, sizeof playerName - 1);
    setDlgItemLimit(dialog, idAddress, sizeof homePageUrl - 1);
    setDlgItemLimit(dialog, idComment, sizeof playerComment - 1);
    setFocusToDialog(dialog);
    return 0;
  }
  if (message == DLG_COMMAND) {
    int id = static_cast<int>(wParam & 0xFFFF);
    // SEND has the cancel key's id, so Escape must not be taken for it: the
    // key that means "back out" never publishes the player's name.
    bool escape = (wParam >> 16 & 0xFFFF) == dialogNotifyEscape;
    if (id == dialogIdOk || escape) {
      endDialog(dialog, 0);
      return 1;
    }
    if (id == idSend) {
      sendScore(dialog);
      return 1;
    }
  }
  return 0;
}

void runSendScoreDialog(int32_t runBest) {
  ResourceData tmpl{nullptr, 0};
  if (!findResource("DIALOG", "#107", &tmpl)) return;
  // Where the picture is larger than the template's place assumes (a --scale
  // window, fullscreen's whole screen), the dialog is put over its middle;
  // the classic window keeps the template's place.
  const PlatformRect picture = windowRect;
  dialogBoxParamCentred(tmpl.data, tmpl.size, windowSdl(mainWindow), sendScoreDialogProc, runBest,
                        classicView() ? nullptr : &picture);
}
