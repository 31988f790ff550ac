// The player's turn: score, aim, platform pass, then charge, launch, jump
// flight or fall.
#include <cmath>
#include <limits>

#include "world/world.h"

int32_t jumpStep(int32_t jumpPower, float share) {
  const double step = 2.0 * jumpPower * static_cast<double>(share);
  // A zero-length aim leaves the share undefined (NaN): such a jump never moves.
  if (std::isnan(step)) return 0;
  if (step >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (step <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(step);  // truncates toward zero
}

void stepHorizontal(World& w, float share) {
  const int32_t s = jumpStep(w.power, share);
  if (w.playerX < 220) {
    w.playerX += s * w.flightDirX;
    return;
  }
  // From x 220 on the screen scrolls: the world goes left, whichever way he aims.
  if (w.ballActive) w.ballX -= s;
  if (w.crowActive) w.crowX -= s;
  if (w.kettleActive) w.kettleX -= s;
  if (w.cowActive) w.cowX -= s;
  if (w.holeActive) w.holeX -= s;
  for (int lane = 0; lane < laneCount; ++lane) {
    for (int slot = 0; slot < slotCount; ++slot) {
      w.cloudX[lane][slot] -= s;
      // Kept on purpose: docs/behaviour.md, "Push wrap".
      if (w.cloudX[lane][slot] <= -100) w.cloudX[lane][slot] = parkedX;
    }
  }
}

static void launch(World& w, int32_t relX, int32_t relY) {
  w.flightRow = w.aimRow;
  const float dx = static_cast<float>(relX - (w.playerX + 20) * 0.5);
  w.flightDirX = dx > 0 ? 1 : -1;
  w.jumpReady = 0;
  const double dyWide = relY - (w.playerY + 30) * 0.5;
  const float dy = static_cast<float>(dyWide);
  const double dx2 = static_cast<double>(dx) * dx;
  const double dy2 = dyWide * dy;
  const float distance = static_cast<float>(std::sqrt(dx2 + dy2));
  if (distance == 0.0f) {
    // Cursor on the aim origin: no direction to share out.
    w.aimCos = std::numeric_limits<float>::quiet_NaN();
    w.aimSin = std::numeric_limits<float>::quiet_NaN();
    return;
  }
  w.aimCos = static_cast<float>(std::sqrt(dx2) / distance);
  w.aimSin = static_cast<float>(std::sqrt(dy2) / distance);
}

// Answers the effects.
static uint8_t groundedBranch(World& w, bool held, int32_t relX, int32_t relY) {
  w.standing = 0;
  if (held && w.jumpReady == 1) {
    w.playerFrame = chargeFrame[rowIndex(w.aimRow)];
    w.charging = 1;
    w.powerMarkerY = markerRestY - 10 * w.power;
    w.power += 1;
    if (w.power >= maxPower) w.power = maxPower;
    return 0;
  }
  w.power -= 1;
  w.powerMarkerY += 10;
  if (w.power <= 0) {
    w.jumpReady = 1;
    w.power = 0;
    w.charging = 0;
    w.powerMarkerY = markerRestY;
    return 0;
  }
  uint8_t effects = 0;
  if (w.jumpReady == 1) {
    effects = effectJump;
    launch(w, relX, relY);
  }
  w.playerFrame = flightFrame[rowIndex(w.flightRow)];
  stepHorizontal(w, w.aimCos);
  w.playerY += jumpStep(w.power, w.aimSin) * w.flightRow;
  return effects;
}

static void airborneBranch(World& w) {
  if (w.jumpReady == 1 && w.charging == 0) {
    w.gameOver = 1;
    w.powerMarkerY = markerRestY;
    return;
  }
  w.playerFrame = flightFrame[rowIndex(w.flightRow)];
  w.playerY += jumpStep(w.power, w.aimSin) * w.flightRow;
  w.power -= 1;
  if (w.power <= 0) {
    w.jumpReady = 1;
    w.power = 0;
    w.charging = 0;
    return;
  }
  w.powerMarkerY += 10;
  stepHorizontal(w, w.aimCos);
}

uint8_t controlPlayer(World& w, TickInput input) {
  // Wraps instead of overflowing, should a score ever get that far.
  w.score = static_cast<int32_t>(static_cast<uint32_t>(w.score) + 1u);

  const bool held = input.button;
  const int32_t relX = input.relX;
  const int32_t relY = input.relY;

  // Window pixels are half world pixels.
  if ((w.playerY + 50) / 2 < relY) {
    w.aimRow = 1;
  } else if ((w.playerY + 2) / 2 > relY) {
    w.aimRow = -1;
  } else {
    w.aimRow = 0;
  }
  w.playerFrame = aimFrame[rowIndex(w.aimRow)];

  // Even when this pass ends the game, the rest of the turn still runs.
  resolvePlatforms(w);

  if (w.standing == 1) return groundedBranch(w, held, relX, relY);
  airborneBranch(w);
  return 0;
}
