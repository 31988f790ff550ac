// Composing and presenting only what changed against composing and
// presenting whole: random games step after step through the game's own
// change-only path, with the title, the fall, pauses, lost pictures and
// surfaces and a remade display in between; after every step the back buffer
// must be the frame plain SDL blits compose and the window must show what a
// whole present of it shows.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "display/compose.h"
#include "display/draw.h"
#include "display/surfaces.h"
#include "platform/font.h"
#include "platform/pixels/frame_scale.h"
#include "platform/video.h"
#include "platform/video_testing.h"
#include "platform/window.h"
#include "view/game_window.h"
#include "world/world.h"

#include "plain_compose.h"

namespace {

World world;

// Where the first row of the two frames parts, or -1.
int firstDifferentRow(const SDL_Surface* a, const SDL_Surface* b) {
  const size_t row = static_cast<size_t>(a->w) * a->format->BytesPerPixel;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + static_cast<ptrdiff_t>(y) * a->pitch,
                    static_cast<const uint8_t*>(b->pixels) + static_cast<ptrdiff_t>(y) * b->pitch, row) != 0)
      return y;
  return -1;
}

struct Layout {
  const char* name;
  int clientW, clientH;
  PlatformRect frame;  // where the frame is shown in the client
};

class ChangePresent : public testing::TestWithParam<std::tuple<const char*, Layout>> {
 protected:
  PlatformRect dest{};
  int w = 0, h = 0;
  FrameScaler* scaler = nullptr;
  std::vector<uint32_t> whole;

  void openDisplay(void) {
    ASSERT_TRUE(initDisplay(mainWindow, 640, 480));
    ASSERT_TRUE(loadBitmaps(640, 480));
  }
  void SetUp() override {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!std::getenv("DISPLAY") || (driver && *driver && std::string(driver) != "x11"))
      GTEST_SKIP() << "needs an X display";
    setenv("NUBILO_DISPLAY_DEPTH", std::get<0>(GetParam()), 1);
    const Layout& l = std::get<1>(GetParam());
    mainWindow = createWindowForClient("change present", 0, 0, l.clientW, l.clientH, nullptr, 0);
    ASSERT_NE(mainWindow, nullptr) << SDL_GetError();
    openDisplay();
    scoreFont = createFont(scoreFontPattern, 30, 10);
    ASSERT_NE(scoreFont, nullptr);
    updateWindowRect();
    PlatformRect client = windowClientRect(mainWindow);
    if (client.right != l.clientW || client.bottom != l.clientH) GTEST_SKIP() << "a window manager sized the client";
    w = client.right;
    h = client.bottom;
    dest = l.frame;
    // The frame where the layout puts it, as fullscreen puts it between bars.
    windowRect = PlatformRect{clientOrigin.x + dest.left, clientOrigin.y + dest.top, clientOrigin.x + dest.right,
                              clientOrigin.y + dest.bottom};
    scaler = frameScalerCreate();
    whole.resize(static_cast<size_t>(w) * h);
  }
  void TearDown() override {
    frameScalerRelease(scaler);
    releaseFont(scoreFont);
    scoreFont = nullptr;
    releaseDisplay();
    if (mainWindow) destroyWindow(mainWindow);
    mainWindow = nullptr;
    unsetenv("NUBILO_DISPLAY_DEPTH");
  }
  // The window shows what a whole present of the back buffer shows.
  testing::AssertionResult shownAsWhole(bool repeatEdge) {
    const SDL_Surface* back = videoPixelsToRead(backBuffer);
    const PlatformRect source = {0, 0, 640, 480};
    frameScale(scaler, whole.data(), w * 4, w, h, back, &source, &dest, repeatEdge);
    SDL_Surface* screen = SDL_GetWindowSurface(windowSdl(mainWindow));
    if (!screen) return testing::AssertionFailure() << "no window surface";
    for (int y = 0; y < h; ++y) {
      const uint32_t* shown =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch);
      for (int x = 0; x < w; ++x)
        if ((shown[x] & 0xFFFFFF) != whole[static_cast<size_t>(y) * w + x])
          return testing::AssertionFailure() << "client pixel " << x << "," << y << " shows " << std::hex
                                             << (shown[x] & 0xFFFFFF) << " for " << whole[static_cast<size_t>(y) * w + x];
    }
    return testing::AssertionSuccess();
  }
};

