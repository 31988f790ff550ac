/*
 * Asks SDL for a window's X11 id, giving 0 for a null or non-X11 window.
 */
#include "x11_window_id.h"

#include <SDL.h>
#include <SDL_syswm.h>

unsigned long x11WindowId(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL needs the version filled in before the call.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return static_cast<unsigned long>(info.info.x11.window);
#endif
  return 0;
}
