// The game window over SDL: placed by its outer size, with a renderer and one
// client-sized streaming texture that every presentation scales the frame into.
#include "platform/window.h"

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/compose_cache.h"
#include "platform/display_probe.h"
#include "platform/events.h"
#include "platform/frame_hints.h"
#include "platform/input.h"
#include "platform/pixels/frame_changes.h"
#include "platform/pixels/frame_scale.h"
#include "platform/window_manager.h"

struct PlatformWindow {
  SDL_Window* window;
  SDL_Renderer* renderer;
  SDL_Texture* texture;  // client-sized, 32-bit
  int textureWidth, textureHeight;
  FrameScaler* scaler;    // null until the first present
  FrameChanges* changes;  // what the window surface shows, for presenting only what changed
  uint32_t shownLosses;   // pictureLosses when the surface was last written whole
  std::vector<PlatformRect> changed;
  std::vector<SDL_Rect> updates;
};

namespace {

bool systemFailed = false;
// Counts the times a window's picture went (uncovered, shown again).
uint32_t pictureLosses = 0;
constexpr int displayAnswerMs = 5000;

// A renderer that keeps full-intensity channels exact: some OpenGL drivers
// give 254 for 255, so the software renderer is asked for first. It draws
// into the window surface, which SDL would otherwise put on an OpenGL texture
// and, for that, replace the X window under our feet.
SDL_Renderer* makeRenderer(SDL_Window* window) {
  if (!SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
    int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
      SDL_RendererInfo info;
      if (SDL_GetRenderDriverInfo(i, &info) != 0 || std::strcmp(info.name, "software") != 0) continue;
      const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
      std::string saved = hint ? hint : "";
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      SDL_Renderer* r = SDL_CreateRenderer(window, i, 0);
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, hint ? saved.c_str() : nullptr);
      if (r) return r;
    }
  }
  return SDL_CreateRenderer(window, -1, 0);
}

uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// One icon image as stored in an icon resource: a DIB of twice the height
// (colour rows, then the 1-bit transparency mask), or a PNG, which SDL cannot
// read, so that one is skipped.
SDL_Surface* decodeIconImage(const unsigned char* data, size_t size) {
  if (size < 40 || le32(data) < 40 || le32(data) > size) return nullptr;
  int32_t width = static_cast<int32_t>(le32(data + 4));
  int32_t height = static_cast<int32_t>(le32(data + 8)) / 2;
  int bits = data[14] | data[15] << 8;
  if (width <= 0 || width > 256 || height <= 0 || height > 256 || le32(data + 16) != 0) return nullptr;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
  uint32_t used = le32(data + 32);
  if (bits <= 8 && used == 0) used = 1u << bits;
  if (bits > 8) used = 0;
  size_t palette = le32(data), colourRow = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  size_t maskRow = ((static_cast<size_t>(width) + 31) / 32) * 4;
  size_t colours = palette + used * 4, mask = colours + colourRow * height;
  if (used > 256 || mask + maskRow * height > size) return nullptr;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return nullptr;
  // Icon pixels need the mask combined in by hand; SDL reads no icon format.
  for (int32_t y = 0; y < height; ++y) {
    const unsigned char* row = data + colours + colourRow * (height - 1 - y);
    const unsigned char* maskBits = data + mask + maskRow * (height - 1 - y);
    uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(icon->pixels) + y * icon->pitch);
    for (int32_t x = 0; x < width; ++x) {
      uint32_t argb;
      if (bits <= 8) {
        int perByte = 8 / bits;
        unsigned index = (row[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & ((1u << bits) - 1);
        if (index >= used) index = 0;
        const unsigned char* c = data + palette + index * 4;
        argb = 0xFF000000u | c[2] << 16 | c[1] << 8 | c[0];
      } else {
        const unsigned char* c = row + x * (bits / 8);
        argb = (bits == 32 ? static_cast<uint32_t>(c[3]) << 24 : 0xFF000000u) | c[2] << 16 | c[1] << 8 | c[0];
      }
      bool transparent = (maskBits[x / 8] >> (7 - x % 8)) & 1;
      out[x] = transparent ? 0 : argb;
    }
  }
  return icon;
}

// An ICO file (directory of images) or one bare image.
SDL_Surface* decodeIcon(const unsigned char* data, size_t size) {
  if (!data || size < 6) return nullptr;
  if (data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0) {
    int count = data[4] | data[5] << 8;
    for (int i = 0; i < count; ++i) {
      size_t at = 6 + static_cast<size_t>(i) * 16;
      if (at + 16 > size) break;
      uint32_t bytes = le32(data + at + 8), offset = le32(data + at + 12);
      if (offset < size && bytes <= size - offset)
        if (SDL_Surface* s = decodeIconImage(data + offset, bytes)) return s;
    }
    return nullptr;
  }
  return decodeIconImage(data, size);
}

// With no display SDL falls back on drivers that show nothing, where the game
// would run unseen with no way to end it. Those count only when asked for.
bool realDisplay(void) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  if (SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0) return true;
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return asked && *asked;
}

