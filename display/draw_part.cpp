// Apart from display/draw.cpp, which tests replace whole at link time.
#include "display/draw_part.h"

#include "display/surfaces.h"
#include "platform/pixels/damage.h"

static constexpr PlatformRect groundBand = {0, 360, 640, 480};

bool fillFramePart(Colour colour, const PlatformRect& part) {
  // A part lying wholly in the ground band arrives here empty; that counts as drawn, since false
  // makes composeFrame redraw everything.
  if (rectEmpty(part)) return true;
  return videoFill(backBuffer, &part, colour.r, colour.g, colour.b);
}

bool drawGroundStripPart(Rect source, const PlatformRect& part) {
  if (rectEmpty(rectIntersect(part, groundBand))) return true;
  const PlatformRect from = {source.left, source.top, source.right, source.bottom};
  // The strip is stretched (64x119 to 640x120), so the full band is passed with the part as a
  // limit; cutting the source instead could round to different pixels.
  return videoBltPart(backBuffer, &groundBand, groundSheet, &from, 0, &part);
}

bool drawPlacedSpritePart(const PlatformRect& dest, const Rect& frame, const PlatformRect& part) {
  const PlatformRect to = rectIntersect(dest, part);
  if (rectEmpty(to)) return true;
  // Sprites are unscaled, so the source shifts by the same offset: dest.left 100, to.left 110 and
  // frame.left 32 give 42.
  const PlatformRect from = {frame.left + to.left - dest.left, frame.top + to.top - dest.top,
                             frame.left + to.right - dest.left, frame.top + to.bottom - dest.top};
  return videoBlt(backBuffer, &to, spriteSheet, &from, VIDEO_BLT_KEYSRC);
}
