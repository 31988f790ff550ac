// The end of a game after the fall: the scores, the files, the title screen.
#include "shell/best_score.h"
#include "shell/replay_playback.h"
#include "shell/replay_record.h"
#include "shell/tick.h"
#include "shell/title.h"

void settleGameOver(void) {
  if (gameWorld.score > runBest) runBest = gameWorld.score;
  // An equal score leaves the file alone.
  bool raisedBest = gameWorld.score > bestScore;
  if (raisedBest) {
    bestScore = gameWorld.score;
    saveBestScore();
    // Another game may have stored a higher score meanwhile.
    raisedBest = bestScore == gameWorld.score;
  }
  // Last, so that a recording that cannot be written costs nothing else.
  saveRecording(raisedBest);
}

void finishGame(void) {
  // A recording shown again changes no score and no file.
  if (playbackActive()) endPlayback();
  else settleGameOver();
  showTitleScreen();
}
