// Recordings of the player's games in "replays/": the file, the names kept,
// best.replay, and failures that cost nothing but a line.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "shell/best_score.h"
#include "world/replay_format.h"
#include "shell/replay_playback.h"
#include "shell/replay_record.h"
#include "shell/tick.h"
#include "tests/support/scratch_dir.h"
#include "view/game_window.h"
#include "world/world.h"

namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so a caller can't tell a missing file from
// an empty one.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts the four bytes together lowest first: 321 is stored as 41 01 00 00 in hex, and 0x41 + (0x01
// << 8) gives 321 back. A missing file, or one of any other size, answers -1. The casts to uint8_t
// keep a byte above 0x7f from being sign-extended where char is signed.
int32_t savedBest(void) {
  std::string file = readText(bestScoreFile);
  if (file.size() != 4) return -1;
  return static_cast<int32_t>(uint32_t(uint8_t(file[0])) | uint32_t(uint8_t(file[1])) << 8 |
                              uint32_t(uint8_t(file[2])) << 16 | uint32_t(uint8_t(file[3])) << 24);
}

// With the error code passed in, a missing folder gives an empty set instead of an exception. The
// set is sorted, which puts names that start with a digit before "best.replay".
std::set<std::string> replayNames(void) {
  std::set<std::string> names;
  std::error_code e;
  for (const auto& entry : fs::directory_iterator(replayFolder, e)) names.insert(entry.path().filename());
  return names;
}

// Takes the place of write in replayWrite and fails every call as a full disk does.
ssize_t diskFull(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}

class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(enterScratchDir(&scratch, "nubilo-replays"));
    // These are globals that outlive a test; from 0, any positive final score is a new best.
    runBest = bestScore = 0;
    replayWrite = write;
  }
  void TearDown() override {
    replayWrite = write;
    dropRecording();
    ASSERT_TRUE(leaveScratchDir(&scratch));
  }
  // A game from seed 77 with these inputs, ending with finalScore.
  static void playGame(const std::vector<TickInput>& inputs, int32_t finalScore) {
    // The inputs are only recorded, never run through a tick, so the final score is set by hand.
    // It is set after beginRecording, and the files are expected to say "score 0" in their header;
    // the final score shows in the file name instead.
    resetWorld(gameWorld, 77);
    beginRecording();
    for (const TickInput& t : inputs) recordTickInput(t);
    gameWorld.score = finalScore;
  }
  ScratchDir scratch;
};

// The second and third ticks carry the largest and smallest 32-bit values. The smallest is written
// as a subtraction because 2147483648 does not fit an int.
const std::vector<TickInput> threeTicks = {{120, 80, false}, {-3, 2147483647, true}, {0, -2147483647 - 1, false}};

TEST_F(Recording, AGameEndsInItsFileAndBestReplayWhenItRaisesTheBest) {
  playGame(threeTicks, 321);
  settleGameOver();
  EXPECT_EQ(savedBest(), 321);
  const std::set<std::string> names = replayNames();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(names.count("best.replay"));
  // The dated name sorts before "best.replay", so the first entry is the game's own file.
  const std::string name = *names.begin();
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(20\d{6}-\d{6}-321\.replay)"))) << name;
  const std::string expected = "# seed 77 score 0\n120 80 0\n-3 2147483647 1\n0 -2147483648 0\n";
  EXPECT_EQ(readText(std::string(replayFolder) + "/" + name), expected);
  EXPECT_EQ(readText(bestReplayFile), expected);

  // A lower game is recorded, but best.replay stays the best game's.
  playGame({{1, 1, true}}, 5);
  settleGameOver();
  // Two dated files and best.replay. Even within the same second the two games get different
  // names, as their scores, 321 and 5, are part of them.
  EXPECT_EQ(replayNames().size(), 3u);
  EXPECT_EQ(readText(bestReplayFile), expected);
  EXPECT_EQ(savedBest(), 321);
}

