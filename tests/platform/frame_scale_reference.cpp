// Each client pixel covers a span of frame pixels along each axis. A frame
// pixel's weight is the step between rounded running totals of the span it
// covers, out of 64 across and 128 down, so the weights add up to exactly one;
// the client pixel is the weighted sum of the frame pixels under it.
#include "tests/platform/frame_scale_reference.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace {

struct Tap {
  int at;  // frame pixel, from the source's start
  int weight;
};

std::vector<Tap> taps(int d, int srcLen, int dstLen, int one) {
  const int64_t from = int64_t{d} * srcLen, to = from + srcLen;
  auto rounded = [&](int64_t part) { return static_cast<int>((part * one * 2 + srcLen) / (2 * int64_t{srcLen})); };
  std::vector<Tap> out;
  int64_t covered = 0;
  for (int64_t i = from / dstLen; i * dstLen < to; ++i) {
    const int64_t overlap = std::min((i + 1) * dstLen, to) - std::max(i * dstLen, from);
    out.push_back(Tap{static_cast<int>(i), rounded(covered + overlap) - rounded(covered)});
    covered += overlap;
  }
  return out;
}

std::vector<std::vector<Tap>> axis(int srcLen, int dstLen, int one) {
  std::vector<std::vector<Tap>> all;
  for (int d = 0; d < dstLen; ++d) all.push_back(taps(d, srcLen, dstLen, one));
  return all;
}

bool onePerPixel(const std::vector<std::vector<Tap>>& a) {
  return std::all_of(a.begin(), a.end(), [](const std::vector<Tap>& t) { return t.size() == 1; });
}

// A frame pixel's channels as the sums take them: its shown colour, or for
// RGB565 its 5, 6 and 5 bits.
struct Channels {
  uint32_t shown[3], bits[3];
};

// Every pixel value's channels (256 or 65536 of them).
std::vector<Channels> channelsOf(const SDL_PixelFormat* format) {
  std::vector<Channels> all(format->BytesPerPixel == 1 ? 256 : 65536);
  for (uint32_t v = 0; v < all.size(); ++v) {
    uint8_t r, g, b;
    SDL_GetRGB(v, format, &r, &g, &b);
    all[v] = Channels{{r, g, b}, {v >> 11, v >> 5 & 63, v & 31}};
  }
  return all;
}

uint32_t raw(const SDL_Surface* s, int x, int y) {
  const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
  return s->format->BytesPerPixel == 1 ? row[x] : reinterpret_cast<const uint16_t*>(row)[x];
}

}  // namespace

void referenceFrameScale(uint32_t* texels, int pitch, int width, int height, const SDL_Surface* pixels,
                         const PlatformRect* source, const PlatformRect* dest, bool repeatEdge) {
  const int sw = source->right - source->left, sh = source->bottom - source->top;
  const int dw = dest->right - dest->left, dh = dest->bottom - dest->top;
  const int lastColumn = source->right - 1 - (repeatEdge && sw > 1), lastRow = source->bottom - 1 - (repeatEdge && sh > 1);
  const auto across = axis(sw, dw, 64), down = axis(sh, dh, 128);
  // Where every client pixel lies on one frame pixel the scaler copies its colour.
  const bool copies = onePerPixel(across) && onePerPixel(down);
  const bool raw565 = pixels->format->format == SDL_PIXELFORMAT_RGB565;
  const std::vector<Channels> channels = channelsOf(pixels->format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t& out = *reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(texels) + y * pitch + x * 4);
      out = 0;
      if (x < dest->left || x >= dest->right || y < dest->top || y >= dest->bottom) continue;
      uint64_t sum[3] = {0, 0, 0};
      for (const Tap& ty : down[y - dest->top])
        for (const Tap& tx : across[x - dest->left]) {
          const int fx = std::min(source->left + tx.at, lastColumn), fy = std::min(source->top + ty.at, lastRow);
          const Channels& p = channels[raw(pixels, fx, fy)];
          const uint32_t* c = raw565 && !copies ? p.bits : p.shown;
          for (int k = 0; k < 3; ++k) sum[k] += uint64_t{c[k]} * tx.weight * ty.weight;
        }
      uint32_t rgb[3];
      for (int k = 0; k < 3; ++k) {
        // RGB565 sums widen the 5 or 6 bits to 8 from their top bits; others round.
        const uint64_t top = k == 1 ? 63 : 31;
        rgb[k] = static_cast<uint32_t>(copies ? sum[k] >> 13
                                       : raw565 ? (sum[k] >> 8 << 8) * 255 / (top << 13)
                                                : (sum[k] + 4096) >> 13);
      }
      out = rgb[0] << 16 | rgb[1] << 8 | rgb[2];
    }
}
