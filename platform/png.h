// Writing 8-bit RGB pictures as PNG, for snapshots and for looking at the
// generated artwork. Stored (uncompressed) deflate blocks need no compressor
// and every viewer reads them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// rgb: `height` rows of width * 3 bytes, each row `pitch` bytes apart.
std::vector<uint8_t> encodePng(const uint8_t* rgb, int width, int height, size_t pitch);
bool writePngFile(const char* path, const uint8_t* rgb, int width, int height, size_t pitch);
