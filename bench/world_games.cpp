// Speed of the rules alone: whole random games through the tick and the
// fall, the way nubilo-sim runs them, and single world steps.
#include <benchmark/benchmark.h>

#include <random>

#include "world/world.h"

// One seed drives both the world and the inputs, so the same seed and start score play the same
// game again.
static int64_t playOneGame(uint32_t seed, int32_t startScore) {
  std::mt19937 rng(seed);
  World w;
  resetWorld(w, seed);
  w.score = startScore;
  bool gameFinished = false;
  int64_t ticks = 0;
  bool holding = false;
  int phaseLeft = 0;
  while (!gameFinished && ticks < 5000) {
    // A draw of n lasts n + 1 ticks, so holds last 1 to 14 ticks and releases 1 to 30. Starting
    // from 0, the first tick already begins a hold.
    if (phaseLeft-- <= 0) {
      holding = !holding;
      phaseLeft = static_cast<int>(rng() % (holding ? 14 : 30));
    }
    // Braces evaluate left to right, so x always takes its random number before y and a seed's
    // game stays repeatable. The cursor lands -40 to 119 across and -80 to 79 down from the halved
    // player position.
    const TickInput input = {(w.playerX + 20) / 2 + static_cast<int32_t>(rng() % 160) - 40,
                             (w.playerY + 30) / 2 + static_cast<int32_t>(rng() % 160) - 80, holding};
    if (stepTick(w, input).gameOver) {
      for (int32_t frame = 0; frame < fallFrameCount; ++frame) stepFallFrame(w, frame);
      gameFinished = true;
    }
    ++ticks;
  }
  return ticks;
}

static void BM_RandomGame(benchmark::State& state) {
  uint32_t seed = 1;
  int64_t ticks = 0;
  for (auto _ : state) ticks += playOneGame(seed++, static_cast<int32_t>(state.range(0)));
  state.SetItemsProcessed(state.iterations());
  state.counters["ticks/game"] =
      benchmark::Counter(static_cast<double>(ticks) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RandomGame)->Arg(0)->Arg(4500);

static void BM_StepWorld(benchmark::State& state) {
  World w;
  resetWorld(w, 1);
  w.ballActive = w.crowActive = w.kettleActive = w.cowActive = w.holeActive = 1;
  for (auto _ : state) {
    stepWorld(w);
    // Whatever has left on the left is put back at 640, so long runs keep all five in play.
    if (w.ballX < -70) {
      w.ballX = 640;
      w.ballY = 300;
      w.ballVY = -20;
    }
    if (w.crowX < -70) w.crowX = 640;
    if (w.cowX < -70) w.cowX = 640;
    if (w.holeX < -180) w.holeX = 640;
    if (!w.kettleActive) w.kettleActive = 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepWorld);
