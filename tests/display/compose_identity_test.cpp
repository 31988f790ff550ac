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

namespace {

constexpr int statesPerDepth = 2000;

World world;

// The plain way, onto a surface of the back buffer's format.
struct Reference {
  SDL_Surface* frame = nullptr;
  SDL_Surface* sprites = nullptr;  // a keyed copy, so the game's sheet keeps its own state
  SDL_Surface* ground = nullptr;

  void make(void) {
    SDL_Surface* back = videoPixels(backBuffer);
    frame = SDL_ConvertSurface(back, back->format, 0);
    SDL_Surface* sheet = videoPixels(spriteSheet);
    sprites = SDL_ConvertSurface(sheet, sheet->format, 0);
    SDL_SetColorKey(sprites, SDL_TRUE, videoDisplayDepth() == 8 ? 252 : 31);
    SDL_Surface* band = videoPixels(groundSheet);
    ground = SDL_ConvertSurface(band, band->format, 0);
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceBlendMode(ground, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceBlendMode(sprites, SDL_BLENDMODE_NONE);
  }
  void free(void) {
    SDL_FreeSurface(frame);
    SDL_FreeSurface(sprites);
    SDL_FreeSurface(ground);
  }
  void sprite(int32_t x, int32_t y, Rect f) {
    int64_t w = int64_t{f.right} - f.left, h = int64_t{f.bottom} - f.top;
    if (x >= 640 || y >= 480 || x + w <= 0 || y + h <= 0) return;
    Rect d = {x, y, x + (f.right - f.left), y + (f.bottom - f.top)};
    if (d.left < 0) f.left -= d.left, d.left = 0;
    if (d.right > 640) f.right -= d.right - 640, d.right = 640;
    if (d.top < 0) f.top -= d.top, d.top = 0;
    if (d.bottom > 480) f.bottom -= d.bottom - 480, d.bottom = 480;
    if (d.left >= d.right || d.top >= d.bottom) return;
    SDL_Rect s = {f.left, f.top, f.right - f.left, f.bottom - f.top}, t = {d.left, d.top, 0, 0};
    SDL_BlitSurface(sprites, &s, frame, &t);
  }
  // The frame that the world step draws from the state it leaves.
  void compose(void) {
    SDL_FillRect(frame, nullptr, SDL_MapRGB(frame->format, 64, 192, 255));
    SDL_Rect s = {world.groundScroll, 0, 64, 119}, d = {0, 360, 640, 120};
    SDL_SoftStretch(ground, &s, frame, &d);
    auto lane = [&](int l) {
      for (int slot = 0; slot < slotCount; ++slot) sprite(world.cloudX[l][slot], world.cloudY[l][slot], laneFrame[l]);
    };
    lane(0);
    if (world.holeActive) sprite(world.holeX, world.holeY, holeFrame);
    if (world.cowActive) sprite(world.cowX, world.cowY, world.cowRidden == 1 ? cowRiddenFrame : cowFrame);
    lane(1);
    lane(2);
    lane(3);
    sprite(world.playerX, world.playerY, world.playerFrame);
    if (world.ballActive) sprite(world.ballX, world.ballY, ballFrame);
    if (world.crowActive) sprite(world.crowX, world.crowY, crowFrame[world.crowFramePhase == 1 ? 1 : 0]);
    if (world.kettleActive) sprite(world.kettleX, world.kettleY, kettleFrame);
    sprite(0, 0, panelFrame);
    sprite(1, world.powerMarkerY, markerFrame);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%4d", static_cast<int>(world.score));
    fontDrawText(scoreFont, frame, 10, 390, digits, 0xFF0000, 0x00FF00, true);
  }
};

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
  Reference ref;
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
      ref.compose();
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
