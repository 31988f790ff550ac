// A small indexed-colour raster and the shapes the artwork is drawn from.
// Sprites are drawn on a coarse grid (one cell = 2x2 sheet pixels, one
// screen pixel once the game halves the frame) and then scaled up.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/art/palette.h"

struct Canvas {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // palette indices, top row first
};

struct Point {
  float x, y;
};

Canvas makeCanvas(int width, int height, uint8_t fill);
uint8_t pixelAt(const Canvas& c, int x, int y);  // Key outside the canvas
void putPixel(Canvas& c, int x, int y, uint8_t colour);

// Rectangles are right and bottom exclusive.
void fillRect(Canvas& c, int left, int top, int right, int bottom, uint8_t colour);
// Shapes take continuous coordinates: pixel (x, y) covers x..x+1 and is
// painted when its centre lies inside.
void fillCapsule(Canvas& c, Point a, Point b, float radius, uint8_t colour);
void fillPolygon(Canvas& c, const std::vector<Point>& points, uint8_t colour);

// An ellipse turned by `angle` radians; the Within form paints only inside `clip`.
struct Ellipse {
  Point centre;
  float rx, ry, angle = 0;
};
bool insideEllipse(const Ellipse& e, float x, float y);
void fillEllipse(Canvas& c, const Ellipse& e, uint8_t colour);
void fillEllipseWithin(Canvas& c, const Ellipse& e, const Ellipse& clip, uint8_t colour);

// Bounding box of the pixels that are not `background` (right, bottom exclusive).
struct Box {
  int left, top, right, bottom;
};
Box contentBox(const Canvas& c, uint8_t background);

// Rings every non-background pixel with `ink` on its 4-neighbour background.
void outline(Canvas& c, uint8_t background, uint8_t ink);

// Copies src scaled by an integer factor; pixels of `transparent` are skipped.
void blit(Canvas& dst, const Canvas& src, int x, int y, int scale, int transparent);
