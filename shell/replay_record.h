// Every game the player plays is recorded and written, when it ends, to
// "replays/" in the working folder: YYYYMMDD-HHMMSS-SCORE.replay (UTC), or
// YYYYMMDD-HHMMSS-SCORE.N.replay (N from 2) when that name is taken, the
// newest 20 and the 10 best-scoring kept (replay_keep.h), and best.replay
// for the game whose score "NB.dat" holds.
#pragma once
#include <sys/types.h>

#include <cstddef>

#include "world/world.h"

constexpr const char* replayFolder = "replays";
constexpr const char* bestReplayFile = "replays/best.replay";

// Starts a recording of the game just reset, from its seed and score.
void beginRecording(void);
// Adds one tick's input; nothing while no recording runs.
void recordTickInput(TickInput input);
// Writes the recording of the game that just ended and stops recording; a
// failure is one line on standard error and false.
bool saveRecording(bool raisedBest);
// Stops recording without writing anything.
void dropRecording(void);
// Removes the temporaries of recordings whose writer is gone (start-up).
void removeAbandonedRecordingTemporaries(void);

// The write call the files go through (tests make it fail).
extern ssize_t (*replayWrite)(int fd, const void* data, size_t size);
