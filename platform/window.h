// The game window: an SDL window with a renderer, placed by its outer size.
#pragma once
#include <cstdint>

#include "platform/rect.h"

typedef struct PlatformWindow PlatformWindow;

// Creates a visible window at screen (x, y) whose outer size, frame included,
// is width x height. Null when it cannot be made.
PlatformWindow* createWindow(const char* title, int32_t x, int32_t y, int32_t width, int32_t height,
                             const unsigned char* iconData, uint32_t iconSize);
// Sends MSG_DESTROY to the window procedure, then closes the window.
void destroyWindow(PlatformWindow* window);
// Client rectangle: 0, 0, client width, client height.
Rect windowClientRect(PlatformWindow* window);
// Screen position of the client area's top-left corner.
Point windowClientToScreen(PlatformWindow* window, Point p);
uint32_t windowSdlId(PlatformWindow* window);
