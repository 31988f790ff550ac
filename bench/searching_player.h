// A small searching player for benchmarks: each jump is tried ahead on a copy
// of the world, so its games last well past the hazards' arrival.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "world/replay_format.h"
#include "world/world.h"

// Tries a jump on a copy: held `hold` ticks at the cursor, then released until
// he stands again; answers how long he could then stand still (0: dead).
inline int tryJump(const World& start, int32_t cx, int32_t cy, int hold, std::vector<TickInput>* inputs) {
  World w = start;
  inputs->clear();
  for (int i = 0; i < hold + 120; ++i) {
    TickInput in{cx, cy, i < hold};
    inputs->push_back(in);
    stepTick(w, in);
    if (w.gameOver) return 0;
    if (i >= hold && w.jumpReady == 1 && !w.charging && w.stunTicks <= 0) break;
  }
  if (w.jumpReady != 1 || w.charging) return 0;
  int still = 0;
  while (still < 40) {
    stepTick(w, TickInput{cx, cy, false});
    if (w.gameOver) break;
    ++still;
  }
  return still;
}

// One game of the searching player from seed, to its end or to `maxTicks`;
// with `jitter`, each aim tried is moved by up to that many pixels, drawn
// from `rng`, so that another try plays another game.
inline Replay playedGame(uint32_t seed, int64_t maxTicks = INT64_MAX, int jitter = 0, std::mt19937* rng = nullptr) {
  World w;
  resetWorld(w, seed);
  Replay game;
  game.seed = seed;
  std::vector<TickInput> best, tried;
  std::uniform_int_distribution<int> moved(-jitter, jitter);
  auto jittered = [&](int32_t v) { return jitter > 0 && rng ? v + moved(*rng) : v; };
  while (!w.gameOver && static_cast<int64_t>(game.ticks.size()) < maxTicks) {
    int bestValue = -1;
    const int32_t px = (w.playerX + 20) / 2, py = (w.playerY + 30) / 2;
    for (int dx : {5, 30, 60, 100})
      for (int dy : {-80, -40, -10, 20})
        for (int hold : {3, 6, 9, 13}) {
          int value = tryJump(w, jittered(px + dx), jittered(py + dy), hold, &tried);
          if (value > bestValue) bestValue = value, best = tried;
        }
    if (bestValue <= 0) best.assign(1, TickInput{px, py, false});
    for (const TickInput& in : best) {
      if (static_cast<int64_t>(game.ticks.size()) >= maxTicks) break;
      game.ticks.push_back(in);
      stepTick(w, in);
      if (w.gameOver) break;
    }
  }
  return game;
}

// The input of a game from seed that lasts `ticks` ticks with no game over
// before its end, found in up to `tries` games; empty when none did.
inline std::vector<TickInput> survivingGame(uint32_t seed, int64_t ticks, int tries) {
  std::mt19937 rng(seed);
  for (int i = 0; i < tries; ++i) {
    Replay game = playedGame(seed, ticks, i == 0 ? 0 : 12, &rng);
    World w;
    resetWorld(w, seed);
    for (const TickInput& in : game.ticks) stepTick(w, in);
    if (static_cast<int64_t>(game.ticks.size()) == ticks && !w.gameOver) return game.ticks;
  }
  return {};
}
