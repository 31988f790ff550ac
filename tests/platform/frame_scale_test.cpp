// The presentation scaler against an area average worked out here the slow
// way: every client pixel is the mean of the frame it covers, in real numbers.
#include "platform/pixels/frame_scale.h"

#include "tests/platform/frame_scale_reference.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct ScaleCase {
  const char* name;
  int bits;                        // 16 (RGB565) or 8 (palette)
  PlatformRect source;                     // in the 640x480 frame
  int width, height;               // the client image
  PlatformRect dest;                       // where the source goes in it
  int tolerance;                   // levels per channel; 0 for exact blocks
  bool repeatEdge = false;         // the source's last column and row stand for nothing
};

SDL_Surface* noisyFrame(int bits) {
  uint32_t format = bits == 8 ? SDL_PIXELFORMAT_INDEX8 : SDL_PIXELFORMAT_RGB565;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, bits, format);
  if (!s) return nullptr;
  if (bits == 8) {
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i)
      colours[i] = SDL_Color{static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 11),
                             255};
    SDL_SetPaletteColors(s->format->palette, colours, 0, 256);
  }
  // Neighbours differ hard, the worst case for weights that are slightly off.
  uint32_t seed = 12345;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      seed = seed * 1103515245u + 12345u;
      uint8_t* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
      if (bits == 8) row[x] = static_cast<uint8_t>(seed >> 16);
      else reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(seed >> 12);
    }
  return s;
}

uint32_t shown(const SDL_Surface* s, int x, int y) {
  const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
  uint32_t v = s->format->BytesPerPixel == 1 ? row[x] : reinterpret_cast<const uint16_t*>(row)[x];
  uint8_t r, g, b;
  SDL_GetRGB(v, s->format, &r, &g, &b);
  return static_cast<uint32_t>(r) << 16 | g << 8 | b;
}

// The mean colour of the frame under client pixel (cx, cy), black off dest.
void reference(const SDL_Surface* s, const ScaleCase& c, int cx, int cy, double out[3]) {
  out[0] = out[1] = out[2] = 0;
  int dw = c.dest.right - c.dest.left, dh = c.dest.bottom - c.dest.top;
  int sw = c.source.right - c.source.left, sh = c.source.bottom - c.source.top;
  if (cx < c.dest.left || cx >= c.dest.right || cy < c.dest.top || cy >= c.dest.bottom) return;
  double x0 = (cx - c.dest.left) * double(sw) / dw, x1 = (cx - c.dest.left + 1) * double(sw) / dw;
  double y0 = (cy - c.dest.top) * double(sh) / dh, y1 = (cy - c.dest.top + 1) * double(sh) / dh;
  double area = (x1 - x0) * (y1 - y0);
  for (int sy = int(y0); sy < int(std::ceil(y1)) && sy < sh; ++sy)
    for (int sx = int(x0); sx < int(std::ceil(x1)) && sx < sw; ++sx) {
      double ox = std::fmin(sx + 1.0, x1) - std::fmax(double(sx), x0);
      double oy = std::fmin(sy + 1.0, y1) - std::fmax(double(sy), y0);
      if (ox <= 0 || oy <= 0) continue;
      int fx = c.source.left + sx, fy = c.source.top + sy;
      if (c.repeatEdge) fx = std::min(fx, c.source.right - 2), fy = std::min(fy, c.source.bottom - 2);
      uint32_t p = shown(s, fx, fy);
      double w = ox * oy / area;
      out[0] += w * (p >> 16 & 0xFF);
      out[1] += w * (p >> 8 & 0xFF);
      out[2] += w * (p & 0xFF);
    }
}

