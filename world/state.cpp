// The world's fields. Before the first game everything is 0 except standing
// and jumpReady.
#include "world/world.h"

// Defines namespace-scope variables with fixed starting values, and the box test used to compare
// two positions. The test reads none of these variables: its result depends on its arguments
// alone. The rules that take a World work on that World's members, so changing a starting value
// here does not change World{}.
int32_t playerX = 0, playerY = 0;
Rect playerFrame = {0, 0, 0, 0};
int32_t standing = 1;
int32_t jumpReady = 1;
int32_t charging = 0;
int32_t power = 0;
int32_t powerMarkerY = 0;
int32_t aimRow = 0;
int32_t flightRow = 0;
int32_t flightDirX = 0;
float aimCos = 0.0f, aimSin = 0.0f;
int32_t stunTicks = 0;
int32_t hitFlag = 0;
int32_t gameOver = 0;
int32_t score = 0;

int32_t cloudX[laneCount][slotCount] = {};
int32_t cloudY[laneCount][slotCount] = {};

int32_t holeActive = 0, holeX = 0, holeY = 0;
int32_t cowActive = 0, cowX = 0, cowY = 0, cowRidden = 0;
int32_t ballActive = 0, ballX = 0, ballY = 0, ballVY = 0;
int32_t crowActive = 0, crowX = 0, crowY = 0, crowVY = 0, crowFrameTicks = 0, crowFramePhase = 0,
        crowCarry = 0;
int32_t kettleActive = 0, kettleX = 0, kettleY = 0, kettleVY = 0, kettleFallPhase = 0;

int32_t groundScroll = 0;

int32_t clockSlot = 0, slotBase = 0, tickCount = 0, tickCountAtBase = 0, ticksInSlot = 0;
int32_t groundTicks = 0, stunFrameTicks = 0, stunFramePhase = 0, fallCycle = 0, fallFrame = 0;

bool boxTouches(const BoxTest& box, int32_t p, int32_t q, int32_t x, int32_t y) {
  // Widened so positions far off the screen cannot overflow the sums.
  const int64_t P = p, Q = q, X = x, Y = y;
  // Both ends count as touching. With ballBox and the player at (200, 200), x passes from 170 to
  // 220 and y from 205 to 225; a ball at x 221 misses because 221 > 200 + 20.
  return X <= P + box.a && P + box.b <= X + box.c && Y <= Q + box.d && Q + box.e <= Y + box.f;
}
