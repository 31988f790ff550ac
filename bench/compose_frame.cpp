// Composing one game frame on the headless display (no presentation), next to
// writing the whole frame once with memset, and the frame's parts on their own.
// The figure to watch is the first against the second, measured in one run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/draw.h"
#include "display/surfaces.h"
#include "platform/font.h"
#include "shell/app.h"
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
void busyWorld(void) {
  for (int lane = 0; lane < laneCount; ++lane)
    for (int slot = 0; slot < slotCount; ++slot) {
      cloudX[lane][slot] = 70 + slot * 150 + lane * 20;
      cloudY[lane][slot] = 40 + lane * 90 + slot * 10;
    }
  holeActive = cowActive = ballActive = crowActive = kettleActive = 1;
  holeX = cloudX[0][1];
  holeY = cloudY[0][1] + 30;
  cowX = 400, cowY = 250;
  ballX = 500, ballY = 200, ballVY = 0;
  crowX = 300, crowY = 100, crowVY = 0;
  kettleX = 200, kettleY = 150, kettleVY = 0;
  playerX = 240, playerY = 180, playerFrame = aimFrame[1];
  powerMarkerY = markerRestY;
  groundScroll = 100;
  score = 1234;
}

// The world step itself, kept busy: everything that left the screen is put back.
void BM_ComposeGameFrame(benchmark::State& state) {
  if (!openDisplay(state)) return;
  busyWorld();
  for (auto _ : state) {
    stepWorld();
    if (!ballActive || ballY > 400) ballActive = 1, ballX = 500, ballY = 200, ballVY = 0;
    if (!crowActive) crowActive = 1, crowX = 600;
    if (!kettleActive || kettleY > 400) kettleActive = 1, kettleY = 150, kettleVY = 0;
    if (!holeActive) holeActive = 1, holeX = 400;
    if (!cowActive) cowActive = 1, cowX = 600;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposeGameFrame);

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
      for (int slot = 0; slot < slotCount; ++slot) drawSprite(cloudX[lane][slot], cloudY[lane][slot], laneFrame[lane]);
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
