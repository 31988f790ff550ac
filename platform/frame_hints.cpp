// libX11 is the one SDL already loaded, looked up at run time so the program
// does not link it itself.
#include "platform/frame_hints.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>

namespace {

// Motif hint flags and bits, as window managers read them.
constexpr unsigned long hintFunctions = 1, hintDecorations = 2;
constexpr unsigned long functionMove = 4, functionMinimize = 8, functionMaximize = 16, functionClose = 32;
constexpr unsigned long decorBorder = 2, decorTitle = 8, decorMenu = 16, decorMinimize = 32, decorMaximize = 64;

}  // namespace

bool setFrameButtons(SDL_Window* window, uint32_t buttons, bool dialog) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  static void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return false;
  auto internAtom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(x11, "XInternAtom"));
  auto changeProperty = reinterpret_cast<decltype(&XChangeProperty)>(dlsym(x11, "XChangeProperty"));
  auto flush = reinterpret_cast<decltype(&XFlush)>(dlsym(x11, "XFlush"));
  if (!internAtom || !changeProperty || !flush) return false;

  unsigned long functions = functionMove, decorations = decorBorder | decorTitle;
  if (buttons & frameMinimize) functions |= functionMinimize, decorations |= decorMinimize;
  if (buttons & frameMaximize) functions |= functionMaximize, decorations |= decorMaximize;
  // The window menu carries the close action; without close it is left off too.
  if (buttons & frameClose) functions |= functionClose, decorations |= decorMenu;

  Display* display = info.info.x11.display;
  Atom motif = internAtom(display, "_MOTIF_WM_HINTS", False);
  // flags, functions, decorations, input mode, status
  long hints[5] = {static_cast<long>(hintFunctions | hintDecorations), static_cast<long>(functions),
                   static_cast<long>(decorations), 0, 0};
  changeProperty(display, info.info.x11.window, motif, motif, 32, PropModeReplace,
                 reinterpret_cast<unsigned char*>(hints), 5);
  if (dialog) {
    Atom type = internAtom(display, "_NET_WM_WINDOW_TYPE", False);
    Atom dialogType = internAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    changeProperty(display, info.info.x11.window, type, XA_ATOM, 32, PropModeReplace,
                   reinterpret_cast<unsigned char*>(&dialogType), 1);
  }
  flush(display);
  return true;
}

#else

bool setFrameButtons(SDL_Window*, uint32_t, bool) { return false; }

#endif
