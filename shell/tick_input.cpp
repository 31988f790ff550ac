// The game's input for each tick: the player's mouse, read once per tick and
// recorded, or the recording being played back.
#include "platform/input.h"
#include "shell/replay_playback.h"
#include "shell/replay_record.h"
#include "shell/tick.h"
#include "view/game_window.h"
#include "view/view.h"

TickInput readTickInput(void) {
  if (playbackActive()) return nextPlaybackInput();
  const PlatformPoint cursor = inputCursorScreen();
  // Held now or pressed since the last control tick; the press stays noted
  // until the tick has shown whether it was one.
  const bool button = inputButtonPeek();
  // Classic window pixels, whatever the window's size.
  const PlatformPoint at = windowPixelsAt(cursor, clientOrigin);
  const TickInput input = {at.x, at.y, button};
  recordTickInput(input);
  return input;
}

void takeTickPress(bool controlTick) {
  // Only the control step consumes a press; other ticks leave it waiting. A
  // recording shown keeps the latch for the click that stops it.
  if (controlTick && !playbackActive()) inputForgetPress();
}
