// Surfaces as plain SDL surfaces in the display's format. A lost surface keeps
// its object but not its pixels, as video memory would; restoring gives it
// fresh storage in whatever format the display has by then.
#include "platform/video.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "platform/pixels/damage.h"
#include "platform/pixels/dib.h"
#include "platform/pixels/key_runs.h"
#include "platform/pixels/stretch.h"
#include "platform/video_palette.h"
#include "platform/video_testing.h"

struct VideoDisplay {
  PlatformWindow* window;
};

struct VideoSurface {
  VideoDisplay* display;
  bool primary;
  SDL_Surface* pixels;  // null for the primary
  int32_t width, height;
  int depth;
  bool lost;
  bool keepPixels;
  bool keyed;
  uint32_t key;
  bool sdlKeyOn;  // what SDL currently applies, switched only when a blit needs otherwise
  // Opaque runs of the keyed pixels, made at the first keyed blit from the
  // surface and again after its pixels or key changed.
  KeyRuns* runs;
  bool runsValid;
  StretchCache* stretched;  // the last stretch from this surface
  // A fill not written yet: a later opaque blit over part of it spares
  // writing that part. Everything that reads or writes the pixels writes it first.
  bool fillPending;
  SDL_Rect pendingFill;
  uint32_t pendingValue;
  uint64_t serial;    // new whenever the pixels may have changed
  DamageList damage;  // written since last presented into shownIn
  PlatformWindow* shownIn;
  VideoSurface* next;
};

namespace {

VideoSurface* liveSurfaces = nullptr;
uint64_t lastSerial = 0;

uint32_t formatForDepth(int depth) {
  switch (depth) {
    case 8: return SDL_PIXELFORMAT_INDEX8;
    case 15: return SDL_PIXELFORMAT_RGB555;
    case 16: return SDL_PIXELFORMAT_RGB565;
    case 24: return SDL_PIXELFORMAT_RGB24;
    default: return SDL_PIXELFORMAT_RGB888;
  }
}

SDL_Surface* makePixels(int32_t width, int32_t height, int depth) {
  uint32_t format = formatForDepth(depth);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(format), format);
  if (!s) return nullptr;
  if (depth == 8) {
    SDL_Palette* p = videoSystemPalette();
    if (!p || SDL_SetSurfacePalette(s, p) != 0) {
      SDL_FreeSurface(s);
      return nullptr;
    }
  }
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  SDL_FillRect(s, nullptr, 0);
  return s;
}

bool rectInside(const PlatformRect* r, int32_t width, int32_t height) {
  return r->left >= 0 && r->top >= 0 && r->right <= width && r->bottom <= height && r->left < r->right &&
         r->top < r->bottom;
}

SDL_Rect toSdl(const PlatformRect* r) { return SDL_Rect{r->left, r->top, r->right - r->left, r->bottom - r->top}; }

void applyKey(VideoSurface* s, bool on) {
  if (s->sdlKeyOn == on) return;
  SDL_SetColorKey(s->pixels, on ? SDL_TRUE : SDL_FALSE, s->key);
  s->sdlKeyOn = on;
}

// Writes a pending fill.
void settle(VideoSurface* s) {
  if (!s->fillPending) return;
  s->fillPending = false;
  SDL_Surface* p = s->pixels;
  const SDL_Rect& f = s->pendingFill;
  // Whole rows of a 16-bit surface are one run of pixel pairs: wmemset
  // writes them as fast as memset writes bytes.
  if (p->format->BytesPerPixel == 2 && f.x == 0 && f.w == p->w && p->pitch == p->w * 2 && p->w % 2 == 0 &&
      !SDL_MUSTLOCK(p)) {
    uint32_t pair = s->pendingValue & 0xFFFF;
    pair |= pair << 16;
    wmemset(reinterpret_cast<wchar_t*>(static_cast<uint8_t*>(p->pixels) + static_cast<ptrdiff_t>(f.y) * p->pitch),
            static_cast<wchar_t>(pair), static_cast<size_t>(f.h) * p->pitch / 4);
    return;
  }
  if (!SDL_MUSTLOCK(p) && (p->format->BytesPerPixel == 2 || p->format->BytesPerPixel == 1)) {
    // Parts of rows: plain stores, which leave the rows in the cache for the
    // sprites drawn over them next (SDL's fill writes around the cache).
    for (int y = f.y; y < f.y + f.h; ++y) {
      uint8_t* row = static_cast<uint8_t*>(p->pixels) + static_cast<ptrdiff_t>(y) * p->pitch;
      if (p->format->BytesPerPixel == 1) {
        std::memset(row + f.x, static_cast<int>(s->pendingValue), f.w);
        continue;
      }
      // Pixel pairs by wmemset, an odd pixel at either end by hand.
      uint16_t* at = reinterpret_cast<uint16_t*>(row) + f.x;
      uint16_t* end = at + f.w;
      const uint16_t value = static_cast<uint16_t>(s->pendingValue);
      if (reinterpret_cast<uintptr_t>(at) % 4 != 0 && at != end) *at++ = value;
      const size_t pairs = static_cast<size_t>(end - at) / 2;
      wmemset(reinterpret_cast<wchar_t*>(at), static_cast<wchar_t>(value | uint32_t{value} << 16), pairs);
      if (at + 2 * pairs != end) end[-1] = value;
    }
    return;
  }
  SDL_FillRect(p, &f, s->pendingValue);
}

