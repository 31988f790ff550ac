// Nubilo mini. Without options "NB.dat" and the sound effects live in the
// current directory; --user-folder moves them to the per-user folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/end_signals.h"
#include "shell/options.h"
#include "shell/replay_playback.h"
#include "shell/start_up.h"
#include "shell/user_folder.h"

int main(int argc, char** argv) {
  // Before any file is opened: a load that hangs can still be ended.
  installEndSignals();
  switch (parseOptions(argc, argv, stdout, stderr)) {
    case OPTIONS_DONE: return 0;
    case OPTIONS_BAD_USAGE: return 2;
    case OPTIONS_RUN: break;
  }
  if (!chooseRanking(std::getenv("NUBILO_RANKING"), stderr)) return 2;
  // A recording named on the command line is found from where the game was
  // started; "best" is the working folder's own.
  const bool bestReplay = replayOption && std::strcmp(replayOption, "best") == 0;
  if (replayOption && !bestReplay && !loadPlayback(replayOption, stderr)) return 2;
  if (useUserFolder && !enterUserFolderFromEnvironment(stderr)) return 1;
  if (bestReplay && !loadPlayback(replayOption, stderr)) return 2;
  return runGame();
}
