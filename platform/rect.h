// Rectangles and points in whole pixels; right and bottom are exclusive.
// The platform's own: it includes no game header, so not the game's world/rect.h.
#pragma once
#include <cstdint>

struct PlatformRect {
  int32_t left, top, right, bottom;
};

struct PlatformPoint {
  int32_t x, y;
};

inline bool operator==(const PlatformRect& a, const PlatformRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
