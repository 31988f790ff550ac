// What flies at the boy (ball, crow, kettle), the cow he can ride and the
// hole in a cloud. All are drawn on the coarse grid and inked like the boy.
#include <cmath>
#include <vector>

#include "tools/art/art.h"

namespace {

constexpr float pi = 3.14159265f;

// Inks a picture all round and returns it for placing.
Canvas inked(Canvas c) {
  outline(c, Key, Ink);
  return c;
}

// A beach ball: six panels meeting at a pole tilted towards the upper left.
Canvas ballArt() {
  Canvas c = makeCanvas(24, 24, Key);
  const float cx = 12, cy = 12, r = 10.5f;
  const uint8_t panels[] = {Red, White, BallYellow, White, BallGreen, White};
  const float ax = -0.251f, ay = -0.351f, az = 0.902f;  // pole axis, towards the viewer
  // two directions across the axis to measure the panels' longitude
  const float ux = 0.968f, uy = -0.091f, uz = 0.234f;
  const float vx = ay * uz - az * uy, vy = az * ux - ax * uz, vz = ax * uy - ay * ux;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      float nx = (x + 0.5f - cx) / r, ny = (y + 0.5f - cy) / r, d = nx * nx + ny * ny;
      if (d > 1) continue;
      float nz = std::sqrt(1 - d);
      float along = nx * ax + ny * ay + nz * az;
      float lon = std::atan2(nx * vx + ny * vy + nz * vz, nx * ux + ny * uy + nz * uz) + pi;
      uint8_t v = along > 0.94f ? static_cast<uint8_t>(White) : panels[static_cast<int>(lon / (2 * pi) * 6) % 6];
      // the lower right turns away from the light
      if (nx * 0.55f + ny * 0.65f - nz * 0.2f > 0.42f)
        v = v == White ? CloudLight : v == Red ? ShirtShade : v == BallYellow ? Beak : HillDark;
      putPixel(c, x, y, v);
    }
  fillEllipse(c, Ellipse{{8.2f, 7.0f}, 1.3f, 0.9f, -0.6f}, White);  // shine
  return inked(c);
}

Canvas crowArt(bool wingsUp) {
  Canvas c = makeCanvas(24, 19, Key);
  // flying left: head and beak on the left, tail fanned on the right
  fillPolygon(c, {{16, 9}, {23.5f, 6.5f}, {22.5f, 9.5f}, {23.5f, 12.5f}, {16, 12}}, Crow);
  fillEllipse(c, Ellipse{{12.5f, 10.5f}, 6.5f, 3.4f, -0.1f}, Crow);
  fillEllipse(c, Ellipse{{6, 8.6f}, 3.2f, 3.0f}, Crow);
  fillPolygon(c, {{3.6f, 7.4f}, {0.2f, 9.2f}, {3.6f, 10.8f}}, Beak);
  fillRect(c, 5, 7, 6, 8, White);  // eye
  fillRect(c, 12, 14, 13, 15, Beak);  // tucked feet
  fillRect(c, 14, 14, 15, 15, Beak);
  // the wing: long feathers fanning out from the shoulder, then a dark root
  const Point root{12, wingsUp ? 8.5f : 11.5f};
  const Point upTips[] = {{9.5f, 1.2f}, {13, 0.6f}, {16.5f, 1.2f}, {19.5f, 3.2f}};
  const Point downTips[] = {{9.5f, 17.2f}, {13, 17.8f}, {16.5f, 17.2f}, {19.5f, 15.2f}};
  for (const Point& tip : wingsUp ? upTips : downTips) fillCapsule(c, root, tip, 1.1f, CrowLight);
  fillEllipse(c, Ellipse{root, 3.6f, 2.2f}, Crow);
  return inked(c);
}

