// A headless display at a chosen depth, loaded from the test sheets.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "display/draw.h"
#include "display/surfaces.h"
#include "platform/events.h"
#include "platform/events_testing.h"
#include "tests/display/test_sheets.h"

// A failed read is reported with its coordinates but does not end the test: EXPECT lets the
// function go on and return a colour, where ASSERT would need a void function.
inline Colour pixelAt(VideoSurface* s, int x, int y) {
  Colour c{1, 2, 3};
  EXPECT_TRUE(videoReadPixel(s, x, y, &c.r, &c.g, &c.b)) << "at " << x << "," << y;
  return c;
}

inline bool operator==(Colour a, Colour b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline std::ostream& operator<<(std::ostream& o, Colour c) {
  return o << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

inline std::ostream& operator<<(std::ostream& o, const Rect& r) {
  return o << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

inline void setDepth(const char* depth) {
  if (depth) setenv("NUBILO_DISPLAY_DEPTH", depth, 1);
  else unsetenv("NUBILO_DISPLAY_DEPTH");
}

class HeadlessDisplay : public ::testing::Test {
 protected:
  // The depth variable is set before initDisplay so that it is in place when the display is made.
  // The function is void because ASSERT returns from it on failure.
  void open(const char* depth, bool load = true) {
    setDepth(depth);
    clearMessages();
    showAllBitmaps();
    clearLoadCounts();
    ASSERT_TRUE(initDisplay(nullptr, 640, 480));
    if (load) {
      ASSERT_TRUE(loadBitmaps(640, 480));
    }
  }
  // A null depth unsets the variable, so these tests run at the default depth.
  void SetUp() override { open(nullptr); }
  void TearDown() override {
    releaseDisplay();
    setDepth(nullptr);
    showAllBitmaps();
    clearMessages();
  }
  Colour at(int x, int y) { return pixelAt(backBuffer, x, y); }
  // What a colour becomes on the back buffer at the current depth.
  Colour shown(Colour c) {
    // The colour makes a round trip through a 1x1 surface, so expected values get the same
    // rounding as drawn ones: (64, 192, 255) comes back as (65, 194, 255) at 16 bits.
    const PlatformRect probe = {0, 0, 1, 1};
    VideoSurface* s = videoCreateSurface(ddraw, 1, 1);
    videoFill(s, &probe, c.r, c.g, c.b);
    Colour out = pixelAt(s, 0, 0);
    videoReleaseSurface(s);
    return out;
  }
};
