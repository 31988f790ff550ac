/*
 * Picks a source column and row for every destination pixel through two index maps, then writes
 * the picture row by row: a new source row is stretched, a repeated one is copied from the
 * destination row just above it. Pixel values are copied as they stand, so indexed surfaces look
 * alike only with matching palettes. The cached path stretches the whole target once into a
 * surface of its own and copies rows from there, until the cache is marked stale or the source
 * rectangle, target size, format or palette changes.
 */
#include "platform/pixels/stretch.h"

#include <SDL.h>

#include <cstring>
#include <vector>

namespace {

// Source index of each destination index, in 16.16 steps from the middle of
// the first pixel as SDL's stretcher counts them.
void indexMap(int from, int to, std::vector<int>* map) {
  map->resize(static_cast<size_t>(to));
  // Rounding the step down keeps the last index below from. For 3 to 6 the step is 32768 and the
  // positions 16384, 49152, 81920 and so on give 0 0 1 1 2 2.
  uint32_t step = static_cast<uint32_t>((static_cast<uint64_t>(from) << 16) / static_cast<uint64_t>(to));
  uint32_t pos = step / 2;
  for (int i = 0; i < to; ++i, pos += step) (*map)[static_cast<size_t>(i)] = static_cast<int>(pos >> 16);
}

// The factor when every source index covers exactly that many destination ones.
int wholeFactor(const std::vector<int>& map, int from) {
  int to = static_cast<int>(map.size());
  if (to % from != 0) return 0;
  int factor = to / from;
  // Divisible sizes are not enough, as the rounded step drifts: at ten times it is 6553, 6 short
  // of 65536 over each source pixel, so from source pixel 547 on the map lags and the answer is 0.
  for (int i = 0; i < to; ++i)
    if (map[static_cast<size_t>(i)] != i / factor) return 0;
  return factor;
}

// Each source pixel written Factor times, a machine word of copies at a time.
template <typename Pixel, int Factor>
void widenRow(const Pixel* in, Pixel* out, int count) {
  constexpr int perWord = 8 / sizeof(Pixel);
  constexpr uint64_t spread = sizeof(Pixel) == 1 ? 0x0101010101010101ull : 0x0001000100010001ull;
  for (int c = 0; c < count; ++c, out += Factor) {
    // Every lane of the word holds the same pixel, so byte order does not matter. With Factor 10,
    // bytes take one word and two single writes, 16-bit pixels two words and two.
    uint64_t word = in[c] * spread;
    int i = 0;
    for (; i + perWord <= Factor; i += perWord) std::memcpy(out + i, &word, 8);
    for (; i < Factor; ++i) out[i] = in[c];
  }
}

template <typename Pixel>
void stretchRow(const Pixel* in, Pixel* out, const std::vector<int>& columns, int factor, int count) {
  if (factor == 10) return widenRow<Pixel, 10>(in, out, count);
  if (factor == 2) return widenRow<Pixel, 2>(in, out, count);
  for (size_t x = 0; x < columns.size(); ++x) out[x] = in[columns[x]];
}

template <typename Pixel>
void stretch(const SDL_Surface* src, const SDL_Rect* from, SDL_Surface* dst, const SDL_Rect* to) {
  // Shared by all calls of one pixel size, so two of them must not run at once.
  static std::vector<int> columns, rows;
  indexMap(from->w, to->w, &columns);
  indexMap(from->h, to->h, &rows);
  int factor = wholeFactor(columns, from->w);
  const size_t rowBytes = static_cast<size_t>(to->w) * sizeof(Pixel);
  int previous = -1;
  for (int y = 0; y < to->h; ++y) {
    Pixel* out =
        reinterpret_cast<Pixel*>(static_cast<uint8_t*>(dst->pixels) + static_cast<ptrdiff_t>(to->y + y) * dst->pitch) +
        to->x;
    int row = rows[static_cast<size_t>(y)];
    // The map never steps back, so equal rows are neighbours; previous starts at -1, so the first
    // row never copies from above the rectangle.
    if (row == previous) {
      std::memcpy(out, reinterpret_cast<uint8_t*>(out) - dst->pitch, rowBytes);
      continue;
    }
    previous = row;
    const Pixel* in = reinterpret_cast<const Pixel*>(static_cast<const uint8_t*>(src->pixels) +
                                                     static_cast<ptrdiff_t>(from->y + row) * src->pitch) +
                      from->x;
    stretchRow(in, out, columns, factor, from->w);
  }
}

}  // namespace

