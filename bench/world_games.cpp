// Speed of the world without a display: whole random games through the tick
// work, the way nubilo-sim runs them, and single world steps.
#include <benchmark/benchmark.h>

#include <random>

#include "audio/effects.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "shell/tick.h"
#include "world/world.h"

static bool gameFinished = false;

// Games here end without a title screen, and make no sound.
void finishGame(void) { gameFinished = true; }
void playEffect(const char*) {}

static int64_t playOneGame(uint32_t seed, int32_t startScore) {
  std::mt19937 rng(seed);
  resetWorld();
  seedRandom(seed);
  score = startScore;
  gameFinished = false;
  int64_t ticks = 0;
  bool holding = false;
  int phaseLeft = 0;
  while (!gameFinished && ticks < 5000) {
    if (phaseLeft-- <= 0) {
      holding = !holding;
      phaseLeft = static_cast<int>(rng() % (holding ? 14 : 30));
    }
    inputScriptSetCursor((playerX + 20) / 2 + static_cast<int32_t>(rng() % 160) - 40,
                         (playerY + 30) / 2 + static_cast<int32_t>(rng() % 160) - 80);
    inputScriptSetButton(holding);
    runTick();
    ++ticks;
  }
  return ticks;
}

static void BM_RandomGame(benchmark::State& state) {
  clockScriptBegin(0);
  inputScriptBegin();
  uint32_t seed = 1;
  int64_t ticks = 0;
  for (auto _ : state) ticks += playOneGame(seed++, static_cast<int32_t>(state.range(0)));
  state.SetItemsProcessed(state.iterations());
  state.counters["ticks/game"] =
      benchmark::Counter(static_cast<double>(ticks) / static_cast<double>(state.iterations()));
  inputScriptEnd();
  clockScriptEnd();
}
BENCHMARK(BM_RandomGame)->Arg(0)->Arg(4500);

static void BM_StepWorld(benchmark::State& state) {
  resetWorld();
  seedRandom(1);
  ballActive = crowActive = kettleActive = cowActive = holeActive = 1;
  for (auto _ : state) {
    stepWorld();
    if (ballX < -70) {
      ballX = 640;
      ballY = 300;
      ballVY = -20;
    }
    if (crowX < -70) crowX = 640;
    if (cowX < -70) cowX = 640;
    if (holeX < -180) holeX = 640;
    if (!kettleActive) kettleActive = 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepWorld);
