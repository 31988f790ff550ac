// Every composed game frame is the very frame SDL's own blits compose: the
// world step's frame is drawn again here the plain way (a fill, SDL's
// nearest-pixel stretch, SDL's colour-keyed blit, the text as it is drawn)
// and compared pixel for pixel, over thousands of random world states with
// pictures hanging off every edge, at 16 and at 8 bits, across lost and
// restored sheets and changing ground scrolls.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "display/compose.h"
#include "display/surfaces.h"
#include "platform/font.h"
#include "platform/video.h"
#include "platform/video_testing.h"
#include "view/game_window.h"
#include "world/world.h"

#include "plain_compose.h"

namespace {

constexpr int statesPerDepth = 2000;

World world;

const Rect playerFrames[] = {aimFrame[0],     aimFrame[1],     aimFrame[2],    chargeFrame[0], chargeFrame[1],
                             chargeFrame[2],  flightFrame[0],  flightFrame[1], flightFrame[2], knockBackFrame1,
                             knockBackFrame2, fallingFrame1,   fallingFrame2};

// Anywhere from wholly off one edge to wholly off the other.
void randomState(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int l = 0; l < laneCount; ++l)
    for (int s = 0; s < slotCount; ++s) world.cloudX[l][s] = pick(-250, 700), world.cloudY[l][s] = pick(-200, 560);
  world.holeActive = pick(0, 1), world.holeX = pick(-250, 700), world.holeY = pick(-100, 520);
  world.cowActive = pick(0, 1), world.cowX = pick(-120, 700), world.cowY = pick(-100, 520), world.cowRidden = pick(0, 1);
  world.ballActive = pick(0, 1), world.ballX = pick(-120, 700), world.ballY = pick(-100, 520), world.ballVY = pick(-10, 10);
  world.crowActive = pick(0, 1), world.crowX = pick(-120, 700), world.crowY = pick(-100, 520), world.crowVY = pick(-3, 3);
  world.crowFramePhase = pick(0, 1), world.crowFrameTicks = pick(0, 5);
  world.kettleActive = pick(0, 1), world.kettleX = pick(-120, 700), world.kettleY = pick(-100, 520), world.kettleVY = pick(0, 10);
  world.playerX = pick(-80, 700), world.playerY = pick(-80, 560);
  world.playerFrame = playerFrames[pick(0, sizeof playerFrames / sizeof playerFrames[0] - 1)];
  world.powerMarkerY = pick(-60, 520);
  world.groundScroll = pick(0, 512);
  const int scores[] = {0, 5, 42, 999, 1234, 9999, 12345, 2147483647, -7};
  world.score = pick(0, 3) == 0 ? scores[pick(0, 8)] : pick(0, 99999);
}

// The first differing pixel, or -1.
long firstDifference(SDL_Surface* a, SDL_Surface* b) {
  size_t row = static_cast<size_t>(a->w) * a->format->BytesPerPixel;
  for (int y = 0; y < a->h; ++y) {
    const uint8_t* p = static_cast<const uint8_t*>(a->pixels) + static_cast<ptrdiff_t>(y) * a->pitch;
    const uint8_t* q = static_cast<const uint8_t*>(b->pixels) + static_cast<ptrdiff_t>(y) * b->pitch;
    if (std::memcmp(p, q, row) != 0) {
      for (int x = 0; x < a->w; ++x)
        if (std::memcmp(p + x * a->format->BytesPerPixel, q + x * a->format->BytesPerPixel, a->format->BytesPerPixel))
          return static_cast<long>(y) * a->w + x;
    }
  }
  return -1;
}

class ComposedFrames : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    setenv("NUBILO_DISPLAY_DEPTH", GetParam(), 1);
    ASSERT_TRUE(initDisplay(nullptr, 640, 480));
    ASSERT_TRUE(loadBitmaps(640, 480));
    scoreFont = createFont(scoreFontPattern, 30, 10);
    ASSERT_NE(scoreFont, nullptr);
  }
  void TearDown() override {
    releaseFont(scoreFont);
    scoreFont = nullptr;
    releaseDisplay();
    unsetenv("NUBILO_DISPLAY_DEPTH");
  }
};

TEST_P(ComposedFrames, AreTheFramesSdlsOwnBlitsCompose) {
  std::mt19937 rng(20261218);
  PlainCompose ref;
  ref.make();
  for (int i = 0; i < statesPerDepth; ++i) {
    if (i % 500 == 250) {
      // Sheets lost and loaded again: whatever was kept of them is made anew.
      videoMarkAllLost();
      restoreSurfaces();
    }
    randomState(rng);
    // A few steps from each state, so that things move, wrap and retire.
    for (int step = 0; step < 3; ++step) {
      seedRandom(world, static_cast<uint32_t>(i));
      stepWorld(world);
      composeFrame(world);
      ref.compose(world);
      SDL_Surface* frame = videoPixels(backBuffer);
      long at = firstDifference(frame, ref.frame);
      ASSERT_EQ(at, -1) << "state " << i << " step " << step << ": first different pixel at x " << at % 640 << " y "
                        << at / 640;
    }
  }
  ref.free();
}

INSTANTIATE_TEST_SUITE_P(Depths, ComposedFrames, testing::Values("16", "8"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param) + "Bits"; });

}  // namespace
