// New-game reset, run when the player clicks START.
#include "world/world.h"

// Puts a World back to its opening state in place. The clouds start in the same layout for every
// game, since these tables, indexed by lane and slot, supply it without a call to nextRandom.
static constexpr int32_t startCloudX[laneCount][slotCount] = {
    {400, 200, 20, 600}, {100, 540, 200, 440}, {20, 430, 200, 540}, {70, 600, 380, 540}};
static constexpr int32_t startCloudY[laneCount][slotCount] = {
    {190, 170, 220, 220}, {60, 220, 30, 180}, {50, 130, 90, 280}, {100, 20, 290, 290}};

void resetWorld(World& w, uint32_t seed) {
  seedRandom(w, seed);

  // The player starts on the lane 0 cloud at (200, 170): with laneBox[0], 170 <= 200 + 25 and 200
  // + 30 <= 170 + 95, so standing can begin at 1. Moving either one alone can break this.
  w.playerX = 200;
  w.playerY = 200;
  w.standing = 1;
  w.jumpReady = 1;
  w.charging = 0;
  w.power = 0;
  w.powerMarkerY = markerRestY;
  w.aimRow = 0;
  w.flightRow = 0;
  w.aimCos = 0.0f;
  w.aimSin = 0.0f;
  w.stunTicks = 0;
  w.hitFlag = 0;
  w.gameOver = 0;
  w.score = 0;
  w.stunFramePhase = 0;
  w.stunFrameTicks = 0;

  for (int lane = 0; lane < laneCount; ++lane) {
    for (int slot = 0; slot < slotCount; ++slot) {
      w.cloudX[lane][slot] = startCloudX[lane][slot];
      w.cloudY[lane][slot] = startCloudY[lane][slot];
    }
  }

  w.holeActive = 0;
  w.holeX = parkedX;
  w.holeY = 0;
  w.cowActive = 0;
  // runSpawnSchedule sets no x for the cow, ball or crow, so they enter from the parkedX given
  // here.
  w.cowX = parkedX;
  w.cowY = 0;
  w.cowRidden = 0;
  w.ballActive = 0;
  w.ballX = parkedX;
  w.ballY = 0;
  w.crowActive = 0;
  w.crowX = parkedX;
  w.crowY = 0;
  w.crowFrameTicks = 0;
  w.crowFramePhase = 0;
  w.kettleActive = 0;
  w.kettleX = parkedX;
  w.kettleY = kettleParkedY;
  w.kettleFallPhase = 0;

  w.groundScroll = 0;
  w.groundTicks = 0;
  w.tickCount = 0;
}
