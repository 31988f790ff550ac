// The boy: a small skeleton per pose, drawn part by part (each part inked
// before it is filled, so overlapping limbs stay readable), then turned for
// the tumbling and falling frames.
#include <cmath>
#include <cstdio>

#include "tools/art/art.h"

namespace {

// Front and Back share the same poses; the view decides the order of the parts, their shading and
// which features of the head appear.
enum class View { Side, Front, Back };
enum class Face { Calm, Effort, Shout, Dizzy, Scared };

// For an arm the points are shoulder, elbow and hand; for a leg, hip, knee and foot.
struct Limb {
  Point root, joint, end;
};

// Body coordinates in cells, hip at the origin, y down, facing +x.
struct Pose {
  Point head, chest, hip;
  // In a side view, Back is the limb on the far side, drawn before the trunk and in shade; in the
  // front poses the two are the left and right ones on the canvas.
  Limb armBack, armFront, legBack, legFront;
};

constexpr float headR = 5.2f, torsoR = 2.7f, torsoFrontR = 3.1f, limbR = 1.25f, handR = 1.35f;

const Pose standSide = {{0.6f, -10.6f}, {0.2f, -5.4f}, {0, 0},
                        {{-0.3f, -4.8f}, {-1.0f, -2.2f}, {-1.0f, 0.4f}},
                        {{0.6f, -4.8f}, {1.8f, -2.4f}, {3.0f, -0.6f}},
                        {{-0.9f, 0.5f}, {-1.1f, 3.4f}, {-1.2f, 6.2f}},
                        {{0.9f, 0.5f}, {1.1f, 3.4f}, {1.2f, 6.2f}}};
// The hip drops from 0 to 2.8 while the feet stay near the standing 6.2, so he sinks onto his feet
// instead of pulling them up.
const Pose crouchSide = {{2.6f, -6.6f}, {1.2f, -1.8f}, {-0.4f, 2.8f},
                         {{0.6f, -1.4f}, {-1.4f, 0.4f}, {-3.6f, 1.0f}},
                         {{1.0f, -1.4f}, {-0.8f, 1.0f}, {-3.0f, 2.0f}},
                         {{-0.8f, 3.3f}, {2.0f, 3.8f}, {0.2f, 6.4f}},
                         {{0.2f, 3.3f}, {3.4f, 3.6f}, {2.0f, 6.4f}}};
// The feet hang at 4.6 and 3.6, higher than when standing. On the sheet his lowest pixel still
// lands on the common line, because placeInFrame measures the drawn picture.
const Pose flySide = {{0.8f, -11.0f}, {0.3f, -5.8f}, {0, -0.6f},
                      {{-0.2f, -5.2f}, {3.0f, -8.8f}, {5.6f, -13.0f}},
                      {{0.8f, -5.2f}, {4.2f, -7.6f}, {7.2f, -10.8f}},
                      {{-0.8f, -0.1f}, {-1.4f, 2.8f}, {-3.0f, 4.6f}},
                      {{0.8f, -0.1f}, {3.4f, 1.2f}, {2.6f, 3.6f}}};
const Pose standFront = {{0, -10.6f}, {0, -5.4f}, {0, 0},
                         {{-2.9f, -4.8f}, {-3.9f, -2.4f}, {-4.4f, 0.2f}},
                         {{2.9f, -4.8f}, {3.9f, -2.4f}, {4.4f, 0.2f}},
                         {{-1.3f, 0.5f}, {-1.4f, 3.4f}, {-1.4f, 6.2f}},
                         {{1.3f, 0.5f}, {1.4f, 3.4f}, {1.4f, 6.2f}}};
const Pose crouchFront = {{0, -6.8f}, {0, -1.8f}, {0, 2.8f},
                          {{-2.9f, -1.4f}, {-4.8f, 0.4f}, {-5.2f, 3.0f}},
                          {{2.9f, -1.4f}, {4.8f, 0.4f}, {5.2f, 3.0f}},
                          {{-1.3f, 3.3f}, {-3.4f, 4.6f}, {-1.8f, 6.4f}},
                          {{1.3f, 3.3f}, {3.4f, 4.6f}, {1.8f, 6.4f}}};
const Pose flyFront = {{0, -10.8f}, {0, -5.6f}, {0, -0.4f},
                       {{-2.9f, -5.0f}, {-5.0f, -8.6f}, {-6.0f, -13.6f}},
                       {{2.9f, -5.0f}, {5.0f, -8.6f}, {6.0f, -13.6f}},
                       {{-1.3f, 0.1f}, {-2.8f, 2.2f}, {-2.2f, 4.2f}},
                       {{1.3f, 0.1f}, {2.6f, 2.6f}, {3.0f, 4.8f}}};
// Flat on his back, arms flung over his head: the game-over fall.
const Pose fallA = {{0, -10.6f}, {0, -5.4f}, {0, 0},
                    {{-2.6f, -4.8f}, {-4.4f, -8.0f}, {-4.4f, -14.4f}},
                    {{2.6f, -4.8f}, {4.4f, -7.6f}, {4.0f, -13.6f}},
                    {{-1.3f, 0.5f}, {-3.0f, 3.2f}, {-3.6f, 6.2f}},
                    {{1.3f, 0.5f}, {2.2f, 3.6f}, {2.2f, 6.6f}}};
// Head, chest and hip match fallA; just the limbs differ, so the trunk keeps its shape while he
// flails. Both poses are written upright and turned a quarter in drawBoy.
const Pose fallB = {{0, -10.6f}, {0, -5.4f}, {0, 0},
                    {{-2.6f, -4.8f}, {-4.6f, -7.2f}, {-4.8f, -12.8f}},
                    {{2.6f, -4.8f}, {4.2f, -8.6f}, {3.6f, -15.0f}},
                    {{-1.3f, 0.5f}, {-2.0f, 3.8f}, {-2.0f, 6.8f}},
                    {{1.3f, 0.5f}, {3.8f, 2.2f}, {3.4f, 5.4f}}};
const Pose tuck = {{1.8f, -8.4f}, {0.8f, -3.6f}, {-0.4f, 0.8f},
                   {{0.0f, -3.2f}, {2.6f, -1.6f}, {4.0f, 0.6f}},
                   {{0.8f, -3.2f}, {3.4f, -1.8f}, {4.6f, 1.0f}},
                   {{-0.8f, 1.3f}, {2.6f, 1.4f}, {1.2f, 4.6f}},
                   {{0.2f, 1.3f}, {3.6f, 0.8f}, {3.0f, 4.4f}}};
const Pose seated = {{0.6f, -10.6f}, {0.2f, -5.4f}, {0, 0},
                     {{-0.3f, -4.8f}, {-1.4f, -2.4f}, {-0.6f, -0.2f}},
                     {{0.6f, -4.8f}, {3.6f, -5.6f}, {5.8f, -8.6f}},
                     {{-0.6f, 0.4f}, {3.0f, 0.6f}, {3.6f, 4.4f}},
                     {{0.6f, 0.4f}, {4.2f, 0.2f}, {5.4f, 3.8f}}};

// Places body coordinates on the canvas: turned by `angle`, hip at `at`.
// `scale` draws smaller or larger pictures (the desktop icons) from the same body.
struct Placement {
  Point at;
  // In radians. With y pointing down, a positive angle turns clockwise: at a quarter turn the head
  // at (0, -10.6) lands 10.6 to the right of the hip.
  float angle;
  float scale = 1;
  Point map(Point p) const {
    float c = std::cos(angle), s = std::sin(angle);
    // Scaling comes before the turn and the shift, so `at` stays a canvas position that the scale
    // does not touch.
    p = {p.x * scale, p.y * scale};
    return {at.x + p.x * c - p.y * s, at.y + p.x * s + p.y * c};
  }
};

Point plus(Point a, float dx, float dy) { return {a.x + dx, a.y + dy}; }
Point mid(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

struct Drawer {
  Canvas& c;
  Placement pl;

  void capsule(Point a, Point b, float r, uint8_t colour) { fillCapsule(c, pl.map(a), pl.map(b), r, colour); }
  void ellipse(Point centre, float rx, float ry, uint8_t colour, float tilt = 0) {
    fillEllipse(c, Ellipse{pl.map(centre), rx * pl.scale, ry * pl.scale, pl.angle + tilt}, colour);
  }
  // An ink ring stays one pixel wide whatever the scale.
  void ring(Point centre, float r, uint8_t colour) {
    fillEllipse(c, Ellipse{pl.map(centre), r * pl.scale + 1, r * pl.scale + 1, pl.angle}, colour);
  }
  void dot(Point p, uint8_t colour) {
    Point q = pl.map(p);
    // Floor rather than a plain cast, which would turn -0.5 into 0 and pull dots from just outside
    // the canvas onto its edge.
    putPixel(c, static_cast<int>(std::floor(q.x)), static_cast<int>(std::floor(q.y)), colour);
  }

  void arm(const Limb& l, bool back) {
    uint8_t sleeve = back ? ShirtShade : Shirt, skin = back ? SkinShade : Skin;
    Point elbowish = mid(l.root, l.joint);
    // Ink for the entire arm goes down before the first fill; inking piece by piece would leave a
    // dark line across the elbow and wrist.
    capsule(l.root, l.joint, limbR + 1, Ink);
    capsule(l.joint, l.end, limbR + 1, Ink);
    ellipse(l.end, handR + 1, handR + 1, Ink);
    capsule(l.joint, l.end, limbR, skin);
    ellipse(l.end, handR, handR, skin);
    // The sleeve reaches half-way to the elbow. The stretch beyond has no fill of its own and is
    // covered by the round ends, 1.55 of sleeve and 1.25 of forearm, so half the upper arm must
    // stay below 2.8 cells; the longest here is about 2.4.
    capsule(l.root, elbowish, limbR + 0.3f, sleeve);
  }

  void leg(const Limb& l, bool back, View view) {
    uint8_t skin = back ? SkinShade : Skin, pants = back ? ShortsShade : Shorts;
    // Seen from the side the shoe is pushed 0.9 towards the toes and made longer; from front or
    // back it sits centred under the ankle.
    Point shoe = view == View::Side ? plus(l.end, 0.9f, 0.7f) : plus(l.end, 0, 0.8f);
    float shoeRx = view == View::Side ? 2.0f : 1.6f;
    capsule(l.root, l.joint, limbR + 1, Ink);
    capsule(l.joint, l.end, limbR + 1, Ink);
    ellipse(shoe, shoeRx + 1, 2.2f, Ink);
    capsule(l.root, l.joint, limbR, skin);
    capsule(l.joint, l.end, limbR, skin);
    capsule(l.root, plus(l.root, (l.joint.x - l.root.x) * 0.35f, (l.joint.y - l.root.y) * 0.35f), limbR + 0.3f, pants);
    ellipse(shoe, shoeRx, 1.2f, back ? ShoeSole : Shoe);
    ellipse(plus(shoe, 0, 0.9f), shoeRx, 0.5f, ShoeSole);
  }

  void torso(const Pose& p, View view) {
    float r = view == View::Side ? torsoR : torsoFrontR;
    Point seat = plus(p.hip, 0, 0.6f);
    capsule(p.chest, p.hip, r + 1, Ink);
    ellipse(seat, r + 1, 2.6f, Ink);
    capsule(p.chest, p.hip, r, Shirt);
    // a darker hem so the shirt reads as cloth, then the shorts
    ellipse(plus(p.hip, 0, -0.9f), r, 1.0f, ShirtShade);
    ellipse(seat, r, 1.6f, Shorts);
  }

  void head(const Pose& p, View view, Face face) {
    Point h = p.head;
    Ellipse skull{pl.map(h), headR * pl.scale, headR * pl.scale, 0};
    // Clips a shape to the skull, so hair and face patches larger than the head cannot run over
    // the ink ring.
    auto within = [&](Point centre, float rx, float ry, uint8_t colour) {
      fillEllipseWithin(c, Ellipse{pl.map(centre), rx * pl.scale, ry * pl.scale, pl.angle}, skull, colour);
    };
    if (view == View::Back) {
      ellipse(plus(h, -5.2f, 0.8f), 1.6f, 1.8f, Ink);
      ellipse(plus(h, 5.2f, 0.8f), 1.6f, 1.8f, Ink);
      ellipse(plus(h, -5.2f, 0.8f), 0.9f, 1.0f, SkinShade);
      ellipse(plus(h, 5.2f, 0.8f), 0.9f, 1.0f, SkinShade);
    }
    Point nose = plus(h, headR - 0.2f, 1.0f);
    // The nose is inked before the skull and filled after it, which opens the outline between nose
    // and face.
    if (view == View::Side) ellipse(nose, 1.8f, 1.6f, Ink);
    ring(h, headR, Ink);
    ellipse(h, headR, headR, Skin);
    if (view == View::Side) ellipse(nose, 0.9f, 0.7f, Skin);
    switch (view) {
      case View::Side:
        // Order matters: a wide patch of hair, then skin carving the face out of it, then fringe,
        // highlight and ear on top.
        within(plus(h, -1.2f, -1.8f), 5.6f, 4.4f, Hair);
        within(plus(h, 1.8f, 1.6f), 4.4f, 4.2f, Skin);
        within(plus(h, 3.4f, -2.6f), 1.6f, 1.0f, Hair);  // fringe
        within(plus(h, -2.8f, -3.4f), 2.0f, 0.8f, HairLight);
        within(plus(h, -1.2f, 1.4f), 0.8f, 1.0f, SkinShade);  // ear
        break;
      case View::Front:
        within(plus(h, 0, -2.2f), 6.0f, 4.0f, Hair);
        within(plus(h, 0, 1.6f), 4.6f, 4.0f, Skin);
        within(plus(h, -2.4f, -1.6f), 1.4f, 1.2f, Hair);
        within(plus(h, 2.6f, -1.8f), 1.2f, 1.1f, Hair);
        within(plus(h, -2.0f, -4.0f), 2.2f, 0.8f, HairLight);
        break;
      case View::Back:
        within(h, headR, headR, Hair);
        within(plus(h, 0, 4.6f), 3.0f, 1.2f, Skin);  // nape
        within(plus(h, -1.6f, -3.0f), 2.4f, 1.0f, HairLight);
        dot(plus(h, 0.4f, -1.4f), Ink);  // crown
        break;
    }
    if (view == View::Back) return;

    float ex = view == View::Side ? 2.4f : 2.1f;
    Point eyes[2] = {plus(h, ex, 0.2f), plus(h, -ex, 0.2f)};
    int eyeCount = view == View::Side ? 1 : 2;
    for (int i = 0; i < eyeCount; ++i) {
      Point e = eyes[i];
      // Dizzy eyes are two dots side by side, Effort adds a third above them, and the remaining
      // faces have two stacked dots, with one more beside them for Scared.
      if (face == Face::Dizzy) {
        dot(plus(e, -0.5f, 0.6f), Ink);
        dot(plus(e, 0.5f, 0.6f), Ink);
      } else if (face == Face::Effort) {
        dot(plus(e, -0.5f, 0.6f), Ink);
        dot(plus(e, 0.5f, 0.6f), Ink);
        dot(plus(e, 0.5f, -0.4f), Ink);
      } else {
        dot(plus(e, 0, -0.3f), Ink);
        dot(plus(e, 0, 0.7f), Ink);
        if (face == Face::Scared) dot(plus(e, 1.0f, -0.3f), Ink);
      }
    }
    float cheekX = view == View::Side ? 1.6f : 3.3f;
    dot(plus(h, cheekX, 2.2f), Cheek);
    if (view == View::Front) dot(plus(h, -cheekX, 2.4f), Cheek);

    Point mouth = view == View::Side ? plus(h, 3.4f, 3.0f) : plus(h, 0, 3.0f);
    if (face == Face::Calm) {
      dot(mouth, Ink);
      if (view == View::Front) {
        dot(plus(mouth, -1, -0.4f), Ink);
        dot(plus(mouth, 1, -0.4f), Ink);
      }
    } else {
      ellipse(plus(mouth, 0, 0.2f), 1.0f, face == Face::Effort ? 0.6f : 1.1f, Ink);
    }
  }
};

void drawFigure(Canvas& c, const Pose& p, View view, Face face, Placement pl) {
  Drawer d{c, pl};
  if (view == View::Back) {
    // seen from behind nothing is hidden by the body; the arms hang over it
    d.leg(p.legBack, false, view);
    d.leg(p.legFront, false, view);
    d.torso(p, view);
    d.head(p, view, face);
    d.arm(p.armBack, false);
    d.arm(p.armFront, false);
    return;
  }
  // Painted from far to near: far arm and leg, trunk, near leg, head, near arm. The far limbs get
  // the shade colours in a side view; from the front both sides are lit alike.
  bool side = view == View::Side;
  d.arm(p.armBack, side);
  d.leg(p.legBack, side, view);
  d.torso(p, view);
  d.leg(p.legFront, false, view);
  d.head(p, view, face);
  d.arm(p.armFront, false);
}

Canvas figure(const Pose& p, View view, Face face, float angle = 0) {
  // Large enough for a turned figure: fallB's hand is 15 cells above the hip and inked with radius
  // 2.35, so after a quarter turn it ends near x = 20 + 15 + 2.35 = 37.35, inside 40.
  Canvas c = makeCanvas(40, 40, Key);
  drawFigure(c, p, view, face, Placement{{20, 22}, angle});
  return c;
}

// Cuts the drawn part out of a work canvas.
Canvas cropped(const Canvas& c) {
  Box b = contentBox(c, Key);
  Canvas out = makeCanvas(b.right - b.left, b.bottom - b.top, Key);
  for (int y = b.top; y < b.bottom; ++y)
    for (int x = b.left; x < b.right; ++x) putPixel(out, x - b.left, y - b.top, pixelAt(c, x, y));
  return out;
}

void star(Canvas& c, int x, int y) {
  putPixel(c, x, y, BallYellow);
  putPixel(c, x - 1, y, BallYellow);
  putPixel(c, x + 1, y, BallYellow);
  putPixel(c, x, y - 1, BallYellow);
  putPixel(c, x, y + 1, BallYellow);
}

}  // namespace

bool placeInFrame(Canvas& sheet, const Canvas& art, const Frame& frame, int baseline, int scale) {
  Box b = contentBox(art, Key);
  // The size is that of the drawn part, not of the canvas, so clear margins around the art do not
  // affect placement; the blit below subtracts them again.
  int w = (b.right - b.left) * scale, h = (b.bottom - b.top) * scale;
  int x = frame.left + (frame.right - frame.left - w) / 2;
  // With baseline 53 and art 20 cells high at scale 2, h is 40 and the picture starts 13 pixels
  // below the frame's top.
  int y = baseline > 0 ? frame.top + baseline - h : frame.top + (frame.bottom - frame.top - h) / 2;
  // At least one clear pixel must remain on each side. On failure nothing is drawn.
  if (x <= frame.left || y <= frame.top || x + w >= frame.right || y + h >= frame.bottom) {
    std::fprintf(stderr, "nubilo-art: a %dx%d picture does not fit frame (%d, %d, %d, %d)\n", w, h, frame.left,
                 frame.top, frame.right, frame.bottom);
    return false;
  }
  blit(sheet, art, x - b.left * scale, y - b.top * scale, scale, Key);
  return true;
}

Canvas boyHeadArt(float scale) {
  // At scale 1 the canvas is 18 wide with its centre at 9; the hip goes to 9 + 10.6 = 19.6, below
  // the canvas, so that the head at -10.6 lands on the centre.
  int size = static_cast<int>(std::ceil(16 * scale)) + 2;
  Canvas c = makeCanvas(size, size, Key);
  Drawer d{c, Placement{{size / 2.0f, size / 2.0f - standFront.head.y * scale}, 0, scale}};
  d.head(standFront, View::Front, Face::Calm);
  return cropped(c);
}

Canvas seatedBoyArt() { return cropped(figure(seated, View::Side, Face::Calm)); }

bool drawBoy(Canvas& sheet) {
  // Feet on one line below every frame's top, so switching frames never jolts him.
  constexpr int feet = 53;
  struct Job {
    const Pose& pose;
    View view;
    Face face;
    Frame frame;
  } jobs[] = {
      {standSide, View::Side, Face::Calm, frames::standSide},
      {standFront, View::Front, Face::Calm, frames::standFront},
      {standFront, View::Back, Face::Calm, frames::standBack},
      {crouchSide, View::Side, Face::Effort, frames::crouchSide},
      {crouchFront, View::Front, Face::Effort, frames::crouchFront},
      {crouchFront, View::Back, Face::Effort, frames::crouchBack},
      {flySide, View::Side, Face::Shout, frames::flySide},
      {flyFront, View::Front, Face::Shout, frames::flyFront},
      {flyFront, View::Back, Face::Shout, frames::flyBack},
  };
  bool ok = true;
  // The call stands before `&& ok`, so later frames are still drawn and reported after one has
  // failed.
  for (const Job& j : jobs) ok = placeInFrame(sheet, figure(j.pose, j.view, j.face), j.frame, feet) && ok;

  const float quarter = 1.5707964f;
  // Head first and flat on his back, flailing. The marker's frame reaches
  // into the top rows of the first fall frame, so those stay empty.
  const Frame fall1Free{frames::fall1.left, frames::marker.bottom - 1, frames::fall1.right, frames::fall1.bottom};
  ok = placeInFrame(sheet, figure(fallA, View::Front, Face::Scared, quarter), fall1Free, 0) && ok;
  ok = placeInFrame(sheet, figure(fallB, View::Front, Face::Scared, quarter), frames::fall2, 0) && ok;

  // Curled up and spinning: the two frames are half a turn apart.
  for (int i = 0; i < 2; ++i) {
    // 2.55 - (-0.6) = 3.15, close to pi.
    Canvas c = figure(tuck, View::Side, Face::Dizzy, i == 0 ? -0.6f : 2.55f);
    Canvas art = cropped(c);
    // Leaves two spare columns on each side and one spare row above and below. The star's centre
    // at column 1 or width - 2, row 1, then keeps its five pixels inside the canvas.
    Canvas padded = makeCanvas(art.width + 4, art.height + 2, Key);
    blit(padded, art, 2, 1, 1, Key);
    star(padded, i == 0 ? 1 : padded.width - 2, 1);
    ok = placeInFrame(sheet, padded, i == 0 ? frames::tumble1 : frames::tumble2, 0) && ok;
  }
  return ok;
}
