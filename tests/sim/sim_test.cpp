// nubilo-sim seen from outside: its format, whole games, and its refusals.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/sim/sim_runner.h"

// Written out here instead of taken from the simulator, so a renamed, moved or dropped column
// fails the header check. The order matters too, because column() turns a name into an index by
// its place in this list.
static const char* const expectedHeader =
    "# tickCount score playerX playerY standing jumpReady charging power powerMarkerY aimRow "
    "flightRow flightDirX aimCos aimSin stunTicks gameOver cowRidden crowCarry frameLeft frameTop "
    "frameRight frameBottom holeActive holeX holeY cowActive cowX cowY ballActive ballX ballY "
    "ballVY crowActive crowX crowY crowVY crowFrameTicks crowFramePhase kettleActive kettleX "
    "kettleY kettleVY kettleFallPhase groundScroll groundTicks stunFrameTicks stunFramePhase "
    "cloudX_0_0 cloudY_0_0 cloudX_0_1 cloudY_0_1 cloudX_0_2 cloudY_0_2 cloudX_0_3 cloudY_0_3 "
    "cloudX_1_0 cloudY_1_0 cloudX_1_1 cloudY_1_1 cloudX_1_2 cloudY_1_2 cloudX_1_3 cloudY_1_3 "
    "cloudX_2_0 cloudY_2_0 cloudX_2_1 cloudY_2_1 cloudX_2_2 cloudY_2_2 cloudX_2_3 cloudY_2_3 "
    "cloudX_3_0 cloudY_3_0 cloudX_3_1 cloudY_3_1 cloudX_3_2 cloudY_3_2 cloudX_3_3 cloudY_3_3 "
    "effects";

static std::string repeatLine(const std::string& line, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += line + "\n";
  return s;
}

// Column index by name, from the header.
static int column(const std::string& name) {
  // Without the cut, "#" would count as a field and shift every index by one. A name that is not
  // in the header gives -1, which is no valid index, so callers must spell names as above.
  const std::vector<std::string> names = splitFields(std::string(expectedHeader).substr(2));
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

TEST(Sim, IdleGameRunsUntilTheFallAndIgnoresTheRestOfTheInput) {
  const SimRun run = runSim({"--seed", "1"}, repeatLine("100 100 0", 1000));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = splitLines(run.out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], expectedHeader);
  // In the header line "#" splits off as a field of its own, which the data rows do not have.
  const size_t columns = splitFields(lines[0]).size() - 1;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> f = splitFields(lines[i]);
    ASSERT_EQ(f.size(), columns) << lines[i];
    // Row 1 is printed after the first tick, so counting starts at 1. The score starts at 0 and
    // gains one per tick, which makes it equal to the row number as well.
    EXPECT_EQ(f[column("tickCount")], std::to_string(i));
    EXPECT_EQ(f[column("score")], std::to_string(i)) << "no hazard at these scores";
    EXPECT_EQ(f[column("effects")], "-");
    EXPECT_EQ(f[column("gameOver")], i + 1 == lines.size() ? "1" : "0");
  }
  // A game that used up all 1000 lines would print 1001 rows with the header.
  EXPECT_LT(lines.size(), 1001u);
  const std::vector<std::string> last = splitFields(lines.back());
  const std::vector<std::string> before = splitFields(lines[lines.size() - 2]);
  // The final row already includes the fall, which takes the player 600 further down than the row
  // before it.
  EXPECT_EQ(std::stoi(last[column("playerY")]), std::stoi(before[column("playerY")]) + 600);
  EXPECT_EQ(last[column("frameTop")], "250") << "second falling frame";
  EXPECT_EQ(last[column("frameBottom")], "290");
}