// The pixels changed (inside d, when given): the runs no longer hold.
void touched(VideoSurface* s, const SDL_Rect* d = nullptr) {
  s->runsValid = false;
  stretchCacheStale(s->stretched);
  s->serial = ++lastSerial;
  if (!d) return damageGiveUp(&s->damage);
  // Beyond a few dozen rectangles or half the picture, comparing it whole is as cheap.
  damageAdd(&s->damage, PlatformRect{d->x, d->y, d->x + d->w, d->y + d->h}, PlatformRect{0, 0, s->width, s->height}, 48,
            int64_t{s->width} * s->height / 2);
}

// An opaque blit over d makes the pending fill under it pointless: when d
// spans the fill's whole width from its top or to its bottom, the fill
// shrinks to the rows outside d. False when nothing could be spared.
bool spareFillUnder(VideoSurface* s, const SDL_Rect& d) {
  SDL_Rect& f = s->pendingFill;
  if (!s->fillPending || d.x > f.x || d.x + d.w < f.x + f.w) return false;
  int top = f.y, bottom = f.y + f.h;
  if (d.y <= top && d.y + d.h > top) {
    top = SDL_min(d.y + d.h, bottom);
  } else if (d.y + d.h >= bottom && d.y < bottom) {
    bottom = SDL_max(d.y, top);
  } else {
    return false;
  }
  f.y = top;
  f.h = bottom - top;
  if (f.h <= 0) s->fillPending = false;
  return true;
}

bool keyedCopy(VideoSurface* src, const SDL_Rect& s, VideoSurface* dst, const SDL_Rect& d) {
  if (src == dst || src->pixels->format->format != dst->pixels->format->format ||
      src->pixels->format->palette != dst->pixels->format->palette || !keyRunsSupported(src->pixels) ||
      !keyRunsSupported(dst->pixels))
    return false;
  if (!src->runsValid) {
    if (!src->runs) src->runs = new KeyRuns;
    keyRunsBuild(src->runs, src->pixels, src->key);
    src->runsValid = true;
  }
  keyRunsBlit(src->runs, src->pixels, s.x, s.y, s.w, s.h, dst->pixels, d.x, d.y);
  return true;
}

bool presentOnto(VideoSurface* primary, const PlatformRect* screenRect, VideoSurface* src, const PlatformRect* srcRect,
                 uint32_t flags) {
  PlatformWindow* window = primary->display ? primary->display->window : nullptr;
  if (!window) return false;
  PlatformPoint origin = windowClientToScreen(window, PlatformPoint{0, 0});
  PlatformRect client = {screenRect->left - origin.x, screenRect->top - origin.y, screenRect->right - origin.x,
                         screenRect->bottom - origin.y};
  if (client.left >= client.right || client.top >= client.bottom) return false;
  settle(src);
  applyKey(src, false);
  // What was written since the last present into this window is all that can have changed there.
  const bool known = !src->damage.unknown && src->shownIn == window;
  const bool shown = windowPresent(window, src->pixels, srcRect, &client, (flags & VIDEO_BLT_REPEAT_EDGE) != 0,
                                   known ? src->damage.rects.data() : nullptr,
                                   known ? static_cast<int>(src->damage.rects.size()) : -1);
  src->shownIn = window;
  if (shown) damageReset(&src->damage);
  else damageGiveUp(&src->damage);
  return shown;
}

}  // namespace

