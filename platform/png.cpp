/*
 * Builds a PNG in memory and optionally writes it to disk. The pixel rows are first gathered
 * without their padding, each behind a filter byte, then wrapped in a zlib stream, and that stream
 * is framed as the image data chunk between header and end chunks.
 */
#include "platform/png.h"

#include <cstdio>

namespace {

// The table is filled on the first call; its entry 1 is nonzero from then on and so serves as the
// "already built" mark.
uint32_t crc32(const uint8_t* data, size_t size) {
  static uint32_t table[256];
  if (!table[1]) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
  }
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void putBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
  putBe32(out, static_cast<uint32_t>(body.size()));
  // Taken after the length is written, because the checksum covers the type and body but not the
  // length.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  putBe32(out, crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<uint8_t> encodePng(const uint8_t* rgb, int width, int height, size_t pitch) {
  std::vector<uint8_t> raw;
  size_t rowBytes = static_cast<size_t>(width) * 3;
  raw.reserve((rowBytes + 1) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    const uint8_t* row = rgb + static_cast<size_t>(y) * pitch;
    raw.insert(raw.end(), row, row + rowBytes);
  }
  // zlib stream of stored blocks, with its Adler-32.
  std::vector<uint8_t> z = {0x78, 0x01};
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) {
    // Reducing at every byte keeps both sums below 65521, so the additions cannot overflow.
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  size_t at = 0;
  // The test comes last so that even empty input gets one final block, which the stream needs to
  // end properly.
  do {
    // A stored block's length has 16 bits: 70000 bytes become blocks of 65535 and 4465.
    size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
    bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    // Length and then its complement, both low byte first, unlike the big-endian checksum that
    // closes the stream.
    z.push_back(static_cast<uint8_t>(n & 0xFF));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n & 0xFF));
    z.push_back(static_cast<uint8_t>((~n >> 8) & 0xFF));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
             raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  putBe32(z, (b << 16) | a);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  putBe32(ihdr, static_cast<uint32_t>(width));
  putBe32(ihdr, static_cast<uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

bool writePngFile(const char* path, const uint8_t* rgb, int width, int height, size_t pitch) {
  std::vector<uint8_t> bytes = encodePng(rgb, width, height, pitch);
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a short write, and a failing close counts too, since buffered
  // bytes may reach the disk only then.
  return std::fclose(f) == 0 && ok;
}
