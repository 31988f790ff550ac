// One tick's work after the message pump, the hazard spawn schedule, the
// stunned tick and the game-over fall.
#include "shell/tick.h"

#include "platform/clock.h"
#include "world/world.h"

static bool chance(int32_t above) { return nextRandom() % 100 > above; }

void runSpawnSchedule(void) {
  // Draws are made only for eligible hazards, so their number depends on the state.
  if (score > 2000 && !ballActive && chance(97)) {
    ballActive = 1;
    ballVY = -20;
    ballY = 140 + nextRandom() % 340;
  }
  if (score > 1000 && !crowActive && chance(97)) {
    crowActive = 1;
    crowY = nextRandom() % 460;
    crowVY = nextRandom() % 10 - 5;
  }
  if (score > 3000 && !kettleActive && chance(97)) {
    kettleActive = 1;
    kettleY = -40;
    kettleVY = 0;
    kettleX = 140 + nextRandom() % 340;
  }
  if (score > 4000 && !cowActive && chance(97)) {
    cowActive = 1;
    cowY = nextRandom() % 440;
  }
  if (score > 500 && !holeActive && cloudX[0][0] > 600 && cloudY[0][0] < 250 && chance(25)) {
    holeActive = 1;
    holeX = cloudX[0][0] + 70;
    holeY = cloudY[0][0] + 40;
  }
}

void runStunnedTick(void) {
  standing = 0;
  resolvePlatforms();
  stunTicks -= 1;
  // Counted across all stuns of a game, so a new stun does not restart it.
  stunFrameTicks += 1;
  if (stunFrameTicks > 2) {
    stunFrameTicks = 0;
    stunFramePhase = 1 - stunFramePhase;
    playerFrame = stunFramePhase == 1 ? knockBackFrame1 : knockBackFrame2;
  }
}

void runGameOverFall(void) {
  for (fallCycle = 0; fallCycle < 30; ++fallCycle) {
    for (fallFrame = 0; fallFrame < 2; ++fallFrame) {
      clockSleep(10);
      playerFrame = fallFrame == 0 ? fallingFrame1 : fallingFrame2;
      playerY += 10;
      stepWorld();
    }
  }
  // Leave the counters inside their ranges.
  fallCycle = 29;
  fallFrame = 1;
}

void runTick(void) {
  tickCount += 1;
  runSpawnSchedule();
  checkHazardHits();
  // Read once per tick, after the hazard pass, where the control step used to
  // read it; only a control tick takes the press latch.
  const bool control = stunTicks <= 0 && !gameOver;
  const TickInput input = readTickInput(control);
  if (stunTicks > 0) {
    runStunnedTick();
  } else if (control) {
    controlPlayer(input);
  }
  if (gameOver) {
    runGameOverFall();
    finishGame();
    return;
  }
  groundTicks += 1;
  if (groundTicks > 30) {
    groundTicks = 0;
    groundScroll += 1;
    if (groundScroll > 512) groundScroll = 0;
  }
  stepWorld();
}
