// Where the frame sits in the window, and the cursor read in classic window
// pixels from wherever the frame is shown.
#include <gtest/gtest.h>

#include "frontend/title_screen.h"
#include "shell/options.h"
#include "view/game_window.h"
#include "view/view.h"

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

// START and SEND react on their boxes as drawn, in every view but the
// classic window: boundary pairs in frame pixels at --scale 2 and 3 and in a
// letterboxed fullscreen (1280x720: the frame 960x720 at x 160).
TEST(CursorMapping, StartAndSendAreTheirDrawnBoxes) {
  struct View {
    const char* name;
    int32_t scale;
    PlatformRect frame;
    PlatformPoint origin;
  };
  const View views[] = {
      {"--scale 2", 2, {100, 50, 740, 530}, {100, 50}},
      {"--scale 3", 3, {100, 50, 1060, 770}, {100, 50}},
      {"fullscreen", 2, {160, 0, 1120, 720}, {0, 0}},
  };
  struct Case {
    int32_t fx, fy;
    TitleZone zone;
  };
  const Case cases[] = {
      {580, 70, titleZoneStart}, {580, 69, titleZoneNone},  {580, 110, titleZoneStart}, {580, 111, titleZoneNone},
      {539, 90, titleZoneStart}, {538, 90, titleZoneNone},  {630, 90, titleZoneStart},  {631, 90, titleZoneNone},
      {580, 144, titleZoneSend}, {580, 143, titleZoneNone}, {580, 184, titleZoneSend},  {580, 185, titleZoneNone},
      {539, 160, titleZoneSend}, {538, 160, titleZoneNone}, {630, 160, titleZoneSend},  {631, 160, titleZoneNone},
      // The bare panel above START, where the classic zones reached at 2x.
      {580, 55, titleZoneNone},  {580, 127, titleZoneNone},
  };
  mainWindow = nullptr;
  for (const View& v : views) {
    windowScale = v.scale;
    windowRect = v.frame;
    clientOrigin = v.origin;
    const int64_t w = v.frame.right - v.frame.left, h = v.frame.bottom - v.frame.top;
    for (const Case& c : cases) {
      // The screen pixel whose span starts in this frame pixel.
      PlatformPoint cursor = {static_cast<int32_t>(v.frame.left + (c.fx * w + 639) / 640),
                              static_cast<int32_t>(v.frame.top + (c.fy * h + 479) / 480)};
      PlatformPoint f = framePixelAt(cursor, v.origin);
      EXPECT_EQ(f.x, c.fx) << v.name;
      EXPECT_EQ(f.y, c.fy) << v.name;
      EXPECT_EQ(titleZoneUnderCursor(cursor, v.origin), c.zone) << v.name << " at " << c.fx << ", " << c.fy;
    }
  }
  resetOptions();
  windowRect = PlatformRect{0, 0, 0, 0};
  clientOrigin = PlatformPoint{0, 0};
}

// The classic window keeps the window-pixel zones exactly.
TEST(CursorMapping, TheClassicWindowKeepsItsZones) {
  mainWindow = nullptr;
  resetOptions();
  windowRect = PlatformRect{101, 73, 419, 292};
  clientOrigin = PlatformPoint{101, 73};
  const struct {
    int32_t x, y;
    TitleZone zone;
  } cases[] = {
      {266, 26, titleZoneStart}, {266, 25, titleZoneNone}, {314, 49, titleZoneStart}, {315, 49, titleZoneNone},
      {266, 66, titleZoneSend},  {265, 66, titleZoneNone}, {314, 89, titleZoneSend},  {314, 90, titleZoneNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(titleZoneUnderCursor(PlatformPoint{101 + c.x, 73 + c.y}, clientOrigin), c.zone) << c.x << ", " << c.y;
  windowRect = PlatformRect{0, 0, 0, 0};
  clientOrigin = PlatformPoint{0, 0};
}

}  // namespace
