// What the classic window shows of real game and title frames: the ground's
// dither averaged to its colour, the title's boxes as the frame's 2x2 means.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "display/compose.h"
#include "display/draw.h"
#include "display/draw.h"
#include "display/surfaces.h"
#include "platform/events.h"
#include "platform/events_testing.h"
#include "platform/font.h"
#include "platform/window.h"
#include "tests/display/client_pixels.h"
#include "view/game_window.h"
#include "world/world.h"

namespace {

// Draws real frames at 640x480 into a window half that size each way, reads the window back and
// compares it with the back buffer, to show that scaling averages pixels instead of picking single
// ones. Both tests draw a frame, present it and only then read the client area. The fixture
// measures the client size after creating the window, since a window manager may change it.
// Without an X display the tests are skipped.
class ClassicPicture : public ::testing::Test {
 protected:
  int w = 0, h = 0;
  void SetUp() override {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // An empty SDL_VIDEODRIVER counts as unset; any value but x11 skips the test.
    if (!std::getenv("DISPLAY") || (driver && *driver && std::string(driver) != "x11"))
      GTEST_SKIP() << "needs an X display";
    mainWindow = createWindow("classic picture", 100, 50, 320, 240, nullptr, 0);
    ASSERT_NE(mainWindow, nullptr) << SDL_GetError();
    ASSERT_TRUE(initDisplay(mainWindow, 640, 480));
    ASSERT_TRUE(loadBitmaps(640, 480));
    scoreFont = createFont(scoreFontPattern, 30, 10);
    updateWindowRect();
    w = windowRect.right - windowRect.left;
    h = windowRect.bottom - windowRect.top;
  }
  void TearDown() override {
    releaseDisplay();
    // TearDown also runs after a skipped or failed SetUp, when there may be no window.
    if (mainWindow) destroyWindow(mainWindow);
    mainWindow = nullptr;
    clearMessages();
  }
};

TEST_F(ClassicPicture, GroundDitherShowsAsItsAveragedColour) {
  World world;
  resetWorld(world, 1);
  stepWorld(world);
  composeFrame(world);
  presentFrame();
  // The two commonest colours of the frame's ground band are its dither.
  std::map<uint32_t, int> counts;
  for (int y = 362; y < 480; ++y)
    for (int x = 0; x < 640; ++x) counts[frameColourAt(x, y)] += 1;
  uint32_t first = 0, second = 0;
  int firstCount = 0, secondCount = 0;
  // One pass keeps the two highest counts. With counts 5, 9, 7 the 9 pushes 5 down to second, and
  // 7 then replaces 5.
  for (auto [colour, count] : counts) {
    if (count > firstCount) {
      second = first, secondCount = firstCount;
      first = colour, firstCount = count;
    } else if (count > secondCount) {
      second = colour, secondCount = count;
    }
  }
  // The band is 118 rows of 640 pixels, 75520 in all, so the second colour must cover more than
  // 15104 of them.
  ASSERT_GT(secondCount, 640 * 118 / 5) << "the ground band is not a two-colour dither";
  std::vector<uint32_t> shown = clientPixels(mainWindow, w, h);
  // Client pixels over dithered ground: the frame under them holds both
  // colours (solid stretches of the strip rightly stay solid).
  int band = 0, equal = 0;
  for (int cy = 0; cy < h; ++cy) {
    // The frame rows under a client row, rounded outwards, with the end excluded. At h = 240, row
    // 181 covers 362 and 363; at h = 100, row 0 covers 0 to 4, as a partly covered row counts.
    int fy0 = cy * 480 / h, fy1 = ((cy + 1) * 480 + h - 1) / h;
    if (fy0 < 362) continue;
    for (int cx = 0; cx < w; ++cx) {
      int fx0 = cx * 640 / w, fx1 = ((cx + 1) * 640 + w - 1) / w;
      bool hasFirst = false, hasSecond = false;
      for (int fy = fy0; fy < fy1; ++fy)
        for (int fx = fx0; fx < fx1; ++fx) {
          hasFirst |= frameColourAt(fx, fy) == first;
          hasSecond |= frameColourAt(fx, fy) == second;
        }
      if (!hasFirst || !hasSecond) continue;
      uint32_t p = shown[static_cast<size_t>(cy) * w + cx];
      band += 1;
      // A pixel that still has one of the two dither colours was not averaged. A few may be, so
      // the limit below is a fifth.
      equal += p == first || p == second;
    }
  }
  ASSERT_GT(band, w * 10) << "too little dithered ground to judge";
  EXPECT_LT(equal, band / 5) << equal << " of " << band << " dithered ground pixels are one of its two colours";
}

TEST_F(ClassicPicture, SendBoxIsTheFrameAveragedTwoByTwo) {
  // Only at this size does each client pixel stand for exactly one 2x2 block of the frame, such as
  // (266, 66) for columns 532 and 533 of rows 132 and 133.
  if (w != 320 || h != 240) GTEST_SKIP() << "needs a bare 320x240 client (no window manager), have " << w << "x" << h;
  drawTitle(Rect{0, 0, 639, 479});
  presentFrame();
  std::vector<uint32_t> shown = clientPixels(mainWindow, w, h);
  int worst = 0;
  // The SEND zone of the title screen, in window pixels.
  for (int cy = 66; cy <= 89; ++cy)
    for (int cx = 266; cx <= 314; ++cx) {
      uint32_t p = shown[static_cast<size_t>(cy) * w + cx];
      for (int shift : {16, 8, 0}) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) sum += frameColourAt(2 * cx + dx, 2 * cy + dy) >> shift & 0xFF;
        // Adding 2 before dividing rounds the mean to the nearest level: a sum of 10 gives 3.
        worst = std::max(worst, std::abs(int(p >> shift & 0xFF) - (sum + 2) / 4));
      }
    }
  EXPECT_LE(worst, 3) << "levels per channel against the 2x2 mean";
}

}  // namespace
