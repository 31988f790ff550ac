// The hazard pass: ball, crow and kettle stun the player and cancel his jump.
#include "audio/effects.h"
#include "world/world.h"

void checkHazardHits(void) {
  bool kettleHit = false;
  if (boxTouches(ballBox, playerX, playerY, ballX, ballY)) {
    playEffect("b.wav");
    hitFlag = 1;
    stunTicks += 20;
  }
  if (boxTouches(crowBox, playerX, playerY, crowX, crowY)) {
    hitFlag = 1;
    stunTicks += 20;
    crowCarry = 1;
  }
  if (boxTouches(kettleBox, playerX, playerY, kettleX, kettleY)) {
    playEffect("y.wav");
    stunTicks += 25;
    kettleHit = true;
  }
  if (kettleHit || hitFlag == 1) {
    powerMarkerY = markerRestY;
    power = 0;
    charging = 0;
    jumpReady = 1;
    hitFlag = 0;
    standing = 0;
  }
}