int videoDisplayDepth(void) {
  const char* value = std::getenv("NUBILO_DISPLAY_DEPTH");
  if (!value || !*value) return 16;
  char* end = nullptr;
  errno = 0;
  long depth = std::strtol(value, &end, 10);
  // Only a whole number a display could have is reported; anything else
  // (no number, too large, 0, negative, over 32) counts as not set.
  if (end == value || *end != '\0' || errno == ERANGE || depth < 1 || depth > 32) return 16;
  return static_cast<int>(depth);
}

VideoDisplay* videoCreateDisplay(PlatformWindow* window) {
  if (!window && windowSystemFailed()) return nullptr;
  VideoDisplay* d = new VideoDisplay;
  d->window = window;
  return d;
}

void videoReleaseDisplay(VideoDisplay* display) {
  if (!display) return;
  for (VideoSurface* s = liveSurfaces; s; s = s->next)
    if (s->display == display) s->display = nullptr;
  delete display;
}

static VideoSurface* registerSurface(VideoSurface* s) {
  s->next = liveSurfaces;
  liveSurfaces = s;
  return s;
}

VideoSurface* videoCreatePrimary(VideoDisplay* display) {
  if (!display || !display->window) return nullptr;
  VideoSurface* s = new VideoSurface{};
  s->display = display;
  s->primary = true;
  s->depth = videoDisplayDepth();
  return registerSurface(s);
}

VideoSurface* videoCreateSurface(VideoDisplay* display, int32_t width, int32_t height) {
  if (!display || width <= 0 || height <= 0) return nullptr;
  int depth = videoDisplayDepth();
  SDL_Surface* pixels = makePixels(width, height, depth);
  if (!pixels) return nullptr;
  VideoSurface* s = new VideoSurface{};
  s->display = display;
  s->pixels = pixels;
  s->width = width;
  s->height = height;
  s->depth = depth;
  s->serial = ++lastSerial;
  return registerSurface(s);
}

void videoReleaseSurface(VideoSurface* surface) {
  if (!surface) return;
  for (VideoSurface** p = &liveSurfaces; *p; p = &(*p)->next) {
    if (*p == surface) {
      *p = surface->next;
      break;
    }
  }
  if (surface->pixels) SDL_FreeSurface(surface->pixels);
  delete surface->runs;
  stretchCacheRelease(surface->stretched);
  delete surface;
}

bool videoBlt(VideoSurface* dst, const PlatformRect* dstRect, VideoSurface* src, const PlatformRect* srcRect,
              uint32_t flags) {
  if (!dst || !src || !dstRect || !srcRect || dst->lost || src->lost || !src->pixels) return false;
  if (!rectInside(srcRect, src->width, src->height)) return false;
  if (dst->primary) return presentOnto(dst, dstRect, src, srcRect, flags);
  if (!dst->pixels || !rectInside(dstRect, dst->width, dst->height)) return false;
  SDL_Rect s = toSdl(srcRect), d = toSdl(dstRect);
  bool keyed = (flags & VIDEO_BLT_KEYSRC) && src->keyed;
  settle(src);
  touched(dst, &d);
  if (s.w == d.w && s.h == d.h) {
    settle(dst);
    if (keyed && keyedCopy(src, s, dst, d)) return true;
    applyKey(src, keyed);
    return SDL_BlitSurface(src->pixels, &s, dst->pixels, &d) == 0;
  }
  applyKey(src, keyed);
  // Unkeyed stretches between surfaces of one format take the nearest-pixel
  // stretcher directly; SDL_BlitScaled would send 8-bit surfaces the slow way.
  if (!keyed && src->pixels->format->format == dst->pixels->format->format) {
    // The stretch covers every pixel of d, so a fill pending under it is spared there.
    bool spared = src != dst && spareFillUnder(dst, d);
    if (!spared) settle(dst);
    if (!src->stretched && src != dst) src->stretched = stretchCacheCreate();
    bool ok = (src != dst && stretchCached(src->stretched, src->pixels, &s, dst->pixels, &d)) ||
              SDL_SoftStretch(src->pixels, &s, dst->pixels, &d) == 0;
    settle(dst);
    return ok;
  }
  settle(dst);
  return SDL_BlitScaled(src->pixels, &s, dst->pixels, &d) == 0;
}

