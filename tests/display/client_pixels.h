// Reading back what the game window shows, and the frame it was made from,
// both as 0xRRGGBB.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "display/surfaces.h"
#include "platform/window.h"

// The whole w x h client area, row by row.
inline std::vector<uint32_t> clientPixels(PlatformWindow* window, int w, int h) {
  std::vector<uint32_t> shown(static_cast<size_t>(w) * h, 0);
  SDL_Renderer* r = SDL_GetRenderer(windowSdl(window));
  EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB888, shown.data(), w * 4), 0) << SDL_GetError();
  for (uint32_t& p : shown) p &= 0xFFFFFF;
  return shown;
}

// A back buffer pixel as the display shows it.
inline uint32_t frameColourAt(int x, int y) {
  uint8_t r = 0, g = 0, b = 0;
  videoReadPixel(backBuffer, x, y, &r, &g, &b);
  return static_cast<uint32_t>(r) << 16 | g << 8 | b;
}
