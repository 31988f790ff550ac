// The desktop icons made at build time (build/icons/SIZE.png) for the hicolor theme.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/resources/dib_view.h"

namespace {

// RGBA pixels of one icon file; null when it cannot be read.
SDL_Surface* loadIcon(int size) {
  // The size is the whole file name, so 32 reads icons/32.png under the build directory.
  std::string path = std::string(NUBILO_BUILD_DIR) + "/icons/" + std::to_string(size) + ".png";
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return nullptr;
  // RGBA32 fixes the byte order in memory as R, G, B, A on any host, which lets clear() find alpha
  // at byte 3. The caller owns the converted surface and must free it.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  return rgba;
}

// The whole pixel as one word, good for equality only: which channel sits in which bits depends on
// the host.
uint32_t pixel(const SDL_Surface* s, int x, int y) {
  return static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
}

bool clear(const SDL_Surface* s, int x, int y) {
  return (static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3]) == 0;
}

TEST(DesktopIcons, EverySizeIsSquareWithATransparentBackground) {
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    SDL_Surface* icon = loadIcon(size);
    ASSERT_NE(icon, nullptr) << IMG_GetError();
    EXPECT_EQ(icon->w, size);
    EXPECT_EQ(icon->h, size);
    int shown = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) shown += !clear(icon, x, y);
    // Between a quarter and three quarters must be visible: for size 16, more than 64 and fewer
    // than 192 of the 256 pixels.
    EXPECT_GT(shown, size * size / 4);
    EXPECT_LT(shown, size * size * 3 / 4);
    EXPECT_TRUE(clear(icon, 0, 0));
    EXPECT_TRUE(clear(icon, size - 1, 0));
    SDL_FreeSurface(icon);
  }
}

// 32 is the window icon's art itself: the same pixels shown as its mask shows.
TEST(DesktopIcons, ThirtyTwoIsTheWindowIcon) {
  ResourceData r{};
  ASSERT_TRUE(findResource("ICON", "#1", &r));
  // The AND mask follows the 40-byte header, 16 palette entries and 32 rows of 16 bytes, so it
  // starts at byte 616.
  const unsigned char* andRows = r.data + 40 + 16 * 4 + 32 * 16;
  SDL_Surface* icon = loadIcon(32);
  ASSERT_NE(icon, nullptr);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // The icon's rows are stored bottom-up.
      bool masked = andRows[(31 - y) * 4 + x / 8] & (0x80 >> (x % 8));
      // A set mask bit means the screen shows through, so it must match alpha 0 in the PNG.
      EXPECT_EQ(clear(icon, x, y), masked) << x << "," << y;
    }
  SDL_FreeSurface(icon);
}

TEST(DesktopIcons, LargeSizesAreWholeMultiplesOfTheArt) {
  SDL_Surface* art = loadIcon(32);
  ASSERT_NE(art, nullptr);
  for (int size : {64, 128, 256}) {
    SCOPED_TRACE(size);
    SDL_Surface* icon = loadIcon(size);
    ASSERT_NE(icon, nullptr);
    // Each art pixel becomes a factor by factor block: at 256 the factor is 8, so x 17 must equal
    // art column 2. Smoothing while scaling would break the equality. Mismatches are counted so
    // that a bad icon gives one failure, not thousands.
    int factor = size / 32, wrong = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) wrong += pixel(icon, x, y) != pixel(art, x / factor, y / factor);
    EXPECT_EQ(wrong, 0);
    SDL_FreeSurface(icon);
  }
  SDL_FreeSurface(art);
}

}  // namespace
