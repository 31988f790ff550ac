// The main loop's tick: the game's, or the end of a playback.
#include "shell/main_loop.h"
#include "shell/replay_playback.h"
#include "shell/stop_at_ticks.h"
#include "shell/tick.h"
#include "shell/title.h"

void runGameTick(void) {
  if (playbackOver()) {
    endPlayback();
    showTitleScreen();
    return;
  }
  const bool shown = playbackActive();
  runTick();
  if (shown && playbackActive()) stopAfterTickIfAsked(gameWorld.tickCount);
}