bool videoBltPart(VideoSurface* dst, const PlatformRect* dstRect, VideoSurface* src, const PlatformRect* srcRect,
                  uint32_t flags, const PlatformRect* clip) {
  if (!dst || !src || !dstRect || !srcRect || !clip || dst->primary || !dst->pixels || src == dst) return false;
  if (dst->lost || src->lost || !src->pixels) return false;
  if (!rectInside(srcRect, src->width, src->height) || !rectInside(dstRect, dst->width, dst->height)) return false;
  const PlatformRect part = rectIntersect(*dstRect, *clip);
  if (rectEmpty(part)) return true;
  const int w = dstRect->right - dstRect->left, h = dstRect->bottom - dstRect->top;
  if (w == srcRect->right - srcRect->left && h == srcRect->bottom - srcRect->top) {
    // One to one: the same blit of the part.
    const PlatformRect from = {srcRect->left + part.left - dstRect->left, srcRect->top + part.top - dstRect->top,
                               srcRect->left + part.right - dstRect->left, srcRect->top + part.bottom - dstRect->top};
    return videoBlt(dst, &part, src, &from, flags);
  }
  if ((flags & VIDEO_BLT_KEYSRC) && src->keyed) return false;
  if (src->pixels->format->format != dst->pixels->format->format) return false;
  // A stretch: the whole one is kept by the source's cache, and the part copied from it.
  SDL_Rect s = toSdl(srcRect), d = toSdl(dstRect), p = toSdl(&part);
  settle(src);
  applyKey(src, false);
  if (!src->stretched) src->stretched = stretchCacheCreate();
  spareFillUnder(dst, p);
  settle(dst);
  touched(dst, &p);
  return stretchCached(src->stretched, src->pixels, &s, dst->pixels, &d, &p);
}

bool videoFill(VideoSurface* dst, const PlatformRect* rect, uint8_t r, uint8_t g, uint8_t b) {
  if (!dst || !rect || dst->lost || !dst->pixels) return false;
  PlatformRect c = {SDL_max(rect->left, 0), SDL_max(rect->top, 0), SDL_min(rect->right, dst->width),
                    SDL_min(rect->bottom, dst->height)};
  if (c.left >= c.right || c.top >= c.bottom) return true;
  SDL_Rect d = toSdl(&c);
  SDL_Rect& f = dst->pendingFill;
  // An earlier pending fill that this one does not wholly cover is written first.
  if (dst->fillPending && (d.x > f.x || d.y > f.y || d.x + d.w < f.x + f.w || d.y + d.h < f.y + f.h)) settle(dst);
  touched(dst, &d);
  dst->fillPending = true;
  dst->pendingFill = d;
  dst->pendingValue = SDL_MapRGB(dst->pixels->format, r, g, b);
  return true;
}

bool videoSetColorKey(VideoSurface* surface, uint32_t key) {
  if (!surface || surface->lost || !surface->pixels) return false;
  touched(surface);
  surface->keyed = true;
  surface->key = key;
  surface->sdlKeyOn = SDL_SetColorKey(surface->pixels, SDL_TRUE, key) == 0;
  return surface->sdlKeyOn;
}

bool videoCopyBitmap(VideoSurface* dst, const unsigned char* dib, size_t size, int32_t width, int32_t height) {
  SDL_Surface* bitmap = dibToSurface(dib, size);
  if (!bitmap) return false;
  if (dst && !dst->lost && dst->pixels) {
    settle(dst);
    touched(dst);
    SDL_SetSurfaceBlendMode(bitmap, SDL_BLENDMODE_NONE);
    applyKey(dst, false);
    SDL_Rect s = {0, 0, width, height}, d = {0, 0, 0, 0};
    SDL_BlitSurface(bitmap, &s, dst->pixels, &d);
  }
  SDL_FreeSurface(bitmap);
  return true;
}

bool videoDrawText(VideoSurface* dst, PlatformFont* font, int32_t x, int32_t y, const char* text, uint8_t textR,
                   uint8_t textG, uint8_t textB, uint8_t backR, uint8_t backG, uint8_t backB) {
  if (!dst || !font || !text || dst->lost || !dst->pixels) return false;
  settle(dst);
  uint32_t fg = static_cast<uint32_t>(textR) << 16 | textG << 8 | textB;
  uint32_t bg = static_cast<uint32_t>(backR) << 16 | backG << 8 | backB;
  SDL_Rect written = {0, 0, 0, 0};
  bool ok = fontDrawText(font, dst->pixels, x, y, text, fg, bg, true, &written);
  touched(dst, &written);
  return ok;
}

