/*
 * Judges a recording by parsing it, playing its ticks in a fresh world and looking at how that
 * world ends. checkRecording makes the cheap checks first and playRecording runs the rules, so the
 * final score comes from the replay and not from the text.
 */
#include "server/replay_check.h"

#include "world/replay_format.h"
#include "world/world.h"

ReplayVerdict checkRecording(const std::string& text) {
  ReplayVerdict verdict{false, 0, 0, ""};
  Replay replay;
  std::string error;
  if (!parseReplay(text, &replay, &error)) {
    verdict.reason = "the recording does not parse: " + error;
    return verdict;
  }
  verdict.ticks = static_cast<int64_t>(replay.ticks.size());
  // Checked before playing, so the limit also bounds the work one recording can cause.
  if (verdict.ticks > replayTicksMax) {
    verdict.reason = "the recording is longer than " + std::to_string(replayTicksMax) + " ticks";
    return verdict;
  }
  if (replay.score != 0) {
    verdict.reason = "the recording does not start from score 0";
    return verdict;
  }
  int64_t played = 0;
  World world;
  playRecording(world, replay, &played);
  if (!world.gameOver) {
    verdict.reason = "the recorded game does not end";
  } else if (played < verdict.ticks) {
    verdict.reason = "the recording goes on after the game's end";
  } else {
    verdict.good = true;
    verdict.finalScore = world.score;
  }
  return verdict;
}

void playRecording(World& world, const Replay& replay, int64_t* played) {
  // A world of its own, as the simulator plays a recording; the fall after
  // the end changes no score.
  resetWorld(world, replay.seed);
  world.score = replay.score;
  *played = 0;
  for (const TickInput& input : replay.ticks) {
    stepTick(world, input);
    // Counted before the break, so the ending tick is included: a game over on tick 900 of 1000
    // gives 900, and checkRecording reports the extra input.
    ++*played;
    if (world.gameOver) break;
  }
}
