// The whole frame is drawn only when the back buffer may hold anything else
// than the frame composed last (the first frame, the title drawn over it,
// new or restored surfaces, a snapshot's pixels handed out: any write the
// surfaces' serials count). Otherwise only the rectangles where something
// moved or changed are drawn again, everything overlapping them in the same
// order, so the back buffer ends as a whole compose would leave it.
#include "display/compose.h"

#include <cstdio>
#include <vector>

#include "display/draw.h"
#include "display/draw_part.h"
#include "display/surfaces.h"
#include "platform/font.h"
#include "platform/pixels/damage.h"
#include "view/game_window.h"

namespace {

constexpr Colour skyColour = {64, 192, 255};
constexpr Colour scoreText = {255, 0, 0};
constexpr Colour scoreBackground = {0, 255, 0};
constexpr PlatformRect wholeFrame = {0, 0, 640, 480}, skyPart = {0, 0, 640, 360}, groundBand = {0, 360, 640, 480};
constexpr int32_t scoreX = 10, scoreY = 390;
// Past this share of the frame, drawing it whole is cheaper: the parts
// overlap, and each draws everything over it again.
constexpr int64_t mostDrawnAgain = 640 * 480 / 4;

// Lane 0 (4), hole, cow, lanes 1-3 (12), player, ball, crow, kettle, panel, marker.
constexpr int spriteCount = 24;

// One sprite as drawSprite draws it: its place clipped to the frame and the
// part of the sheet it shows there; not shown when nothing of it is.
struct Placed {
  bool shown = false;
  PlatformRect dest{};
  Rect frame{};
};

bool operator==(const Placed& a, const Placed& b) {
  if (a.shown != b.shown) return false;
  return !a.shown || (a.dest == b.dest && a.frame.left == b.frame.left && a.frame.top == b.frame.top &&
                      a.frame.right == b.frame.right && a.frame.bottom == b.frame.bottom);
}

// What the last compose drew, and onto what.
struct Composed {
  bool valid = false;
  VideoSurface *back = nullptr, *sprites = nullptr, *ground = nullptr;
  PlatformFont* font = nullptr;
  uint64_t backSerial = 0, spriteSerial = 0, groundSerial = 0;
  int32_t groundScroll = 0, score = 0;
  PlatformRect scoreCell{};
  Placed sprite[spriteCount];
};

Composed last;
std::vector<PlatformRect> damage;
DamageList known;

// The clipping of drawSprite.
Placed place(int32_t x, int32_t y, Rect frame) {
  Placed p;
  int64_t width = int64_t{frame.right} - frame.left, height = int64_t{frame.bottom} - frame.top;
  if (x >= 640 || y >= 480 || x + width <= 0 || y + height <= 0) return p;
  Rect dest = {x, y, x + (frame.right - frame.left), y + (frame.bottom - frame.top)};
  if (dest.left < 0) frame.left -= dest.left, dest.left = 0;
  if (dest.right > 640) frame.right -= dest.right - 640, dest.right = 640;
  if (dest.top < 0) frame.top -= dest.top, dest.top = 0;
  if (dest.bottom > 480) frame.bottom -= dest.bottom - 480, dest.bottom = 480;
  if (dest.left >= dest.right || dest.top >= dest.bottom) return p;
  p.shown = true;
  p.dest = PlatformRect{dest.left, dest.top, dest.right, dest.bottom};
  p.frame = frame;
  return p;
}

void placeAll(const World& w, Placed* out) {
  int n = 0;
  auto lane = [&](int l) {
    for (int slot = 0; slot < slotCount; ++slot) out[n++] = place(w.cloudX[l][slot], w.cloudY[l][slot], laneFrame[l]);
  };
  lane(0);
  out[n++] = w.holeActive ? place(w.holeX, w.holeY, holeFrame) : Placed{};
  out[n++] = w.cowActive ? place(w.cowX, w.cowY, w.cowRidden == 1 ? cowRiddenFrame : cowFrame) : Placed{};
  lane(1);
  lane(2);
  lane(3);
  out[n++] = place(w.playerX, w.playerY, w.playerFrame);
  out[n++] = w.ballActive ? place(w.ballX, w.ballY, ballFrame) : Placed{};
  out[n++] = w.crowActive ? place(w.crowX, w.crowY, crowFrame[w.crowFramePhase == 1 ? 1 : 0]) : Placed{};
  out[n++] = w.kettleActive ? place(w.kettleX, w.kettleY, kettleFrame) : Placed{};
  out[n++] = place(0, 0, panelFrame);
  out[n++] = place(1, w.powerMarkerY, markerFrame);
}

Rect groundSource(const World& w) { return Rect{w.groundScroll, 0, w.groundScroll + 64, 119}; }

// The score's opaque cell, as drawNumber writes it.
PlatformRect scoreCell(int32_t score) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%4d", static_cast<int>(score));
  int width = 0, height = 0;
  if (!fontTextSize(scoreFont, digits, &width, &height)) return PlatformRect{0, 0, 0, 0};
  return rectIntersect(PlatformRect{scoreX, scoreY, scoreX + width, scoreY + height}, wholeFrame);
}

