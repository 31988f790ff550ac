// Composing one game frame on the headless display (no presentation), next to
// writing the whole frame once with memset, and the frame's parts on their own.
// The figure to watch is the recorded game's frames against the memset,
// measured in one run; the whole frame composed is there too.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/compose.h"
#include "display/draw.h"
#include "display/surfaces.h"
#include "platform/font.h"
#include "view/game_window.h"
#include "world/world.h"

namespace {

constexpr Colour sky = {64, 192, 255}, red = {255, 0, 0}, green = {0, 255, 0};

bool openDisplay(benchmark::State& state) {
  if (!displayExists()) {
    if (!initDisplay(nullptr, 640, 480) || !loadBitmaps(640, 480)) {
      state.SkipWithError("the built-in bitmaps did not load");
      return false;
    }
    scoreFont = createFont(scoreFontPattern, 30, 10);
  }
  return true;
}

// Every cloud and hazard on screen, spread so that they overlap as in play.
World w;

void busyWorld(void) {
  for (int lane = 0; lane < laneCount; ++lane)
    for (int slot = 0; slot < slotCount; ++slot) {
      w.cloudX[lane][slot] = 70 + slot * 150 + lane * 20;
      w.cloudY[lane][slot] = 40 + lane * 90 + slot * 10;
    }
  w.holeActive = w.cowActive = w.ballActive = w.crowActive = w.kettleActive = 1;
  w.holeX = w.cloudX[0][1];
  w.holeY = w.cloudY[0][1] + 30;
  w.cowX = 400, w.cowY = 250;
  w.ballX = 500, w.ballY = 200, w.ballVY = 0;
  w.crowX = 300, w.crowY = 100, w.crowVY = 0;
  w.kettleX = 200, w.kettleY = 150, w.kettleVY = 0;
  w.playerX = 240, w.playerY = 180, w.playerFrame = aimFrame[1];
  w.powerMarkerY = markerRestY;
  w.groundScroll = 100;
  w.score = 1234;
}

// Every world bench/long_game.replay shows, its fall included, in order.
std::vector<World> recordedWorlds(void) {
  std::vector<World> worlds;
  FILE* f = std::fopen(NUBILO_SOURCE_DIR "/bench/long_game.replay", "r");
  if (!f) return worlds;
  unsigned seed = 0;
  int score = 0;
  if (std::fscanf(f, "# seed %u score %d", &seed, &score) != 2) {
    std::fclose(f);
    return worlds;
  }
  World world;
  resetWorld(world, seed);
  world.score = score;
  int x = 0, y = 0, button = 0;
  while (std::fscanf(f, "%d %d %d", &x, &y, &button) == 3) {
    if (stepTick(world, TickInput{x, y, button != 0}).gameOver) {
      for (int32_t frame = 0; frame < fallFrameCount; ++frame) {
        stepFallFrame(world, frame);
        worlds.push_back(world);
      }
      break;
    }
    worlds.push_back(world);
  }
  std::fclose(f);
  return worlds;
}

// The recorded game's frames, tick after tick (a new game after its fall);
// whole hands the back buffer out before each, so that nothing of the frame
// before counts and every frame is drawn whole.
void composeRecorded(benchmark::State& state, bool whole) {
  if (!openDisplay(state)) return;
  static const std::vector<World> worlds = recordedWorlds();
  if (worlds.empty()) {
    state.SkipWithError("bench/long_game.replay could not be read");
    return;
  }
  size_t at = 0;
  for (auto _ : state) {
    if (whole) videoPixels(backBuffer);
    composeFrame(worlds[at]);
    presentFrame();
    at = at + 1 == worlds.size() ? 0 : at + 1;
    benchmark::ClobberMemory();
  }
}

// Hot, as in play: each frame composed onto the one before.
void BM_ComposeGameFrame(benchmark::State& state) { composeRecorded(state, false); }
BENCHMARK(BM_ComposeGameFrame);

void BM_ComposeWholeFrame(benchmark::State& state) { composeRecorded(state, true); }
BENCHMARK(BM_ComposeWholeFrame);

void BM_MemsetWholeFrame(benchmark::State& state) {
  if (!openDisplay(state)) return;
  SDL_Surface* s = videoPixels(backBuffer);
  for (auto _ : state) {
    std::memset(s->pixels, 0x5A, static_cast<size_t>(s->pitch) * s->h);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemsetWholeFrame);

// The parts, for where the time goes.
// A fill is written when the frame is next used; reading a pixel makes it so.
void BM_PartSkyFill(benchmark::State& state) {
  if (!openDisplay(state)) return;
  uint8_t r, g, b;
  for (auto _ : state) {
    fillFrame(sky);
    videoReadPixel(backBuffer, 0, 0, &r, &g, &b);
  }
}
BENCHMARK(BM_PartSkyFill);

void BM_PartGroundStretch(benchmark::State& state) {
  if (!openDisplay(state)) return;
  for (auto _ : state) drawGroundStrip(Rect{100, 0, 164, 119});
}
BENCHMARK(BM_PartGroundStretch);

void BM_PartSixteenClouds(benchmark::State& state) {
  if (!openDisplay(state)) return;
  busyWorld();
  for (auto _ : state)
    for (int lane = 0; lane < laneCount; ++lane)
      for (int slot = 0; slot < slotCount; ++slot) drawSprite(w.cloudX[lane][slot], w.cloudY[lane][slot], laneFrame[lane]);
}
BENCHMARK(BM_PartSixteenClouds);

void BM_PartHazardsAndPlayer(benchmark::State& state) {
  if (!openDisplay(state)) return;
  for (auto _ : state) {
    drawSprite(200, 100, holeFrame);
    drawSprite(400, 250, cowFrame);
    drawSprite(500, 200, ballFrame);
    drawSprite(300, 100, crowFrame[0]);
    drawSprite(200, 150, kettleFrame);
    drawSprite(240, 180, aimFrame[1]);
  }
}
BENCHMARK(BM_PartHazardsAndPlayer);

void BM_PartPanelAndMarker(benchmark::State& state) {
  if (!openDisplay(state)) return;
  for (auto _ : state) {
    drawSprite(0, 0, panelFrame);
    drawSprite(1, markerRestY, markerFrame);
  }
}
BENCHMARK(BM_PartPanelAndMarker);

void BM_PartScoreNumber(benchmark::State& state) {
  if (!openDisplay(state)) return;
  if (!scoreFont) {
    state.SkipWithError("no score font");
    return;
  }
  for (auto _ : state) drawNumber(10, 390, 1234, red, green);
}
BENCHMARK(BM_PartScoreNumber);

}  // namespace
