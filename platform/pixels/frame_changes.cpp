// The frame is compared with a copy of the one shown last, in blocks of 8x8
// source pixels; the client is cut into tiles, and a tile is averaged again
// when one of the source pixels it reads lies in a changed block. Runs of
// such tiles along a band are averaged in one go.
#include "platform/pixels/frame_changes.h"

#include <SDL.h>

#include <cstring>

#include "platform/pixels/damage.h"

namespace {

constexpr int blockSide = 8;
constexpr int tileWidth = 32, tileHeight = 16;
// Changed cells of one written rectangle shown as rectangles of their own,
// up to this many; and client rectangles joined where they overlap, up to so many.
constexpr size_t maxCellRects = 12, maxJoined = 48;
// A list of written rectangles is used while it covers at most this part of the frame.
constexpr int64_t mostTold = 8;

struct Shown {
  uint32_t* texels = nullptr;
  int pitch = 0, width = 0, height = 0;
  const void* pixels = nullptr;
  int pixelsW = 0, pixelsH = 0, pixelsPitch = 0;
  uint32_t format = 0;
  const SDL_Palette* palette = nullptr;
  uint32_t paletteVersion = 0;
  PlatformRect source{}, dest{};
  bool repeatEdge = false;
};

Shown shownOf(uint32_t* texels, int pitch, int width, int height, const SDL_Surface* pixels, const PlatformRect* source,
              const PlatformRect* dest, bool repeatEdge) {
  Shown now;
  now.texels = texels;
  now.pitch = pitch;
  now.width = width;
  now.height = height;
  now.pixels = pixels->pixels;
  now.pixelsW = pixels->w;
  now.pixelsH = pixels->h;
  now.pixelsPitch = pixels->pitch;
  now.format = pixels->format->format;
  now.palette = pixels->format->palette;
  now.paletteVersion = now.palette ? now.palette->version : 0;
  now.source = *source;
  now.dest = *dest;
  now.repeatEdge = repeatEdge;
  return now;
}

bool sameShown(const Shown& a, const Shown& b) {
  return a.texels == b.texels && a.pitch == b.pitch && a.width == b.width && a.height == b.height &&
         a.pixels == b.pixels && a.pixelsW == b.pixelsW && a.pixelsH == b.pixelsH && a.pixelsPitch == b.pixelsPitch &&
         a.format == b.format && a.palette == b.palette && a.paletteVersion == b.paletteVersion &&
         a.source == b.source && a.dest == b.dest && a.repeatEdge == b.repeatEdge;
}

// Equal bytes, in words: a block is at most 32 bytes.
bool sameBytes(const uint8_t* a, const uint8_t* b, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return false;
  }
  for (; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The source pixels [first, last] that destination pixels [from, to) of an
// axis read; the ones past the last read stand in for the edge.
void sourceSpan(int from, int to, int srcStart, int srcLen, int dstLen, int lastRead, int* first, int* last) {
  const int64_t sw = srcLen, dw = dstLen;
  int i0 = static_cast<int>(from * sw / dw) + srcStart;
  int i1 = static_cast<int>((to * sw + dw - 1) / dw) + srcStart - 1;
  *first = SDL_min(i0, lastRead);
  *last = SDL_min(i1, lastRead);
}

}  // namespace

struct FrameChanges {
  Shown shown;
  bool valid = false;
  std::vector<uint8_t> copy;     // the source rectangle as last shown, row after row
  std::vector<uint8_t> dirty;    // changed blocks
  std::vector<uint8_t> columns;  // changed block columns of one band
  // For each source column and row, the first and last client column and
  // row that read it (first past last for none), made for one layout.
  Shown mapped;
  bool mapValid = false;
  std::vector<int> colFirst, colLast, rowFirst, rowLast;
  std::vector<PlatformRect> work, found;
  std::vector<uint8_t> marks;
};

FrameChanges* frameChangesCreate(void) { return new FrameChanges; }

void frameChangesRelease(FrameChanges* changes) { delete changes; }

void frameChangesForget(FrameChanges* changes) {
  if (changes) changes->valid = false;
}

bool frameScaleChanged(FrameChanges* c, FrameScaler* scaler, uint32_t* texels, int pitch, int width, int height,
                       const SDL_Surface* pixels, const PlatformRect* source, const PlatformRect* dest, bool repeatEdge,
                       std::vector<PlatformRect>* changed) {
  changed->clear();
  const Shown now = shownOf(texels, pitch, width, height, pixels, source, dest, repeatEdge);

  const int bpp = pixels->format->BytesPerPixel;
  const int srcW = source->right - source->left, srcH = source->bottom - source->top;
  const size_t rowBytes = static_cast<size_t>(srcW) * bpp;
  auto frameRow = [&](int row) {
    return static_cast<const uint8_t*>(pixels->pixels) + static_cast<ptrdiff_t>(row) * pixels->pitch +
           static_cast<ptrdiff_t>(source->left) * bpp;
  };
  auto copyRow = [&](int row) { return c->copy.data() + static_cast<size_t>(row - source->top) * rowBytes; };

  if (!c->valid || !sameShown(c->shown, now)) {
    frameScale(scaler, texels, pitch, width, height, pixels, source, dest, repeatEdge);
    c->copy.resize(rowBytes * static_cast<size_t>(srcH));
    for (int row = source->top; row < source->bottom; ++row) std::memcpy(copyRow(row), frameRow(row), rowBytes);
    c->shown = now;
    c->valid = true;
    return true;
  }

  // Which blocks changed; the copy takes the new rows.
  const int blocksX = (srcW + blockSide - 1) / blockSide, blocksY = (srcH + blockSide - 1) / blockSide;
  c->dirty.assign(static_cast<size_t>(blocksX) * blocksY, 0);
  bool any = false;
  const size_t blockBytes = static_cast<size_t>(blockSide) * bpp;
  for (int row = source->top; row < source->bottom; ++row) {
    const uint8_t* fresh = frameRow(row);
    uint8_t* old = copyRow(row);
    if (std::memcmp(fresh, old, rowBytes) == 0) continue;
    uint8_t* marks = &c->dirty[static_cast<size_t>((row - source->top) / blockSide) * blocksX];
    const int wholeBlocks = static_cast<int>(rowBytes / blockBytes);
    if (blockBytes == 16) {
      // 16-bit frames: a block is two words, compared without a branch and
      // copied only where it changed.
      for (int bx = 0; bx < wholeBlocks; ++bx) {
        uint64_t f[2], o[2];
        std::memcpy(f, fresh + bx * 16, 16);
        std::memcpy(o, old + bx * 16, 16);
        if ((f[0] ^ o[0]) | (f[1] ^ o[1])) {
          marks[bx] = 1;
          std::memcpy(old + bx * 16, f, 16);
        }
      }
    } else {
      for (int bx = 0; bx < wholeBlocks; ++bx) {
        size_t at = static_cast<size_t>(bx) * blockBytes;
        if (!sameBytes(fresh + at, old + at, blockBytes)) {
          marks[bx] = 1;
          std::memcpy(old + at, fresh + at, blockBytes);
        }
      }
    }
    if (wholeBlocks < blocksX) {
      size_t at = static_cast<size_t>(wholeBlocks) * blockBytes;
      if (!sameBytes(fresh + at, old + at, rowBytes - at)) {
        marks[wholeBlocks] = 1;
        std::memcpy(old + at, fresh + at, rowBytes - at);
      }
    }
    any = true;
  }
  if (!any) return false;

  const int dstW = dest->right - dest->left, dstH = dest->bottom - dest->top;
  const int x0 = SDL_max(dest->left, 0), x1 = SDL_min(dest->right, width);
  const int y0 = SDL_max(dest->top, 0), y1 = SDL_min(dest->bottom, height);
  if (x0 >= x1 || y0 >= y1) return false;
  const int lastColumn = source->right - 1 - (repeatEdge && srcW > 1);
  const int lastRow = source->bottom - 1 - (repeatEdge && srcH > 1);
  c->columns.resize(static_cast<size_t>(blocksX));
  for (int top = y0; top < y1; top += tileHeight) {
    const int bottom = SDL_min(top + tileHeight, y1);
    int firstRow = 0, lastRowRead = 0;
    sourceSpan(top - dest->top, bottom - dest->top, source->top, srcH, dstH, lastRow, &firstRow, &lastRowRead);
    const int by0 = (firstRow - source->top) / blockSide, by1 = (lastRowRead - source->top) / blockSide;
    std::memset(c->columns.data(), 0, c->columns.size());
    bool band = false;
    for (int by = by0; by <= by1; ++by)
      for (int bx = 0; bx < blocksX; ++bx)
        if (c->dirty[static_cast<size_t>(by) * blocksX + bx]) c->columns[bx] = band = 1;
    if (!band) continue;
    int runFrom = -1;
    for (int left = x0;; left += tileWidth) {
      bool tileChanged = false;
      const int right = SDL_min(left + tileWidth, x1);
      if (left < x1) {
        int firstCol = 0, lastCol = 0;
        sourceSpan(left - dest->left, right - dest->left, source->left, srcW, dstW, lastColumn, &firstCol, &lastCol);
        for (int bx = (firstCol - source->left) / blockSide; bx <= (lastCol - source->left) / blockSide; ++bx)
          if (c->columns[bx]) tileChanged = true;
      }
      if (tileChanged && runFrom < 0) runFrom = left;
      if (!tileChanged && runFrom >= 0) {
        // The run's client pixels, averaged as the whole frame would have them.
        const int runTo = SDL_min(left, x1);
        uint32_t* at =
            reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(texels) + static_cast<ptrdiff_t>(top) * pitch) +
            runFrom;
        const PlatformRect shifted = {dest->left - runFrom, dest->top - top, dest->right - runFrom, dest->bottom - top};
        frameScale(scaler, at, pitch, runTo - runFrom, bottom - top, pixels, source, &shifted, repeatEdge);
        changed->push_back(PlatformRect{runFrom, top, runTo, bottom});
        runFrom = -1;
      }
      if (left >= x1) break;
    }
  }
  return false;
}

