/*
 * Builds three 8-bit bitmaps in memory and serves them through findResource as KYARA, BACK and
 * TITLE, so that tests know the colour of each pixel. A bitmap is drawn once, on its first
 * request, and later requests point to the same bytes. Requests are counted per bitmap, and one
 * can be hidden or cut short by name until showAllBitmaps. Columns coloured by codeColour can be
 * told apart again with decodeColumn.
 */
#include "tests/display/test_sheets.h"

#include <strings.h>

#include <string>
#include <vector>

#include "resources/resources.h"

int kyaraLoads = 0, backLoads = 0, titleLoads = 0;

namespace {

std::string hidden, truncated;

// Palette indices of the test bitmaps.
enum : uint8_t { kBlue, kGreen, kRed, kWhite, kGrey, kGauge, kSky, kHill, kLight, kCode = 16 };

struct Dib {
  std::vector<unsigned char> bytes;
  int width, height;
  // Rows are stored bottom up after the 40-byte header and the 1024-byte palette: in a 640 by 480
  // picture, (0, 0) is byte 1064 + 479 * 640 = 307624. Rows get no padding, so the width must be a
  // multiple of four.
  void set(int x, int y, uint8_t index) { bytes[40 + 1024 + (height - 1 - y) * width + x] = index; }
  void fill(int left, int top, int right, int bottom, uint8_t index) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) set(x, y, index);
  }
};

void put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

Dib makeDib(int width, int height, uint8_t background) {
  Dib d{std::vector<unsigned char>(40 + 1024 + static_cast<size_t>(width) * height, background), width, height};
  std::vector<unsigned char>& b = d.bytes;
  // The vector starts out full of the background index, so the header and palette are zeroed
  // before they are written.
  std::fill(b.begin(), b.begin() + 40 + 1024, 0);
  put32(b, 0, 40);
  put32(b, 4, width);
  put32(b, 8, height);
  b[12] = 1;
  b[14] = 8;
  put32(b, 20, static_cast<uint32_t>(width) * height);
  auto colour = [&](int i, uint8_t r, uint8_t g, uint8_t bl) {
    b[40 + i * 4] = bl;
    b[40 + i * 4 + 1] = g;
    b[40 + i * 4 + 2] = r;
  };
  colour(kBlue, 0, 0, 255);
  colour(kGreen, 0, 255, 0);
  colour(kRed, 255, 0, 0);
  colour(kWhite, 255, 255, 255);
  colour(kGrey, 160, 160, 128);
  colour(kGauge, 0, 160, 255);
  colour(kSky, 0, 192, 255);
  colour(kHill, 0, 200, 0);
  colour(kLight, 160, 255, 128);
  // The codes take indices 16 to 215, clear of the named colours at 0 to 8.
  for (int c = 0; c < 200; ++c) {
    Colour k = codeColour(c);
    colour(kCode + c, k.r, k.g, k.b);
  }
  return d;
}

const Dib& kyara() {
  static Dib d = [] {
    Dib s = makeDib(640, 480, kBlue);
    s.fill(0, 400, 200, 440, kBlue);
    for (int x = 0; x < 200; ++x) {
      for (int y = 401; y < 439; ++y) s.set(x, y, static_cast<uint8_t>(kCode + x));
      s.set(x, 400, kWhite);
      s.set(x, 439, kWhite);
    }
    s.fill(180, 10, 230, 50, kWhite);
    s.fill(200, 20, 210, 30, kGrey);
    s.fill(574, 0, 640, 480, kGreen);
    s.fill(593, 188, 620, 346, kGauge);
    s.fill(20, 189, 46, 210, kRed);
    return s;
  }();
  return d;
}

const Dib& back() {
  static Dib d = [] {
    Dib s = makeDib(640, 119, kHill);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 640; ++x) s.set(x, y, static_cast<uint8_t>(kCode + x % 200));
    s.fill(0, 30, 640, 60, kBlue);
    return s;
  }();
  return d;
}

const Dib& title() {
  static Dib d = [] {
    Dib s = makeDib(640, 480, kSky);
    s.fill(100, 100, 200, 200, kBlue);
    s.fill(528, 0, 640, 480, kGreen);
    s.fill(539, 251, 631, 390, kLight);
    return s;
  }();
  return d;
}

}  // namespace

Colour codeColour(int column) {
  // Exact in RGB565: the low five bits in red, the rest in green.
  return Colour{static_cast<uint8_t>((column & 31) << 3), static_cast<uint8_t>((column >> 5) << 5), 64};
}

int decodeColumn(uint8_t r, uint8_t g, uint8_t b) {
  if (b < 60 || b > 70) return -1;
  // Column 77 is coded as red 13 * 8 = 104 and green 2 * 32 = 64. Here 104 >> 3 gives 13 and 64 >>
  // 5 gives 2, and 13 + 2 * 32 is 77.
  int column = (r >> 3) | ((g >> 5) << 5);
  Colour c = codeColour(column);
  // Compares just the bits that RGB565 keeps. Green 72 would give the same column as green 64, but
  // 18 is not 16, so it is no code.
  return (c.r >> 3) == (r >> 3) && (c.g >> 2) == (g >> 2) ? column : -1;
}

void clearLoadCounts(void) { kyaraLoads = backLoads = titleLoads = 0; }
void hideBitmap(const char* name) { hidden = name; }
void truncateBitmap(const char* name) { truncated = name; }
void showAllBitmaps(void) {
  hidden.clear();
  truncated.clear();
}

// Replaces the built-in resource table for these tests.
bool findResource(const char* type, const char* name, ResourceData* out) {
  if (!type || !name || strcasecmp(type, "BITMAP") != 0) return false;
  if (!hidden.empty() && strcasecmp(name, hidden.c_str()) == 0) return false;
  const Dib* d = nullptr;
  if (strcasecmp(name, "KYARA") == 0) {
    ++kyaraLoads;
    d = &kyara();
  } else if (strcasecmp(name, "BACK") == 0) {
    ++backLoads;
    d = &back();
  } else if (strcasecmp(name, "TITLE") == 0) {
    ++titleLoads;
    d = &title();
  }
  if (!d) return false;
  // A cut bitmap is still counted and found; its 1164 bytes hold the header, the palette and 100
  // pixels.
  bool cut = !truncated.empty() && strcasecmp(name, truncated.c_str()) == 0;
  if (out) *out = ResourceData{d->bytes.data(), cut ? 40 + 1024 + 100 : d->bytes.size()};
  return true;
}
