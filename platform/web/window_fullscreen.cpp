// Fullscreen in a page is the page's: its game area fills the screen (as its
// Fullscreen button does) and the canvas grows with it, still 4:3 with no
// bars, so F11 and Alt+Enter ask the page instead of SDL, which would take
// the canvas alone and size it its own way.
#include <emscripten.h>

#include "platform/window.h"

namespace {

// clang-format off
EM_JS(int, pageFullscreen, (void), { return document.fullscreenElement ? 1 : 0; });
EM_JS(void, pageSetFullscreen, (int on), { nubiloPage.setFullscreen(!!on); });
// clang-format on

}  // namespace

bool windowIsFullscreen(PlatformWindow* window) { return window && pageFullscreen(); }

bool windowSetFullscreen(PlatformWindow* window, bool on) {
  if (!window) return false;
  if (on != windowIsFullscreen(window)) pageSetFullscreen(on);
  return true;
}