class AreaAverage : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(AreaAverage, EveryPixelIsTheMeanOfTheFrameItCovers) {
  const ScaleCase& c = GetParam();
  SDL_Surface* frame = noisyFrame(c.bits);
  ASSERT_NE(frame, nullptr);
  std::vector<uint32_t> image(static_cast<size_t>(c.width) * c.height, 0xDEADBEEF);
  FrameScaler* scaler = frameScalerCreate();
  // Twice: the second call reuses the plans and must not see the first's rows.
  frameScale(scaler, image.data(), c.width * 4, c.width, c.height, frame, &c.source, &c.dest, c.repeatEdge);
  SDL_Surface* other = noisyFrame(c.bits);
  std::swap(frame->pixels, other->pixels);
  SDL_FreeSurface(other);
  frameScale(scaler, image.data(), c.width * 4, c.width, c.height, frame, &c.source, &c.dest, c.repeatEdge);
  frameScalerRelease(scaler);
  int worst = 0, misses = 0;
  for (int cy = 0; cy < c.height; ++cy)
    for (int cx = 0; cx < c.width; ++cx) {
      double want[3];
      reference(frame, c, cx, cy, want);
      uint32_t got = image[static_cast<size_t>(cy) * c.width + cx];
      int channels[3] = {int(got >> 16 & 0xFF), int(got >> 8 & 0xFF), int(got & 0xFF)};
      for (int k = 0; k < 3; ++k) {
        int off = static_cast<int>(std::lround(std::fabs(channels[k] - want[k])));
        worst = std::max(worst, off);
        if (off > c.tolerance && misses++ < 5)
          ADD_FAILURE() << "client " << cx << ", " << cy << " channel " << k << ": " << channels[k] << " against "
                        << want[k];
      }
      if (got >> 24 && misses++ < 5) ADD_FAILURE() << "client " << cx << ", " << cy << " left unwritten";
    }
  EXPECT_EQ(misses, 0) << "worst difference " << worst << " levels";
  SDL_FreeSurface(frame);
}

// Random frames of noise, of a few colours in runs (flat stretches and
// dithers, like game frames) and of the brightest colour, at both depths:
// the scaler gives the very bytes of its arithmetic written out plainly.
SDL_Surface* randomFrame(int bits, uint32_t seed, int kind) {
  SDL_Surface* s = noisyFrame(bits);
  if (!s) return nullptr;
  const uint16_t fewColours[4] = {0x001F, 0x041F, 0xFFFF, 0x7BEF};
  int run = 0;
  uint32_t value = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      seed = seed * 1103515245u + 12345u;
      if (kind == 1 && run-- <= 0) run = static_cast<int>(seed >> 20 & 63), value = seed >> 8;
      uint32_t v = kind == 0 ? seed >> 12 : kind == 1 ? (bits == 8 ? value & 3 : fewColours[(value + x + y) & 3]) : 0xFFFF;
      uint8_t* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
      if (bits == 8) row[x] = static_cast<uint8_t>(kind == 2 ? 255 : v);
      else reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(v);
    }
  return s;
}

