#include "platform/input_system.h"

#include <SDL.h>

// A page has no screen to speak of: SDL knows the pointer only over the
// canvas, in its pixels (a touch counts as the pointer and its button). The
// window's position is added back, so the game's client-origin arithmetic
// comes out the same as on the desktop.
PlatformPoint systemCursorScreen(void) {
  int x = 0, y = 0, wx = 0, wy = 0;
  SDL_GetMouseState(&x, &y);
  // The page's one window, also while the pointer is off it.
  SDL_Window* w = SDL_GetMouseFocus();
  if (!w) w = SDL_GetWindowFromID(1);
  if (w) SDL_GetWindowPosition(w, &wx, &wy);
  return PlatformPoint{x + wx, y + wy};
}

bool systemButtonDown(void) { return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0; }
