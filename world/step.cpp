// One world step: clouds and hazards move by themselves. Each moves only
// itself, so the frame composed afterwards shows what drawing each one right
// after its move showed.
#include "world/world.h"

// Advances the clouds and active hazards by one step, moving them left and parking those that
// leave. Only clouds draw random numbers, one per wrap, in lane then slot order, so changing that
// order changes how a seed replays.
static void stepLane(World& w, int lane) {
  for (int slot = 0; slot < slotCount; ++slot) {
    w.cloudX[lane][slot] -= laneSpeed[lane];
    if (w.cloudX[lane][slot] <= laneWrapX[lane]) {
      w.cloudX[lane][slot] = parkedX;
      w.cloudY[lane][slot] = nextRandom(w) % laneRespawnRange[lane];
    }
  }
}

static void stepHole(World& w) {
  if (!w.holeActive) return;
  // Matches laneSpeed[0], so this pass keeps the hole in place on its lane 0 cloud until that
  // cloud wraps.
  w.holeX -= 2;
  if (w.holeX < -190) {
    w.holeActive = 0;
    w.holeX = parkedX;
  }
}

static void stepCow(World& w) {
  if (!w.cowActive) return;
  w.cowX -= 2;
  if (w.cowX < -80) {
    w.cowActive = 0;
    w.cowX = parkedX;
  }
}

static void stepBall(World& w) {
  if (!w.ballActive) return;
  w.ballX -= 10;
  if (w.ballX < -80) {
    w.ballX = parkedX;
    w.ballActive = 0;
    return;
  }
  // Speed changes before position: from -20 the first move is -19, the ball peaks 190 pixels up
  // and is back at its spawn height after 39 steps.
  w.ballVY += 1;
  w.ballY += w.ballVY;
}

static void stepCrow(World& w) {
  if (!w.crowActive) return;
  w.crowX -= 5;
  if (w.crowX < -80) {
    w.crowActive = 0;
    w.crowX = parkedX;
    w.crowCarry = 0;
    return;
  }
  w.crowY += w.crowVY;
  w.crowFrameTicks += 1;
  if (w.crowFrameTicks > 5) {
    w.crowFrameTicks = 0;
    w.crowFramePhase = 1 - w.crowFramePhase;
  }
}

static void stepKettle(World& w) {
  if (!w.kettleActive) return;
  w.kettleX -= 2;
  w.kettleFallPhase = 1 - w.kettleFallPhase;
  // Speed grows on every second step, so the fall gathers pace at half the ball's rate.
  if (w.kettleFallPhase == 0) w.kettleVY += 1;
  w.kettleY += w.kettleVY;
  // The kettle leaves by the bottom, and its x can stay as it is because the next spawn sets a new
  // one.
  if (w.kettleY > 520) {
    w.kettleActive = 0;
    w.kettleY = kettleParkedY;
    w.kettleVY = 0;
  }
}

void stepWorld(World& w) {
  stepLane(w, 0);
  stepHole(w);
  stepCow(w);
  stepLane(w, 1);
  stepLane(w, 2);
  stepLane(w, 3);
  stepBall(w);
  stepCrow(w);
  stepKettle(w);
}
