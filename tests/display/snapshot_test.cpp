// Writing the back buffer to PNG and BMP files.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "display/draw.h"
#include "display/surfaces.h"
#include "tests/display/display_fixture.h"

namespace {

// The RGB of one pixel of a picture file, read back with SDL2_image.
bool pngPixel(const std::string& path, int x, int y, Colour* out, int* width, int* height) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return false;
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (!rgb) return false;
  *width = rgb->w;
  *height = rgb->h;
  const uint8_t* px = static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch + x * 3;
  *out = Colour{px[0], px[1], px[2]};
  SDL_FreeSurface(rgb);
  return true;
}

class Snapshot : public HeadlessDisplay {
 protected:
  // Each test runs in a process of its own, possibly beside another build's.
  std::string path(const char* ext) {
    return ::testing::TempDir() + "snapshot_test-" + std::to_string(getpid()) + ext;
  }
};

TEST_F(Snapshot, PngHoldsTheFrameAsShown) {
  fillFrame({64, 192, 255});
  drawSprite(0, 0, panelFrame);
  std::string file = path(".png");
  ASSERT_TRUE(saveBackBuffer(file.c_str()));
  Colour c;
  int w = 0, h = 0;
  ASSERT_TRUE(pngPixel(file, 300, 300, &c, &w, &h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(c, (Colour{65, 194, 255}));
  ASSERT_TRUE(pngPixel(file, 10, 479, &c, &w, &h));
  EXPECT_EQ(c, (Colour{0, 255, 0}));
  // Compressed: a frame of two flat areas is far below its 900 KB of pixels.
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_LT(st.st_size, 20000);
  std::remove(file.c_str());
}

TEST_F(Snapshot, BmpByItsExtension) {
  fillFrame({255, 0, 0});
  std::string file = path(".BMP");
  ASSERT_TRUE(saveBackBuffer(file.c_str()));
  SDL_Surface* s = SDL_LoadBMP(file.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 640);
  EXPECT_EQ(s->h, 480);
  SDL_FreeSurface(s);
  std::remove(file.c_str());
}

TEST_F(Snapshot, FailsWithoutBackBufferOrWritableFile) {
  EXPECT_FALSE(saveBackBuffer("/nonexistent-dir/x.png"));
  releaseDisplay();
  std::string file = path(".png");
  EXPECT_FALSE(saveBackBuffer(file.c_str()));
}

}  // namespace
