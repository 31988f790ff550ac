// The hazard pass: ball, crow and kettle stun the player and cancel his jump.
#include "world/world.h"

uint8_t checkHazardHits(World& w) {
  uint8_t effects = 0;
  bool kettleHit = false;
  if (boxTouches(ballBox, w.playerX, w.playerY, w.ballX, w.ballY)) {
    effects |= effectBall;
    w.hitFlag = 1;
    w.stunTicks += 20;
  }
  if (boxTouches(crowBox, w.playerX, w.playerY, w.crowX, w.crowY)) {
    w.hitFlag = 1;
    w.stunTicks += 20;
    w.crowCarry = 1;
  }
  // Kept on purpose: docs/behaviour.md, "Parked kettle" (no kettleActive test).
  if (boxTouches(kettleBox, w.playerX, w.playerY, w.kettleX, w.kettleY)) {
    effects |= effectKettle;
    w.stunTicks += 25;
    kettleHit = true;
  }
  if (kettleHit || w.hitFlag == 1) {
    w.powerMarkerY = markerRestY;
    w.power = 0;
    w.charging = 0;
    w.jumpReady = 1;
    w.hitFlag = 0;
    w.standing = 0;
  }
  return effects;
}
