// The pointer read straight from the X server. SDL's global mouse state is
// refreshed only after relative motion, so moves that X reports as absolute
// alone (remote desktops, VNC servers, XTEST) would leave it where it was.
// libX11 is the one SDL already loaded, looked up at run time so the program
// does not link it itself.
#include "platform/pointer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>

bool queryPointer(SDL_Window* window, int32_t* x, int32_t* y, bool* leftDown) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  static void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return false;
  static auto query = reinterpret_cast<decltype(&XQueryPointer)>(dlsym(x11, "XQueryPointer"));
  if (!query) return false;
  Display* display = info.info.x11.display;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, winX = 0, winY = 0;
  unsigned int mask = 0;
  // Asked against the window's own root; the answer is in root (screen) pixels.
  if (!query(display, info.info.x11.window, &root, &child, &rootX, &rootY, &winX, &winY, &mask)) return false;
  if (x) *x = rootX;
  if (y) *y = rootY;
  if (leftDown) *leftDown = (mask & Button1Mask) != 0;
  return true;
}

#else

bool queryPointer(SDL_Window*, int32_t*, int32_t*, bool*) { return false; }

#endif
