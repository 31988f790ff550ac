// Presenting one game frame into a real window (needs an X display, e.g.
// Xvfb): the game's 320x240 window, and a client the frame's own size.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "display/draw.h"
#include "display/surfaces.h"
#include "platform/font.h"
#include "platform/window.h"
#include "shell/app.h"
#include "world/world.h"

namespace {

constexpr Colour red = {255, 0, 0}, green = {160, 255, 128};

// One window per outer size for the whole run, with a composed game frame.
bool openWindow(benchmark::State& state, int32_t width, int32_t height) {
  static int32_t openWidth = 0, openHeight = 0;
  if (mainWindow && openWidth == width && openHeight == height) return true;
  if (mainWindow) {
    releaseDisplay();
    destroyWindow(mainWindow);
    mainWindow = nullptr;
  }
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return false;
  }
  mainWindow = createWindow("present bench", 100, 50, width, height, nullptr, 0);
  if (!mainWindow || !initDisplay(mainWindow, 640, 480) || !loadBitmaps(640, 480)) {
    state.SkipWithError("no window or display");
    return false;
  }
  openWidth = width;
  openHeight = height;
  SDL_PumpEvents();
  PlatformRect client = windowClientRect(mainWindow);
  PlatformPoint origin = windowClientToScreen(mainWindow, PlatformPoint{0, 0});
  windowRect = PlatformRect{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  if (!scoreFont) scoreFont = createFont(scoreFontPattern, 30, 10);
  resetWorld();
  stepWorld();
  return true;
}

// A play tick's presentation: the composed frame shown as it is.
void BM_PresentFrame(benchmark::State& state) {
  if (!openWindow(state, static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)))) return;
  for (auto _ : state) presentFrame();
  PlatformRect client = windowClientRect(mainWindow);
  state.SetLabel(std::to_string(client.right) + "x" + std::to_string(client.bottom) + " client");
}
BENCHMARK(BM_PresentFrame)->Args({320, 240})->Args({640, 480})->Unit(benchmark::kMicrosecond);

// A title pass's drawing: present, then the two numbers redrawn.
void BM_TitlePassDrawing(benchmark::State& state) {
  if (!openWindow(state, 320, 240)) return;
  drawTitle(Rect{0, 0, 639, 479});
  for (auto _ : state) {
    presentFrame();
    drawNumber(560, 250, 1234, red, green);
    drawNumber(560, 330, 5678, red, green);
  }
}
BENCHMARK(BM_TitlePassDrawing)->Unit(benchmark::kMicrosecond);

// Baseline: writing a whole 320x240 32-bit frame once with memset.
void BM_MemsetClientFrame(benchmark::State& state) {
  static uint32_t pixels[320 * 240];
  for (auto _ : state) {
    std::memset(pixels, 0x5A, sizeof pixels);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemsetClientFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
