// How the frame sits in the game window (the classic window, a --scale
// window, fullscreen), and the cursor read in classic window pixels, the
// units the rules and the title zones measure in.
#pragma once
#include <cstdint>

#include "platform/rect.h"

// --scale N: the window's client area is N x 320 by N x 240 (1, the default,
// is the classic window: 320x240 outer size).
extern int32_t windowScale;

// Where the frame is shown in a client of this size: all of it in a window,
// the largest centred 4:3 rectangle in fullscreen (black around it).
PlatformRect frameInClient(int32_t clientWidth, int32_t clientHeight, bool fullscreen);

// True in the classic window, where the cursor is read with the rules' own
// arithmetic: cursor minus client origin, one window pixel two frame pixels.
bool classicView(void);

// The cursor (screen pixels) in classic window pixels from the client origin.
// Outside the classic window: half the frame pixel under the cursor, rounded
// down, with a cursor off the frame taken at the frame's nearest edge.
PlatformPoint windowPixelsAt(PlatformPoint cursor, PlatformPoint origin);
// The frame pixel (0..639, 0..479) under the cursor, in any view, with a
// cursor off the frame taken at the frame's nearest edge.
PlatformPoint framePixelAt(PlatformPoint cursor, PlatformPoint origin);

// Between the window and fullscreen (F11, Alt+Enter, --fullscreen).
void setFullscreen(bool on);
void toggleFullscreen(void);
