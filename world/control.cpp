// The player's turn: score, aim, platform pass, then charge, launch, jump
// flight or fall.
#include <cmath>
#include <limits>

#include "audio/effects.h"
#include "world/world.h"

int32_t jumpStep(int32_t jumpPower, float share) {
  const double step = 2.0 * jumpPower * static_cast<double>(share);
  // A zero-length aim leaves the share undefined (NaN): such a jump never moves.
  if (std::isnan(step)) return 0;
  if (step >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (step <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(step);  // truncates toward zero
}

void stepHorizontal(float share) {
  const int32_t s = jumpStep(power, share);
  if (playerX < 220) {
    playerX += s * flightDirX;
    return;
  }
  // From x 220 on the screen scrolls: the world goes left, whichever way he aims.
  if (ballActive) ballX -= s;
  if (crowActive) crowX -= s;
  if (kettleActive) kettleX -= s;
  if (cowActive) cowX -= s;
  if (holeActive) holeX -= s;
  for (int lane = 0; lane < laneCount; ++lane) {
    for (int slot = 0; slot < slotCount; ++slot) {
      cloudX[lane][slot] -= s;
      if (cloudX[lane][slot] <= -100) cloudX[lane][slot] = parkedX;
    }
  }
}

static void launch(int32_t relX, int32_t relY) {
  playEffect("j.wav");
  flightRow = aimRow;
  const float dx = static_cast<float>(relX - (playerX + 20) * 0.5);
  flightDirX = dx > 0 ? 1 : -1;
  jumpReady = 0;
  const double dyWide = relY - (playerY + 30) * 0.5;
  const float dy = static_cast<float>(dyWide);
  const double dx2 = static_cast<double>(dx) * dx;
  const double dy2 = dyWide * dy;
  const float distance = static_cast<float>(std::sqrt(dx2 + dy2));
  if (distance == 0.0f) {
    // Cursor on the aim origin: no direction to share out.
    aimCos = std::numeric_limits<float>::quiet_NaN();
    aimSin = std::numeric_limits<float>::quiet_NaN();
    return;
  }
  aimCos = static_cast<float>(std::sqrt(dx2) / distance);
  aimSin = static_cast<float>(std::sqrt(dy2) / distance);
}

static void groundedBranch(bool held, int32_t relX, int32_t relY) {
  standing = 0;
  if (held && jumpReady == 1) {
    playerFrame = chargeFrame[rowIndex(aimRow)];
    charging = 1;
    powerMarkerY = markerRestY - 10 * power;
    power += 1;
    if (power >= maxPower) power = maxPower;
    return;
  }
  power -= 1;
  powerMarkerY += 10;
  if (power <= 0) {
    jumpReady = 1;
    power = 0;
    charging = 0;
    powerMarkerY = markerRestY;
    return;
  }
  if (jumpReady == 1) launch(relX, relY);
  playerFrame = flightFrame[rowIndex(flightRow)];
  stepHorizontal(aimCos);
  playerY += jumpStep(power, aimSin) * flightRow;
}

static void airborneBranch(void) {
  if (jumpReady == 1 && charging == 0) {
    gameOver = 1;
    powerMarkerY = markerRestY;
    return;
  }
  playerFrame = flightFrame[rowIndex(flightRow)];
  playerY += jumpStep(power, aimSin) * flightRow;
  power -= 1;
  if (power <= 0) {
    jumpReady = 1;
    power = 0;
    charging = 0;
    return;
  }
  powerMarkerY += 10;
  stepHorizontal(aimCos);
}

void controlPlayer(TickInput input) {
  // Wraps instead of overflowing, should a score ever get that far.
  score = static_cast<int32_t>(static_cast<uint32_t>(score) + 1u);

  const bool held = input.button;
  const int32_t relX = input.relX;
  const int32_t relY = input.relY;

  // Window pixels are half world pixels.
  if ((playerY + 50) / 2 < relY) {
    aimRow = 1;
  } else if ((playerY + 2) / 2 > relY) {
    aimRow = -1;
  } else {
    aimRow = 0;
  }
  playerFrame = aimFrame[rowIndex(aimRow)];

  // Even when this pass ends the game, the rest of the turn still runs.
  resolvePlatforms();

  if (standing == 1) {
    groundedBranch(held, relX, relY);
  } else {
    airborneBranch();
  }
}
