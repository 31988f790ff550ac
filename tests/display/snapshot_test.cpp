// Writing the back buffer to PNG and BMP files.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/draw.h"
#include "display/surfaces.h"
#include "tests/display/display_fixture.h"

namespace {

uint32_t be32(const std::vector<unsigned char>& b, size_t at) {
  return uint32_t{b[at]} << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// Reads back our own uncompressed PNG: the RGB of one pixel.
bool pngPixel(const std::string& path, int x, int y, Colour* out, int* width, int* height) {
  std::ifstream f(path, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (b.size() < 33 || b[1] != 'P' || b[2] != 'N' || b[3] != 'G') return false;
  *width = be32(b, 16);
  *height = be32(b, 20);
  std::vector<unsigned char> raw;
  for (size_t at = 8; at + 12 <= b.size();) {
    uint32_t len = be32(b, at);
    std::string type(b.begin() + at + 4, b.begin() + at + 8);
    if (type == "IDAT") {
      size_t p = at + 8 + 2;  // past the zlib header
      while (p + 5 <= at + 8 + len) {
        bool last = b[p] & 1;
        size_t n = b[p + 1] | b[p + 2] << 8;
        raw.insert(raw.end(), b.begin() + p + 5, b.begin() + p + 5 + n);
        p += 5 + n;
        if (last) break;
      }
    }
    at += 12 + len;
  }
  size_t row = static_cast<size_t>(*width) * 3 + 1;
  if (raw.size() != row * *height) return false;
  const unsigned char* px = &raw[y * row + 1 + x * 3];
  *out = Colour{px[0], px[1], px[2]};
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
