// The display objects: the back buffer and the three sheets, their loading
// from the built-in bitmaps, restoring after a loss, and release.
#pragma once
#include <cstdint>

#include "platform/window.h"

// False only when the display cannot be created at all.
bool initDisplay(PlatformWindow* window, int32_t width, int32_t height);
// True when all three bitmaps were copied into their sheets.
bool loadBitmaps(int32_t width, int32_t height);
void restoreSurfaces(void);
void releaseDisplay(void);
// True once initDisplay has made the display object.
bool displayExists(void);

// Writes the back buffer (640x480) as a PNG or BMP, by the file's extension.
// False when there is no back buffer or the file cannot be written.
bool saveBackBuffer(const char* path);
