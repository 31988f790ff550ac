// Presenting only what changed against presenting the whole frame: over
// random sequences of frames, sizes and formats, the image kept between
// change-only presents must equal a whole present after every step, and
// every pixel that moved must lie in a rectangle the present reported.
#include "platform/pixels/frame_changes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Runs a chain of changing frames through two scalers, one that updates a kept image and one that
// redraws everything, and compares the two after each step. A Layout fixes the format, sizes and
// rectangles for a whole sequence, either at random or from a table. Every random choice draws
// from one seeded generator passed by reference, so a failure repeats on the next run, and one
// added draw changes all the sequences after it.
struct Layout {
  int bits;  // 8, 16 or 32
  int frameW, frameH;
  PlatformRect source;
  int width, height;
  PlatformRect dest;
  bool repeatEdge;
};

SDL_Surface* makeFrame(const Layout& l, std::mt19937& random) {
  uint32_t format = l.bits == 8 ? SDL_PIXELFORMAT_INDEX8 : l.bits == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, l.frameW, l.frameH, l.bits, format);
  // A new SDL palette is all white, so without random colours every 8-bit frame would look the
  // same whatever its indices.
  if (s && l.bits == 8) {
    SDL_Color colours[256];
    for (SDL_Color& c : colours)
      c = SDL_Color{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), 255};
    SDL_SetPaletteColors(s->format->palette, colours, 0, 256);
  }
  return s;
}

// A frame changes by a few filled rectangles and stray pixels, or not at all;
// *filled lists the rectangles, or is -1 long when the whole frame changed.
void changeFrame(SDL_Surface* s, std::mt19937& random, bool whole, std::vector<PlatformRect>* filled = nullptr) {
  if (filled) filled->clear();
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  int kind = whole ? 0 : pick(5);
  if (kind == 0) {
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w * s->format->BytesPerPixel; ++x)
        static_cast<uint8_t*>(s->pixels)[y * s->pitch + x] = static_cast<uint8_t>(random());
    if (filled) filled->push_back(PlatformRect{-1, -1, -1, -1});
    return;
  }
  if (kind == 1) return;  // the same picture again
  int rects = 1 + pick(4);
  for (int i = 0; i < rects; ++i) {
    SDL_Rect r = {pick(s->w), pick(s->h), 1 + pick(kind == 2 ? 2 : s->w / 3 + 1), 1 + pick(kind == 2 ? 2 : s->h / 3 + 1)};
    SDL_FillRect(s, &r, random());
    // Told a little more than was written, as a caller that knows only the sprite boxes is.
    if (filled) filled->push_back(PlatformRect{r.x - pick(3), r.y - pick(3), r.x + r.w + pick(3), r.y + r.h + pick(3)});
  }
}

PlatformRect randomInside(std::mt19937& random, int w, int h) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  int left = pick(w), top = pick(h);
  // Never empty and never outside: with w 10 and left 7, pick(3) gives 0 to 2, so right is 8 to
  // 10. Right and bottom are exclusive.
  return PlatformRect{left, top, left + 1 + pick(w - left), top + 1 + pick(h - top)};
}

Layout randomLayout(std::mt19937& random) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  Layout l;
  // 16 is listed twice, so half of the layouts use it.
  const int bits[] = {8, 16, 16, 32};
  l.bits = bits[pick(4)];
  l.frameW = 1 + pick(120);
  l.frameH = 1 + pick(90);
  l.source = pick(3) ? PlatformRect{0, 0, l.frameW, l.frameH} : randomInside(random, l.frameW, l.frameH);
  l.width = 1 + pick(200);
  l.height = 1 + pick(150);
  int dw = 1 + pick(260), dh = 1 + pick(200);
  // For an image 100 wide, left runs from -20 to 119, so the destination may hang over an edge or
  // miss the image altogether.
  int left = pick(l.width + 40) - 20, top = pick(l.height + 40) - 20;
  l.dest = pick(4) ? PlatformRect{left, top, left + dw, top + dh} : PlatformRect{0, 0, l.width, l.height};
  l.repeatEdge = pick(3) == 0;
  return l;
}

