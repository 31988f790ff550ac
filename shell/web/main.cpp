// Nubilo mini in a page. page.js has made the working folder /play before
// this runs: the effects from the page's data, and "NB.dat" and replays/
// leading into /save, the browser's own storage for this origin. It passes
// the options: "--scale 2" (a scaled view: the canvas, as many pixels as its
// box shows, gets the frame averaged into it as a window of that client size
// does) and "--replay FILE" for a run to watch.
#include <emscripten.h>

#include <cstdio>

#include "platform/web/page.h"
#include "ranking/ranking.h"
#include "shell/options.h"
#include "shell/replay_playback.h"
#include "shell/start_up.h"
#include "shell/tick.h"

// Ticks of the game on the screen, for the page's tests and benchmarks: a
// frame presented during tick N is the frame after tick N.
extern "C" EMSCRIPTEN_KEEPALIVE int pageTicks(void) { return gameWorld.tickCount; }

int main(int argc, char** argv) {
  switch (parseOptions(argc, argv, stdout, stderr)) {
    case OPTIONS_DONE: return 0;
    case OPTIONS_BAD_USAGE: return 2;
    case OPTIONS_RUN: break;
  }
  // The ranking is the page's own origin.
  rankingPageUrl = pageRankingPageUrl();
  pagePrepare();
  if (replayOption && !loadPlayback(replayOption, stderr)) {
    pageGameEnded(2);
    return 2;
  }
  int code = runGame();
  pageGameEnded(code);
  return code;
}
