// The parts of a picture written since it was last shown: a short list of
// rectangles, or unknown once something unmeasured or too much was written
// (whoever shows the picture then compares it whole).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rect.h"

struct DamageList {
  std::vector<PlatformRect> rects;
  int64_t area = 0;  // of the rectangles, overlaps counted twice
  bool unknown = true;
};

// Known and empty: the picture is as shown.
void damageReset(DamageList* damage);
void damageGiveUp(DamageList* damage);
// Adds r clipped to bounds; one inside a rectangle already listed adds nothing.
// Past maxRects rectangles or maxArea pixels the list gives up.
void damageAdd(DamageList* damage, PlatformRect r, PlatformRect bounds, size_t maxRects, int64_t maxArea);

inline bool rectEmpty(const PlatformRect& r) { return r.left >= r.right || r.top >= r.bottom; }
inline int64_t rectArea(const PlatformRect& r) {
  return rectEmpty(r) ? 0 : int64_t{r.right - r.left} * (r.bottom - r.top);
}
PlatformRect rectIntersect(const PlatformRect& a, const PlatformRect& b);
PlatformRect rectBounds(const PlatformRect& a, const PlatformRect& b);
// Joins rectangles that overlap or whose joint box is no larger than the two
// apart, so that no pixel is worked on twice for their sake.
void rectsJoin(std::vector<PlatformRect>* rects);
