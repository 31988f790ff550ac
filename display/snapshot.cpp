// Writing the back buffer to a file, for the simulator's snapshots and tests.
#include <SDL.h>
#include <SDL_image.h>
#include <strings.h>

#include <cstring>

#include "display/surfaces.h"
#include "platform/video.h"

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
    ok = IMG_SavePNG(rgb, path) == 0;
  }
  SDL_FreeSurface(rgb);
  return ok;
}