TEST_F(Recording, TheFileReadsBackAsTheGame) {
  // A score of 9 beats the 0 from SetUp, so this game is also written as best.replay, which is
  // read back below.
  playGame(threeTicks, 9);
  settleGameOver();
  Replay back;
  std::string error;
  ASSERT_TRUE(loadReplay(bestReplayFile, &back, &error)) << error;
  EXPECT_EQ(back.seed, 77u);
  EXPECT_EQ(back.score, 0);
  ASSERT_EQ(back.ticks.size(), threeTicks.size());
  for (size_t i = 0; i < threeTicks.size(); ++i) {
    EXPECT_EQ(back.ticks[i].relX, threeTicks[i].relX);
    EXPECT_EQ(back.ticks[i].relY, threeTicks[i].relY);
    EXPECT_EQ(back.ticks[i].button, threeTicks[i].button);
  }
  // "--replay best" finds it in the working folder.
  EXPECT_TRUE(loadPlayback("best", stderr));
  EXPECT_TRUE(startPlayback());
  EXPECT_EQ(gameWorld.lastSeed, 77u);
  EXPECT_EQ(nextPlaybackInput().relX, 120);
  // Playback is global state and must not stay active for the next test.
  endPlayback();
}

// The game recordings among the folder's names.
int gameRecordings(const std::set<std::string>& names) {
  // The whole name must match, with digits alone for the score, so "best.replay" and
  // "20000101-000000-x.replay" are not counted.
  int games = 0;
  for (const std::string& n : names)
    if (std::regex_match(n, std::regex(R"(\d{8}-\d{6}-\d+\.replay)"))) ++games;
  return games;
}

TEST_F(Recording, KeepsTheNewestTwentyAndLeavesOtherFilesAlone) {
  ASSERT_EQ(mkdir(replayFolder, 0777), 0);
  const std::string folder = std::string(replayFolder) + "/";
  // Older than any game played now.
  for (int i = 0; i < 25; ++i) {
    char name[64];
    // The index gives both the second and the score, so the newest files are also the best-scoring
    // and the ten best add nothing to the newest twenty.
    std::snprintf(name, sizeof name, "20000101-0000%02d-%d.replay", i, i * 10);
    std::ofstream(folder + name) << "# seed 1 score 0\n";
  }
  for (const char* other : {"notes.txt", "mine.replay", "20000101-000000-x.replay"}) {
    std::ofstream(folder + other) << "keep";
  }
  playGame(threeTicks, 44);
  settleGameOver();
  const std::set<std::string> names = replayNames();
  const int games = gameRecordings(names);
  // Of 26 games, the new one and the old ones numbered 6 to 24 make twenty; 0 to 5 go.
  EXPECT_EQ(games, 20);
  EXPECT_FALSE(names.count("20000101-000005-50.replay")) << "the oldest went";
  EXPECT_TRUE(names.count("20000101-000006-60.replay"));
  for (const char* kept : {"notes.txt", "mine.replay", "20000101-000000-x.replay", "best.replay"}) {
    EXPECT_TRUE(names.count(kept)) << kept;
  }
}

// Good games of long ago stay while newer short ones come and go.
TEST_F(Recording, AlsoKeepsTheTenBestScoring) {
  ASSERT_EQ(mkdir(replayFolder, 0777), 0);
  auto nameOf = [](int i) {
    char name[64];
    // Scores fall from 1000 to 660 as the files get newer, so here the ten best are the ten
    // oldest.
    std::snprintf(name, sizeof name, "20000101-0000%02d-%d.replay", i, 1000 - 10 * i);
    return std::string(name);
  };
  for (int i = 0; i < 35; ++i) std::ofstream(std::string(replayFolder) + "/" + nameOf(i)) << "# seed 1 score 0\n";
  playGame(threeTicks, 44);
  settleGameOver();
  const std::set<std::string> names = replayNames();
  EXPECT_EQ(gameRecordings(names), 30) << "the newest twenty and the ten best";
  // The new game and numbers 16 to 34 are the newest twenty, 0 to 9 the ten best; only 10 to 15
  // go.
  for (int i = 0; i < 35; ++i) EXPECT_EQ(names.count(nameOf(i)) == 1, i < 10 || i >= 16) << nameOf(i);
}