TEST_P(ChangePresent, RandomGamesShowWhatWholeFramesShow) {
  std::mt19937 rng(20270103);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  PlainCompose ref;
  ref.make();
  const int sequences = dest.right - dest.left > 640 ? 150 : 1200;
  for (int i = 0; i < sequences; ++i) {
    resetWorld(world, static_cast<uint32_t>(i));
    // Into the game some way, with things spawned.
    for (int t = pick(0, 400); t > 0; --t)
      if (stepTick(world, TickInput{pick(0, 320), pick(0, 240), pick(0, 3) == 0}).gameOver) break;
    bool falling = world.gameOver;
    int fallFrame = 0;
    composeFrame(world);
    presentFrame();
    bool titleUp = false;  // the title over the game frame: the next step composes
    for (int step = 0; step < 6; ++step) {
      const int what = pick(0, 19);
      std::string action;
      if (what == 0) {
        action = "title";
        drawTitle(Rect{0, 0, 639, 479});
        presentFrame();
        ASSERT_TRUE(shownAsWhole(backBufferEdgeLeftOver)) << "sequence " << i << " step " << step << ": " << action;
        titleUp = true;
        continue;
      } else if (what == 1) {
        action = "paused";  // shown again as it is
      } else if (what == 2) {
        action = "picture lost";
        windowPictureLost();
      } else if (what == 3) {
        action = "surfaces lost";
        videoMarkAllLost();
        restoreSurfaces();
        ref.make();
      } else if (what == 4) {
        action = "snapshot";
        videoPixels(backBuffer);
      } else if (what == 5 && i % 50 == 0) {
        action = "display remade";
        ref.free();
        releaseDisplay();
        openDisplay();
        ref.make();
      } else if (what <= 8) {
        // Only the player moves (or the score changes), as in a frame where little else does.
        action = "player moves";
        world.playerX += pick(-7, 7);
        world.playerY += pick(-7, 7);
        if (what == 8) world.score += pick(1, 250);
      } else {
        action = falling ? "fall" : "tick";
        if (falling && fallFrame < fallFrameCount) {
          stepFallFrame(world, fallFrame++);
        } else if (!falling) {
          falling = stepTick(world, TickInput{pick(0, 320), pick(0, 240), pick(0, 2) == 0}).gameOver;
          // No frame of that tick is shown: the fall's first follows.
          if (falling) stepFallFrame(world, fallFrame++);
        }
      }
      if (titleUp || (action != "paused" && action != "picture lost")) composeFrame(world);
      titleUp = false;
      presentFrame();
      ref.compose(world);
      const int row = firstDifferentRow(videoPixelsToRead(backBuffer), ref.frame);
      ASSERT_EQ(row, -1) << "sequence " << i << " step " << step << " (" << action << "): back buffer row " << row;
      ASSERT_TRUE(shownAsWhole(false)) << "sequence " << i << " step " << step << ": " << action;
    }
  }
  ref.free();
}

const Layout layouts[] = {
    {"Classic", 320, 240, {0, 0, 320, 240}},
    {"Enlarged", 960, 720, {0, 0, 960, 720}},
    {"BetweenBars", 900, 480, {130, 0, 770, 480}},
};

INSTANTIATE_TEST_SUITE_P(Views, ChangePresent,
                         testing::Combine(testing::Values("16", "8"), testing::ValuesIn(layouts)),
                         [](const testing::TestParamInfo<std::tuple<const char*, Layout>>& i) {
                           return std::string(std::get<1>(i.param).name) + std::get<0>(i.param) + "Bits";
                         });

}  // namespace
