// The game's input for each tick: the player's mouse, read once per tick and
// recorded, or the recording being played back.
#include "platform/input.h"
#include "shell/app.h"
#include "shell/replay_playback.h"
#include "shell/replay_record.h"
#include "shell/tick.h"
#include "shell/view.h"

TickInput readTickInput(bool controlTick) {
  if (playbackActive()) return nextPlaybackInput();
  const PlatformPoint cursor = inputCursorScreen();
  // Only the control step consumes a press; other ticks leave it waiting.
  const bool button = controlTick ? inputButtonHeld() : inputButtonPeek();
  // Classic window pixels, whatever the window's size.
  const PlatformPoint at = windowPixelsAt(cursor, clientOrigin);
  const TickInput input = {at.x, at.y, button};
  recordTickInput(input);
  return input;
}