TEST_F(Recording, NoRecordingNoFile) {
  // Without beginRecording there is nothing to write, yet the best score must still be saved.
  resetWorld(gameWorld, 1);
  gameWorld.score = 12;
  settleGameOver();
  EXPECT_EQ(savedBest(), 12);
  EXPECT_TRUE(replayNames().empty());
}

// Each way the recording cannot be written: the best score, "NB.dat" and the
// game go on, and standard error gets one line.
enum class Fault { noPermission, diskFull, folderIsAFile };

struct FaultCase {
  const char* name;
  Fault fault;
};

// The bookkeeping as the game runs it, in a child that is `nobody` for the
// permission case (root writes anywhere); answers what it wrote to stderr.
class RecordingFault : public Recording, public ::testing::WithParamInterface<FaultCase> {
 protected:
  // The child inherits the bests and replayWrite as the test set them, but its own changes to
  // memory are lost to the parent. What it did is therefore judged by its exit status and the
  // files it leaves. Giving up root and redirecting stderr also stay confined to it.
  std::string settleInChild(bool asNobody) {
    const std::string errPath = scratch.path + "/err.txt";
    // Output still buffered at the fork would otherwise be written by both processes.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
      if (!std::freopen(errPath.c_str(), "w", stderr)) _exit(3);
      if (asNobody) {
        struct passwd* nobody = getpwnam("nobody");
        // The group has to change first: once the user is no longer root, setgid would be refused.
        if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(4);
      }
      playGame(threeTicks, 600);
      settleGameOver();
      std::fflush(stderr);
      // _exit leaves without returning into the test framework, so the child never runs TearDown
      // on the scratch folder it shares with the parent.
      _exit(bestScore == 600 && runBest == 600 ? 0 : 5);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return readText(errPath);
  }
};

TEST_P(RecordingFault, CostsOneLineAndNothingElse) {
  const FaultCase c = GetParam();
  // The length is given because the bytes contain zeros, which would end a C string early.
  std::ofstream(bestScoreFile, std::ios::binary).write("\x2c\x01\x00\x00", 4);  // 300
  bestScore = 300;
  bool asNobody = false;
  switch (c.fault) {
    case Fault::noPermission: {
      if (geteuid() != 0) GTEST_SKIP() << "needs root to become nobody";
      // The folder is nobody's, so "NB.dat" can be replaced; replays is not.
      struct passwd* nobody = getpwnam("nobody");
      ASSERT_NE(nobody, nullptr);
      ASSERT_EQ(chown(".", nobody->pw_uid, nobody->pw_gid), 0);
      ASSERT_EQ(chown(bestScoreFile, nobody->pw_uid, nobody->pw_gid), 0);
      // Owned by root with mode 0755: nobody can list the folder but not create a file in it.
      ASSERT_EQ(mkdir(replayFolder, 0755), 0);
      asNobody = true;
      break;
    }
    case Fault::diskFull:
      // Set before the fork, so the child's copy has it too.
      replayWrite = diskFull;
      break;
    case Fault::folderIsAFile:
      std::ofstream(replayFolder) << "not a folder";
      break;
  }
  const std::string errors = settleInChild(asNobody);
  EXPECT_EQ(savedBest(), 600) << "\"NB.dat\" got the new best";
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_NE(errors.find("replay"), std::string::npos) << errors;
  if (c.fault == Fault::folderIsAFile) {
    // Listing a plain file as a folder gives an empty set whatever happened, so this case checks
    // that the file's content is untouched.
    EXPECT_EQ(readText(replayFolder), "not a folder");
  } else {
    EXPECT_TRUE(replayNames().empty()) << "no file and no temporary left";
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, RecordingFault,
                         ::testing::Values(FaultCase{"NoWritePermission", Fault::noPermission},
                                           FaultCase{"DiskFull", Fault::diskFull},
                                           FaultCase{"ReplaysIsAFile", Fault::folderIsAFile}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