bool displayNamed(void) {
  const char* x = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

// The frame sizes are known only once the window manager has framed the
// window; without one they stay zero, so there is no wait at all then, and
// a short one where it cannot be told.
void waitForFrame(SDL_Window* window) {
  if (!windowManagerRuns(window)) return;
  for (int i = 0; i < 25; ++i) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && (top || left || bottom || right)) return;
    SDL_PumpEvents();
    SDL_Delay(10);
  }
}

}  // namespace

namespace {

bool tooBig = false;
int tooBigScreenW = 0, tooBigScreenH = 0;

// Starts SDL's video on a display that answers and shows something; false
// (and systemFailed) otherwise. Each success wants its SDL_QuitSubSystem.
bool startVideo(void) {
  offerComposeCache();
  if (!displayAnswersWithin(displayAnswerMs)) {
    SDL_SetError("the display did not answer within %d ms", displayAnswerMs);
    systemFailed = true;
    return false;
  }
  bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  endDisplayProbe();
  if (!started) {
    systemFailed = true;
    return false;
  }
  // A named display that refused for a moment is asked again a few times.
  for (int tries = 0; tries < 10 && !realDisplay() && displayNamed(); ++tries) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Delay(20);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      systemFailed = true;
      return false;
    }
  }
  if (!realDisplay()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    systemFailed = true;
    return false;
  }
  return true;
}

