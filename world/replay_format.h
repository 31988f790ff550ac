// Recorded games: a first line "# seed N score S" (the seed the reset used and
// the score right after it), then one line "relX relY button" per tick, the
// input that tick was given. The simulator reads the same lines.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "world/world.h"

struct Replay {
  uint32_t seed = 0;
  int32_t score = 0;
  std::vector<TickInput> ticks;
};

// A whole decimal integer, optionally signed, reduced modulo 2^32.
bool parseSeed(const char* text, uint32_t* seed);
// A whole decimal integer from low to high, with nothing around it.
bool parseInt64(const char* text, int64_t low, int64_t high, int64_t* out);
// "relX relY button": two int32 and 0 or 1, separated by blanks.
bool parseInputLine(const char* line, TickInput* input);
// "# seed N score S".
bool parseReplayHeader(const char* line, uint32_t* seed, int32_t* score);

// Messages for a malformed line, as the simulator and the game print them.
std::string malformedInputMessage(long lineNumber);
std::string malformedHeaderMessage(void);

// A recording the game or the simulator reads by name is a regular file of
// at most 16 MB (some 20 hours of play; see openOutsideStream), with lines of
// at most 255 bytes: a device, a FIFO or a runaway file is refused before it
// can hang the program or fill its memory.
constexpr size_t replayFileMax = 16u << 20;
constexpr size_t replayLineMax = 255;

// Reads the header line of an open file; false with *error set otherwise.
bool readReplayHeader(FILE* in, uint32_t* seed, int32_t* score, std::string* error);
// Reads a whole recording from in, which it closes; path names it in *error.
bool readReplay(FILE* in, const char* path, Replay* replay, std::string* error);
// Reads a whole recording; false with a one-line *error otherwise.
bool loadReplay(const char* path, Replay* replay, std::string* error);
// The same from a recording's text (one fetched from a ranking server).
bool parseReplay(const std::string& text, Replay* replay, std::string* error);
// The file's text.
std::string formatReplay(const Replay& replay);
