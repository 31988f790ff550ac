// The game window and where its frame is shown, shared by the display, the
// front end and the shell that makes them.
#pragma once
#include <cstdint>

#include "platform/font.h"
#include "platform/rect.h"
#include "platform/window.h"

extern PlatformWindow* mainWindow;
extern PlatformFont* scoreFont;
// Where presentations go, in screen pixels: the client area in a window, the
// frame's centred 4:3 part of it in fullscreen; and the client's top-left corner.
extern PlatformRect windowRect;
extern PlatformPoint clientOrigin;

// Recomputes windowRect and clientOrigin from mainWindow.
void updateWindowRect(void);

// Counts changes of the client's size and of fullscreen, so that a screen
// that presents only when something changed can tell.
extern uint32_t viewChanges;
