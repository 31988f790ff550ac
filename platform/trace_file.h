// Files named by the trace settings (NUBILO_TICK_TRACE, NUBILO_START_TRACE).
// Opened without waiting: a FIFO nobody reads is refused at once instead of
// hanging the game, and a write into a full pipe is dropped, not waited for.
#pragma once
#include <cstdio>

// Opens path for writing (made or emptied when it is a regular file); null
// after one line on standard error naming setting when it cannot be opened
// at once.
FILE* openTraceFile(const char* setting, const char* path);
