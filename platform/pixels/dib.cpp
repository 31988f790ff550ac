/*
 * Builds a BMP file in memory from a packed bitmap and has SDL decode it. The pixel offset in the
 * file header has to be worked out from the info header, masks and palette.
 */
#include "platform/pixels/dib.h"

#include <SDL.h>

#include <cstring>
#include <vector>

SDL_Surface* dibToSurface(const unsigned char* dib, size_t size) {
  // Forty bytes cover every fixed header read below; the upper limit keeps the file size within an
  // int and the header's 32-bit field.
  if (!dib || size < 40 || size > (1u << 28)) return nullptr;
  auto le32 = [&](size_t at) {
    return static_cast<uint32_t>(dib[at] | dib[at + 1] << 8 | dib[at + 2] << 16 |
                                 static_cast<uint32_t>(dib[at + 3]) << 24);
  };
  uint32_t headerSize = le32(0);
  if (headerSize < 40 || headerSize > size) return nullptr;
  uint32_t bits = dib[14] | dib[15] << 8;
  uint32_t compression = le32(16);
  uint32_t used = le32(32);
  // Zero means a full palette: 256 entries at 8 bits.
  if (bits <= 8 && used == 0) used = 1u << bits;
  if (bits > 8) used = 0;
  // With a 40-byte header, bit-field masks follow it as three 32-bit values.
  size_t masks = (headerSize == 40 && compression == 3) ? 12 : 0;
  // For 8 bits with a full palette and a 40-byte header: 14 + 40 + 0 + 1024 = 1078.
  size_t offBits = 14 + headerSize + masks + static_cast<size_t>(used) * 4;
  if (offBits - 14 > size) return nullptr;
  // SDL reads BMP files, so give the packed bitmap the file header it lacks.
  std::vector<unsigned char> file(14 + size);
  size_t fileSize = file.size();
  const unsigned char header[14] = {'B',
                                    'M',
                                    static_cast<unsigned char>(fileSize),
                                    static_cast<unsigned char>(fileSize >> 8),
                                    static_cast<unsigned char>(fileSize >> 16),
                                    static_cast<unsigned char>(fileSize >> 24),
                                    0,
                                    0,
                                    0,
                                    0,
                                    static_cast<unsigned char>(offBits),
                                    static_cast<unsigned char>(offBits >> 8),
                                    static_cast<unsigned char>(offBits >> 16),
                                    static_cast<unsigned char>(offBits >> 24)};
  std::memcpy(file.data(), header, 14);
  std::memcpy(file.data() + 14, dib, size);
  // The final 1 makes SDL close the stream, even on failure. The stream only borrows file's bytes,
  // which must outlive the call; the caller frees the returned surface.
  return SDL_LoadBMP_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
}
