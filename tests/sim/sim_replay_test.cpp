// nubilo-sim --replay: a recording's seed, score and lines give the same
// output as the same lines on standard input.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/sim/sim_runner.h"

namespace {

// A second call with the same name replaces the file. Binary mode keeps carriage returns and NULs
// as given, and the stream is closed before the path is returned, so the simulator sees the whole
// text.
std::string writeFile(const std::string& name, const std::string& text) {
  const std::string path = scratchDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// A game with a charge, a jump and a crow's score range; long enough to end.
std::string someTicks(void) {
  std::string lines;
  for (int t = 0; t < 2000; ++t) {
    // The button is down for 7 ticks of every 21: ticks 0 to 6, then 21 to 27. Meanwhile x runs
    // from 150 to 239 and y stays within 60 to 179.
    bool held = (t / 7) % 3 == 0;
    lines += std::to_string(150 + t % 90) + " " + std::to_string(60 + (t * 7) % 120) + (held ? " 1\n" : " 0\n");
  }
  return lines;
}

TEST(SimReplay, PrintsWhatTheSeedAndScoreOptionsPrintForTheSameLines) {
  // The second seed is the largest that fits 32 bits. The third header shows what is tolerated:
  // repeated blanks, a tab, a trailing blank, a CRLF end and a negative score.
  const struct {
    const char* header;
    std::vector<std::string> args;
  } cases[] = {
      {"# seed 1766000000 score 0\n", {"--seed", "1766000000", "--score", "0"}},
      {"# seed 4294967295 score 1200\n", {"--seed", "4294967295", "--score", "1200"}},
      {"#  seed 7\tscore -5 \r\n", {"--seed", "7", "--score", "-5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    const std::string ticks = someTicks();
    const std::string file = writeFile("game.replay", c.header + ticks);
    // Standard input is empty here, so the ticks can come from nowhere but the file.
    const SimRun replayed = runSim({"--replay", file}, "");
    const SimRun direct = runSim(c.args, ticks);
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.err, "");
    // Two equally short outputs would also compare equal; this makes sure a real stretch of game
    // was played.
    EXPECT_GT(splitLines(replayed.out).size(), 20u);
    EXPECT_EQ(replayed.out, direct.out);
  }
}

TEST(SimReplay, AnEmptyGameIsTheHeaderAlone) {
  const SimRun run = runSim({"--replay", writeFile("empty.replay", "# seed 3 score 0\n")}, "");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(splitLines(run.out).size(), 1u);
}

TEST(SimReplay, MalformedOrMissingFilesExitWithTwoAndOneLine) {
  const struct {
    const char* name;
    std::string text;
    const char* says;
  } cases[] = {
      {"empty", "", "line 1"},
      {"no header", "10 10 0\n", "line 1"},
      {"header without score", "# seed 5\n10 10 0\n", "line 1"},
      {"bad seed", "# seed x score 0\n", "line 1"},
      {"score out of range", "# seed 1 score 2147483648\n", "line 1"},
      {"extra header field", "# seed 1 score 0 more\n", "line 1"},
      {"bad tick", "# seed 1 score 0\n10 10 0\n10 10 2\n", "line 3"},
      {"NUL in a tick", std::string("# seed 1 score 0\n10 1\0 0\n", 25), "line 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = writeFile("bad.replay", c.text);
    const SimRun run = runSim({"--replay", file}, "");
    EXPECT_EQ(run.exitCode, 2);
    ASSERT_EQ(splitLines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find(file + ": " + c.says), std::string::npos) << run.err;
  }
  // One path does not exist and the other is a folder. Both must fail before the header is
  // printed, hence the empty output.
  for (const std::string& path : {scratchDir() + "/none.replay", scratchDir()}) {
    SCOPED_TRACE(path);
    const SimRun run = runSim({"--replay", path}, "");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(splitLines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("cannot"), std::string::npos) << run.err;
  }
}

TEST(SimReplay, SeedOrScoreBesideAReplayIsRefused) {
  const std::string file = writeFile("ok.replay", "# seed 1 score 0\n10 10 0\n");
  // The recording itself is valid, so the refusal can come from nothing but the extra option.
  for (const auto& extra : {std::vector<std::string>{"--seed", "1"}, std::vector<std::string>{"--score", "3"}}) {
    std::vector<std::string> args = {"--replay", file};
    args.insert(args.end(), extra.begin(), extra.end());
    const SimRun run = runSim(args, "");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(splitLines(run.err).size(), 1u) << run.err;
  }
}

}  // namespace
