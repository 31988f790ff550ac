// Where the frame sits in the window, and the cursor read in classic window
// pixels from wherever the frame is shown.
#include <gtest/gtest.h>

#include "frontend/title_screen.h"
#include "shell/app.h"
#include "shell/options.h"
#include "shell/view.h"

namespace {

struct FrameCase {
  int32_t width, height;
  bool fullscreen;
  PlatformRect frame;
};

TEST(FrameInClient, IsTheWholeWindowOrTheLargestCentredFourByThree) {
  const FrameCase cases[] = {
      {318, 219, false, {0, 0, 318, 219}},      {1280, 960, false, {0, 0, 1280, 960}},
      {1024, 768, true, {0, 0, 1024, 768}},     {1280, 720, true, {160, 0, 1120, 720}},
      {1920, 1080, true, {240, 0, 1680, 1080}}, {1280, 1024, true, {0, 32, 1280, 992}},
      {1366, 768, true, {171, 0, 1195, 768}},   {801, 600, true, {0, 0, 800, 600}},
  };
  for (const FrameCase& c : cases) {
    PlatformRect r = frameInClient(c.width, c.height, c.fullscreen);
    EXPECT_TRUE(r == c.frame) << c.width << "x" << c.height << ": " << r.left << "," << r.top << "," << r.right << ","
                              << r.bottom;
  }
}

struct CursorCase {
  const char* name;
  int32_t scale;
  PlatformRect frame;  // windowRect, in screen pixels
  PlatformPoint origin, cursor, expected;
};

class CursorMapping : public ::testing::TestWithParam<CursorCase> {
 protected:
  void SetUp() override { mainWindow = nullptr; }
  void TearDown() override {
    resetOptions();
    windowRect = PlatformRect{0, 0, 0, 0};
    clientOrigin = PlatformPoint{0, 0};
  }
};

TEST_P(CursorMapping, GivesClassicWindowPixels) {
  const CursorCase& c = GetParam();
  windowScale = c.scale;
  windowRect = c.frame;
  clientOrigin = c.origin;
  PlatformPoint at = windowPixelsAt(c.cursor, c.origin);
  EXPECT_EQ(at.x, c.expected.x);
  EXPECT_EQ(at.y, c.expected.y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CursorMapping,
    ::testing::Values(
        // The classic window: the rules' arithmetic, even off the window.
        CursorCase{"ClassicInside", 1, {101, 73, 419, 292}, {101, 73}, {391, 110}, {290, 37}},
        CursorCase{"ClassicOffTheWindow", 1, {101, 73, 419, 292}, {101, 73}, {50, 1000}, {-51, 927}},
        // --scale 2: the frame one to one, half of it a window pixel.
        CursorCase{"ScaleTwo", 2, {100, 50, 740, 530}, {100, 50}, {100 + 581, 50 + 77}, {290, 38}},
        CursorCase{"ScaleFour", 4, {100, 50, 1380, 1010}, {100, 50}, {100 + 1163, 50 + 155}, {290, 38}},
        CursorCase{"ScaleThree", 3, {0, 0, 960, 720}, {0, 0}, {959, 719}, {319, 239}},
        // Off the frame: at its nearest edge.
        CursorCase{"ScaleTwoLeftOfTheWindow", 2, {100, 50, 740, 530}, {100, 50}, {20, 200}, {0, 75}},
        CursorCase{"ScaleTwoBelowTheWindow", 2, {100, 50, 740, 530}, {100, 50}, {400, 900}, {150, 239}},
        // Letterboxed fullscreen on 1280x720: the frame is 960x720 at x 160.
        CursorCase{"BarOnTheLeft", 2, {160, 0, 1120, 720}, {0, 0}, {10, 360}, {0, 120}},
        CursorCase{"BarOnTheRight", 2, {160, 0, 1120, 720}, {0, 0}, {1279, 0}, {319, 0}},
        CursorCase{"MiddleOfTheFrame", 2, {160, 0, 1120, 720}, {0, 0}, {640, 360}, {160, 120}}),
    [](const ::testing::TestParamInfo<CursorCase>& info) { return std::string(info.param.name); });

// START and SEND are hit on their boxes in frame pixels, at every size.
TEST(CursorMapping, StartAndSendBoxesAtEveryScale) {
  mainWindow = nullptr;
  clientOrigin = PlatformPoint{100, 50};
  for (int32_t scale = 2; scale <= 6; ++scale) {
    windowScale = scale;
    windowRect = PlatformRect{100, 50, 100 + 320 * scale, 50 + 240 * scale};
    auto atFrame = [&](int fx, int fy) {
      PlatformPoint cursor = {100 + fx * scale / 2, 50 + fy * scale / 2};
      PlatformPoint p = windowPixelsAt(cursor, clientOrigin);
      return titleZoneAt(p.x, p.y);
    };
    EXPECT_EQ(atFrame(580, 76), titleZoneStart) << "scale " << scale;
    EXPECT_EQ(atFrame(580, 156), titleZoneSend) << "scale " << scale;
    EXPECT_EQ(atFrame(580, 116), titleZoneNone) << "scale " << scale;
  }
  resetOptions();
}

}  // namespace
