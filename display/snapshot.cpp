// Writing the back buffer to a file, for the simulator's snapshots and tests.
#include "display/surfaces.h"
#include "platform/video.h"

bool saveBackBuffer(const char* path) { return videoSaveFile(backBuffer, path); }
