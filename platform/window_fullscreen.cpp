// Desktop fullscreen for the game window, and the way back to the window as
// it was. A window manager does fullscreen on request; without one nobody
// would, so the window itself is moved over the whole screen and back.
#include <SDL.h>

#include "platform/window.h"
#include "platform/window_manager.h"

namespace {

SDL_Window* savedFor = nullptr;
int savedX = 0, savedY = 0, savedW = 0, savedH = 0;
bool byHand = false;  // fullscreen made by moving and sizing the window

}  // namespace

bool windowIsFullscreen(PlatformWindow* window) {
  SDL_Window* w = windowSdl(window);
  if (!w) return false;
  if (byHand && savedFor == w) return true;
  return (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool windowSetFullscreen(PlatformWindow* window, bool on) {
  SDL_Window* w = windowSdl(window);
  if (!w) return false;
  if (on == windowIsFullscreen(window)) return true;
  windowPictureLost();
  if (on) {
    SDL_GetWindowPosition(w, &savedX, &savedY);
    SDL_GetWindowSize(w, &savedW, &savedH);
    savedFor = w;
    if (windowManagerRuns(w)) return SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(SDL_max(SDL_GetWindowDisplayIndex(w), 0), &screen) != 0) return false;
    byHand = true;
    SDL_SetWindowPosition(w, screen.x, screen.y);
    SDL_SetWindowSize(w, screen.w, screen.h);
    return true;
  }
  if (byHand) {
    byHand = false;
  } else if (SDL_SetWindowFullscreen(w, 0) != 0) {
    return false;
  }
  if (savedFor == w) {
    SDL_SetWindowSize(w, savedW, savedH);
    SDL_SetWindowPosition(w, savedX, savedY);
  }
  return true;
}
