// Taking the close box off a dialog's frame. SDL has no call for it; on X11
// the window manager reads the Motif hints. libX11 is the one SDL already
// loaded, looked up at run time so the program does not link it itself.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include "platform/dialog_internal.h"

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// Motif hint flags and bits, as window managers read them.
constexpr unsigned long hintFunctions = 1, hintDecorations = 2;
constexpr unsigned long functionMove = 4;
constexpr unsigned long decorBorder = 2, decorTitle = 8;

}  // namespace

bool removeCloseBox(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  static void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return false;
  auto internAtom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(x11, "XInternAtom"));
  auto changeProperty = reinterpret_cast<decltype(&XChangeProperty)>(dlsym(x11, "XChangeProperty"));
  auto flush = reinterpret_cast<decltype(&XFlush)>(dlsym(x11, "XFlush"));
  if (!internAtom || !changeProperty || !flush) return false;
  Display* display = info.info.x11.display;
  Atom motif = internAtom(display, "_MOTIF_WM_HINTS", False);
  // flags, functions, decorations, input mode, status: movable only; a title and a border.
  long hints[5] = {static_cast<long>(hintFunctions | hintDecorations), static_cast<long>(functionMove),
                   static_cast<long>(decorBorder | decorTitle), 0, 0};
  changeProperty(display, info.info.x11.window, motif, motif, 32, PropModeReplace,
                 reinterpret_cast<unsigned char*>(hints), 5);
  // Marked as a dialog, the window gets no minimize or maximize box either.
  Atom type = internAtom(display, "_NET_WM_WINDOW_TYPE", False);
  Atom dialogType = internAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  changeProperty(display, info.info.x11.window, type, XA_ATOM, 32, PropModeReplace,
                 reinterpret_cast<unsigned char*>(&dialogType), 1);
  flush(display);
  return true;
}

#else

bool removeCloseBox(SDL_Window*) { return false; }

#endif
