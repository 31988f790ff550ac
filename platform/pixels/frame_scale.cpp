// Area averaging in fixed point, down first, then across. Down, the source
// rows are weighed in 128ths as planes of red, green and blue sums, in loops
// the compiler turns into vector code; across (frame_across.cpp) in 64ths.
// Decoded source rows are kept in a small ring while the client rows that
// need them pass; a client row that takes the same source rows with the same
// weights as the one above it is a copy of it.
#include "platform/pixels/frame_scale.h"

#include "platform/pixels/frame_across.h"

#include <SDL.h>

#include <cstring>
#include <vector>

// The down loops are plain code the compiler vectorises; on x86-64 they are
// also built for AVX2, twice as wide, and the loader picks what the machine has.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define WIDE_VECTORS
#endif

namespace {

constexpr int oneAcross = 64, oneDown = 128;

// Which source pixels each destination pixel covers along one axis, and how
// much of each: pixel d covers [d * srcLen, (d + 1) * srcLen) in units of
// 1 / dstLen, source pixel i covers [i * dstLen, (i + 1) * dstLen). Every
// pixel gets the same number of weights (stride), padded with zeros, so the
// loops over them have a fixed length.
struct AxisPlan {
  int srcStart = -1, srcLen = 0, dstLen = 0, one = 0;
  std::vector<int32_t> first;  // first source pixel, absolute
  std::vector<uint16_t> count;
  std::vector<uint16_t> weights;  // stride a pixel
  int stride = 1;
};

void planAxis(AxisPlan* plan, int srcStart, int srcLen, int dstLen, int one) {
  if (plan->srcStart == srcStart && plan->srcLen == srcLen && plan->dstLen == dstLen && plan->one == one) return;
  plan->srcStart = srcStart;
  plan->srcLen = srcLen;
  plan->dstLen = dstLen;
  plan->one = one;
  const int64_t sw = srcLen, dw = dstLen;
  // The most source pixels one destination pixel touches.
  int most = 1;
  for (int64_t d = 0; d < dw; ++d) most = SDL_max(most, static_cast<int>(((d + 1) * sw + dw - 1) / dw - d * sw / dw));
  plan->stride = most <= 1 ? 1 : most <= 2 ? 2 : most <= 4 ? 4 : most;
  plan->first.assign(static_cast<size_t>(dstLen), 0);
  plan->count.assign(static_cast<size_t>(dstLen), 0);
  plan->weights.assign(static_cast<size_t>(dstLen) * plan->stride, 0);
  auto rounded = [&](int64_t part) { return static_cast<int>((part * one * 2 + sw) / (2 * sw)); };
  for (int64_t d = 0; d < dw; ++d) {
    int64_t from = d * sw, to = (d + 1) * sw;
    int64_t i0 = from / dw, i1 = (to + dw - 1) / dw;  // source pixels [i0, i1)
    uint16_t* w = &plan->weights[static_cast<size_t>(d) * plan->stride];
    // Each weight is the step between rounded running totals, so the weights
    // add up to exactly one (a flat colour stays exact) and none goes negative.
    int64_t covered = 0;
    for (int64_t i = i0; i < i1; ++i) {
      int64_t overlap = SDL_min((i + 1) * dw, to) - SDL_max(i * dw, from);
      w[i - i0] = static_cast<uint16_t>(rounded(covered + overlap) - rounded(covered));
      covered += overlap;
    }
    plan->first[static_cast<size_t>(d)] = static_cast<int32_t>(srcStart + i0);
    plan->count[static_cast<size_t>(d)] = static_cast<uint16_t>(i1 - i0);
  }
}

bool sameTaps(const AxisPlan& p, size_t a, size_t b) {
  if (p.first[a] != p.first[b]) return false;
  return std::memcmp(&p.weights[a * p.stride], &p.weights[b * p.stride], p.stride * sizeof(uint16_t)) == 0;
}

template <int taps>
WIDE_VECTORS void weighDown(const uint8_t* const* planesIn, const uint16_t* weights, size_t count,
                            uint16_t* __restrict out) {
  uint16_t w[taps];
  const uint8_t* planes[taps];
  for (int k = 0; k < taps; ++k) {
    w[k] = weights[k];
    planes[k] = planesIn[k];
  }
  for (size_t x = 0; x < count; ++x) {
    unsigned sum = 0;
    for (int k = 0; k < taps; ++k) sum += planes[k][x] * w[k];
    out[x] = static_cast<uint16_t>(sum);
  }
}

// RGB565 rows weighed down by their 5- and 6-bit fields, straight into words
// (no widening to bytes first: that is done once a client pixel, by texel565).
// The weights and row pointers are copied in first: the outputs are of the
// same type, and without the copies the compiler must assume they overlap
// and gives up on vector code.
template <int taps>
WIDE_VECTORS void weighDown565(const uint16_t* const* rowsIn, const uint16_t* weights, size_t count,
                               uint16_t* __restrict r, uint16_t* __restrict g, uint16_t* __restrict b) {
  uint16_t w[taps];
  const uint16_t* rows[taps];
  for (int k = 0; k < taps; ++k) {
    w[k] = weights[k];
    rows[k] = rowsIn[k];
  }
  for (size_t x = 0; x < count; ++x) {
    uint16_t sr = 0, sg = 0, sb = 0;
    for (int k = 0; k < taps; ++k) {
      uint16_t v = rows[k][x];
      sr = static_cast<uint16_t>(sr + (v >> 11) * w[k]);
      sg = static_cast<uint16_t>(sg + (v >> 5 & 63) * w[k]);
      sb = static_cast<uint16_t>(sb + (v & 31) * w[k]);
    }
    r[x] = sr;
    g[x] = sg;
    b[x] = sb;
  }
}

uint32_t readWide(const uint8_t* p, int bytes) {
  if (bytes == 3)
    return SDL_BYTEORDER == SDL_LIL_ENDIAN ? (p[0] | p[1] << 8 | p[2] << 16) : (p[2] | p[1] << 8 | p[0] << 16);
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

struct FrameScaler {
  // Shown colour of every 8- or 16-bit pixel value, made again when the
  // format or palette changes.
  std::vector<uint32_t> table;
  uint32_t tableFormat = 0;
  const SDL_Palette* tablePalette = nullptr;
  uint32_t tablePaletteVersion = 0;
  AxisPlan across, down;
  std::vector<uint8_t> ring;             // decoded source rows: red, green, blue planes
  std::vector<int32_t> ringRow;          // the source row each ring slot holds
  std::vector<uint8_t> zeros;            // stands in for rows past the last
  std::vector<uint16_t> sums;            // one client row weighed down, three planes and zeros
  std::vector<const uint8_t*> planes;    // the decoded planes of one client row
  std::vector<const uint16_t*> rows565;  // the frame rows of one client row
  std::vector<uint16_t> tapWeights;      // its weights down that are not 0
  std::vector<int> tapRows;              // and their source rows
};

FrameScaler* frameScalerCreate(void) { return new FrameScaler; }

void frameScalerRelease(FrameScaler* scaler) { delete scaler; }

namespace {

const uint32_t* shownTable(FrameScaler* s, const SDL_PixelFormat* format) {
  int bytes = format->BytesPerPixel;
  if (bytes != 1 && bytes != 2) return nullptr;
  const SDL_Palette* palette = format->palette;
  uint32_t version = palette ? palette->version : 0;
  size_t size = bytes == 1 ? 256 : 65536;
  if (s->table.size() != size || s->tableFormat != format->format || s->tablePalette != palette ||
      s->tablePaletteVersion != version) {
    s->table.resize(size);
    for (size_t i = 0; i < size; ++i) {
      uint8_t r = 0, g = 0, b = 0;
      SDL_GetRGB(static_cast<uint32_t>(i), format, &r, &g, &b);
      s->table[i] = static_cast<uint32_t>(r) << 16 | g << 8 | b;
    }
    s->tableFormat = format->format;
    s->tablePalette = palette;
    s->tablePaletteVersion = version;
  }
  return s->table.data();
}

uint32_t shownAt(const SDL_Surface* pixels, const uint8_t* line, int x, const uint32_t* table) {
  int bytes = pixels->format->BytesPerPixel;
  if (bytes == 2) return table[reinterpret_cast<const uint16_t*>(line)[x]];
  if (bytes == 1) return table[line[x]];
  uint8_t r = 0, g = 0, b = 0;
  SDL_GetRGB(readWide(line + x * bytes, bytes), pixels->format, &r, &g, &b);
  return static_cast<uint32_t>(r) << 16 | g << 8 | b;
}

// Source pixels [from, to) of one row as three planes of shown bytes.
void decodeRow(const SDL_Surface* pixels, int row, int from, int to, const uint32_t* table, uint8_t* r, uint8_t* g,
               uint8_t* b) {
  const uint8_t* line = static_cast<const uint8_t*>(pixels->pixels) + static_cast<ptrdiff_t>(row) * pixels->pitch;
  const size_t n = static_cast<size_t>(to - from);
  // The common depths by their table alone, in loops of their own.
  auto split = [&](auto index) {
    for (size_t i = 0; i < n; ++i) {
      uint32_t c = table[index(i)];
      r[i] = static_cast<uint8_t>(c >> 16);
      g[i] = static_cast<uint8_t>(c >> 8);
      b[i] = static_cast<uint8_t>(c);
    }
  };
  if (pixels->format->BytesPerPixel == 1) return split([line = line + from](size_t i) { return line[i]; });
  if (pixels->format->BytesPerPixel == 2)
    return split([line = reinterpret_cast<const uint16_t*>(line) + from](size_t i) { return line[i]; });
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = shownAt(pixels, line, from + static_cast<int>(i), table);
    r[i] = static_cast<uint8_t>(c >> 16);
    g[i] = static_cast<uint8_t>(c >> 8);
    b[i] = static_cast<uint8_t>(c);
  }
}

}  // namespace

void frameScale(FrameScaler* s, uint32_t* texels, int pitch, int width, int height, const SDL_Surface* pixels,
                const PlatformRect* source, const PlatformRect* dest, bool repeatEdge) {
  // The last column and row read: with repeatEdge the ones before the edge.
  const int lastColumn = source->right - 1 - (repeatEdge && source->right - source->left > 1);
  const int lastRow = source->bottom - 1 - (repeatEdge && source->bottom - source->top > 1);
  const int dstW = dest->right - dest->left, dstH = dest->bottom - dest->top;
  const int x0 = SDL_max(dest->left, 0), x1 = SDL_max(SDL_min(dest->right, width), x0);
  const int y0 = SDL_max(dest->top, 0), y1 = SDL_max(SDL_min(dest->bottom, height), y0);
  auto rowAt = [&](int y) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(texels) + static_cast<ptrdiff_t>(y) * pitch);
  };
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  if (x0 == x1 || y0 == y1) {
    for (int y = 0; y < height; ++y) std::memset(rowAt(y), 0, rowBytes);
    return;
  }
  planAxis(&s->across, source->left, source->right - source->left, dstW, oneAcross);
  planAxis(&s->down, source->top, source->bottom - source->top, dstH, oneDown);
  const AxisPlan& across = s->across;
  const AxisPlan& down = s->down;
  const uint32_t* table = shownTable(s, pixels->format);

  // The visible client columns, and the source columns they need.
  const size_t c0 = static_cast<size_t>(x0 - dest->left), c1 = static_cast<size_t>(x1 - dest->left);
  const int srcFrom = across.first[c0], srcTo = across.first[c1 - 1] + across.count[c1 - 1];
  const size_t span = static_cast<size_t>(srcTo - srcFrom);
  const size_t slots = static_cast<size_t>(down.stride);
  s->ring.resize(slots * 3 * span);
  s->ringRow.assign(slots, -1);  // the frame changed since the last call
  s->zeros.assign(3 * span, 0);
  // Padded weights across reach past the last source column: those read zeros.
  s->sums.assign(3 * span + static_cast<size_t>(across.stride), 0);

  // Decoded source row: three planes of span bytes.
  auto decoded = [&](int row) -> const uint8_t* {
    if (row >= source->bottom) return s->zeros.data();
    row = SDL_min(row, lastRow);
    size_t slot = static_cast<size_t>(row) % slots;
    uint8_t* planes = s->ring.data() + slot * 3 * span;
    if (s->ringRow[slot] != row) {
      s->ringRow[slot] = row;
      decodeRow(pixels, row, srcFrom, srcTo, table, planes, planes + span, planes + 2 * span);
    }
    return planes;
  };

  for (int y = 0; y < y0; ++y) std::memset(rowAt(y), 0, rowBytes);
  for (int y = y0; y < y1; ++y) {
    uint32_t* out = rowAt(y);
    const size_t r = static_cast<size_t>(y - dest->top);
    if (y > y0 && sameTaps(down, r, r - 1)) {
      std::memcpy(out, rowAt(y - 1), rowBytes);
      continue;
    }
    std::memset(out, 0, static_cast<size_t>(x0) * 4);
    std::memset(out + x1, 0, static_cast<size_t>(width - x1) * 4);
    if (down.stride == 1 && across.stride == 1) {
      // Whole multiples (and one to one): every client pixel is one frame pixel.
      const uint8_t* line = static_cast<const uint8_t*>(pixels->pixels) +
                            static_cast<ptrdiff_t>(SDL_min(down.first[r], lastRow)) * pixels->pitch;
      const int32_t* first = across.first.data();
      uint32_t* to = out + x0;
      const int block = across.dstLen / across.srcLen;
      if (pixels->format->BytesPerPixel == 2 && block == 2 && across.dstLen == 2 * across.srcLen && c0 % 2 == 0 &&
          c1 % 2 == 0 && !repeatEdge) {
        // Twice across (--scale 4): one look-up a frame pixel, written twice.
        const uint16_t* p = reinterpret_cast<const uint16_t*>(line) + first[c0];
        for (size_t c = c0; c < c1; c += 2, ++p, to += 2) to[0] = to[1] = table[*p];
      } else if (pixels->format->BytesPerPixel == 2) {
        const uint16_t* p = reinterpret_cast<const uint16_t*>(line);
        for (size_t c = c0; c < c1; ++c) *to++ = table[p[SDL_min(first[c], lastColumn)]];
      } else if (pixels->format->BytesPerPixel == 1) {
        for (size_t c = c0; c < c1; ++c) *to++ = table[line[SDL_min(first[c], lastColumn)]];
      } else {
        for (size_t c = c0; c < c1; ++c) *to++ = shownAt(pixels, line, SDL_min(first[c], lastColumn), table);
      }
      continue;
    }
    // Only the source rows with a weight: at 2.19 rows a client row, most
    // client rows have three of their four.
    const uint16_t* allWeights = &down.weights[r * down.stride];
    std::vector<uint16_t>& w = s->tapWeights;
    std::vector<int>& tapRows = s->tapRows;
    w.clear();
    tapRows.clear();
    for (size_t k = 0; k < slots; ++k)
      if (allWeights[k]) {
        w.push_back(allWeights[k]);
        tapRows.push_back(down.first[r] + static_cast<int>(k));
      }
    const size_t taps = w.size();
    const bool raw565 = pixels->format->format == SDL_PIXELFORMAT_RGB565;
    if (raw565) {
      // Straight from the frame's rows.
      std::vector<const uint16_t*>& rows = s->rows565;
      rows.resize(taps);
      for (size_t k = 0; k < taps; ++k)
        rows[k] =
            reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(pixels->pixels) +
                                              static_cast<ptrdiff_t>(SDL_min(tapRows[k], lastRow)) * pixels->pitch) +
            srcFrom;
      uint16_t *sr = s->sums.data(), *sg = sr + span, *sb = sg + span;
      switch (taps) {
        case 1: weighDown565<1>(rows.data(), w.data(), span, sr, sg, sb); break;
        case 2: weighDown565<2>(rows.data(), w.data(), span, sr, sg, sb); break;
        case 3: weighDown565<3>(rows.data(), w.data(), span, sr, sg, sb); break;
        case 4: weighDown565<4>(rows.data(), w.data(), span, sr, sg, sb); break;
        default:
          for (size_t x = 0; x < span; ++x) {
            unsigned cr = 0, cg = 0, cb = 0;
            for (size_t k = 0; k < taps; ++k) {
              unsigned v = rows[k][x];
              cr += (v >> 11) * w[k];
              cg += (v >> 5 & 63) * w[k];
              cb += (v & 31) * w[k];
            }
            sr[x] = static_cast<uint16_t>(cr);
            sg[x] = static_cast<uint16_t>(cg);
            sb[x] = static_cast<uint16_t>(cb);
          }
      }
    } else {
      // Down: consecutive rows land in distinct slots, so none evicts another here.
      std::vector<const uint8_t*>& planes = s->planes;
      planes.resize(3 * taps);
      for (size_t k = 0; k < taps; ++k) {
        const uint8_t* d = decoded(tapRows[k]);
        for (size_t ch = 0; ch < 3; ++ch) planes[ch * taps + k] = d + ch * span;
      }
      for (size_t ch = 0; ch < 3; ++ch) {
        uint16_t* sum = s->sums.data() + ch * span;
        const uint8_t* const* p = planes.data() + ch * taps;
        switch (taps) {
          case 1: weighDown<1>(p, w.data(), span, sum); break;
          case 2: weighDown<2>(p, w.data(), span, sum); break;
          case 3: weighDown<3>(p, w.data(), span, sum); break;
          case 4: weighDown<4>(p, w.data(), span, sum); break;
          default:
            for (size_t x = 0; x < span; ++x) {
              unsigned total = 0;
              for (size_t k = 0; k < taps; ++k) total += p[k][x] * w[k];
              sum[x] = static_cast<uint16_t>(total);
            }
        }
      }
    }
    if (srcTo - 1 > lastColumn && span > 1)
      for (size_t ch = 0; ch < 3; ++ch) s->sums[ch * span + span - 1] = s->sums[ch * span + span - 2];
    const AcrossRow row = {s->sums.data(),        span,          srcFrom, across.first.data(),
                           across.weights.data(), across.stride, raw565};
    weighAcrossRow(&row, c0, c1, out + x0);
  }
  for (int y = y1; y < height; ++y) std::memset(rowAt(y), 0, rowBytes);
}
