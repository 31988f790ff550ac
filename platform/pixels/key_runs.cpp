/*
 * Indexes the opaque columns of a colour-keyed surface row by row, then uses that index to copy
 * pictures out of it. Building scans the pixels once into two flat arrays; blitting takes a row's
 * slice of spans, clips it to the source rectangle and copies what remains. The runs hold columns
 * but no colours, so they must be rebuilt whenever pixels of the surface change to or from the
 * key.
 */
#include "platform/pixels/key_runs.h"

#include <SDL.h>

#include <cstring>

bool keyRunsSupported(const SDL_Surface* surface) {
  // Span ends are exclusive and kept in 16 bits, so the end may equal the width and 65535 is the
  // widest that fits.
  if (!surface || SDL_MUSTLOCK(surface) || surface->w > 65535) return false;
  int bytes = surface->format->BytesPerPixel;
  return bytes == 1 || bytes == 2;
}

namespace {

template <typename Pixel>
void buildRows(KeyRuns* runs, const SDL_Surface* surface, Pixel key) {
  for (int y = 0; y < surface->h; ++y) {
    // Two entries make one span, hence the halving. A row that is all key adds no span, so its
    // slice is empty.
    runs->rowFirst.push_back(static_cast<uint32_t>(runs->spans.size() / 2));
    const Pixel* row = reinterpret_cast<const Pixel*>(static_cast<const uint8_t*>(surface->pixels) +
                                                      static_cast<ptrdiff_t>(y) * surface->pitch);
    int x = 0;
    while (x < surface->w) {
      while (x < surface->w && row[x] == key) ++x;
      if (x == surface->w) break;
      int start = x;
      while (x < surface->w && row[x] != key) ++x;
      runs->spans.push_back(static_cast<uint16_t>(start));
      runs->spans.push_back(static_cast<uint16_t>(x));
    }
  }
  runs->rowFirst.push_back(static_cast<uint32_t>(runs->spans.size() / 2));
}

}  // namespace

void keyRunsBuild(KeyRuns* runs, const SDL_Surface* surface, uint32_t key) {
  runs->rowFirst.clear();
  runs->spans.clear();
  if (surface->format->BytesPerPixel == 1) buildRows<uint8_t>(runs, surface, static_cast<uint8_t>(key));
  else buildRows<uint16_t>(runs, surface, static_cast<uint16_t>(key));
}

namespace {

template <typename Pixel>
void copyRows(const KeyRuns* runs, const SDL_Surface* src, int sx, int sy, int w, int h, SDL_Surface* dst, int dx,
              int dy) {
  const int left = sx, right = sx + w;
  for (int y = 0; y < h; ++y) {
    const Pixel* in = reinterpret_cast<const Pixel*>(static_cast<const uint8_t*>(src->pixels) +
                                                     static_cast<ptrdiff_t>(sy + y) * src->pitch);
    // Shifted so that one source column indexes both rows: with sx 40 and dx 100, out[40] is
    // column 100 of dst.
    Pixel* out =
        reinterpret_cast<Pixel*>(static_cast<uint8_t*>(dst->pixels) + static_cast<ptrdiff_t>(dy + y) * dst->pitch) +
        (dx - sx);
    const uint16_t* span = runs->spans.data() + 2 * runs->rowFirst[sy + y];
    const uint16_t* end = runs->spans.data() + 2 * runs->rowFirst[sy + y + 1];
    // A sheet row crosses other pictures too: pass the spans left of this one.
    while (span != end && span[1] <= left) span += 2;
    for (; span != end && span[0] < right; span += 2) {
      // Clips the span to the rectangle: columns 5 to 14 against a left edge of 10 leave 10 to 14.
      int a = span[0] > left ? span[0] : left;
      int b = span[1] < right ? span[1] : right;
      if (b - a > 8) {
        std::memcpy(out + a, in + a, static_cast<size_t>(b - a) * sizeof(Pixel));
      } else {
        for (int x = a; x < b; ++x) out[x] = in[x];
      }
    }
  }
}

}  // namespace

void keyRunsBlit(const KeyRuns* runs, const SDL_Surface* src, int sx, int sy, int w, int h, SDL_Surface* dst, int dx,
                 int dy) {
  if (src->format->BytesPerPixel == 1) copyRows<uint8_t>(runs, src, sx, sy, w, h, dst, dx, dy);
  else copyRows<uint16_t>(runs, src, sx, sy, w, h, dst, dx, dy);
}