// The window with its outer top-left at (x, y): either its outer size is
// given and the client is what the frame leaves of it, or the client size is
// given and the window moves up and left only as far as it must to fit the
// screen. Null when the window system or the window cannot be made, or when
// a given client size is larger than the screen.
PlatformWindow* openWindow(const char* title, int32_t x, int32_t y, int32_t width, int32_t height, bool clientSize,
                           const unsigned char* iconData, uint32_t iconSize) {
  tooBig = false;
  if (!startVideo()) return nullptr;
  SDL_Rect screen = {0, 0, 0, 0};
  bool screenKnown = SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0;
  if (clientSize && screenKnown && (width > screen.w || height > screen.h)) {
    tooBig = true;
    tooBigScreenW = screen.w;
    tooBigScreenH = screen.h;
    SDL_SetError("a %dx%d client does not fit the %dx%d screen", width, height, screen.w, screen.h);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_Window* window = SDL_CreateWindow(title ? title : "", x, y, width, height, SDL_WINDOW_SHOWN);
  if (!window) {
    systemFailed = true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // Fixed size: the frame offers no maximise, only minimise and close.
  // Kept on purpose: docs/behaviour.md, "Fixed-size window".
  setFrameButtons(window, frameMinimize | frameClose, false);
  if (SDL_Surface* icon = decodeIcon(iconData, iconSize)) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
  waitForFrame(window);
  int top = 0, left = 0, bottom = 0, right = 0;
  SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
  if (clientSize) {
    int outerW = width + left + right, outerH = height + top + bottom;
    if (screenKnown) {
      x = SDL_max(SDL_min(x, screen.x + screen.w - outerW), screen.x);
      y = SDL_max(SDL_min(y, screen.y + screen.h - outerH), screen.y);
    }
    SDL_SetWindowPosition(window, x + left, y + top);
  } else if (top || left || bottom || right) {
    // The outer size is given; the client area is what the frame leaves of it.
    SDL_SetWindowSize(window, SDL_max(width - left - right, 1), SDL_max(height - top - bottom, 1));
    SDL_SetWindowPosition(window, x + left, y + top);
  }
  SDL_Renderer* renderer = makeRenderer(window);
  if (!renderer) {
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    systemFailed = true;
    return nullptr;
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  PlatformWindow* w = new PlatformWindow{};
  w->window = window;
  w->renderer = renderer;
  inputSetPointerWindow(window);
  return w;
}

}  // namespace

PlatformWindow* createWindow(const char* title, int32_t x, int32_t y, int32_t width, int32_t height,
                             const unsigned char* iconData, uint32_t iconSize) {
  return openWindow(title, x, y, width, height, false, iconData, iconSize);
}

PlatformWindow* createWindowForClient(const char* title, int32_t x, int32_t y, int32_t clientWidth,
                                      int32_t clientHeight, const unsigned char* iconData, uint32_t iconSize) {
  return openWindow(title, x, y, clientWidth, clientHeight, true, iconData, iconSize);
}

bool windowScreenSize(int32_t* width, int32_t* height) {
  if (!startVideo()) return false;
  SDL_Rect screen = {0, 0, 0, 0};
  bool known = SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0;
  // Video stays started for the window that follows, which starts it again.
  if (!known) return false;
  *width = screen.w;
  *height = screen.h;
  return true;
}

bool windowTooBigForScreen(int32_t* screenWidth, int32_t* screenHeight) {
  if (tooBig) {
    if (screenWidth) *screenWidth = tooBigScreenW;
    if (screenHeight) *screenHeight = tooBigScreenH;
  }
  return tooBig;
}

void destroyWindow(PlatformWindow* window) {
  if (!window) return;
  Message destroy = {MSG_DESTROY, 0};
  dispatchMessage(&destroy);
  windowDropTexture(window);
  frameScalerRelease(window->scaler);
  if (inputPointerWindow() == window->window) inputSetPointerWindow(nullptr);
  frameChangesRelease(window->changes);
  if (window->renderer) SDL_DestroyRenderer(window->renderer);
  if (window->window) SDL_DestroyWindow(window->window);
  delete window;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Window* windowSdl(PlatformWindow* window) { return window ? window->window : nullptr; }

bool windowSystemFailed(void) { return systemFailed; }

// The frame is scaled and converted by our own averaging scaler in one pass
// rather than by the renderer, whose scaled blits between formats go pixel
// by pixel through SDL's generic converter and pick rather than average.
static constexpr uint32_t textureFormat = SDL_PIXELFORMAT_RGB888;

// The software renderer draws into the window's own surface, so the frame
// can be averaged straight into it, saving a whole copy of the client each
// frame (at 1280x960 that copy cost more than the averaging). False where
// that does not hold; the texture path below then does it.
static bool presentDirect(PlatformWindow* window, SDL_Surface* pixels, const PlatformRect* source,
                          const PlatformRect* dest, bool repeatEdge, const PlatformRect* damage, int damageCount) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(window->renderer, &info) != 0 || std::strcmp(info.name, "software") != 0) return false;
  SDL_Surface* screen = SDL_GetWindowSurface(window->window);
  if (!screen || screen->format->format != textureFormat || screen->w <= 0 || screen->h <= 0) return false;
  if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return false;
  bool locked = SDL_MUSTLOCK(pixels) ? SDL_LockSurface(pixels) == 0 : true;
  bool whole = true;
  if (locked) {
    if (!window->changes) window->changes = frameChangesCreate();
    if (window->shownLosses != pictureLosses) frameChangesForget(window->changes);
    window->shownLosses = pictureLosses;
    whole = frameScaleDamaged(window->changes, window->scaler, static_cast<uint32_t*>(screen->pixels), screen->pitch,
                              screen->w, screen->h, pixels, source, dest, repeatEdge, damage, damageCount,
                              &window->changed);
    if (SDL_MUSTLOCK(pixels)) SDL_UnlockSurface(pixels);
  }
  if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
  if (!locked) return false;
  if (whole) return SDL_UpdateWindowSurface(window->window) == 0;
  // Only what changed goes to the window system; an unchanged frame sends nothing.
  if (window->changed.empty()) return true;
  std::vector<SDL_Rect>& rects = window->updates;
  rects.clear();
  for (const PlatformRect& r : window->changed)
    rects.push_back(SDL_Rect{r.left, r.top, r.right - r.left, r.bottom - r.top});
  return SDL_UpdateWindowSurfaceRects(window->window, rects.data(), static_cast<int>(rects.size())) == 0;
}

void windowPictureLost(void) { ++pictureLosses; }

bool windowPresent(PlatformWindow* window, SDL_Surface* pixels, const PlatformRect* source, const PlatformRect* dest,
                   bool repeatEdge, const PlatformRect* damage, int damageCount) {
  if (!window || !window->renderer || !pixels || !source || !dest) return false;
  if (source->left < 0 || source->top < 0 || source->right > pixels->w || source->bottom > pixels->h ||
      source->left >= source->right || source->top >= source->bottom)
    return false;
  if (dest->left >= dest->right || dest->top >= dest->bottom) return false;
  if (!window->scaler) window->scaler = frameScalerCreate();
  if (presentDirect(window, pixels, source, dest, repeatEdge, damage, damageCount)) return true;
  // The renderer writes the window surface below, over what the direct path left there.
  frameChangesForget(window->changes);
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(window->renderer, &width, &height) != 0 || width <= 0 || height <= 0) return false;
  if (window->texture && (window->textureWidth != width || window->textureHeight != height)) windowDropTexture(window);
  if (!window->texture) {
    window->texture = SDL_CreateTexture(window->renderer, textureFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!window->texture) return false;
    SDL_SetTextureBlendMode(window->texture, SDL_BLENDMODE_NONE);
    window->textureWidth = width;
    window->textureHeight = height;
  }
  void* texels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(window->texture, nullptr, &texels, &pitch) != 0) return false;
  bool locked = SDL_MUSTLOCK(pixels) ? SDL_LockSurface(pixels) == 0 : true;
  if (locked) {
    frameScale(window->scaler, static_cast<uint32_t*>(texels), pitch, width, height, pixels, source, dest, repeatEdge);
    if (SDL_MUSTLOCK(pixels)) SDL_UnlockSurface(pixels);
  }
  SDL_UnlockTexture(window->texture);
  if (!locked) return false;
  // The texture covers the client area one to one, so the copy is a plain one.
  SDL_RenderCopy(window->renderer, window->texture, nullptr, nullptr);
  SDL_RenderPresent(window->renderer);
  return true;
}

void windowDropTexture(PlatformWindow* window) {
  if (!window || !window->texture) return;
  SDL_DestroyTexture(window->texture);
  window->texture = nullptr;
}

void windowSetTitle(PlatformWindow* window, const char* title) {
  if (window && window->window) SDL_SetWindowTitle(window->window, title ? title : "");
}
