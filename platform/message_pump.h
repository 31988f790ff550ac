// The message pump that the main loop and the title screen run.
#pragma once

// Dispatches every waiting message. False when it met the quit message: it
// has posted it again for the next pump, and *exitCode holds its code.
bool pumpMessages(int* exitCode);
