// The six drawing operations, alone in this file so that a test can replace
// them all at link time with recording versions.
#include "display/draw.h"

#include <cstdio>

#include "display/surfaces.h"
#include "view/game_window.h"

// The rules' rectangles handed to the platform, which has its own type.
static PlatformRect toPlatform(Rect r) { return PlatformRect{r.left, r.top, r.right, r.bottom}; }

void fillFrame(Colour colour) {
  backBufferEdgeLeftOver = false;
  const PlatformRect all = {0, 0, 640, 480};
  videoFill(backBuffer, &all, colour.r, colour.g, colour.b);
}

void drawGroundStrip(Rect source) {
  const PlatformRect band = {0, 360, 640, 480};
  const PlatformRect from = toPlatform(source);
  videoBlt(backBuffer, &band, groundSheet, &from, 0);
}

void drawSprite(int32_t x, int32_t y, Rect frame) {
  // Far off the frame nothing is drawn; checked wide so the sums cannot overflow.
  int64_t width = int64_t{frame.right} - frame.left, height = int64_t{frame.bottom} - frame.top;
  if (x >= 640 || y >= 480 || x + width <= 0 || y + height <= 0) return;
  // frame is our own copy; the caller's never changes.
  Rect dest = {x, y, x + (frame.right - frame.left), y + (frame.bottom - frame.top)};
  if (dest.left < 0) {
    frame.left -= dest.left;
    dest.left = 0;
  }
  if (dest.right > 640) {
    frame.right -= dest.right - 640;
    dest.right = 640;
  }
  if (dest.top < 0) {
    frame.top -= dest.top;
    dest.top = 0;
  }
  if (dest.bottom > 480) {
    frame.bottom -= dest.bottom - 480;
    dest.bottom = 480;
  }
  // Wholly outside, the rectangles are empty or inverted and the blit is refused.
  const PlatformRect to = toPlatform(dest), from = toPlatform(frame);
  videoBlt(backBuffer, &to, spriteSheet, &from, VIDEO_BLT_KEYSRC);
}

void drawTitle(Rect source) {
  const PlatformRect dest = {0, 0, 639, 479};
  const PlatformRect from = toPlatform(source);
  if (videoBlt(backBuffer, &dest, titleSheet, &from, 0)) backBufferEdgeLeftOver = true;
}

void drawNumber(int32_t x, int32_t y, int32_t value, Colour text, Colour background) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%4d", static_cast<int>(value));
  videoDrawText(backBuffer, scoreFont, x, y, digits, text.r, text.g, text.b, background.r, background.g, background.b);
}

void presentFrame(void) {
  // The whole frame, so that each window pixel of a 320x240 client is exactly
  // the average of a 2x2 block, and larger windows show every frame pixel.
  const PlatformRect source = {0, 0, 640, 480};
  const uint32_t flags = backBufferEdgeLeftOver ? uint32_t{VIDEO_BLT_REPEAT_EDGE} : 0u;
  videoBlt(primarySurface, &windowRect, backBuffer, &source, flags);
}
