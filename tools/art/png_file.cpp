/*
 * Turns a canvas of palette indices into a 32-bit RGBA surface, looking each pixel up with
 * colourOf, and saves it as a PNG.
 */
#include "tools/art/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

bool writePngFile(const std::string& path, const Canvas& c, int transparent) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  for (int y = 0; y < c.height; ++y) {
    // Rows are stepped by pitch, since SDL may pad them beyond width * 4 bytes.
    uint8_t* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    for (int x = 0; x < c.width; ++x) {
      int index = pixelAt(c, x, y);
      const Rgb& p = colourOf(index);
      uint8_t* px = row + x * 4;
      px[0] = p.r;
      px[1] = p.g;
      px[2] = p.b;
      px[3] = index == transparent ? 0 : 255;
    }
  }
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}
