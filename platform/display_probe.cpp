// libX11 is the one SDL loads, looked up at run time so the program does not
// link it itself.
#include "platform/display_probe.h"

#include <SDL.h>
#include <dlfcn.h>

#include <chrono>
#include <future>
#include <thread>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>

namespace {

decltype(&XCloseDisplay) closeDisplay = nullptr;
Display* held = nullptr;

bool x11WouldBeUsed(void) {
  const char* display = SDL_getenv("DISPLAY");
  const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return display && *display && (!driver || !*driver || SDL_strcasecmp(driver, "x11") == 0);
}

}  // namespace

bool displayAnswersWithin(int milliseconds) {
  endDisplayProbe();
  if (!x11WouldBeUsed()) return true;
  static void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return true;
  auto openDisplay = reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(x11, "XOpenDisplay"));
  closeDisplay = reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(x11, "XCloseDisplay"));
  if (!openDisplay || !closeDisplay) return true;
  std::promise<Display*> answered;
  std::future<Display*> answer = answered.get_future();
  // A connect that never returns is left behind on its thread; the program
  // ends soon after without a display.
  std::thread probe([openDisplay](std::promise<Display*> done) { done.set_value(openDisplay(nullptr)); },
                    std::move(answered));
  if (answer.wait_for(std::chrono::milliseconds(milliseconds)) != std::future_status::ready) {
    probe.detach();
    return false;
  }
  probe.join();
  held = answer.get();
  return true;
}

void endDisplayProbe(void) {
  if (held && closeDisplay) closeDisplay(held);
  held = nullptr;
}

#else

bool displayAnswersWithin(int) { return true; }
void endDisplayProbe(void) {}

#endif