namespace {

// Which client pixels of one axis read each source pixel.
void mapAxis(int from, int to, int destStart, int srcStart, int srcLen, int dstLen, int lastRead,
             std::vector<int>* first, std::vector<int>* last) {
  first->assign(static_cast<size_t>(srcLen), INT32_MAX);
  last->assign(static_cast<size_t>(srcLen), INT32_MIN);
  for (int x = from; x < to; ++x) {
    int i0 = 0, i1 = 0;
    sourceSpan(x - destStart, x + 1 - destStart, srcStart, srcLen, dstLen, lastRead, &i0, &i1);
    for (int i = i0; i <= i1; ++i) {
      const size_t at = static_cast<size_t>(i - srcStart);
      (*first)[at] = SDL_min((*first)[at], x);
      (*last)[at] = SDL_max((*last)[at], x);
    }
  }
}

// The client pixels [*from, *to) that read any of source pixels [i0, i1); false for none.
bool clientSpan(const std::vector<int>& first, const std::vector<int>& last, int i0, int i1, int* from, int* to) {
  int lo = INT32_MAX, hi = INT32_MIN;
  for (int i = i0; i < i1; ++i) {
    lo = SDL_min(lo, first[static_cast<size_t>(i)]);
    hi = SDL_max(hi, last[static_cast<size_t>(i)]);
  }
  *from = lo;
  *to = hi + 1;
  return lo <= hi;
}

// The pixels of r that differ from the copy, as rectangles of whole cells
// of the frame (cellWidth x cellHeight, clipped to r), those of one run of
// cells below another of the same width joined; the copy takes them. Their
// box is *box (empty for none).
constexpr int cellWidth = 16, cellHeight = 8;

void changedCells(PlatformRect r, const SDL_Surface* pixels, const PlatformRect* source, uint8_t* copy,
                  size_t copyRowBytes, std::vector<uint8_t>* marks, std::vector<PlatformRect>* out, PlatformRect* box) {
  const int bpp = pixels->format->BytesPerPixel;
  const size_t bytes = static_cast<size_t>(r.right - r.left) * bpp;
  const int firstCell = r.left / cellWidth, cells = (r.right - 1) / cellWidth - firstCell + 1;
  *box = PlatformRect{0, 0, 0, 0};
  size_t previousBand = out->size(), thisBand = out->size();
  for (int top = r.top; top < r.bottom;) {
    const int bottom = SDL_min(r.bottom, (top / cellHeight + 1) * cellHeight);
    marks->assign(static_cast<size_t>(cells), 0);
    bool any = false;
    for (int row = top; row < bottom; ++row) {
      const uint8_t* fresh = static_cast<const uint8_t*>(pixels->pixels) + static_cast<ptrdiff_t>(row) * pixels->pitch +
                             static_cast<ptrdiff_t>(r.left) * bpp;
      uint8_t* old = copy + static_cast<size_t>(row - source->top) * copyRowBytes +
                     static_cast<size_t>(r.left - source->left) * bpp;
      if (std::memcmp(fresh, old, bytes) == 0) continue;
      for (int cell = 0; cell < cells; ++cell) {
        const int from = SDL_max(r.left, (firstCell + cell) * cellWidth) - r.left;
        const int to = SDL_min(r.right, (firstCell + cell + 1) * cellWidth) - r.left;
        const size_t at = static_cast<size_t>(from) * bpp, n = static_cast<size_t>(to - from) * bpp;
        if (sameBytes(fresh + at, old + at, n)) continue;
        std::memcpy(old + at, fresh + at, n);
        (*marks)[static_cast<size_t>(cell)] = 1;
        any = true;
      }
    }
    previousBand = thisBand;
    thisBand = out->size();
    for (int cell = 0; any && cell < cells;) {
      if (!(*marks)[static_cast<size_t>(cell)]) {
        ++cell;
        continue;
      }
      int end = cell;
      while (end < cells && (*marks)[static_cast<size_t>(end)]) ++end;
      const PlatformRect found = {SDL_max(r.left, (firstCell + cell) * cellWidth), top,
                                  SDL_min(r.right, (firstCell + end) * cellWidth), bottom};
      *box = rectBounds(*box, found);
      bool joined = false;
      for (size_t k = previousBand; k < thisBand && !joined; ++k) {
        PlatformRect& above = (*out)[k];
        if (above.left == found.left && above.right == found.right && above.bottom == top) {
          above.bottom = bottom;
          joined = true;
        }
      }
      if (!joined) out->push_back(found);
      cell = end;
    }
    top = bottom;
  }
}

}  // namespace