Canvas kettleArt() {
  Canvas c = makeCanvas(24, 24, Key);
  // handle over the top, drawn first so the lid sits in front of it
  for (int i = 0; i <= 40; ++i) {
    float a = pi + pi * i / 40;
    fillEllipse(c, Ellipse{{12 + 7.5f * std::cos(a), 9.5f + 7.5f * std::sin(a)}, 1.1f, 1.1f}, MetalDark);
  }
  fillPolygon(c, {{5.5f, 13}, {0.8f, 6.5f}, {2.5f, 5.5f}, {7, 10}}, Metal);  // spout
  fillPolygon(c, {{6, 10}, {18, 10}, {21.5f, 21}, {2.5f, 21}}, Metal);
  fillEllipse(c, Ellipse{{12, 21}, 9.5f, 2.2f}, Metal);
  fillRect(c, 3, 22, 21, 23, MetalDark);
  fillPolygon(c, {{8, 11.5f}, {10, 11.5f}, {8, 20}, {5.5f, 20}}, MetalLight);  // shine
  fillPolygon(c, {{17, 12}, {18.5f, 12}, {20.5f, 20}, {19, 20}}, MetalDark);
  fillEllipse(c, Ellipse{{12, 10}, 6.5f, 1.6f}, MetalDark);  // lid
  fillEllipse(c, Ellipse{{12, 9.4f}, 5.5f, 1.3f}, MetalLight);
  fillEllipse(c, Ellipse{{12, 7.6f}, 1.5f, 1.2f}, Ink);  // knob
  fillEllipse(c, Ellipse{{11.6f, 7.4f}, 0.8f, 0.6f}, MetalLight);
  return inked(c);
}

// Fills an ellipse with an ink rim of its own, so parts stay apart.
void inkedEllipse(Canvas& c, Ellipse e, uint8_t colour) {
  fillEllipse(c, Ellipse{e.centre, e.rx + 1, e.ry + 1, e.angle}, Ink);
  fillEllipse(c, e, colour);
}

// Upside down: back at the bottom, legs in the air, head hanging on the left.
Canvas cowArt(bool ridden) {
  Canvas c = makeCanvas(44, 34, Key);
  const float legX[] = {15, 20, 30, 35};
  for (int i = 0; i < 4; ++i) {
    float lean = (i % 2 ? 0.8f : -0.6f) * (ridden ? 1.6f : 1.0f);
    fillCapsule(c, {legX[i], 18}, {legX[i] + lean, 5.5f}, 2.4f, Ink);
    fillCapsule(c, {legX[i], 18}, {legX[i] + lean, 6}, 1.4f, Cow);
    fillEllipse(c, Ellipse{{legX[i] + lean, 4.4f}, 1.5f, 1.3f}, CowPatch);  // hooves
  }
  // tail hangs from the rump on the right and curls down
  fillCapsule(c, {39, 20}, {42, 24}, 1.7f, Ink);
  fillCapsule(c, {39, 20}, {42, 24}, 0.7f, Cow);
  fillEllipse(c, Ellipse{{42.2f, 26}, 1.3f, 1.7f}, Ink);
  inkedEllipse(c, Ellipse{{25, 21}, 15.5f, 8.2f}, Cow);
  fillEllipse(c, Ellipse{{25, 14}, 4.2f, 2.6f}, CowPink);  // udder, now on top
  fillEllipse(c, Ellipse{{25, 15}, 3.6f, 1.4f}, CowPinkShade);
  for (float tx : {22.5f, 25.0f, 27.5f}) fillCapsule(c, {tx, 12}, {tx, 10}, 0.6f, CowPink);
  // patches
  fillPolygon(c, {{15, 16}, {21, 15}, {23, 20}, {19, 24}, {13, 22}}, CowPatch);
  fillPolygon(c, {{30, 19}, {36, 17}, {39, 22}, {34, 27}, {28, 25}}, CowPatch);
  fillEllipse(c, Ellipse{{22, 27}, 3, 1.6f}, CowPatch);
  // head, upside down: horns point down, muzzle up
  fillCapsule(c, {4.5f, 28}, {2.5f, 32}, 1.9f, Ink);
  fillCapsule(c, {10, 28.5f}, {11.5f, 32.5f}, 1.9f, Ink);
  fillCapsule(c, {4.5f, 28}, {2.5f, 32}, 0.9f, Horn);
  fillCapsule(c, {10, 28.5f}, {11.5f, 32.5f}, 0.9f, Horn);
  inkedEllipse(c, Ellipse{{1.6f, 26.2f}, 1.6f, 1.0f, -0.5f}, CowPatch);  // ears
  inkedEllipse(c, Ellipse{{13.4f, 27}, 1.6f, 1.0f, 0.5f}, CowPatch);
  inkedEllipse(c, Ellipse{{7.5f, 23.5f}, 5.6f, 6.0f}, Cow);
  inkedEllipse(c, Ellipse{{7.5f, 19.2f}, 4.2f, 2.6f}, CowPink);  // muzzle
  putPixel(c, 6, 19, CowPinkShade);
  putPixel(c, 9, 19, CowPinkShade);
  if (ridden) {
    // a saddle on the belly and a strained face: someone is aboard
    fillPolygon(c, {{28.5f, 12.5f}, {35, 11.5f}, {36, 15}, {29, 15.5f}}, Saddle);
    fillCapsule(c, {32, 15.5f}, {32, 19}, 0.5f, Ink);
    fillRect(c, 4, 24, 7, 25, Ink);  // eyes squeezed shut
    fillRect(c, 9, 24, 12, 25, Ink);
    fillEllipse(c, Ellipse{{14.5f, 20.5f}, 0.9f, 1.3f}, Sweat);
  } else {
    fillRect(c, 5, 23, 6, 25, Ink);
    fillRect(c, 10, 23, 11, 25, Ink);
  }
  return inked(c);
}

