// libX11 is the one SDL already loaded, looked up at run time so the program
// does not link it itself.
#include "platform/window_manager.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#if defined(SDL_VIDEO_DRIVER_X11)

bool windowManagerRuns(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  static void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return true;
  auto attributes = reinterpret_cast<decltype(&XGetWindowAttributes)>(dlsym(x11, "XGetWindowAttributes"));
  auto rootOf = reinterpret_cast<decltype(&XDefaultRootWindow)>(dlsym(x11, "XDefaultRootWindow"));
  if (!attributes || !rootOf) return true;
  // A window manager is the one client that selects this on the root window.
  XWindowAttributes root;
  if (!attributes(info.info.x11.display, rootOf(info.info.x11.display), &root)) return true;
  return (root.all_event_masks & SubstructureRedirectMask) != 0;
}

#else

bool windowManagerRuns(SDL_Window*) { return true; }

#endif
