// The platform pass: which platform carries the player, the crow's drag, the
// hole and the left edge.
#include "world/world.h"

static bool laneTouches(int lane, int32_t p, int32_t q) {
  for (int slot = 0; slot < slotCount; ++slot) {
    if (boxTouches(laneBox[lane], p, q, cloudX[lane][slot], cloudY[lane][slot])) return true;
  }
  return false;
}

void resolvePlatforms(void) {
  int32_t carry = stunTicks > 0 ? 3 : 0;
  cowRidden = 0;
  const int32_t p = playerX;
  const int32_t q = playerY;

  // Smaller platforms win over bigger ones; the hole beats the huge cloud it rides on.
  if (standing != 1) {
    bool found = false;
    for (int lane = 3; lane >= 1 && !found; --lane) {
      if (laneTouches(lane, p, q)) {
        standing = 1;
        carry = laneCarry[lane];
        found = true;
      }
    }
    if (!found && boxTouches(cowBox, p, q, cowX, cowY)) {
      standing = 1;
      carry = 2;
      if (jumpReady == 1) cowRidden = 1;
      found = true;
    }
    if (!found && boxTouches(holeBox, p, q, holeX, holeY)) {
      if (jumpReady == 1) gameOver = 1;
      standing = 1;
      found = true;
    }
    if (!found && laneTouches(0, p, q)) {
      standing = 1;
      carry = laneCarry[0];
    }
  }

  if (p <= 24) {
    gameOver = 1;
  } else if (crowCarry == 1) {
    playerX = p - 5;
    playerY = q + crowVY;
    crowCarry = 0;
  } else {
    playerX = p - carry;
  }
}
