/*
 * Serialises canvases and icon data by appending single bytes to a growing vector, so neither host
 * byte order nor struct padding affects the result. The bitmap and icon writers share one header
 * routine and one colour routine, and must append header, colours and rows in that order.
 */
#include "tools/art/formats.h"

#include <cstdio>

namespace {

// Low byte first: 0x1234 becomes 34 12.
void put16(Bytes& b, uint32_t v) {
  b.push_back(v & 0xff);
  b.push_back((v >> 8) & 0xff);
}

void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}

void infoHeader(Bytes& b, int width, int height, int bits, uint32_t imageSize) {
  put32(b, 40);
  put32(b, static_cast<uint32_t>(width));
  put32(b, static_cast<uint32_t>(height));
  put16(b, 1);
  put16(b, static_cast<uint32_t>(bits));
  put32(b, 0);  // uncompressed
  put32(b, imageSize);
  put32(b, 0);
  put32(b, 0);
  put32(b, 0);  // all colours of the depth are used
  put32(b, 0);
}

void putColour(Bytes& b, const Rgb& c) {
  b.push_back(c.b);
  b.push_back(c.g);
  b.push_back(c.r);
  b.push_back(0);
}

}  // namespace

Bytes packedDib(const Canvas& c) {
  Bytes b;
  // Rows are padded to a multiple of four bytes, so a width of 119 takes 120.
  const uint32_t rowBytes = (static_cast<uint32_t>(c.width) + 3) & ~3u;
  infoHeader(b, c.width, c.height, 8, rowBytes * c.height);
  for (int i = 0; i < 256; ++i) putColour(b, colourOf(i));
  for (int y = c.height - 1; y >= 0; --y) {
    for (int x = 0; x < c.width; ++x) b.push_back(pixelAt(c, x, y));
    for (uint32_t pad = c.width; pad < rowBytes; ++pad) b.push_back(0);
  }
  return b;
}

Bytes iconImage(const Canvas& icon, int transparent) {
  if (icon.width != 32 || icon.height != 32) return {};
  // Transparent pixels take entry 0 (black), as the mask expects.
  std::vector<int> used = {-1};
  int slot[256];
  for (int& s : slot) s = -1;
  for (uint8_t v : icon.pixels) {
    if (v == transparent || slot[v] >= 0) continue;
    // Slot 0 is already reserved by the -1 entry, leaving 15 for opaque colours; a sixteenth
    // distinct one gives an empty result.
    if (used.size() == 16) return {};
    slot[v] = static_cast<int>(used.size());
    used.push_back(v);
  }
  Bytes b;
  // Height 64 counts 32 colour rows plus 32 mask rows; their sizes are 512 and 128 bytes.
  infoHeader(b, 32, 64, 4, 32 * 16 + 32 * 4);
  for (int i = 0; i < 16; ++i) putColour(b, i < static_cast<int>(used.size()) && used[i] >= 0 ? colourOf(used[i]) : Rgb{0, 0, 0});
  for (int y = 31; y >= 0; --y)
    for (int x = 0; x < 32; x += 2) {
      auto nibble = [&](int px) {
        int v = pixelAt(icon, px, y);
        return static_cast<uint8_t>(v == transparent ? 0 : slot[v]);
      };
      // The left pixel takes the high half: slots 3 and 10 give 0x3A.
      b.push_back(static_cast<uint8_t>(nibble(x) << 4 | nibble(x + 1)));
    }
  // Mask rows are 32 bits, already four bytes, so they need no padding. The leftmost pixel is the
  // top bit.
  for (int y = 31; y >= 0; --y)
    for (int x = 0; x < 32; x += 8) {
      uint8_t bits = 0;
      for (int k = 0; k < 8; ++k)
        if (pixelAt(icon, x + k, y) == transparent) bits |= static_cast<uint8_t>(0x80 >> k);
      b.push_back(bits);
    }
  return b;
}

// Here the height is the visible 32, not the doubled one, and imageSize must be the full length of
// iconImage's result.
Bytes groupIcon(uint16_t id, uint32_t imageSize) {
  Bytes b;
  put16(b, 0);   // reserved
  put16(b, 1);   // icons, not cursors
  put16(b, 1);   // one entry
  b.push_back(32);
  b.push_back(32);
  b.push_back(16);  // colours
  b.push_back(0);
  put16(b, 1);   // planes
  put16(b, 4);   // bits per pixel
  put32(b, imageSize);
  put16(b, id);
  return b;
}

bool writeFile(const std::string& path, const Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing comes first in the test so the file is closed even after a short write, and a failed
  // final flush is reported too.
  return std::fclose(f) == 0 && ok;
}