SDL_Surface* videoPixels(VideoSurface* surface) {
  if (!surface || surface->lost) return nullptr;
  // Handed out for reading, but the caller may write through it as well.
  if (surface->pixels) settle(surface);
  touched(surface);
  return surface->pixels;
}

int videoSurfaceDepth(VideoSurface* surface) { return surface ? surface->depth : 0; }

const SDL_Surface* videoPixelsToRead(VideoSurface* surface) {
  if (!surface || surface->lost || !surface->pixels) return nullptr;
  settle(surface);
  return surface->pixels;
}

uint64_t videoSurfaceSerial(VideoSurface* surface) { return surface ? surface->serial : 0; }

void videoDamage(VideoSurface* surface, DamageList* damage) {
  if (surface) *damage = surface->damage;
  else damageGiveUp(damage);
}

void videoSetDamage(VideoSurface* surface, const DamageList& damage) {
  if (surface) surface->damage = damage;
}

bool videoReadPixel(VideoSurface* surface, int32_t x, int32_t y, uint8_t* r, uint8_t* g, uint8_t* b) {
  SDL_Surface* s = const_cast<SDL_Surface*>(videoPixelsToRead(surface));
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return false;
  if (SDL_LockSurface(s) != 0) return false;
  const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  uint32_t value = 0;
  switch (s->format->BytesPerPixel) {
    case 1: value = *p; break;
    case 2: value = *reinterpret_cast<const uint16_t*>(p); break;
    case 3:
      value = SDL_BYTEORDER == SDL_LIL_ENDIAN ? (p[0] | p[1] << 8 | p[2] << 16) : (p[2] | p[1] << 8 | p[0] << 16);
      break;
    default: value = *reinterpret_cast<const uint32_t*>(p); break;
  }
  SDL_UnlockSurface(s);
  SDL_GetRGB(value, s->format, r, g, b);
  return true;
}

bool videoIsLost(VideoSurface* surface) { return surface && surface->lost; }

bool videoRestore(VideoSurface* surface) {
  if (!surface) return false;
  if (!surface->lost) return true;
  if (surface->primary) {
    surface->depth = videoDisplayDepth();
    surface->lost = false;
    return true;
  }
  int depth = videoDisplayDepth();
  SDL_Surface* fresh = nullptr;
  if (surface->keepPixels && surface->pixels && depth == surface->depth) {
    fresh = surface->pixels;
  } else {
    fresh = makePixels(surface->width, surface->height, depth);
    if (!fresh) return false;
    if (surface->keepPixels && surface->pixels) {
      SDL_SetColorKey(surface->pixels, SDL_FALSE, 0);
      SDL_BlitSurface(surface->pixels, nullptr, fresh, nullptr);
    }
    if (surface->pixels && surface->pixels != fresh) SDL_FreeSurface(surface->pixels);
  }
  surface->pixels = fresh;
  surface->depth = depth;
  if (!surface->keepPixels) {
    surface->keyed = false;
    surface->key = 0;
  }
  surface->sdlKeyOn = false;
  touched(surface);
  SDL_SetColorKey(fresh, SDL_FALSE, 0);
  surface->lost = false;
  return true;
}

void videoKeepPixelsWhenLost(VideoSurface* surface) {
  if (surface) surface->keepPixels = true;
}

void videoMarkLost(VideoSurface* surface) {
  if (!surface || surface->lost) return;
  // A fill asked for before the loss is part of a kept picture, and gone with any other.
  if (surface->keepPixels) settle(surface);
  surface->fillPending = false;
  touched(surface);
  surface->lost = true;
  // The pixels are gone with the loss, so nothing can read them by accident.
  if (surface->pixels && !surface->keepPixels) SDL_FillRect(surface->pixels, nullptr, 0);
}

void videoMarkAllLost(void) {
  for (VideoSurface* s = liveSurfaces; s; s = s->next) videoMarkLost(s);
}

void videoRenderReset(void) {
  for (VideoSurface* s = liveSurfaces; s; s = s->next)
    if (s->primary && s->display && s->display->window) windowDropTexture(s->display->window);
  videoMarkAllLost();
}
