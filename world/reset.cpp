// New-game reset, run when the player clicks START.
#include <ctime>

#include "world/world.h"

static constexpr int32_t startCloudX[laneCount][slotCount] = {
    {400, 200, 20, 600}, {100, 540, 200, 440}, {20, 430, 200, 540}, {70, 600, 380, 540}};
static constexpr int32_t startCloudY[laneCount][slotCount] = {
    {190, 170, 220, 220}, {60, 220, 30, 180}, {50, 130, 90, 280}, {100, 20, 290, 290}};

void resetWorld(void) {
  seedRandom(static_cast<uint32_t>(std::time(nullptr)));

  playerX = 200;
  playerY = 200;
  standing = 1;
  jumpReady = 1;
  charging = 0;
  power = 0;
  powerMarkerY = markerRestY;
  aimRow = 0;
  flightRow = 0;
  aimCos = 0.0f;
  aimSin = 0.0f;
  stunTicks = 0;
  hitFlag = 0;
  gameOver = 0;
  score = 0;
  stunFramePhase = 0;
  stunFrameTicks = 0;

  for (int lane = 0; lane < laneCount; ++lane) {
    for (int slot = 0; slot < slotCount; ++slot) {
      cloudX[lane][slot] = startCloudX[lane][slot];
      cloudY[lane][slot] = startCloudY[lane][slot];
    }
  }

  holeActive = 0;
  holeX = parkedX;
  holeY = 0;
  cowActive = 0;
  cowX = parkedX;
  cowY = 0;
  cowRidden = 0;
  ballActive = 0;
  ballX = parkedX;
  ballY = 0;
  crowActive = 0;
  crowX = parkedX;
  crowY = 0;
  crowFrameTicks = 0;
  crowFramePhase = 0;
  kettleActive = 0;
  kettleX = parkedX;
  kettleY = kettleParkedY;
  kettleFallPhase = 0;

  groundScroll = 0;
  groundTicks = 0;
  clockSlot = 0;
  slotBase = 0;
  tickCount = 0;
  tickCountAtBase = 0;
  ticksInSlot = 0;
}
