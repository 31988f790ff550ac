// For tests that look at the window during a playback:
// NUBILO_STOP_AT_TICKS=120,240,360 makes the process stop itself (SIGSTOP)
// right after those ticks have been shown; SIGCONT lets it go on.
#pragma once
#include <cstdint>

// Reads the list from the environment (none: nothing ever stops).
void readStopTicks(void);
// Stops the process when tick is on the list.
void stopAfterTickIfAsked(int64_t tick);