TEST_P(AreaAverage, SameBytesAsThePlainReference) {
  const ScaleCase& c = GetParam();
  FrameScaler* scaler = frameScalerCreate();
  std::vector<uint32_t> image(static_cast<size_t>(c.width) * c.height), want(image.size());
  for (int bits : {16, 8})
    for (int kind = 0; kind < 3; ++kind)
      for (uint32_t seed = 1; seed <= 2; ++seed) {
        SDL_Surface* frame = randomFrame(bits, seed * 7919 + static_cast<uint32_t>(kind), kind);
        ASSERT_NE(frame, nullptr);
        frameScale(scaler, image.data(), c.width * 4, c.width, c.height, frame, &c.source, &c.dest, c.repeatEdge);
        referenceFrameScale(want.data(), c.width * 4, c.width, c.height, frame, &c.source, &c.dest, c.repeatEdge);
        SDL_FreeSurface(frame);
        size_t differ = 0, firstAt = 0;
        for (size_t i = 0; i < image.size(); ++i)
          if (image[i] != want[i] && differ++ == 0) firstAt = i;
        EXPECT_EQ(differ, 0u) << bits << " bits, frame kind " << kind << ", seed " << seed << ": first at client "
                              << firstAt % c.width << ", " << firstAt / c.width << ": " << std::hex << image[firstAt]
                              << " against " << want[firstAt];
      }
  frameScalerRelease(scaler);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AreaAverage,
    ::testing::Values(
        // The classic window with and without a window manager's frame.
        ScaleCase{"ClassicWithFrame", 16, {0, 0, 640, 480}, 318, 219, {0, 0, 318, 219}, 3},
        ScaleCase{"ClassicBare", 16, {0, 0, 640, 480}, 320, 240, {0, 0, 320, 240}, 1},
        ScaleCase{"ClassicAt8Bits", 8, {0, 0, 640, 480}, 318, 219, {0, 0, 318, 219}, 3},
        // Whole multiples are the frame's own pixels, exactly.
        ScaleCase{"OneToOne", 16, {0, 0, 640, 480}, 640, 480, {0, 0, 640, 480}, 0},
        ScaleCase{"Double", 16, {0, 0, 640, 480}, 1280, 960, {0, 0, 1280, 960}, 0},
        ScaleCase{"TripleAt8Bits", 8, {0, 0, 640, 480}, 1920, 1440, {0, 0, 1920, 1440}, 0},
        // Between multiples, and letterboxed with black bars.
        ScaleCase{"OneAndAHalf", 16, {0, 0, 640, 480}, 960, 720, {0, 0, 960, 720}, 3},
        ScaleCase{"FullscreenWide", 16, {0, 0, 640, 480}, 1280, 720, {160, 0, 1120, 720}, 3},
        ScaleCase{"FullscreenHd", 16, {0, 0, 640, 480}, 1920, 1080, {240, 0, 1680, 1080}, 3},
        ScaleCase{"FullscreenFourThree", 16, {0, 0, 640, 480}, 1024, 768, {0, 0, 1024, 768}, 3},
        // Part of the frame, hanging off every edge of the image.
        ScaleCase{"HangingOff", 16, {13, 7, 600, 470}, 300, 200, {-23, -11, 337, 213}, 3},
        ScaleCase{"InsideWithBlackAround", 8, {0, 0, 639, 479}, 320, 240, {17, 9, 290, 199}, 2},
        // Much smaller than the frame: many pixels to one.
        ScaleCase{"Tiny", 16, {0, 0, 639, 479}, 37, 23, {0, 0, 37, 23}, 2},
        // A title frame: its last column and row are left-overs, shown as their neighbours.
        ScaleCase{"TitleClassic", 16, {0, 0, 640, 480}, 318, 219, {0, 0, 318, 219}, 3, true},
        ScaleCase{"TitleOneToOne", 16, {0, 0, 640, 480}, 640, 480, {0, 0, 640, 480}, 0, true},
        ScaleCase{"TitleDoubleAt8Bits", 8, {0, 0, 640, 480}, 1280, 960, {0, 0, 1280, 960}, 0, true},
        ScaleCase{"TitleFullscreenWide", 16, {0, 0, 640, 480}, 1280, 720, {160, 0, 1120, 720}, 3, true}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// A fine two-colour dither becomes the colour it stands for, a stroke one
// frame pixel wide stays visible wherever it lies.
TEST(AreaAverageLook, DitherTurnsEvenAndThinLinesNeverVanish) {
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 16, SDL_PIXELFORMAT_RGB565);
  ASSERT_NE(frame, nullptr);
  const uint16_t blueA = 0x001F, blueB = 0x041F;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(frame->pixels) + y * frame->pitch)[x] =
          ((x + y) & 1) ? blueA : blueB;
  const PlatformRect source = {0, 0, 640, 480}, dest = {0, 0, 318, 219};
  std::vector<uint32_t> image(318 * 219);
  FrameScaler* scaler = frameScalerCreate();
  frameScale(scaler, image.data(), 318 * 4, 318, 219, frame, &source, &dest);
  int equalToEither = 0;
  for (uint32_t p : image) equalToEither += p == 0x0000FF || p == 0x0084FF;
  EXPECT_LT(equalToEither, static_cast<int>(image.size()) / 5);
  // A white vertical line one frame pixel wide keeps its whole brightness
  // wherever it lies, spread over the client columns it falls into.
  for (int line = 0; line < 640; line += 3) {
    SDL_FillRect(frame, nullptr, 0);
    SDL_Rect column = {line, 0, 1, 480};
    SDL_FillRect(frame, &column, 0xFFFF);
    frameScale(scaler, image.data(), 318 * 4, 318, 219, frame, &source, &dest);
    int total = 0;
    for (int x = 0; x < 318; ++x) total += image[100 * 318 + x] & 0xFF;
    EXPECT_NEAR(total, 255 * 318 / 640, 4) << "line at frame column " << line;
  }
  frameScalerRelease(scaler);
  SDL_FreeSurface(frame);
}

}  // namespace
