// Presenting one game frame into a real window (needs an X display of
// 1920x1080, e.g. xvfb-run -s "-screen 0 1920x1080x24"): the classic window,
// --scale 4's 1280x960 client and fullscreen, each with its cost as a
// multiple of a memset of that many client pixels; and the averaging alone,
// without the window.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/compose.h"
#include "display/draw.h"
#include "display/surfaces.h"
#include "platform/font.h"
#include "platform/pixels/frame_scale.h"
#include "platform/window.h"
#include "shell/options.h"
#include "view/game_window.h"
#include "view/view.h"
#include "world/world.h"

namespace {

constexpr Colour red = {255, 0, 0}, green = {160, 255, 128};

// The three views a frame is presented in.
enum View : int64_t { classicWindow = 0, scaleFour = 4, fullscreen = -1 };

// One window per view for the whole run, made the way the game makes it, with
// a composed game frame.
bool openWindow(benchmark::State& state, int64_t view) {
  static int64_t openView = -2;
  if (mainWindow && openView == view) return true;
  if (mainWindow) {
    releaseDisplay();
    destroyWindow(mainWindow);
    mainWindow = nullptr;
  }
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return false;
  }
  resetOptions();
  if (view == scaleFour) {
    windowScale = 4;
    mainWindow = createWindowForClient("present bench", 100, 50, 1280, 960, nullptr, 0);
  } else {
    mainWindow = createWindow("present bench", 100, 50, 320, 240, nullptr, 0);
  }
  if (!mainWindow || !initDisplay(mainWindow, 640, 480) || !loadBitmaps(640, 480)) {
    state.SkipWithError("no window or display (the screen must be at least 1920x1080)");
    return false;
  }
  openView = view;
  updateWindowRect();
  if (view == fullscreen) {
    setFullscreen(true);
    for (int i = 0; i < 500 && windowClientRect(mainWindow).right < 1920; ++i) {
      SDL_PumpEvents();
      SDL_Delay(10);
    }
    updateWindowRect();
  }
  if (!scoreFont) scoreFont = createFont(scoreFontPattern, 30, 10);
  World w;
  resetWorld(w, 1);
  stepWorld(w);
  composeFrame(w);
  presentFrame();
  return true;
}

// Microseconds of one memset of a client of so many 32-bit pixels.
double memsetMicros(size_t pixels) {
  std::vector<uint32_t> buffer(pixels);
  constexpr int rounds = 200;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    std::memset(buffer.data(), 0x5A + i, pixels * 4);
    benchmark::ClobberMemory();
  }
  std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  return took.count() / rounds;
}

// The loop's time per iteration, and that as a multiple of the memset.
void reportAgainstMemset(benchmark::State& state, std::chrono::steady_clock::time_point start, size_t pixels) {
  std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  double each = took.count() / static_cast<double>(state.iterations());
  double memset = memsetMicros(pixels);
  state.counters["memset_us"] = memset;
  state.counters["x_memset"] = each / memset;
}

// A play tick's presentation: the composed frame shown as it is.
void BM_PresentFrame(benchmark::State& state) {
  if (!openWindow(state, state.range(0))) return;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) presentFrame();
  PlatformRect client = windowClientRect(mainWindow);
  state.SetLabel(std::to_string(client.right) + "x" + std::to_string(client.bottom) + " client");
  reportAgainstMemset(state, start, static_cast<size_t>(client.right) * client.bottom);
}
BENCHMARK(BM_PresentFrame)
    ->ArgName("view")
    ->Arg(classicWindow)
    ->Arg(scaleFour)
    ->Arg(fullscreen)
    ->Unit(benchmark::kMicrosecond);

// The averaging alone, from a composed game frame into a client-sized image.
void BM_AverageFrame(benchmark::State& state) {
  if (!openWindow(state, classicWindow)) return;
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const int fw = static_cast<int>(state.range(2)), fh = static_cast<int>(state.range(3));
  const PlatformRect source = {0, 0, 640, 480}, dest = {(w - fw) / 2, (h - fh) / 2, (w - fw) / 2 + fw, (h - fh) / 2 + fh};
  std::vector<uint32_t> image(static_cast<size_t>(w) * h);
  FrameScaler* scaler = frameScalerCreate();
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    frameScale(scaler, image.data(), w * 4, w, h, videoPixels(backBuffer), &source, &dest);
    benchmark::ClobberMemory();
  }
  frameScalerRelease(scaler);
  reportAgainstMemset(state, start, image.size());
}
BENCHMARK(BM_AverageFrame)
    ->ArgNames({"w", "h", "fw", "fh"})
    ->Args({318, 219, 318, 219})
    ->Args({320, 240, 320, 240})
    ->Args({1280, 960, 1280, 960})
    ->Args({1920, 1080, 1440, 1080})
    ->Unit(benchmark::kMicrosecond);

// A title pass's drawing: present, then the two numbers redrawn.
void BM_TitlePassDrawing(benchmark::State& state) {
  if (!openWindow(state, classicWindow)) return;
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

// Reference for the CPU figures: a plain SDL program presenting its window
// 60 times a second the way the game's window presents (the software
// renderer straight to the window, a client-sized streaming texture), for
// NUBILO_PRESENT_SECONDS (2 unless set). Reports its own share of a core.
void BM_PlainPresenter60Hz(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) return state.SkipWithError("needs an X display");
  const char* asked = std::getenv("NUBILO_PRESENT_SECONDS");
  double seconds = asked && std::atof(asked) > 0 ? std::atof(asked) : 2;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return state.SkipWithError("no video");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("plain presenter", 100, 50, 318, 219, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 318, 219) : nullptr;
  if (!texture) return state.SkipWithError("no window, renderer or texture");
  double cpu = 0;
  for (auto _ : state) {
    rusage before, after;
    getrusage(RUSAGE_SELF, &before);
    uint32_t start = SDL_GetTicks();
    for (uint32_t frame = 0; SDL_GetTicks() - start < seconds * 1000; ++frame) {
      SDL_PumpEvents();
      void* texels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(texture, nullptr, &texels, &pitch) == 0) {
        std::memset(texels, static_cast<int>(frame & 0xFF), static_cast<size_t>(pitch) * 219);
        SDL_UnlockTexture(texture);
      }
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
      uint32_t due = start + (frame + 1) * 1000 / 60, now = SDL_GetTicks();
      if (static_cast<int32_t>(due - now) > 0) SDL_Delay(due - now);
    }
    getrusage(RUSAGE_SELF, &after);
    auto us = [](const rusage& r) {
      return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e6 + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
    };
    cpu = (us(after) - us(before)) / (seconds * 1e6) * 100;
  }
  state.counters["cpu_percent"] = cpu;
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_PlainPresenter60Hz)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
