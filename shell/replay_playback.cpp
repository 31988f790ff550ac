// Playing a recording back in the window.
#include "shell/replay_playback.h"

#include <cstring>
#include <string>

#include "audio/music.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/outside_file.h"
#include "ranking/fetch.h"
#include "shell/replay_record.h"
#include "shell/stop_at_ticks.h"
#include "shell/tick.h"
#include "world/replay_format.h"

// Holds one recording and hands out its inputs tick by tick. startPlayback refuses to run until
// loadPlayback has succeeded; from then on nextPlaybackInput advances nextTick, and runGameTick
// asks playbackOver before it runs a tick. A requested stop only sets a flag, so it takes effect
// between ticks.
static Replay loaded;
static bool haveRecording = false;
static bool playing = false;
static bool stopRequested = false;
static size_t nextTick = 0;
bool loadPlayback(const char* option, FILE* err) {
  const char* path = std::strcmp(option, "best") == 0 ? bestReplayFile : option;
  std::string error;
  bool read = false;
  if (isFetchAddress(path)) {
    // A verified run on a ranking server.
    std::string text;
    read = fetchUrl(path, fetchedRecordingMax, &text, &error) && parseReplay(text, &loaded, &error);
    if (!read) error = std::string(path) + ": " + error;
  } else {
    FILE* in = openOutsideStream(path, replayFileMax, &error);
    read = in && readReplay(in, path, &loaded, &error);
  }
  if (!read) {
    std::fprintf(err, "nubilo-mini: %s\n", error.c_str());
    return false;
  }
  haveRecording = true;
  return true;
}

bool playbackActive(void) { return playing; }

bool playbackLoaded(void) { return haveRecording; }

bool startPlayback(void) {
  if (!haveRecording) return false;
  // As START does, then the recorded game's own seed and score.
  startNewGame(loaded.seed);
  gameWorld.score = loaded.score;
  dropRecording();
  playing = true;
  stopRequested = false;
  nextTick = 0;
  readStopTicks();
  // A press made during start-up is no request to stop.
  forgetEarlierPresses();
  startGameMusic();
  return true;
}

TickInput nextPlaybackInput(void) {
  // Past the end the input is all zero and nextTick stays put, so the index never leaves the
  // vector.
  if (nextTick >= loaded.ticks.size()) return TickInput{0, 0, false};
  return loaded.ticks[nextTick++];
}

void requestPlaybackStop(void) {
  if (playing) stopRequested = true;
}

void endPlayback(void) {
  playing = false;
  // A recording plays once: startPlayback returns false after this until another load succeeds.
  haveRecording = false;
  loaded.ticks.clear();
}

// With 3 recorded ticks, nextTick is 3 once the third input is taken, and the next check reports
// the end.
bool playbackOver(void) { return playing && (stopRequested || inputPressLatched() || nextTick >= loaded.ticks.size()); }
