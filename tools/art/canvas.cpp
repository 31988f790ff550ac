/*
 * Draws shapes into a grid of palette indices. Each shape scans a bounding area and tests pixel
 * centres, except the polygon, which fills spans between edge crossings row by row. Shapes,
 * rectangles, outlines and scaled copies all write through putPixel, which drops coordinates off
 * the canvas, so callers may let a picture overhang its edges. Reads through pixelAt are bounded
 * too, giving Key outside.
 */
#include "tools/art/canvas.h"

#include <algorithm>
#include <cmath>

Canvas makeCanvas(int width, int height, uint8_t fill) {
  Canvas c;
  c.width = width;
  c.height = height;
  c.pixels.assign(static_cast<size_t>(width) * height, fill);
  return c;
}

uint8_t pixelAt(const Canvas& c, int x, int y) {
  if (x < 0 || y < 0 || x >= c.width || y >= c.height) return Key;
  return c.pixels[static_cast<size_t>(y) * c.width + x];
}

void putPixel(Canvas& c, int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= c.width || y >= c.height) return;
  c.pixels[static_cast<size_t>(y) * c.width + x] = colour;
}

void fillRect(Canvas& c, int left, int top, int right, int bottom, uint8_t colour) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) putPixel(c, x, y, colour);
}

void fillCapsule(Canvas& c, Point a, Point b, float radius, uint8_t colour) {
  int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - radius));
  int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + radius));
  int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - radius));
  int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + radius));
  float vx = b.x - a.x, vy = b.y - a.y, len2 = vx * vx + vy * vy;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float px = x + 0.5f - a.x, py = y + 0.5f - a.y;
      // Nearest point on the segment as a fraction, clamped so the ends come out round; when a
      // equals b this leaves a disc. From (0,0) to (4,0) with radius 1, pixel (4,0) has t = 1 and
      // squared distance 0.5, so it is painted.
      float t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0f, 1.0f) : 0.0f;
      float dx = px - t * vx, dy = py - t * vy;
      if (dx * dx + dy * dy <= radius * radius) putPixel(c, x, y, colour);
    }
}

void fillPolygon(Canvas& c, const std::vector<Point>& points, uint8_t colour) {
  if (points.size() < 3) return;
  float top = points[0].y, bottom = points[0].y;
  for (const Point& p : points) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  for (int y = static_cast<int>(std::floor(top)); y <= static_cast<int>(std::ceil(bottom)); ++y) {
    float sy = y + 0.5f;
    std::vector<float> xs;
    for (size_t i = 0; i < points.size(); ++i) {
      Point p = points[i], q = points[(i + 1) % points.size()];
      // Counting just one end of each edge makes a vertex lying on the scanline pair up correctly.
      // Horizontal edges never match, so the division below cannot be by zero.
      if ((p.y <= sy && q.y > sy) || (q.y <= sy && p.y > sy))
        xs.push_back(p.x + (sy - p.y) * (q.x - p.x) / (q.y - p.y));
    }
    std::sort(xs.begin(), xs.end());
    // Sorted crossings pair up as entry and exit, the even-odd rule. Crossings at 2.3 and 5.5
    // paint columns 2 to 5, whose centres are 2.5 to 5.5.
    for (size_t i = 0; i + 1 < xs.size(); i += 2)
      for (int x = static_cast<int>(std::ceil(xs[i] - 0.5f)); x + 0.5f <= xs[i + 1]; ++x) putPixel(c, x, y, colour);
  }
}

bool insideEllipse(const Ellipse& e, float x, float y) {
  float dx = x - e.centre.x, dy = y - e.centre.y;
  float c = std::cos(e.angle), s = std::sin(e.angle);
  // Turns the offset back by the angle into the ellipse's own axes. Both radii must be non-zero.
  float u = (dx * c + dy * s) / e.rx, v = (-dx * s + dy * c) / e.ry;
  return u * u + v * v <= 1.0f;
}

namespace {

// Reach is the larger radius, so the scanned square holds the ellipse at any angle.
template <class Inside>
void fillAround(Canvas& c, Point centre, float reach, uint8_t colour, Inside inside) {
  int x0 = static_cast<int>(std::floor(centre.x - reach)), x1 = static_cast<int>(std::ceil(centre.x + reach));
  int y0 = static_cast<int>(std::floor(centre.y - reach)), y1 = static_cast<int>(std::ceil(centre.y + reach));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (inside(x + 0.5f, y + 0.5f)) putPixel(c, x, y, colour);
}

}  // namespace

void fillEllipse(Canvas& c, const Ellipse& e, uint8_t colour) {
  if (e.rx <= 0 || e.ry <= 0) return;
  fillAround(c, e.centre, std::max(e.rx, e.ry), colour, [&](float x, float y) { return insideEllipse(e, x, y); });
}

void fillEllipseWithin(Canvas& c, const Ellipse& e, const Ellipse& clip, uint8_t colour) {
  if (e.rx <= 0 || e.ry <= 0) return;
  fillAround(c, e.centre, std::max(e.rx, e.ry), colour,
             [&](float x, float y) { return insideEllipse(e, x, y) && insideEllipse(clip, x, y); });
}

Box contentBox(const Canvas& c, uint8_t background) {
  Box b{c.width, c.height, 0, 0};
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (pixelAt(c, x, y) != background) {
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x + 1);
        b.bottom = std::max(b.bottom, y + 1);
      }
  // Any hit makes right at least 1, so 0 means nothing was found and the inverted starting box
  // must be replaced by an empty one.
  if (b.right == 0) b = {0, 0, 0, 0};
  return b;
}

void outline(Canvas& c, uint8_t background, uint8_t ink) {
  // Neighbours are read from a copy; otherwise fresh ink would count as solid and spread along the
  // scan.
  Canvas src = c;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      if (pixelAt(src, x, y) != background) continue;
      auto solid = [&](int nx, int ny) {
        // The bounds test matters when background is not Key, since pixelAt's Key would then look
        // solid beyond the edge.
        return nx >= 0 && ny >= 0 && nx < c.width && ny < c.height && pixelAt(src, nx, ny) != background;
      };
      if (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1)) putPixel(c, x, y, ink);
    }
}

void blit(Canvas& dst, const Canvas& src, int x, int y, int scale, int transparent) {
  for (int sy = 0; sy < src.height; ++sy)
    for (int sx = 0; sx < src.width; ++sx) {
      uint8_t v = pixelAt(src, sx, sy);
      // Being an int, transparent can be -1 to match no pixel and copy everything.
      if (v == transparent) continue;
      fillRect(dst, x + sx * scale, y + sy * scale, x + (sx + 1) * scale, y + (sy + 1) * scale, v);
    }
}
