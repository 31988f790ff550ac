// Rectangles and points of the rules, in whole world or window pixels; right
// and bottom are exclusive.
#pragma once
#include <cstdint>

struct Rect {
  int32_t left, top, right, bottom;
};

struct Point {
  int32_t x, y;
};

inline bool operator==(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
