// What a window answers from its SDL window alone; the desktop and the page
// keep different window records, and each gives its SDL window through windowSdl.
#include <SDL.h>

#include "platform/window.h"

PlatformRect windowClientRect(PlatformWindow* window) {
  SDL_Window* sdl = windowSdl(window);
  if (!sdl) return PlatformRect{0, 0, 0, 0};
  int w = 0, h = 0;
  SDL_GetWindowSize(sdl, &w, &h);
  return PlatformRect{0, 0, w, h};
}

PlatformPoint windowClientToScreen(PlatformWindow* window, PlatformPoint p) {
  SDL_Window* sdl = windowSdl(window);
  if (!sdl) return p;
  int x = 0, y = 0;
  SDL_GetWindowPosition(sdl, &x, &y);
  return PlatformPoint{p.x + x, p.y + y};
}

uint32_t windowSdlId(PlatformWindow* window) {
  SDL_Window* sdl = windowSdl(window);
  return sdl ? SDL_GetWindowID(sdl) : 0;
}
