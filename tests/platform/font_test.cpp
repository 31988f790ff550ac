// Fonts through fontconfig.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/font.h"

namespace {

// Checks font lookup, text drawing and text measuring with the fonts that fontconfig finds on the
// machine, so the results depend on what is installed. Drawn text is judged by counting dark
// pixels, which needs a 32-bit surface with dark text on a light ground.
int inkPixels(SDL_Surface* s) {
  int n = 0;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      uint8_t r, g, b;
      // The pitch is in bytes, so it is divided by 4 to step in pixels: with a pitch of 1600, row
      // 2 starts at pixel 800.
      SDL_GetRGB(static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x], s->format, &r, &g, &b);
      n += r < 128;
    }
  return n;
}

TEST(Fonts, DialogPatternFindsTheJapaneseGothic) {
  char path[1024];
  ASSERT_TRUE(findFontFile(dialogFontPattern, path, sizeof path));
  EXPECT_NE(std::string(path).find("ipagp"), std::string::npos) << path;
}

TEST(Fonts, JapaneseTextRendersGlyphs) {
  PlatformFont* font = createFontPoints(dialogFontPattern, 9);
  ASSERT_NE(font, nullptr);
  EXPECT_GE(fontCellHeight(font), 12);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 400, 40, 32, SDL_PIXELFORMAT_RGB888);
  // A new surface is all zero, which is black and would count as ink everywhere.
  SDL_FillRect(s, nullptr, 0xFFFFFF);
  ASSERT_TRUE(fontDrawText(font, s, 0, 0, "ディスプレイの色数", 0x000000, 0, false));
  // Nine full-width characters of about 12 pixels; missing glyphs would be empty boxes.
  int w = 0;
  ASSERT_TRUE(fontTextSize(font, "ディスプレイの色数", &w, nullptr));
  // Nine times 12 is 108, so 96 to 120 passes.
  EXPECT_NEAR(w, 9 * 12, 12);
  EXPECT_GT(inkPixels(s), 150);
  SDL_FreeSurface(s);
  releaseFont(font);
}

TEST(Fonts, NoFontMeansNothingDrawnAndNoCrash) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_RGB888);
  EXPECT_FALSE(fontDrawText(nullptr, s, 0, 0, "x", 0, 0, true));
  EXPECT_FALSE(fontTextSize(nullptr, "x", nullptr, nullptr));
  EXPECT_EQ(createFont(scoreFontPattern, 0, 10), nullptr);
  releaseFont(nullptr);
  SDL_FreeSurface(s);
}

TEST(Fonts, ScoreFontCellsAreThirtyHighWithTenPixelDigits) {
  for (const char* pattern : {scoreFontPattern, "serif:bold"}) {
    PlatformFont* font = createFont(pattern, 30, 10);
    ASSERT_NE(font, nullptr) << pattern;
    EXPECT_EQ(fontCellHeight(font), 30) << pattern;
    int w = 0, h = 0;
    ASSERT_TRUE(fontTextSize(font, "0123456789", &w, &h));
    // Ten digits of 10 pixels make 100, give or take 2 for the whole string.
    EXPECT_NEAR(w, 100, 2) << pattern;
    EXPECT_EQ(h, 30) << pattern;
    releaseFont(font);
  }
}

}  // namespace
