// What nbreplay.cgi's check of a recording costs: reading it with the game's
// reader and replaying it by the rules. Games are played by a small searching
// player (each jump tried ahead on a copy of the world), so they last well
// past the hazards' arrival.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/searching_player.h"
#include "server/replay_check.h"
#include "world/replay_format.h"
#include "world/world.h"

namespace {

// Games of the searching player, seed after seed, to at least `ticks` in all.
const std::vector<std::string>& gamesOf(int64_t ticks) {
  static std::vector<std::string> texts;
  static int64_t made = 0;
  for (uint32_t seed = static_cast<uint32_t>(texts.size()) + 1; made < ticks; ++seed) {
    Replay game = playedGame(seed);
    made += static_cast<int64_t>(game.ticks.size());
    texts.push_back(formatReplay(game));
  }
  return texts;
}

std::string fileText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void checkAll(benchmark::State& state, const std::vector<std::string>& texts) {
  int64_t ticks = 0;
  for (const std::string& t : texts) {
    ReplayVerdict v = checkRecording(t);
    if (!v.good) state.SkipWithError(("not a whole game: " + v.reason).c_str());
    ticks += v.ticks;
  }
  for (auto _ : state) {
    for (const std::string& t : texts) benchmark::DoNotOptimize(checkRecording(t));
  }
  state.counters["ticks"] = static_cast<double>(ticks);
  state.counters["recordings"] = static_cast<double>(texts.size());
  state.counters["ticks/s"] =
      benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

// The test's recording of 841 ticks, the size of an ordinary game.
static void BM_CheckShortGame(benchmark::State& state) {
  checkAll(state, {fileText(NUBILO_SOURCE_DIR "/tests/server/ended_game.replay")});
}
BENCHMARK(BM_CheckShortGame)->Unit(benchmark::kMicrosecond);

// 200,000 ticks of whole games, every recording read and replayed.
static void BM_Check200000Ticks(benchmark::State& state) { checkAll(state, gamesOf(200000)); }
BENCHMARK(BM_Check200000Ticks)->Unit(benchmark::kMillisecond);

// A recording over the limit is refused after reading, without playing it.
static void BM_RefuseOverTheLimit(benchmark::State& state) {
  std::string text = "# seed 1 score 0\n";
  for (int64_t i = 0; i <= replayTicksMax; ++i) text += "310 3 1\n";
  for (auto _ : state) benchmark::DoNotOptimize(checkRecording(text));
}
BENCHMARK(BM_RefuseOverTheLimit)->Unit(benchmark::kMillisecond);
