#include "frontend/send_dialog.h"

// Filled in with the dialog manager; until then SEND does nothing.
void runSendScoreDialog(void) {}