void drawLane(const World& w, int lane) {
  for (int slot = 0; slot < slotCount; ++slot) drawSprite(w.cloudX[lane][slot], w.cloudY[lane][slot], laneFrame[lane]);
}

void composeWhole(const World& w) {
  fillFrame(skyColour);
  drawGroundStrip(groundSource(w));
  drawLane(w, 0);
  if (w.holeActive) drawSprite(w.holeX, w.holeY, holeFrame);
  if (w.cowActive) drawSprite(w.cowX, w.cowY, w.cowRidden == 1 ? cowRiddenFrame : cowFrame);
  drawLane(w, 1);
  drawLane(w, 2);
  drawLane(w, 3);
  drawSprite(w.playerX, w.playerY, w.playerFrame);
  if (w.ballActive) drawSprite(w.ballX, w.ballY, ballFrame);
  if (w.crowActive) drawSprite(w.crowX, w.crowY, crowFrame[w.crowFramePhase == 1 ? 1 : 0]);
  if (w.kettleActive) drawSprite(w.kettleX, w.kettleY, kettleFrame);
  drawSprite(0, 0, panelFrame);
  drawSprite(1, w.powerMarkerY, markerFrame);
  drawNumber(scoreX, scoreY, w.score, scoreText, scoreBackground);
}

bool sameTarget(void) {
  return last.valid && backBuffer && last.back == backBuffer && last.sprites == spriteSheet &&
         last.ground == groundSheet && last.font == scoreFont && last.backSerial == videoSurfaceSerial(backBuffer) &&
         last.spriteSerial == videoSurfaceSerial(spriteSheet) && last.groundSerial == videoSurfaceSerial(groundSheet);
}

// Draws the parts again; false when one could not be drawn as the whole would.
bool composeParts(const World& w, const Placed* now, bool scoreChanged) {
  bool ok = true, scoreUnder = scoreChanged;
  for (const PlatformRect& r : damage) {
    ok &= fillFramePart(skyColour, rectIntersect(r, skyPart));
    ok &= drawGroundStripPart(groundSource(w), r);
    for (int i = 0; i < spriteCount; ++i)
      if (now[i].shown) ok &= drawPlacedSpritePart(now[i].dest, now[i].frame, r);
    scoreUnder |= !rectEmpty(rectIntersect(r, last.scoreCell));
  }
  // The score is the top of the frame and opaque: drawn whole, it changes nothing outside its cell.
  if (scoreUnder) drawNumber(scoreX, scoreY, w.score, scoreText, scoreBackground);
  return ok;
}

}  // namespace

void composeFrame(const World& w) {
  Placed now[spriteCount];
  placeAll(w, now);
  const bool same = sameTarget();
  bool whole = !same;
  const bool scoreChanged = same && w.score != last.score;
  if (same) {
    damage.clear();
    if (w.groundScroll != last.groundScroll) damage.push_back(groundBand);
    for (int i = 0; i < spriteCount; ++i) {
      if (now[i] == last.sprite[i]) continue;
      if (last.sprite[i].shown) damage.push_back(last.sprite[i].dest);
      if (now[i].shown) damage.push_back(now[i].dest);
    }
    if (scoreChanged) damage.push_back(last.scoreCell);
    int64_t area = 0;
    for (const PlatformRect& r : damage) area += rectArea(r);
    // Old and new places of one thing mostly overlap: joined, they are drawn once.
    if (area <= 2 * mostDrawnAgain) {
      rectsJoin(&damage);
      area = 0;
      for (const PlatformRect& r : damage) area += rectArea(r);
    }
    // The back buffer's damage so far, which the parts or the whole frame would spoil.
    videoDamage(backBuffer, &known);
    whole = area > mostDrawnAgain || !composeParts(w, now, scoreChanged);
  }
  if (whole) composeWhole(w);
  if (same) {
    // Even a whole frame changed nothing outside what moved: the presentation is told so.
    for (const PlatformRect& r : damage) damageAdd(&known, r, wholeFrame, 64, 640 * 480);
    if (scoreChanged) damageAdd(&known, scoreCell(w.score), wholeFrame, 64, 640 * 480);
    videoSetDamage(backBuffer, known);
  }
  last.valid = backBuffer != nullptr;
  last.back = backBuffer;
  last.sprites = spriteSheet;
  last.ground = groundSheet;
  last.font = scoreFont;
  last.backSerial = videoSurfaceSerial(backBuffer);
  last.spriteSerial = videoSurfaceSerial(spriteSheet);
  last.groundSerial = videoSurfaceSerial(groundSheet);
  last.groundScroll = w.groundScroll;
  if (whole || scoreChanged) last.scoreCell = scoreCell(w.score);
  last.score = w.score;
  for (int i = 0; i < spriteCount; ++i) last.sprite[i] = now[i];
}
