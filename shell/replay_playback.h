// Showing a recorded game in the window (--replay FILE): it starts right after
// start-up at its real pace, with music and effects, its input taken from the
// file; a click or a key other than Escape ends it early, then the title
// screen shows the score reached. Nothing of it is saved or recorded.
#pragma once
#include <cstdio>

#include "world/world.h"

// Reads the recording named on the command line ("best" for
// replays/best.replay); false after one line on err.
bool loadPlayback(const char* option, FILE* err);
// True once a recording is loaded and until its playback has ended.
bool playbackActive(void);
// True from loading a recording until its playback starts.
bool playbackLoaded(void);
// Starts the game of the loaded recording (in place of the first title screen).
// False when no recording was loaded.
bool startPlayback(void);
// The recorded input of the tick being run.
TickInput nextPlaybackInput(void);
// A click or key: the playback ends before its next tick.
void requestPlaybackStop(void);
// Ends the playback; the game played from now on is the player's.
void endPlayback(void);
// True while playing when the playback has been stopped (a request, a press)
// or its ticks have run out: the next tick ends it instead.
bool playbackOver(void);
