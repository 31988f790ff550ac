// Two games held at once in this process, stepped turn about with different
// input, print the same rows as two separate runs of nubilo-sim.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/sim/sim_runner.h"
#include "tools/sim/sim.h"
#include "world/world.h"

namespace {

struct Game {
  uint32_t seed;
  int32_t startScore;
  std::vector<TickInput> inputs;
  World world;
  std::string rows;
  bool over = false;
};

std::vector<TickInput> randomInputs(uint32_t seed, bool jumpy) {
  std::mt19937 rng(seed);
  std::vector<TickInput> inputs;
  bool held = false;
  for (int t = 0; t < 3000; ++t) {
    if (rng() % (jumpy ? 4 : 11) == 0) held = !held;
    inputs.push_back(TickInput{static_cast<int32_t>(rng() % 400) - 40, static_cast<int32_t>(rng() % 320) - 40, held});
  }
  return inputs;
}

std::string inputText(const std::vector<TickInput>& inputs) {
  std::string text;
  for (const TickInput& in : inputs)
    text += std::to_string(in.relX) + " " + std::to_string(in.relY) + (in.button ? " 1\n" : " 0\n");
  return text;
}

// One tick of a game, its fall and its row, as the simulator does it.
void stepGame(Game* g, size_t t, FILE* out) {
  const TickResult result = stepTick(g->world, g->inputs[t]);
  if (result.gameOver) {
    for (int32_t frame = 0; frame < fallFrameCount; ++frame) stepFallFrame(g->world, frame);
  }
  writeRow(out, g->world, result.effects);
  g->over = g->world.gameOver != 0;
}

}  // namespace

TEST(TwoWorlds, SteppedTogetherTheyPrintWhatSeparateRunsPrint) {
  Game games[2] = {{77, 2100, randomInputs(5, true), {}, {}}, {78, 3500, randomInputs(6, false), {}, {}}};
  FILE* outs[2];
  for (int i = 0; i < 2; ++i) {
    Game& g = games[i];
    resetWorld(g.world, g.seed);
    g.world.score = g.startScore;
    outs[i] = std::tmpfile();
    ASSERT_NE(outs[i], nullptr);
    writeHeader(outs[i]);
  }
  // Turn about, the second one tick ahead now and then, until both have ended.
  std::mt19937 order(9);
  size_t next[2] = {0, 0};
  while (!(games[0].over || next[0] == games[0].inputs.size()) ||
         !(games[1].over || next[1] == games[1].inputs.size())) {
    const int i = order() % 3 == 0 ? 1 : static_cast<int>(order() % 2);
    Game& g = games[i];
    if (g.over || next[i] == g.inputs.size()) continue;
    stepGame(&g, next[i]++, outs[i]);
  }
  for (int i = 0; i < 2; ++i) {
    Game& g = games[i];
    std::rewind(outs[i]);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, outs[i])) > 0) g.rows.append(buffer, n);
    std::fclose(outs[i]);
    ASSERT_GT(next[i], 10u) << "game " << i << " lasted long enough to matter";
    const SimRun alone = runSim({"--seed", std::to_string(g.seed), "--score", std::to_string(g.startScore)},
                                inputText(g.inputs));
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_TRUE(alone.out == g.rows) << "game " << i << " differs from its own run";
  }
}
