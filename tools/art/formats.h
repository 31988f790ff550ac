// Byte layouts of the generated resources: packed 8-bit DIBs, the 4-bit
// icon image with its mask and its group-icon directory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/art/canvas.h"

using Bytes = std::vector<uint8_t>;

// 40-byte header, 256 BGR0 entries, bottom-up rows of one index per pixel.
Bytes packedDib(const Canvas& c);

// 32x32 icon image: header of double height, 16 BGR0 entries, 4-bit XOR
// rows and 1-bit AND rows, both bottom-up. `icon` holds shared-palette
// indices; pixels of `transparent` go to the mask. Empty when the picture
// is not 32x32 or uses more than 16 colours.
Bytes iconImage(const Canvas& icon, int transparent);

// GRPICONDIR with one entry naming icon `id` of `imageSize` bytes.
Bytes groupIcon(uint16_t id, uint32_t imageSize);

bool writeFile(const std::string& path, const Bytes& bytes);
