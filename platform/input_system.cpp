#include "platform/input_system.h"

#include <SDL.h>

// SDL's global mouse state: screen pixels wherever the cursor is.
PlatformPoint systemCursorScreen(void) {
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  return PlatformPoint{x, y};
}

bool systemButtonDown(void) { return (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0; }
