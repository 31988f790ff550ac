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

// Command line and input lines; both answer false on anything malformed.
struct SimOptions {
  uint32_t seed = 0;
  int32_t startScore = 0;
  bool snapshot = false;
  int64_t snapshotTick = 0;
  const char* snapshotFile = nullptr;
};
bool parseOptions(int argc, char** argv, SimOptions* options, std::string* error);
bool parseInputLine(const char* line, TickInput* input);
// The input the next tick gets.
extern TickInput simInput;
