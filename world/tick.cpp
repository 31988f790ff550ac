// One tick of the rules, the hazard spawn schedule, the stunned tick and the
// frames of the game-over fall.
#include "world/world.h"

static bool chance(World& w, int32_t above) { return nextRandom(w) % 100 > above; }

void runSpawnSchedule(World& w) {
  // Draws are made only for eligible hazards, so their number depends on the state.
  if (w.score > 2000 && !w.ballActive && chance(w, 97)) {
    w.ballActive = 1;
    w.ballVY = -20;
    w.ballY = 140 + nextRandom(w) % 340;
  }
  if (w.score > 1000 && !w.crowActive && chance(w, 97)) {
    w.crowActive = 1;
    w.crowY = nextRandom(w) % 460;
    w.crowVY = nextRandom(w) % 10 - 5;
  }
  if (w.score > 3000 && !w.kettleActive && chance(w, 97)) {
    w.kettleActive = 1;
    w.kettleY = -40;
    w.kettleVY = 0;
    w.kettleX = 140 + nextRandom(w) % 340;
  }
  if (w.score > 4000 && !w.cowActive && chance(w, 97)) {
    w.cowActive = 1;
    w.cowY = nextRandom(w) % 440;
  }
  if (w.score > 500 && !w.holeActive && w.cloudX[0][0] > 600 && w.cloudY[0][0] < 250 && chance(w, 25)) {
    w.holeActive = 1;
    w.holeX = w.cloudX[0][0] + 70;
    w.holeY = w.cloudY[0][0] + 40;
  }
}

void runStunnedTick(World& w) {
  w.standing = 0;
  resolvePlatforms(w);
  w.stunTicks -= 1;
  // Counted across all stuns of a game, so a new stun does not restart it.
  w.stunFrameTicks += 1;
  if (w.stunFrameTicks > 2) {
    w.stunFrameTicks = 0;
    w.stunFramePhase = 1 - w.stunFramePhase;
    w.playerFrame = w.stunFramePhase == 1 ? knockBackFrame1 : knockBackFrame2;
  }
}

void stepFallFrame(World& w, int32_t frame) {
  w.fallCycle = frame / 2;
  w.fallFrame = frame % 2;
  w.playerFrame = w.fallFrame == 0 ? fallingFrame1 : fallingFrame2;
  w.playerY += 10;
  stepWorld(w);
}

TickResult stepTick(World& w, const TickInput& input) {
  TickResult result;
  w.tickCount += 1;
  runSpawnSchedule(w);
  result.effects = checkHazardHits(w);
  // Only the player's turn reads the input, so only it takes a press.
  if (w.stunTicks > 0) {
    runStunnedTick(w);
  } else if (!w.gameOver) {
    result.controlTick = true;
    result.effects |= controlPlayer(w, input);
  }
  if (w.gameOver) {
    result.gameOver = true;
    return result;
  }
  w.groundTicks += 1;
  if (w.groundTicks > 30) {
    w.groundTicks = 0;
    w.groundScroll += 1;
    if (w.groundScroll > 512) w.groundScroll = 0;
  }
  stepWorld(w);
  return result;
}