// A ragged opening: sky inside, a grey inner rim for depth and a white lip.
Canvas holeArt() {
  Canvas c = makeCanvas(24, 19, Key);
  std::vector<Point> edge;
  const float radii[] = {1.0f, 0.7f, 0.92f, 0.62f, 1.0f, 0.84f, 0.66f, 0.98f, 0.72f,
                         0.9f, 0.6f, 1.0f, 0.78f, 0.95f, 0.64f, 0.88f, 0.7f, 1.0f};
  for (int i = 0; i < 18; ++i) {
    float a = 2 * pi * i / 18;
    edge.push_back({12 + 11.2f * radii[i] * std::cos(a), 9.5f + 8.8f * radii[i] * std::sin(a)});
  }
  fillPolygon(c, edge, White);
  Canvas inner = makeCanvas(24, 19, Key);
  std::vector<Point> in;
  for (const Point& p : edge) in.push_back({12 + (p.x - 12) * 0.84f, 9.5f + (p.y - 9.5f) * 0.8f});
  fillPolygon(inner, in, CloudShade);
  std::vector<Point> sky;
  for (const Point& p : in) sky.push_back({12 + (p.x - 12) * 0.86f, 10.2f + (p.y - 9.5f) * 0.84f});
  fillPolygon(inner, sky, HoleSky);
  blit(c, inner, 0, 0, 1, Key);
  outline(c, Key, CloudShade);
  return c;
}

}  // namespace

bool drawHazards(Canvas& sheet) {
  bool ok = placeInFrame(sheet, ballArt(), frames::ball, 0);
  ok = placeInFrame(sheet, crowArt(true), frames::crowUp, 0) && ok;
  ok = placeInFrame(sheet, crowArt(false), frames::crowDown, 0) && ok;
  ok = placeInFrame(sheet, kettleArt(), frames::kettle, 0) && ok;
  ok = placeInFrame(sheet, cowArt(false), frames::cow, 0) && ok;
  ok = placeInFrame(sheet, cowArt(true), frames::cowRidden, 0) && ok;
  ok = placeInFrame(sheet, holeArt(), frames::hole, 0) && ok;
  return ok;
}
