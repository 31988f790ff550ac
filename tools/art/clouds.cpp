// Clouds: one recipe of round puffs for every size, so the four lanes read
// as one family. Each puff is laid grey, then light, then white, offset to
// the upper left, so the puffs in front keep a soft grey rim underneath.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/art/art.h"

namespace {

struct Puff {
  float x, y, r;
};

// Small deterministic jitter, so clouds of one size still differ a little.
float jitter(unsigned& state, float amount) {
  state = state * 1103515245u + 12345u;
  return ((state >> 16 & 0x7fff) / 32767.0f * 2 - 1) * amount;
}

std::vector<Puff> puffsFor(float w, float h, unsigned seed) {
  std::vector<Puff> puffs;
  unsigned s = seed * 2654435761u + 1;
  float frontR = h * 0.27f;
  int front = std::max(3, static_cast<int>(std::lround(w / (h * 0.5f))));
  float span = w - 2 * frontR - 2;
  // The upper row sits behind, between the lower puffs; the middle one is the crown.
  int back = front - 1;
  for (int i = 0; i < back; ++i) {
    float t = (i + 1.0f) / front;
    float centre = 1 - std::fabs(t - 0.5f) * 2;
    float r = h * (0.25f + 0.12f * centre) + jitter(s, h * 0.02f);
    puffs.push_back({1 + frontR + span * t + jitter(s, h * 0.04f), h * 0.3f + r * 0.25f + (1 - centre) * h * 0.1f, r});
  }
  for (int i = 0; i < front; ++i) {
    float t = front > 1 ? static_cast<float>(i) / (front - 1) : 0.5f;
    float r = frontR + jitter(s, h * 0.025f);
    puffs.push_back({1 + frontR + span * t, h * 0.66f + jitter(s, h * 0.03f), r});
  }
  return puffs;
}

}  // namespace

Canvas cloudArt(int w, int h, unsigned seed) {
  Canvas c = makeCanvas(w, h, Key);
  // one cell is kept free all round for the outline
  std::vector<Puff> puffs = puffsFor(static_cast<float>(w - 2), static_cast<float>(h - 2), seed);
  const float floor = h - 1.0f - std::max(2.0f, h * 0.06f);
  Canvas body = makeCanvas(w, h, Key);
  for (const Puff& p : puffs) {
    Point centre{p.x + 1, p.y + 1};
    // light and white are kept inside the puff, so only its lower right shows grey
    Ellipse puff{centre, p.r, p.r};
    fillEllipse(body, puff, CloudShade);
    fillEllipseWithin(body, Ellipse{{centre.x - p.r * 0.12f, centre.y - p.r * 0.16f}, p.r, p.r}, puff, CloudLight);
    fillEllipseWithin(body, Ellipse{{centre.x - p.r * 0.26f, centre.y - p.r * 0.34f}, p.r * 0.98f, p.r * 0.95f}, puff,
                      White);
  }
  // Lone grey specks where puffs just touch read as dirt; whiten them.
  for (int pass = 0; pass < 2; ++pass) {
    Canvas before = body;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t v = pixelAt(before, x, y);
        if (v == Key || v == White) continue;
        int white = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) white += pixelAt(before, x + dx, y + dy) == White;
        if (white >= 5) putPixel(body, x, y, White);
      }
  }
  // A flat underside in shade, like a cloud lit from above.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t v = pixelAt(body, x, y);
      if (v == Key) continue;
      if (y >= floor) continue;
      if (y >= floor - std::max(1.5f, h * 0.07f)) v = CloudShade;
      putPixel(c, x, y, v);
    }
  outline(c, Key, CloudInk);
  return c;
}

bool drawClouds(Canvas& sheet) {
  // `narrower`: cells left out of the width. A huge cloud is last drawn at
  // x -118 before it wraps, so its picture must end by frame column 183 to be
  // behind the panel (x 0..65) by then; the other lanes wrap far enough out.
  const struct {
    Frame f;
    unsigned seed;
    int narrower;
  } lanes[] = {{frames::cloudSmall, 3, 0}, {frames::cloudMedium, 4, 0}, {frames::cloudLarge, 5, 0},
               {frames::cloudHuge, 9, 3}};
  bool ok = true;
  for (const auto& [f, seed, narrower] : lanes) {
    int w = (f.right - f.left) / cellSize - 2 - narrower, h = (f.bottom - f.top) / cellSize - 2;
    ok = placeInFrame(sheet, cloudArt(w, h, seed), f, 0) && ok;
  }
  return ok;
}
