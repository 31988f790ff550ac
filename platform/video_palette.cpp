// The palette of an 8-bit display.
#include "platform/video_palette.h"

#include <SDL.h>

namespace {

// The 20 static colours of an 8-bit display; the other 236 entries are left
// to applications, and we set none.
const struct {
  uint8_t index, r, g, b;
} staticColours[] = {
    {0, 0, 0, 0},         {1, 128, 0, 0},       {2, 0, 128, 0},       {3, 128, 128, 0},   {4, 0, 0, 128},
    {5, 128, 0, 128},     {6, 0, 128, 128},     {7, 192, 192, 192},   {8, 192, 220, 192}, {9, 166, 202, 240},
    {246, 255, 251, 240}, {247, 160, 160, 164}, {248, 128, 128, 128}, {249, 255, 0, 0},   {250, 0, 255, 0},
    {251, 255, 255, 0},   {252, 0, 0, 255},     {253, 255, 0, 255},   {254, 0, 255, 255}, {255, 255, 255, 255},
};

}  // namespace

SDL_Palette* videoSystemPalette(void) {
  static SDL_Palette* palette = nullptr;
  if (palette) return palette;
  palette = SDL_AllocPalette(256);
  if (!palette) return nullptr;
  // Unused entries are black, so nearest-colour searches (which keep the first
  // of equal matches) land on index 0 rather than on an entry nobody shows.
  SDL_Color colours[256];
  for (SDL_Color& c : colours) c = SDL_Color{0, 0, 0, 255};
  for (const auto& s : staticColours) colours[s.index] = SDL_Color{s.r, s.g, s.b, 255};
  SDL_SetPaletteColors(palette, colours, 0, 256);
  return palette;
}
