// Pieces of the headless simulator shared between its files.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "world/world.h"

// The header line and one line of world state after a tick, with the first
// letters of the effects it asked for ("-" for none).
void writeHeader(FILE* out);
void writeRow(FILE* out, const World& world, uint8_t effects);

// Command line; answers false on anything malformed.
struct SimOptions {
  uint32_t seed = 0;
  int32_t startScore = 0;
  bool snapshot = false;
  int64_t snapshotTick = 0;
  const char* snapshotFile = nullptr;
  int32_t clientWidth = 0, clientHeight = 0;  // --client: the snapshot as a window of that size shows it
  const char* replayFile = nullptr;  // seed, score and input lines from a recording
  int64_t games = 0;                  // with --games: blocks of input, one game each
  uint32_t seedBase = 0;
};
bool parseOptions(int argc, char** argv, SimOptions* options, std::string* error);

// The frame for --snapshot. The lean simulator has no display: it hands the
// whole run (same arguments, same standard input) to nubilo-sim-snapshot
// beside it, and comes back from openSnapshotDisplay only when that fails.
bool openSnapshotDisplay(char** argv, std::string* error);
// Composes the frame of the world and writes it; with a client size, as a
// window of that client size shows it.
bool saveSnapshot(const char* file, const World& world, int32_t clientWidth, int32_t clientHeight);
void releaseSnapshotDisplay(void);
