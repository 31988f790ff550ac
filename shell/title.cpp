#include "shell/title.h"

#include <ctime>

#include "shell/best_score.h"
#include "shell/pause.h"
#include "shell/replay_record.h"
#include "shell/start_trace.h"
#include "shell/start_up.h"
#include "shell/tick.h"

static void startGameFromTitle(void) {
  // Seeded from the calendar time.
  startNewGame(static_cast<uint32_t>(std::time(nullptr)));
  // Comes after startNewGame, which resets the world with its seed.
  beginRecording();
}

// Each time a title pass has presented: the first time, start-up ends.
static void titleFrameShown(void) {
  traceFirstTitleFrame();
  finishStartUp();
}

TitleLinks shellTitleLinks(void) {
  return TitleLinks{gameWorld.score, bestScore, runBest, titleFrameShown, startGameFromTitle};
}

int showTitleScreen(void) {
  setGameRunning(false);
  return titleScreen(shellTitleLinks());
}
