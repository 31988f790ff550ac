// The pointer as the window system has it now, on the screen of a window.
#pragma once
#include <cstdint>

struct SDL_Window;

// Screen position and left button; false where the window system cannot be
// asked directly (not X11), and then nothing is written.
bool queryPointer(SDL_Window* window, int32_t* x, int32_t* y, bool* leftDown);