bool frameScaleDamaged(FrameChanges* c, FrameScaler* scaler, uint32_t* texels, int pitch, int width, int height,
                       const SDL_Surface* pixels, const PlatformRect* source, const PlatformRect* dest, bool repeatEdge,
                       const PlatformRect* damage, int damageCount, std::vector<PlatformRect>* changed) {
  const Shown now = shownOf(texels, pitch, width, height, pixels, source, dest, repeatEdge);
  // Comparing the whole frame with the copy runs at memory speed and leaves
  // wide runs of tiles to average, which costs less than many small
  // rectangles: the list pays only when it covers little of the frame.
  int64_t told = 0;
  for (int i = 0; i < damageCount && damage; ++i) told += rectArea(rectIntersect(damage[i], *source));
  if (damageCount < 0 || (damageCount > 0 && !damage) || !c->valid || !sameShown(c->shown, now) ||
      told > rectArea(*source) / mostTold)
    return frameScaleChanged(c, scaler, texels, pitch, width, height, pixels, source, dest, repeatEdge, changed);
  changed->clear();
  const int srcW = source->right - source->left, srcH = source->bottom - source->top;
  const int dstW = dest->right - dest->left, dstH = dest->bottom - dest->top;
  const int x0 = SDL_max(dest->left, 0), x1 = SDL_min(dest->right, width);
  const int y0 = SDL_max(dest->top, 0), y1 = SDL_min(dest->bottom, height);
  if (x0 >= x1 || y0 >= y1) return false;
  if (!c->mapValid || !sameShown(c->mapped, now)) {
    const int lastColumn = source->right - 1 - (repeatEdge && srcW > 1);
    const int lastRow = source->bottom - 1 - (repeatEdge && srcH > 1);
    mapAxis(x0, x1, dest->left, source->left, srcW, dstW, lastColumn, &c->colFirst, &c->colLast);
    mapAxis(y0, y1, dest->top, source->top, srcH, dstH, lastRow, &c->rowFirst, &c->rowLast);
    c->mapped = now;
    c->mapValid = true;
  }
  const size_t copyRowBytes = static_cast<size_t>(srcW) * pixels->format->BytesPerPixel;
  auto toClient = [&](const PlatformRect& r, PlatformRect* out) {
    return clientSpan(c->colFirst, c->colLast, r.left - source->left, r.right - source->left, &out->left,
                      &out->right) &&
           clientSpan(c->rowFirst, c->rowLast, r.top - source->top, r.bottom - source->top, &out->top, &out->bottom);
  };
  c->work.clear();
  for (int i = 0; i < damageCount; ++i) {
    const PlatformRect in = rectIntersect(damage[i], *source);
    if (rectEmpty(in)) continue;
    c->found.clear();
    PlatformRect box;
    changedCells(in, pixels, source, c->copy.data(), copyRowBytes, &c->marks, &c->found, &box);
    // Past a few rectangles, the box of them is cheaper to send than each.
    if (c->found.size() > maxCellRects) {
      c->found.clear();
      c->found.push_back(box);
    }
    for (const PlatformRect& r : c->found) {
      PlatformRect out;
      if (toClient(r, &out)) c->work.push_back(out);
    }
  }
  if (c->work.size() <= maxJoined) rectsJoin(&c->work);
  for (const PlatformRect& r : c->work) {
    // The rectangle's client pixels, averaged as the whole frame would have them.
    uint32_t* at =
        reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(texels) + static_cast<ptrdiff_t>(r.top) * pitch) +
        r.left;
    const PlatformRect shifted = {dest->left - r.left, dest->top - r.top, dest->right - r.left, dest->bottom - r.top};
    frameScale(scaler, at, pitch, r.right - r.left, r.bottom - r.top, pixels, source, &shifted, repeatEdge);
    changed->push_back(r);
  }
  return false;
}
