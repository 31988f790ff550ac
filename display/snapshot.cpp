// Writing the back buffer to a file, for the simulator's snapshots and tests.
#include <SDL.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "display/surfaces.h"

namespace {

uint32_t crc32(const unsigned char* data, size_t size, uint32_t crc = 0) {
  static uint32_t table[256];
  if (!table[1]) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
  }
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void put32(std::vector<unsigned char>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& body) {
  put32(out, static_cast<uint32_t>(body.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  put32(out, crc32(out.data() + start, out.size() - start));
}

// An uncompressed PNG: stored deflate blocks need no compressor and the file
// is read by everything.
bool writePng(SDL_Surface* rgb, const char* path) {
  std::vector<unsigned char> raw;
  size_t rowBytes = static_cast<size_t>(rgb->w) * 3;
  raw.reserve((rowBytes + 1) * rgb->h);
  for (int y = 0; y < rgb->h; ++y) {
    raw.push_back(0);
    const unsigned char* row = static_cast<const unsigned char*>(rgb->pixels) + y * rgb->pitch;
    raw.insert(raw.end(), row, row + rowBytes);
  }
  std::vector<unsigned char> z = {0x78, 0x01};
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  for (size_t at = 0; at < raw.size() || at == 0;) {
    size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
    bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(n & 0xFF);
    z.push_back(n >> 8);
    z.push_back(~n & 0xFF);
    z.push_back((~n >> 8) & 0xFF);
    z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    at += n;
    if (last) break;
  }
  put32(z, (b << 16) | a);

  std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> ihdr;
  put32(ihdr, rgb->w);
  put32(ihdr, rgb->h);
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

bool saveBackBuffer(const char* path) {
  SDL_Surface* pixels = videoPixels(backBuffer);
  if (!pixels || !path) return false;
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_RGB24, 0);
  if (!rgb) return false;
  size_t len = std::strlen(path);
  bool ok;
  if (len >= 4 && strcasecmp(path + len - 4, ".bmp") == 0) {
    ok = SDL_SaveBMP(rgb, path) == 0;
  } else {
    ok = writePng(rgb, path);
  }
  SDL_FreeSurface(rgb);
  return ok;
}
