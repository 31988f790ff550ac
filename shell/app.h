// Program-wide objects of the shell, shared with the display and front end.
#pragma once
#include <cstdint>

#include "platform/font.h"
#include "platform/rect.h"
#include "platform/window.h"

extern PlatformWindow* mainWindow;
extern PlatformFont* scoreFont;
// Client area in screen pixels, and its top-left corner.
extern PlatformRect windowRect;
extern PlatformPoint clientOrigin;

// Recomputes windowRect and clientOrigin from mainWindow.
void updateWindowRect(void);

extern int32_t runBest;    // best score of this run
extern int32_t bestScore;  // best score of all runs, kept in "NB.dat"
