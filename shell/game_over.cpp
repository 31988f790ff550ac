// The end of a game after the fall: the scores, the file, the title screen.
#include "frontend/title_screen.h"
#include "shell/app.h"
#include "shell/best_score.h"
#include "shell/tick.h"
#include "world/world.h"

void finishGame(void) {
  if (score > runBest) runBest = score;
  // An equal score leaves the file alone.
  if (score > bestScore) {
    bestScore = score;
    saveBestScore();
  }
  titleScreen();
}
