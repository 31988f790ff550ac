// "TITLE": the game's name in cloud letters on the sky, the boy sitting on
// a cloud, and the panel with the START and SEND boxes and the score boxes.
#include <vector>

#include "tools/art/art.h"
#include "tools/art/font.h"

namespace {

// Letters built of round puffs on a glyph grid of `cell` pixels, shaded
// like the clouds: grey along the lower right, a light band inside it.
void cloudWord(Canvas& c, const char* word, int x, int y, int cell) {
  struct Cells {
    std::vector<Point> lit;
  } cells;
  forEachTextCell(
      Font::Small, word,
      [](int cx, int cy, void* p) { static_cast<Cells*>(p)->lit.push_back({cx + 0.5f, cy + 0.5f}); }, &cells);
  Canvas mask = makeCanvas(c.width, c.height, Key);
  auto at = [&](Point p) { return Point{x + p.x * cell, y + p.y * cell}; };
  for (const Point& a : cells.lit) {
    fillEllipse(mask, Ellipse{at(a), cell * 0.72f, cell * 0.72f}, White);
    for (const Point& b : cells.lit) {
      float dx = b.x - a.x, dy = b.y - a.y;
      bool next = (dx == 1 && dy == 0) || (dx == 0 && dy == 1) || (dy == 1 && (dx == 1 || dx == -1));
      if (next) fillCapsule(mask, at(a), at(b), cell * 0.5f, White);
    }
  }
  Canvas shaded = mask;
  for (int py = 0; py < c.height; ++py)
    for (int px = 0; px < c.width; ++px) {
      if (pixelAt(mask, px, py) == Key) continue;
      if (pixelAt(mask, px + cell / 5, py + cell / 4) == Key) putPixel(shaded, px, py, CloudShade);
      else if (pixelAt(mask, px + cell / 9, py + cell / 7) == Key) putPixel(shaded, px, py, CloudLight);
    }
  outline(shaded, Key, CloudInk);
  outline(shaded, Key, CloudInk);
  blit(c, shaded, 0, 0, 1, Key);
}

void box(Canvas& c, int left, int top, int right, int bottom) {
  fillRect(c, left, top, right + 1, bottom + 1, LightGreen);  // inclusive corners
}

// A red word centred across x left..right with its letters' top row at `top`.
void boxWord(Canvas& c, Font f, const char* word, int left, int right, int top, int scale) {
  int w = textWidth(f, word, scale);
  drawText(c, f, word, left + (right + 1 - left - w) / 2, top, scale, Red);
}

}  // namespace

Canvas drawTitle() {
  Canvas c = makeCanvas(640, 480, TitleSky);

  // a couple of far clouds for depth, then the name
  blit(c, cloudArt(24, 16, 21), 400, 316, 2, Key);
  blit(c, cloudArt(18, 13, 22), 16, 200, 2, Key);
  cloudWord(c, "Nubilo", 44, 36, 18);
  cloudWord(c, "mini", 296, 186, 13);

  // the boy sitting on his cloud, waving, legs over its front
  const int cloudX = 70, cloudY = 360, scale = 4;
  Canvas seat = cloudArt(48, 22, 7);
  blit(c, seat, cloudX, cloudY, scale, Key);
  Canvas boy = seatedBoyArt();
  blit(c, boy, cloudX + (seat.width * scale - boy.width * scale) / 2, cloudY + 40 - boy.height * scale, scale, Key);

  fillRect(c, 528, 0, 640, 480, PanelGreen);
  box(c, 539, 70, 630, 110);
  boxWord(c, Font::Big, "START", 539, 630, 82, 2);
  box(c, 539, 144, 630, 184);
  boxWord(c, Font::Big, "SEND", 539, 630, 155, 2);
  box(c, 540, 220, 629, 249);
  boxWord(c, Font::Big, "SCORE", 540, 629, 226, 2);
  box(c, 539, 251, 630, 389);
  boxWord(c, Font::Small, "HI-Score", 539, 630, 309, 2);
  return c;
}