bool stretchNearest(const SDL_Surface* src, const SDL_Rect* from, SDL_Surface* dst, const SDL_Rect* to) {
  if (!src || !dst || src == dst || SDL_MUSTLOCK(src) || SDL_MUSTLOCK(dst)) return false;
  // Empty rectangles must stop here: the index maps divide by the target size, wholeFactor by the
  // source width.
  if (src->format->format != dst->format->format || from->w <= 0 || from->h <= 0 || to->w <= 0 || to->h <= 0)
    return false;
  switch (src->format->BytesPerPixel) {
    case 1: stretch<uint8_t>(src, from, dst, to); return true;
    case 2: stretch<uint16_t>(src, from, dst, to); return true;
    default: return false;
  }
}

struct StretchCache {
  SDL_Surface* pixels = nullptr;
  // Only the rectangle is remembered, not the surface it came from, so switching to another source
  // also needs stretchCacheStale.
  SDL_Rect from = {0, 0, 0, 0};
  bool valid = false;
};

StretchCache* stretchCacheCreate(void) { return new StretchCache; }

void stretchCacheRelease(StretchCache* cache) {
  if (!cache) return;
  if (cache->pixels) SDL_FreeSurface(cache->pixels);
  delete cache;
}

void stretchCacheStale(StretchCache* cache) {
  if (cache) cache->valid = false;
}

bool stretchCached(StretchCache* cache, const SDL_Surface* src, const SDL_Rect* from, SDL_Surface* dst,
                   const SDL_Rect* to, const SDL_Rect* part) {
  if (!cache || !src || !dst || src->format->format != dst->format->format) return false;
  SDL_Surface*& kept = cache->pixels;
  bool same = cache->valid && kept && kept->w == to->w && kept->h == to->h && cache->from.x == from->x &&
              cache->from.y == from->y && cache->from.w == from->w && cache->from.h == from->h &&
              kept->format->format == src->format->format && kept->format->palette == src->format->palette;
  if (!same) {
    if (!kept || kept->w != to->w || kept->h != to->h || kept->format->format != src->format->format) {
      if (kept) SDL_FreeSurface(kept);
      kept = SDL_CreateRGBSurfaceWithFormat(0, to->w, to->h, src->format->BitsPerPixel, src->format->format);
      if (!kept) return false;
    }
    // Shares the source's palette object, which the test above compares by pointer; with a palette
    // of its own the kept surface would be stretched again on every call.
    if (src->format->palette) SDL_SetSurfacePalette(kept, src->format->palette);
    SDL_Rect all = {0, 0, to->w, to->h};
    cache->valid = stretchNearest(src, from, kept, &all);
    cache->from = *from;
    if (!cache->valid) return false;
  }
  const SDL_Rect all = *to;
  const SDL_Rect& p = part ? *part : all;
  const int bpp = src->format->BytesPerPixel;
  const size_t rowBytes = static_cast<size_t>(p.w) * bpp;
  // y counts rows of the kept picture, while part is in destination coordinates: with to->y 50 and
  // a part at 60 of height 5, kept rows 10 to 14 go to destination rows 60 to 64.
  for (int y = p.y - to->y; y < p.y - to->y + p.h; ++y)
    std::memcpy(static_cast<uint8_t*>(dst->pixels) + static_cast<ptrdiff_t>(to->y + y) * dst->pitch +
                    static_cast<ptrdiff_t>(p.x) * bpp,
                static_cast<const uint8_t*>(kept->pixels) + static_cast<ptrdiff_t>(y) * kept->pitch +
                    static_cast<ptrdiff_t>(p.x - to->x) * bpp,
                rowBytes);
  return true;
}
