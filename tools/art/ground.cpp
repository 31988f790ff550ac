// "BACK", the ground strip: the game shows 64 columns of it stretched ten
// times across the bottom of the screen, so the hills are drawn narrow.
#include <algorithm>
#include <cmath>

#include "tools/art/art.h"

namespace {

struct Bump {
  float centre, halfWidth, top;
};

// Line of hills from x 70 to 480, none higher than row 35.
const Bump hills[] = {
    {84, 14, 62},  {104, 18, 44}, {128, 13, 70}, {150, 20, 38}, {176, 15, 58}, {198, 22, 46},
    {224, 14, 66}, {246, 19, 36}, {272, 16, 54}, {296, 21, 42}, {322, 14, 64}, {344, 20, 40},
    {370, 15, 60}, {392, 22, 48}, {418, 13, 68}, {440, 19, 38}, {464, 15, 56},
};

// Top row of the hill line in column x, or the strip's height where there is none.
float hillTop(int x) {
  float top = 119;
  for (const Bump& h : hills) {
    float d = (x + 0.5f - h.centre) / h.halfWidth;
    if (d <= -1 || d >= 1) continue;
    top = std::min(top, h.top + (119 - h.top) * (1 - std::sqrt(1 - d * d)) * 0.9f);
  }
  return top;
}

}  // namespace

Canvas drawGround() {
  Canvas c = makeCanvas(640, 119, Key);
  // Ordered dither from mostly light blue at the top to mostly pure blue below.
  const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < 119; ++y) {
    float dark = 0.36f + 0.46f * y / 118.0f;
    for (int x = 0; x < 640; ++x)
      putPixel(c, x, y, (bayer[y & 3][x & 3] + 0.5f) / 16 < dark ? Key : GroundBlue);
  }
  for (int x = 70; x <= 480; ++x) {
    int top = static_cast<int>(std::ceil(hillTop(x)));
    for (int y = top; y < 119; ++y) {
      uint8_t v = Hill;
      if (y < top + 2) v = HillDark;
      else if (y < top + 5) v = HillLight;
      else if (y > top + 5 && y < top + 8 && (x + y) % 2 == 0) v = HillLight;  // soft edge of the highlight
      putPixel(c, x, y, v);
    }
  }
  return c;
}
