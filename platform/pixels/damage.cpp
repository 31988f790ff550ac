/*
 * Collects written rectangles clipped to the picture, none inside another, until too many or too
 * much area turns the list unknown. From then on additions are ignored until damageReset. The
 * rectangle helpers underneath also serve rectsJoin, which merges a plain vector in place.
 */
#include "platform/pixels/damage.h"

#include <algorithm>
#include <cstddef>

void damageReset(DamageList* d) {
  d->rects.clear();
  d->area = 0;
  d->unknown = false;
}

void damageGiveUp(DamageList* d) {
  d->rects.clear();
  d->area = 0;
  d->unknown = true;
}

// Disjoint inputs give an inverted rectangle, not a zero one, so test the result with rectEmpty
// before using its edges.
PlatformRect rectIntersect(const PlatformRect& a, const PlatformRect& b) {
  return PlatformRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
}

PlatformRect rectBounds(const PlatformRect& a, const PlatformRect& b) {
  if (rectEmpty(a)) return b;
  if (rectEmpty(b)) return a;
  return PlatformRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom)};
}

static bool inside(const PlatformRect& in, const PlatformRect& out) {
  return in.left >= out.left && in.top >= out.top && in.right <= out.right && in.bottom <= out.bottom;
}

void damageAdd(DamageList* d, PlatformRect r, PlatformRect bounds, size_t maxRects, int64_t maxArea) {
  if (d->unknown) return;
  r = rectIntersect(r, bounds);
  if (rectEmpty(r)) return;
  for (const PlatformRect& old : d->rects)
    if (inside(r, old)) return;
  // Those inside the new one go.
  size_t kept = 0;
  // Compacts in place: kept never passes i, so no unread entry is overwritten.
  for (size_t i = 0; i < d->rects.size(); ++i) {
    if (inside(d->rects[i], r)) {
      d->area -= rectArea(d->rects[i]);
      continue;
    }
    d->rects[kept++] = d->rects[i];
  }
  d->rects.resize(kept);
  d->rects.push_back(r);
  d->area += rectArea(r);
  if (d->rects.size() > maxRects || d->area > maxArea) damageGiveUp(d);
}

void rectsJoin(std::vector<PlatformRect>* rects) {
  std::vector<PlatformRect>& list = *rects;
  // A grown box may now take in a rectangle passed over earlier, so passes repeat until one joins
  // nothing.
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < list.size(); ++i)
      for (size_t j = i + 1; j < list.size();) {
        const PlatformRect box = rectBounds(list[i], list[j]);
        // Two 10x10 squares side by side join (200 against 200); touching only at a corner they
        // stay apart (400 against 200).
        if (rectArea(box) > rectArea(list[i]) + rectArea(list[j])) {
          ++j;
          continue;
        }
        list[i] = box;
        // The last entry fills the gap, so j stays put to test it next.
        list[j] = list.back();
        list.pop_back();
        joined = true;
      }
  }
}
