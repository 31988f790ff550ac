// Reads the embedded packed DIBs: little-endian fields, the palette, and
// pixels addressed top row first as the game sees them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "resources/resources.h"

struct Colour {
  int r, g, b;
  bool operator==(const Colour&) const = default;
};

inline uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
inline uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

struct DibView {
  const unsigned char* data = nullptr;
  size_t size = 0;
  int width = 0, height = 0;

  // 8-bit packed DIB with a full palette; false when it is not one.
  bool open(const char* name) {
    ResourceData r{};
    if (!findResource("BITMAP", name, &r) || r.size < 40 + 1024) return false;
    data = r.data;
    size = r.size;
    width = static_cast<int>(le32(data + 4));
    height = static_cast<int>(le32(data + 8));
    return le32(data) == 40 && le16(data + 14) == 8 && width > 0 && height > 0 &&
           size == 40 + 1024 + static_cast<size_t>(width) * height;
  }
  Colour paletteEntry(int i) const {
    const unsigned char* p = data + 40 + 4 * i;
    return {p[2], p[1], p[0]};
  }
  int index(int x, int y) const { return data[40 + 1024 + static_cast<size_t>(height - 1 - y) * width + x]; }
  Colour at(int x, int y) const { return paletteEntry(index(x, y)); }
};

constexpr Colour pureBlue{0, 0, 255};
