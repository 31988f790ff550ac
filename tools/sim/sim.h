// Pieces of the headless simulator shared between its files.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "world/world.h"

// First letters of the effects played during the current tick.
extern std::string tickEffects;

// The header line and one line of world state after a tick.
void writeHeader(FILE* out);
void writeRow(FILE* out);

// Command line; answers false on anything malformed.
struct SimOptions {
  uint32_t seed = 0;
  int32_t startScore = 0;
  bool snapshot = false;
  int64_t snapshotTick = 0;
  const char* snapshotFile = nullptr;
  const char* replayFile = nullptr;  // seed, score and input lines from a recording
  int64_t games = 0;                  // with --games: blocks of input, one game each
  uint32_t seedBase = 0;
};
bool parseOptions(int argc, char** argv, SimOptions* options, std::string* error);
// The input the next tick gets.
extern TickInput simInput;

// The frame for --snapshot. The lean simulator has no display: it hands the
// whole run (same arguments, same standard input) to nubilo-sim-snapshot
// beside it, and comes back from openSnapshotDisplay only when that fails.
bool openSnapshotDisplay(char** argv, std::string* error);
bool saveSnapshot(const char* file);
void releaseSnapshotDisplay(void);
