// The game window in a page: SDL's window over the page's one canvas, whose
// pixels are the canvas box's device pixels (page.js sizes the box). Every
// presentation averages the frame into an image of that size, as a desktop
// window of that client size does, and hands the page only what changed.
#include "platform/window.h"

#include <SDL.h>
#include <emscripten.h>

#include <vector>

#include "platform/events.h"
#include "platform/input.h"
#include "platform/pixels/frame_changes.h"
#include "platform/pixels/frame_scale.h"

struct PlatformWindow {
  SDL_Window* window;
  FrameScaler* scaler;          // null until the first present
  FrameChanges* changes;        // what the canvas shows, for presenting only what changed
  uint32_t shownLosses;         // pictureLosses when the image was last written whole
  int width, height;            // of the image below
  std::vector<uint32_t> image;  // the canvas's pixels, R, G, B, A bytes
  std::vector<PlatformRect> changed;
  std::vector<int32_t> rects;  // left, top, width, height of each part to put
};

namespace {

bool systemFailed = false;
uint32_t pictureLosses = 0;
PlatformWindow* pageWindow = nullptr;  // the page has one canvas

// clang-format off
// The canvas's wanted size in device pixels (page.js works it out from the
// box it fits), 0 before the page has laid it out.
EM_JS(int, pageCanvasWidth, (void), { return nubiloPage.canvasWidth || 0; });
EM_JS(int, pageCanvasHeight, (void), { return nubiloPage.canvasHeight || 0; });
// Puts the image's listed parts on the canvas (none: the frame is unchanged)
// straight from the program's memory: one ImageData over it, remade only when
// the image moves or the memory grows. nubiloFrameWatch, when a page's test
// or benchmark sets it, sees every present.
EM_JS(void, pagePresent, (const uint32_t* image, int width, int height, const int32_t* rects, int count), {
  let shown = Module.nubiloShown;
  if (!shown || shown.at !== image || shown.image.width !== width || shown.image.height !== height ||
      shown.image.data.buffer !== HEAPU8.buffer) {
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, image, width * height * 4);
    shown = Module.nubiloShown = { at: image, image: new ImageData(bytes, width, height),
                                   context: Module.canvas.getContext('2d', { alpha: false }) };
  }
  for (let i = 0, at = rects >> 2; i < count; ++i, at += 4)
    shown.context.putImageData(shown.image, 0, 0, HEAP32[at], HEAP32[at + 1], HEAP32[at + 2], HEAP32[at + 3]);
  if (window.nubiloFrameWatch) window.nubiloFrameWatch(shown.image, count);
});
// clang-format on

// The size the page asks for, else the one the game asked for.
void wantedSize(int* width, int* height) {
  int w = pageCanvasWidth(), h = pageCanvasHeight();
  if (w > 0 && h > 0) *width = w, *height = h;
}

// 0x00RRGGBB texels, as the scaler writes them, into the canvas's R, G, B, A
// bytes, in place. A texel already turned has its alpha byte set and is left
// alone, so rectangles that overlap are turned once.
void toCanvasBytes(PlatformWindow* w, const PlatformRect& r) {
  for (int y = r.top; y < r.bottom; ++y) {
    uint32_t* p = w->image.data() + static_cast<size_t>(y) * w->width;
    for (int x = r.left; x < r.right; ++x) {
      uint32_t t = p[x];
      if (t >> 24 == 0) p[x] = 0xFF000000u | (t & 0xFFu) << 16 | (t & 0xFF00u) | (t >> 16 & 0xFFu);
    }
  }
}

// The parts to put: the changed tiles of one band come in runs; runs that
// continue the one above at the same columns are put as one.
void listParts(PlatformWindow* w) {
  w->rects.clear();
  for (const PlatformRect& r : w->changed) {
    size_t n = w->rects.size();
    if (n >= 4) {
      int32_t* last = &w->rects[n - 4];
      if (last[0] == r.left && last[2] == r.right - r.left && last[1] + last[3] == r.top) {
        last[3] += r.bottom - r.top;
        continue;
      }
    }
    w->rects.insert(w->rects.end(), {r.left, r.top, r.right - r.left, r.bottom - r.top});
  }
}

