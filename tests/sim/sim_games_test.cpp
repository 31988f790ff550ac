// Many games in one run: --games N --seed-base B prints, for block i of the
// input, "# seed B+i" and then exactly what --seed B+i prints for that block;
// and the lean simulator plays every game as the one linked with the display.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/sim/sim_runner.h"

namespace {

// A random game: the cursor anywhere around the window, the button in bursts
// (charges and releases), sometimes long enough to reach the hazards.
std::string randomBlock(std::mt19937& rng) {
  std::string block;
  int lines = std::uniform_int_distribution<int>(0, 400)(rng);
  bool held = false;
  for (int i = 0; i < lines; ++i) {
    if (std::uniform_int_distribution<int>(0, 7)(rng) == 0) held = !held;
    block += std::to_string(std::uniform_int_distribution<int>(-40, 360)(rng)) + " " +
             std::to_string(std::uniform_int_distribution<int>(-40, 280)(rng)) + (held ? " 1\n" : " 0\n");
  }
  return block;
}

TEST(SimGames, EachBlockPrintsWhatItsOwnSeedPrints) {
  std::mt19937 rng(11);
  constexpr int games = 120;
  constexpr uint32_t base = 4294967290u;  // the seeds wrap past 2^32 on the way
  std::vector<std::string> blocks;
  std::string input;
  for (int i = 0; i < games; ++i) {
    blocks.push_back(randomBlock(rng));
    input += blocks.back() + (i + 1 < games ? "\n" : "");
  }
  SimRun all = runSim({"--games", std::to_string(games), "--seed-base", std::to_string(base), "--score", "1990"}, input);
  ASSERT_EQ(all.exitCode, 0) << all.err;
  std::string expected;
  for (int i = 0; i < games; ++i) {
    uint32_t seed = base + static_cast<uint32_t>(i);
    SimRun one = runSim({"--seed", std::to_string(seed), "--score", "1990"}, blocks[i]);
    ASSERT_EQ(one.exitCode, 0) << one.err;
    expected += "# seed " + std::to_string(seed) + "\n" + one.out;
  }
  EXPECT_TRUE(all.out == expected) << "the runs differ";
}

TEST(SimGames, BlocksThatRunOutOrEndEarlyAndBadLines) {
  // Block 0 ends the game early and goes on (the rest is read past, even a
  // malformed line); block 1 is missing; a third run names a bad line.
  std::string idle;
  for (int i = 0; i < 200; ++i) idle += "0 0 0\n";
  SimRun run = runSim({"--games", "2", "--seed-base", "7"}, idle + "not an input line\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  SimRun alone = runSim({"--seed", "7"}, idle);
  SimRun empty = runSim({"--seed", "8"}, "");
  EXPECT_EQ(run.out, "# seed 7\n" + alone.out + "# seed 8\n" + empty.out);

  SimRun bad = runSim({"--games", "2", "--seed-base", "1"}, "0 0 0\n\n0 0 x\n");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("line 3"), std::string::npos) << bad.err;

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--games", "2"}, {"--seed-base", "1"}, {"--games", "0", "--seed-base", "1"},
        {"--games", "2", "--seed-base", "1", "--seed", "3"}, {"--games", "2", "--seed-base", "1", "--snapshot", "1", "x.png"}}) {
    SimRun refused = runSim(args, "");
    EXPECT_EQ(refused.exitCode, 2) << args[0] << " " << args[1];
  }
}

TEST(SimGames, TheLeanSimulatorPlaysAsTheOneWithTheDisplay) {
  std::mt19937 rng(2026);
  constexpr int games = 3000;
  std::string input;
  for (int i = 0; i < games; ++i) input += randomBlock(rng) + "\n";
  const std::vector<std::string> args = {"--games", std::to_string(games), "--seed-base", "1000", "--score", "2500"};
  SimRun lean = runSim(args, input);
  useSimProgram(NUBILO_SIM_SNAPSHOT_PATH);
  SimRun full = runSim(args, input);
  useSimProgram(nullptr);
  ASSERT_EQ(lean.exitCode, 0) << lean.err;
  ASSERT_EQ(full.exitCode, 0) << full.err;
  EXPECT_GT(lean.out.size(), 1000000u);
  EXPECT_TRUE(lean.out == full.out) << "the two simulators differ";
}

}  // namespace