TEST(Sim, PrintsLatchedSharesAndTheJumpSound) {
  // After a reset the player stands without being carried on the first tick,
  // then rides the huge cloud 2 to the left: at the release he is at x 196.
  struct Case {
    const char* cursor;
    const char* cos;
    const char* sin;
    const char* dirX;
  };
  // The aim origin is at 108, 115. The cursor at 168, 75 is 60 right and 40 up, a distance of
  // 72.11, so the shares are 60 / 72.11 = 0.832 and 40 / 72.11 = 0.555. On the origin itself 0 / 0
  // gives nan. The direction is 1 for a cursor to the right; straight above or on the origin it is
  // -1.
  const Case cases[] = {{"168 75", "0.832050323", "0.554700196", "1"},
                        {"108 115", "nan", "nan", "-1"},  // on the aim origin
                        {"108 10", "0", "1", "-1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    const SimRun run =
        runSim({"--seed", "7"}, "0 0 1\n0 0 1\n" + std::string(c.cursor) + " 0\n0 0 0\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), 5u);
    // Row 3 is the third tick, where the button held for two ticks is let go and the jump starts.
    const std::vector<std::string> launch = splitFields(lines[3]);
    EXPECT_EQ(launch[column("aimCos")], c.cos);
    EXPECT_EQ(launch[column("aimSin")], c.sin);
    EXPECT_EQ(launch[column("flightDirX")], c.dirX);
    EXPECT_EQ(launch[column("effects")], "j");
    EXPECT_EQ(launch[column("jumpReady")], "0");
    // The sound belongs to the launch tick alone and must not repeat in the next one.
    EXPECT_EQ(splitFields(lines[4])[column("effects")], "-");
  }
}

TEST(Sim, SeedIsTakenModuloTwoToTheThirtyTwo) {
  // Standing still, a charge of 9 ticks and a long wait, begun at score 4500, give the seed enough
  // to act on for two games to differ.
  const std::string input = repeatLine("300 50 0", 40) + repeatLine("300 50 1", 9) + repeatLine("300 50 0", 400);
  // 4294967297 is 2^32 + 1 and becomes 1, -1 becomes 2^32 - 1, and 2^64, which no longer fits a
  // 64-bit number, becomes 0.
  const std::pair<const char*, const char*> same[] = {
      {"1", "4294967297"}, {"4294967295", "-1"}, {"0", "18446744073709551616"}};
  for (const auto& [a, b] : same) {
    const SimRun ra = runSim({"--seed", a, "--score", "4500"}, input);
    const SimRun rb = runSim({"--seed", b, "--score", "4500"}, input);
    ASSERT_EQ(ra.exitCode, 0) << ra.err;
    EXPECT_EQ(ra.out, rb.out) << a << " and " << b;
  }
  // If the seed were ignored, the pairs above would match as well; two different seeds must give
  // different games.
  EXPECT_NE(runSim({"--seed", "1", "--score", "4500"}, input).out,
            runSim({"--seed", "2", "--score", "4500"}, input).out);
}

TEST(Sim, StartScoreIsSetAfterTheReset) {
  // The highest score wraps rather than overflowing.
  const std::pair<const char*, const char*> cases[] = {
      {"-7", "-6"}, {"4000", "4001"}, {"2147483647", "-2147483648"}};
  for (const auto& [start, first] : cases) {
    const SimRun run = runSim({"--score", start, "--seed", "3"}, "0 0 0\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(splitFields(lines[1])[column("score")], first);
  }
}

TEST(Sim, MalformedLineStopsAfterTheLastGoodLineNamingItsNumber) {
  // A line needs exactly three whole decimal numbers, the last of them 0 or 1. The empty line is
  // an error here, although it separates games under --games.
  const char* bad[] = {"1 2", "1 2 3", "1 2 0 4", "a 2 0", "1 2 -1", "", "1.5 2 0",
                       "99999999999 0 0", "1 2 0x1", "1,2,0"};
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    const SimRun run = runSim({"--seed", "5"}, "10 10 0\n20 20 0\n" + std::string(line) + "\n30 30 0\n");
    EXPECT_EQ(run.exitCode, 2);
    const std::vector<std::string> lines = splitLines(run.out);
    // The good line after the bad one must not be played, or there would be a fourth row.
    ASSERT_EQ(lines.size(), 3u) << "header and the two good ticks";
    EXPECT_EQ(run.out.back(), '\n');
    EXPECT_NE(run.err.find("line 3"), std::string::npos) << run.err;
    EXPECT_EQ(splitLines(run.err).size(), 1u);
  }
}

TEST(Sim, AcceptsBlanksAroundFieldsAndCrLfLineEnds) {
  // Positions far outside the window, such as -3000000, are valid input; blanks, tabs and a
  // carriage return around the fields are skipped.
  const SimRun run = runSim({"--seed", "5"}, "  10\t10   1 \r\n-20 -3000000 0\r\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(splitLines(run.out).size(), 3u);
}

TEST(Sim, BadArgumentsExitWithTwoAndOneLine) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--seed"},
      {"--seed", "x1"},
      {"--seed", ""},
      {"--seed", "1", "--score", "2147483648"},
      {"--seed", "1", "--score"},
      {"--seed", "1", "--snapshot", "0", "x.png"},
      {"--seed", "1", "--snapshot", "3"},
      {"--seed", "1", "--client", "320x240"},
      {"--seed", "1", "--snapshot", "3", "x.png", "--client", "320"},
      {"--seed", "1", "--snapshot", "3", "x.png", "--client", "0x240"},
      {"--seed", "1", "--snapshot", "3", "x.png", "--client", "320x16385"},
      {"--seed", "1", "--snapshot", "3", "x.png", "--client", "320x"},
      {"--seed", "1", "extra"},
      {"--bogus", "1"}};
  for (const auto& args : cases) {
    std::string shown;
    for (const std::string& a : args) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    const SimRun run = runSim(args, "0 0 0\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(splitLines(run.err).size(), 1u) << run.err;
  }
}

TEST(Sim, UnreadableInputExitsWithTwoAndOneLine) {
  const std::string folder = scratchDir();
  // A folder can be opened for reading but the read itself fails, while a closed descriptor fails
  // without any file behind it. Both show up at the first read, when the header is already out.
  for (const char* in : {folder.c_str(), static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(in ? "a folder" : "closed");
    const SimRun run = runSimReading({"--seed", "1"}, in);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(splitLines(run.out).size(), 1u) << "the header only";
    EXPECT_EQ(splitLines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("standard input"), std::string::npos) << run.err;
  }
}

TEST(Sim, SnapshotWritesTheFrameAfterTheGivenTick) {
  const std::string png = scratchDir() + "/frame.png";
  // A picture left by an earlier run would satisfy the check at the end even if nothing was
  // written.
  std::remove(png.c_str());
  const SimRun run = runSim({"--seed", "1", "--snapshot", "3", png}, repeatLine("0 0 0", 5));
  // Exit code 2 with no output at all is taken to mean that no display could be opened, and the
  // test is skipped.
  if (run.exitCode == 2 && run.out.empty()) GTEST_SKIP() << "no headless display: " << run.err;
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The game goes on after the snapshot at tick 3: all five ticks and the header are printed.
  EXPECT_EQ(splitLines(run.out).size(), 6u);
  std::ifstream in(png, std::ios::binary);
  char magic[4] = {};
  in.read(magic, 4);
  // A PNG file begins with one non-text byte, followed by these three letters.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

// The picture a window of that client size shows: the browser tests compare
// the page's canvas with it byte for byte.
TEST(Sim, SnapshotWithAClientSizeIsThatLarge) {
  const std::string png = scratchDir() + "/scaled.png";
  const SimRun run = runSim({"--seed", "1", "--snapshot", "3", png, "--client", "452x339"}, repeatLine("0 0 0", 5));
  if (run.exitCode == 2 && run.out.empty()) GTEST_SKIP() << "no headless display: " << run.err;
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::ifstream in(png, std::ios::binary);
  unsigned char head[24] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  auto be32 = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
  EXPECT_EQ(std::string(reinterpret_cast<char*>(head) + 12, 4), "IHDR");
  EXPECT_EQ(be32(16), 452);
  EXPECT_EQ(be32(20), 339);
}

TEST(Sim, SnapshotThatCannotBeWrittenOrIsNeverReachedExitsWithTwo) {
  const SimRun unwritable =
      runSim({"--seed", "1", "--snapshot", "2", "/nonexistent-dir/frame.png"}, repeatLine("0 0 0", 5));
  EXPECT_EQ(unwritable.exitCode, 2);
  EXPECT_EQ(splitLines(unwritable.err).size(), 1u) << unwritable.err;

  // Five input lines never reach tick 50, and that is known only once the input ends, so the rows
  // come out before the error.
  const SimRun late = runSim({"--seed", "1", "--snapshot", "50", scratchDir() + "/late.png"},
                             repeatLine("0 0 0", 5));
  EXPECT_EQ(late.exitCode, 2);
  EXPECT_EQ(splitLines(late.out).size(), 6u) << "every tick still printed";
  EXPECT_EQ(splitLines(late.err).size(), 1u) << late.err;
}