PlatformWindow* openWindow(const char* title, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    systemFailed = true;
    return nullptr;
  }
  wantedSize(&width, &height);
  SDL_Window* window = SDL_CreateWindow(title ? title : "", x, y, width, height, SDL_WINDOW_SHOWN);
  if (!window) {
    systemFailed = true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  PlatformWindow* w = new PlatformWindow{};
  w->window = window;
  pageWindow = w;
  inputSetPointerWindow(window);
  return w;
}

}  // namespace

// The page's box changed (a resize, fullscreen, another device pixel ratio):
// the window takes its new size, which SDL reports as a size change, so the
// game places its frame anew and the next present writes the whole canvas.
extern "C" EMSCRIPTEN_KEEPALIVE void pageCanvasResized(void) {
  if (!pageWindow) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(pageWindow->window, &w, &h);
  wantedSize(&w, &h);
  SDL_SetWindowSize(pageWindow->window, w, h);
}

PlatformWindow* createWindow(const char* title, int32_t x, int32_t y, int32_t width, int32_t height,
                             const unsigned char*, uint32_t) {
  return openWindow(title, x, y, width, height);
}

// The canvas is whatever size the page gives it, never too big.
PlatformWindow* createWindowForClient(const char* title, int32_t x, int32_t y, int32_t clientWidth,
                                      int32_t clientHeight, const unsigned char*, uint32_t) {
  return openWindow(title, x, y, clientWidth, clientHeight);
}

bool windowScreenSize(int32_t* width, int32_t* height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_Rect screen = {0, 0, 0, 0};
  bool known = SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (!known) return false;
  *width = screen.w;
  *height = screen.h;
  return true;
}

bool windowTooBigForScreen(int32_t*, int32_t*) { return false; }

void destroyWindow(PlatformWindow* window) {
  if (!window) return;
  Message destroy = {MSG_DESTROY, 0};
  dispatchMessage(&destroy);
  if (pageWindow == window) pageWindow = nullptr;
  if (inputPointerWindow() == window->window) inputSetPointerWindow(nullptr);
  frameScalerRelease(window->scaler);
  frameChangesRelease(window->changes);
  SDL_DestroyWindow(window->window);
  delete window;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Window* windowSdl(PlatformWindow* window) { return window ? window->window : nullptr; }

bool windowSystemFailed(void) { return systemFailed; }

void windowPictureLost(void) { ++pictureLosses; }

bool windowPresent(PlatformWindow* window, SDL_Surface* pixels, const PlatformRect* source, const PlatformRect* dest,
                   bool repeatEdge, const PlatformRect* damage, int damageCount) {
  if (!window || !pixels || !source || !dest) return false;
  if (source->left < 0 || source->top < 0 || source->right > pixels->w || source->bottom > pixels->h ||
      source->left >= source->right || source->top >= source->bottom)
    return false;
  if (dest->left >= dest->right || dest->top >= dest->bottom) return false;
  if (!window->scaler) window->scaler = frameScalerCreate();
  if (!window->changes) window->changes = frameChangesCreate();
  int width = 0, height = 0;
  SDL_GetWindowSize(window->window, &width, &height);
  if (width <= 0 || height <= 0) return false;
  if (width != window->width || height != window->height) {
    window->image.assign(static_cast<size_t>(width) * height, 0);
    window->width = width;
    window->height = height;
    frameChangesForget(window->changes);
  }
  if (window->shownLosses != pictureLosses) frameChangesForget(window->changes);
  window->shownLosses = pictureLosses;
  if (SDL_MUSTLOCK(pixels) && SDL_LockSurface(pixels) != 0) return false;
  bool whole = frameScaleDamaged(window->changes, window->scaler, window->image.data(), width * 4, width, height,
                                 pixels, source, dest, repeatEdge, damage, damageCount, &window->changed);
  if (SDL_MUSTLOCK(pixels)) SDL_UnlockSurface(pixels);
  if (whole) window->changed.assign(1, PlatformRect{0, 0, width, height});
  for (const PlatformRect& r : window->changed) toCanvasBytes(window, r);
  listParts(window);
  pagePresent(window->image.data(), width, height, window->rects.data(), static_cast<int>(window->rects.size() / 4));
  return true;
}

// The page's image is its own; there is no texture to drop.
void windowDropTexture(PlatformWindow*) {}

void windowSetTitle(PlatformWindow* window, const char* title) {
  if (window && window->window) SDL_SetWindowTitle(window->window, title ? title : "");
}
