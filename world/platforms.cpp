// The platform pass: which platform carries the player, the crow's drag, the
// hole and the left edge.
#include "world/world.h"

bool boxTouches(const BoxTest& box, int32_t p, int32_t q, int32_t x, int32_t y) {
  // Widened so positions far off the screen cannot overflow the sums.
  const int64_t P = p, Q = q, X = x, Y = y;
  return X <= P + box.a && P + box.b <= X + box.c && Y <= Q + box.d && Q + box.e <= Y + box.f;
}

static bool laneTouches(const World& w, int lane, int32_t p, int32_t q) {
  for (int slot = 0; slot < slotCount; ++slot) {
    if (boxTouches(laneBox[lane], p, q, w.cloudX[lane][slot], w.cloudY[lane][slot])) return true;
  }
  return false;
}

void resolvePlatforms(World& w) {
  int32_t carry = w.stunTicks > 0 ? 3 : 0;
  w.cowRidden = 0;
  const int32_t p = w.playerX;
  const int32_t q = w.playerY;

  // Smaller platforms win over bigger ones; the hole beats the huge cloud it rides on.
  if (w.standing != 1) {
    bool found = false;
    for (int lane = 3; lane >= 1 && !found; --lane) {
      if (laneTouches(w, lane, p, q)) {
        w.standing = 1;
        carry = laneCarry[lane];
        found = true;
      }
    }
    if (!found && boxTouches(cowBox, p, q, w.cowX, w.cowY)) {
      w.standing = 1;
      carry = 2;
      if (w.jumpReady == 1) w.cowRidden = 1;
      found = true;
    }
    if (!found && boxTouches(holeBox, p, q, w.holeX, w.holeY)) {
      if (w.jumpReady == 1) w.gameOver = 1;  // Kept on purpose: docs/behaviour.md, "Hole in a jump".
      w.standing = 1;
      found = true;
    }
    if (!found && laneTouches(w, 0, p, q)) {
      w.standing = 1;
      carry = laneCarry[0];
    }
  }

  if (p <= 24) {
    w.gameOver = 1;
  } else if (w.crowCarry == 1) {
    w.playerX = p - 5;
    w.playerY = q + w.crowVY;
    w.crowCarry = 0;
  } else {
    w.playerX = p - carry;
  }
}
