/*
 * Hands the title screen the current scores and two callbacks, one of which seeds and starts a new
 * game.
 */
#include "shell/title.h"

#include <ctime>

#include "shell/best_score.h"
#include "shell/pause.h"
#include "shell/replay_record.h"
#include "shell/start_trace.h"
#include "shell/tick.h"

static void startGameFromTitle(void) {
  // Seeded from the calendar time.
  startNewGame(static_cast<uint32_t>(std::time(nullptr)));
  // Comes after startNewGame, which resets the world with its seed.
  beginRecording();
}

TitleLinks shellTitleLinks(void) {
  return TitleLinks{gameWorld.score, bestScore, runBest, traceFirstTitleFrame, startGameFromTitle};
}

int showTitleScreen(void) {
  setGameRunning(false);
  return titleScreen(shellTitleLinks());
}
