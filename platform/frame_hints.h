// Which buttons the window manager's frame offers on a window. SDL has no
// call for it; X11 window managers read the Motif hints, elsewhere nothing
// changes and the calls return false.
#pragma once
#include <cstdint>

struct SDL_Window;

enum FrameButton : uint32_t {
  frameMinimize = 1,
  frameMaximize = 2,
  frameClose = 4,
};

// Keeps the title and border, lets the window be moved, and offers only the
// given buttons (and their actions). A dialog is also marked as one, so that
// window managers that ignore the hints still leave off minimise and maximise.
bool setFrameButtons(SDL_Window* window, uint32_t buttons, bool dialog);
