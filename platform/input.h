// Mouse cursor and left button, as the game reads them.
#pragma once
#include "platform/rect.h"

// Cursor in screen pixels: asked of the window system on the pointer
// window's screen, else SDL's global mouse position.
PlatformPoint inputCursorScreen(void);
// True when the left button is down now or was pressed since the previous
// query of either kind; clears the "pressed since" latch.
bool inputButtonHeld(void);
// True when a press was noted since the latch was last cleared.
bool inputPressLatched(void);
// The same answer as inputButtonHeld, leaving the latch as it is.
bool inputButtonPeek(void);
// True when the left button is down at this moment; also clears the latch.
bool inputButtonDownNow(void);

// Shows the mouse cursor over the game's windows.
void inputShowCursor(void);

struct SDL_Window;
// The window on whose screen the pointer is asked for (the game window, set
// when it is made; null: SDL's global mouse state).
void inputSetPointerWindow(SDL_Window* window);
SDL_Window* inputPointerWindow(void);

// Called by the event layer for every button press it sees.
void inputNotePress(void);
// Forgets the presses noted so far; the next query sees only later ones.
void inputForgetPress(void);
