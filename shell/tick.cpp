// One tick of the game in the window, and the game-over fall.
#include "shell/tick.h"

#include "audio/effects.h"
#include "display/compose.h"
#include "display/draw.h"
#include "platform/clock.h"
#include "shell/main_loop.h"
#include "shell/pause.h"

World gameWorld;

void startNewGame(uint32_t seed) {
  resetWorld(gameWorld, seed);
  setGameRunning(true);
  // Kept on purpose: docs/behaviour.md, "Two first ticks" (the pacing at 0
  // again, as the first game's always was).
  restartPacing();
}

static void playTickEffects(uint8_t effects) {
  if (effects & effectBall) playEffect("b.wav");
  if (effects & effectKettle) playEffect("y.wav");
  if (effects & effectJump) playEffect("j.wav");
}

void runGameOverFall(void) {
  for (int32_t frame = 0; frame < fallFrameCount; ++frame) {
    clockSleep(10);
    stepFallFrame(gameWorld, frame);
    composeFrame(gameWorld);
    presentFrame();
  }
}

void runTick(void) {
  const TickInput input = readTickInput();
  const TickResult result = stepTick(gameWorld, input);
  takeTickPress(result.controlTick);
  playTickEffects(result.effects);
  if (result.gameOver) {
    setGameRunning(false);
    runGameOverFall();
    finishGame();
    return;
  }
  composeFrame(gameWorld);
  presentFrame();
}
