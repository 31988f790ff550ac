/*
 * Places the 640x480 frame in the client area and maps the cursor back into it. updateWindowRect
 * stores the placement made by frameInClient, and framePixelAt undoes it from windowRect and
 * clientOrigin, so both must be current when a cursor is read. Switching fullscreen therefore
 * refreshes them at once.
 */
#include "view/view.h"

#include "view/game_window.h"

int32_t windowScale = 1;

PlatformRect frameInClient(int32_t clientWidth, int32_t clientHeight, bool fullscreen) {
  if (!fullscreen) return PlatformRect{0, 0, clientWidth, clientHeight};
  // The largest 4:3 rectangle, centred; whole pixels, so one bar may be a pixel wider.
  int64_t w = clientWidth, h = clientHeight;
  // Cross-multiplying finds the limiting side without rounding: for 1366x768, 4098 > 3072, so w
  // becomes 1024 and left 171.
  if (w * 3 > h * 4) w = h * 4 / 3;
  else h = w * 3 / 4;
  int32_t left = static_cast<int32_t>((clientWidth - w) / 2), top = static_cast<int32_t>((clientHeight - h) / 2);
  return PlatformRect{left, top, left + static_cast<int32_t>(w), top + static_cast<int32_t>(h)};
}

bool classicView(void) { return windowScale <= 1 && !(mainWindow && windowIsFullscreen(mainWindow)); }

static int32_t clampTo(int64_t v, int32_t low, int32_t high) {
  return static_cast<int32_t>(v < low ? low : v > high ? high : v);
}

PlatformPoint framePixelAt(PlatformPoint cursor, PlatformPoint origin) {
  int64_t x = static_cast<int64_t>(cursor.x) - origin.x, y = static_cast<int64_t>(cursor.y) - origin.y;
  // The frame's place in the client, wherever the window is now.
  PlatformRect frame = {windowRect.left - clientOrigin.x, windowRect.top - clientOrigin.y,
                        windowRect.right - clientOrigin.x, windowRect.bottom - clientOrigin.y};
  int64_t w = frame.right - frame.left, h = frame.bottom - frame.top;
  // The rectangle is empty until the first update, and the divisions below need a nonzero size.
  if (w <= 0 || h <= 0) return PlatformPoint{0, 0};
  // Clamping to right - 1 keeps the result below 640: in a 320-wide frame, x 319 gives 638.
  int64_t fx = (clampTo(x, frame.left, frame.right - 1) - frame.left) * 640 / w;
  int64_t fy = (clampTo(y, frame.top, frame.bottom - 1) - frame.top) * 480 / h;
  return PlatformPoint{static_cast<int32_t>(fx), static_cast<int32_t>(fy)};
}

PlatformPoint windowPixelsAt(PlatformPoint cursor, PlatformPoint origin) {
  if (classicView()) {
    // Nothing is clamped here, so a cursor left of or above the origin gives negative coordinates.
    int64_t x = static_cast<int64_t>(cursor.x) - origin.x, y = static_cast<int64_t>(cursor.y) - origin.y;
    return PlatformPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)};
  }
  PlatformPoint f = framePixelAt(cursor, origin);
  return PlatformPoint{f.x / 2, f.y / 2};
}

void setFullscreen(bool on) {
  if (!mainWindow) return;
  windowSetFullscreen(mainWindow, on);
  updateWindowRect();
}

void toggleFullscreen(void) {
  if (!mainWindow) return;
  setFullscreen(!windowIsFullscreen(mainWindow));
}