// Runs one sequence; false at the first step where the images part. With
// damage the present is told the rectangles written, instead of comparing.
::testing::AssertionResult runSequence(const Layout& l, int steps, std::mt19937& random, bool damage = false) {
  SDL_Surface* frame = makeFrame(l, random);
  if (!frame) return ::testing::AssertionFailure() << "no surface";
  const int pitch = l.width * 4 + 4 * static_cast<int>(random() % 3);
  std::vector<uint32_t> kept(static_cast<size_t>(pitch / 4) * l.height, 0xDEADBEEF), before, whole(kept.size());
  FrameScaler* partScaler = frameScalerCreate();
  FrameScaler* wholeScaler = frameScalerCreate();
  FrameChanges* changes = frameChangesCreate();
  std::vector<PlatformRect> rects, filled;
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  for (int step = 0; step < steps && result; ++step) {
    changeFrame(frame, random, step == 0, &filled);
    const bool wroteAll = !filled.empty() && filled[0].left == -1;
    // Now and then the image is lost, as when the window is uncovered.
    if (step > 0 && random() % 9 == 0) {
      frameChangesForget(changes);
      std::fill(kept.begin(), kept.end(), 0x12345678);
    }
    before = kept;
    bool all = damage ? frameScaleDamaged(changes, partScaler, kept.data(), pitch, l.width, l.height, frame, &l.source,
                                          &l.dest, l.repeatEdge, filled.data(),
                                          wroteAll ? -1 : static_cast<int>(filled.size()), &rects)
                      : frameScaleChanged(changes, partScaler, kept.data(), pitch, l.width, l.height, frame, &l.source,
                                          &l.dest, l.repeatEdge, &rects);
    frameScale(wholeScaler, whole.data(), pitch, l.width, l.height, frame, &l.source, &l.dest, l.repeatEdge);
    for (int y = 0; y < l.height && result; ++y)
      for (int x = 0; x < l.width && result; ++x) {
        size_t at = static_cast<size_t>(y) * (pitch / 4) + x;
        if (kept[at] != whole[at]) {
          result = ::testing::AssertionFailure() << "step " << step << " pixel " << x << "," << y << ": " << std::hex
                                                 << kept[at] << " against " << whole[at];
        } else if (!all && kept[at] != before[at]) {
          bool reported = false;
          for (const PlatformRect& r : rects)
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) reported = true;
          if (!reported) result = ::testing::AssertionFailure() << "step " << step << " unreported " << x << "," << y;
        }
      }
  }
  frameChangesRelease(changes);
  frameScalerRelease(partScaler);
  frameScalerRelease(wholeScaler);
  SDL_FreeSurface(frame);
  if (!result)
    result << " (bits " << l.bits << ", frame " << l.frameW << "x" << l.frameH << ", image " << l.width << "x"
           << l.height << ", dest " << l.dest.left << "," << l.dest.top << "-" << l.dest.right << "," << l.dest.bottom
           << ", repeat edge " << l.repeatEdge << ")";
  return result;
}

TEST(FrameChanges, RandomSequencesMatchWholePresents) {
  std::mt19937 random(20261218);
  for (int i = 0; i < 3000; ++i) {
    Layout l = randomLayout(random);
    // Stops at the first failing sequence, and its number is printed with the layout.
    ASSERT_TRUE(runSequence(l, 6, random)) << "sequence " << i;
  }
}

TEST(FrameChanges, RandomSequencesToldWhatWasWrittenMatchWholePresents) {
  std::mt19937 random(20270103);
  for (int i = 0; i < 3000; ++i) {
    Layout l = randomLayout(random);
    ASSERT_TRUE(runSequence(l, 6, random, true)) << "sequence " << i;
  }
}

// The game's own sizes: the classic window, a doubled one and a fullscreen with bars.
TEST(FrameChanges, GameLayoutsMatchWholePresents) {
  // In the last row the picture is 1680 - 240 = 1440 wide, which is 4:3 at a height of 1080, and
  // leaves bars of 240 on both sides.
  const Layout layouts[] = {
      {16, 640, 480, {0, 0, 640, 480}, 318, 219, {0, 0, 318, 219}, false},
      {16, 640, 480, {0, 0, 640, 480}, 318, 219, {0, 0, 318, 219}, true},
      {8, 640, 480, {0, 0, 640, 480}, 318, 219, {0, 0, 318, 219}, false},
      {16, 640, 480, {0, 0, 640, 480}, 1280, 960, {0, 0, 1280, 960}, false},
      {16, 640, 480, {0, 0, 640, 480}, 1920, 1080, {240, 0, 1680, 1080}, true},
  };
  std::mt19937 random(7);
  for (const Layout& l : layouts) EXPECT_TRUE(runSequence(l, 8, random));
}

TEST(FrameChanges, SamePictureWritesNothing) {
  Layout l = {16, 64, 48, {0, 0, 64, 48}, 32, 24, {0, 0, 32, 24}, false};
  std::mt19937 random(1);
  SDL_Surface* frame = makeFrame(l, random);
  ASSERT_NE(frame, nullptr);
  changeFrame(frame, random, true);
  std::vector<uint32_t> image(32 * 24);
  FrameScaler* scaler = frameScalerCreate();
  FrameChanges* changes = frameChangesCreate();
  std::vector<PlatformRect> rects;
  // The tracker knows no earlier frame yet, so the first call must report a whole redraw. The
  // pitch of 128 is 32 pixels of 4 bytes.
  EXPECT_TRUE(frameScaleChanged(changes, scaler, image.data(), 128, 32, 24, frame, &l.source, &l.dest, false, &rects));
  EXPECT_FALSE(frameScaleChanged(changes, scaler, image.data(), 128, 32, 24, frame, &l.source, &l.dest, false, &rects));
  EXPECT_TRUE(rects.empty());
  // One pixel: one tile, not the whole image.
  static_cast<uint16_t*>(frame->pixels)[0] ^= 0xFFFF;
  // Flipping every bit of the first pixel ensures that its value differs. The result must be one
  // rectangle smaller than the image's 768 pixels.
  EXPECT_FALSE(frameScaleChanged(changes, scaler, image.data(), 128, 32, 24, frame, &l.source, &l.dest, false, &rects));
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_LT((rects[0].right - rects[0].left) * (rects[0].bottom - rects[0].top), 32 * 24);
  frameChangesRelease(changes);
  frameScalerRelease(scaler);
  SDL_FreeSurface(frame);
}

}  // namespace
