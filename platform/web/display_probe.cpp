#include "platform/display_probe.h"

// A page's canvas is always there to answer.
bool displayAnswersWithin(int) { return true; }
void endDisplayProbe(void) {}
