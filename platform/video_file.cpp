// Writing a surface's picture to a PNG or BMP file.
#include <SDL.h>
#include <SDL_image.h>
#include <strings.h>

#include <cstring>

#include "platform/video.h"

bool videoSaveFile(VideoSurface* surface, const char* path) {
  SDL_Surface* pixels = videoPixels(surface);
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
