// The "Send Score" dialog, opened from the title screen's SEND zone.
#pragma once

// Runs the modal dialog owned by the game window; returns when it has closed.
void runSendScoreDialog(void);
