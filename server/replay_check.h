// Judging a recorded game by the rules: read with the game's own reader and
// replayed from its seed, it must be a whole game from score 0.
#pragma once
#include <cstdint>
#include <string>

// 100,000 ticks are 83 minutes of play.
constexpr int64_t replayTicksMax = 100000;

struct ReplayVerdict {
  bool good;           // a whole game: it ends on the recording's last tick
  int32_t finalScore;  // the score it ends with (when good)
  int64_t ticks;       // the recording's ticks
  std::string reason;  // one line, why it is no such game (when not good)
};

ReplayVerdict checkRecording(const std::string& text);

// The rules' part of it: world plays the recording from its seed and score
// until the game ends or the input does; *played gets the ticks run.
struct World;
struct Replay;
void playRecording(World& world, const Replay& replay, int64_t* played);
