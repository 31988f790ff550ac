// The system's own reading of the mouse, beneath input.h's scripted one.
#pragma once
#include "platform/rect.h"

// Cursor in screen pixels.
PlatformPoint systemCursorScreen(void);
// True while the left button is down.
bool systemButtonDown(void);
