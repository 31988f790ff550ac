// The display objects: the back buffer and the three sheets, their loading
// from the built-in bitmaps, restoring after a loss, and release.
#pragma once
#include <cstdint>

#include "platform/video.h"
#include "platform/window.h"

// Null until initDisplay makes them and again after releaseDisplay.
extern VideoDisplay* ddraw;
extern VideoSurface* primarySurface;  // null for a headless display
extern VideoSurface* backBuffer;      // 640x480, the frame being composed
extern VideoSurface* spriteSheet;     // "KYARA", keyed on pure blue
extern VideoSurface* groundSheet;     // "BACK" in its top-left corner
extern VideoSurface* titleSheet;      // "TITLE"
// The title picture leaves the back buffer's last column and row as they were
// (the last game frame's, or black), which the rules never show; until the
// next fill covers them, the presentation shows their neighbours instead.
// A new back buffer holds no title, so initDisplay and releaseDisplay clear it.
extern bool backBufferEdgeLeftOver;

// False only when the display cannot be created at all. A null window makes a
// headless display (no presentation), unless a window was tried and failed.
bool initDisplay(PlatformWindow* window, int32_t width, int32_t height);
// True when all three bitmaps were copied into their sheets. At a depth other
// than 16 or 8 it tells the user, posts the quit and answers false.
bool loadBitmaps(int32_t width, int32_t height);
// Restores lost sheets and reloads them; also restores a lost back buffer
// (keeping its picture) and primary surface. True when anything was lost.
bool restoreSurfaces(void);
void releaseDisplay(void);
// True once initDisplay has made the display object.
bool displayExists(void);

// Writes the back buffer (640x480) as a PNG or BMP, by the file's extension.
// False (errno set) when there is no back buffer or the file cannot be
// written whole; a regular file is replaced only by a whole picture.
bool saveBackBuffer(const char* path);
