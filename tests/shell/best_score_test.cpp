// "NB.dat" in the current directory, and the score bookkeeping of a game over.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/events_testing.h"
#include "shell/best_score.h"
#include "shell/tick.h"
#include "tests/support/scratch_dir.h"
#include "view/game_window.h"
#include "world/world.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Truncating means the file ends up holding these bytes and nothing older; an empty vector leaves
// a zero-length file, which the "empty file" case relies on.
void writeFile(const char* name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, just as an empty file does, so absence has
// to be checked with exists().
Bytes readFile(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const char* name) { return access(name, F_OK) == 0; }

// Names come in readdir's order, which is unspecified, so a caller comparing whole lists has to
// sort first. A directory that cannot be opened gives an empty list.
std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  return names;
}

// Each test in a fresh, empty working directory.
class BestScoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(enterScratchDir(&scratch, "nubilo-best"));
    dir = scratch.path;
    // Both scores are globals that outlive a test, so each test starts them at zero.
    bestScore = 0;
    runBest = 0;
  }
  void TearDown() override {
    ASSERT_TRUE(leaveScratchDir(&scratch));
    clearMessages();
  }
  ScratchDir scratch;
  std::string dir;
};

TEST_F(BestScoreFile, LoadReadsLittleEndianBytes) {
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t best;
  };
  // The first byte is the lowest: 0x10, 0x27 makes 0x2710, which is 10000. Bytes missing from a
  // short file count as zero, so 0xE8, 0x03 is 0x03E8, or 1000. The top bit of the fourth byte is
  // the sign.
  const Case cases[] = {
      {"four bytes", {0x10, 0x27, 0x00, 0x00}, 10000},
      {"two bytes give the bytes present", {0xE8, 0x03}, 1000},
      {"one byte", {0x07}, 7},
      {"longer file: first four bytes", {0x01, 0x02, 0x00, 0x00, 0xFF, 0xFF}, 0x0201},
      {"negative", {0xFF, 0xFF, 0xFF, 0xFF}, -1},
      {"lowest", {0x00, 0x00, 0x00, 0x80}, INT32_MIN},
      {"empty file", {}, 0},
  };
  for (const Case& c : cases) {
    writeFile(bestScoreFile, c.bytes);
    // Without this the empty file would be loaded over the INT32_MIN left by the case before it.
    bestScore = 0;
    loadBestScore();
    EXPECT_EQ(bestScore, c.best) << c.what;
  }
}

TEST_F(BestScoreFile, MissingFileLeavesZero) {
  loadBestScore();
  EXPECT_EQ(bestScore, 0);
  // Loading must not create the file as a side effect.
  EXPECT_FALSE(exists(bestScoreFile));
}

TEST_F(BestScoreFile, SaveWritesExactlyFourBytesOverALongerFile) {
  // Eight bytes to begin with, so a save that overwrote in place without shortening would leave 5,
  // 6, 7, 8 at the end.
  writeFile(bestScoreFile, {0x00, 0x00, 0x00, 0x80, 5, 6, 7, 8});
  bestScore = -2;
  saveBestScore();
  EXPECT_EQ(readFile(bestScoreFile), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  bestScore = 123456;
  saveBestScore();
  EXPECT_EQ(readFile(bestScoreFile), (Bytes{0x40, 0xE2, 0x01, 0x00}));
  // Nothing else is left beside it but the lock file.
  std::vector<std::string> names = entries(dir);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{bestScoreFile, std::string(bestScoreFile) + ".lock"}));
}

TEST_F(BestScoreFile, FailedSaveKeepsTheOldFileWhole) {
  writeFile(bestScoreFile, {0x10, 0x27, 0x00, 0x00});
  // A directory where the new file would go makes the save fail, even for root.
  std::string temp = std::string(bestScoreFile) + "." + std::to_string(getpid()) + ".tmp";
  // The name holds the process id, and the save runs in this same process, so the directory blocks
  // exactly the path the save wants.
  ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
  bestScore = 20000;
  saveBestScore();
  // A failed save does not roll back the score in memory: it stays 20000 while the file still says
  // 10000.
  EXPECT_EQ(bestScore, 20000);
  EXPECT_EQ(readFile(bestScoreFile), (Bytes{0x10, 0x27, 0x00, 0x00}));
  ASSERT_EQ(rmdir(temp.c_str()), 0);
}

TEST_F(BestScoreFile, ADirectoryInItsPlaceIsLeftAsItIs) {
  ASSERT_EQ(mkdir(bestScoreFile, 0700), 0);
  // With a file inside, the directory cannot be replaced by a rename or removed by a plain rmdir,
  // and the file's byte shows that the contents survived.
  writeFile((std::string(bestScoreFile) + "/keep").c_str(), {1});
  loadBestScore();
  EXPECT_EQ(bestScore, 0);
  bestScore = 77;
  saveBestScore();
  EXPECT_EQ(bestScore, 77);
  EXPECT_EQ(readFile((std::string(bestScoreFile) + "/keep").c_str()), Bytes{1});
  // The failed save must also clean up after itself and leave no temporary file.
  for (const std::string& name : entries(dir)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(BestScoreFile, UsesTheFileOfTheCurrentDirectory) {
  writeFile(bestScoreFile, {0x05, 0x00, 0x00, 0x00});
  ASSERT_EQ(mkdir("other", 0700), 0);
  // The name is relative and must be resolved at each call: here the load finds nothing and the
  // save creates a second file, while the parent's 5 stays.
  ASSERT_EQ(chdir("other"), 0);
  loadBestScore();
  EXPECT_EQ(bestScore, 0);
  bestScore = 9;
  saveBestScore();
  EXPECT_EQ(readFile(bestScoreFile), (Bytes{0x09, 0x00, 0x00, 0x00}));
  ASSERT_EQ(chdir(".."), 0);
  EXPECT_EQ(readFile(bestScoreFile), (Bytes{0x05, 0x00, 0x00, 0x00}));
}

// finishGame ends in the title screen; a quit already waiting makes it return at once.
void finishWithQuitWaiting() {
  // Starting from an empty queue makes the posted quit the only message finishGame can meet.
  clearMessages();
  postQuitMessage(0);
  finishGame();
  Message m;
  ASSERT_TRUE(peekMessage(&m));
  EXPECT_EQ(m.type, MSG_QUIT) << "the title screen hands the quit on";
  clearMessages();
}

TEST_F(BestScoreFile, GameOverBookkeeping) {
  struct Case {
    const char* what;
    int32_t score, runBest, bestScore;
    int32_t runBestAfter, bestScoreAfter;
    bool written;
  };
  // Only a score strictly above bestScore is written. A score of 200 against a best of 200 lifts
  // runBest from 100 to 200 but leaves the file alone, while 0 against -5 is written although
  // runBest does not change.
  const Case cases[] = {
      {"new best of all runs", 300, 100, 200, 300, 300, true},
      {"equal to the best writes nothing", 200, 100, 200, 200, 200, false},
      {"best of this run only", 150, 100, 200, 150, 200, false},
      {"below both", 50, 100, 200, 100, 200, false},
      {"first game with no file", 1, 0, 0, 1, 1, true},
      {"zero with no file writes nothing", 0, 0, 0, 0, 0, false},
      {"beats a negative stored best", 0, 0, -5, 0, 0, true},
  };
  for (const Case& c : cases) {
    // A 5-byte file shows whether it was rewritten.
    Bytes before = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
    writeFile(bestScoreFile, before);
    gameWorld.score = c.score;
    runBest = c.runBest;
    bestScore = c.bestScore;
    finishWithQuitWaiting();
    EXPECT_EQ(runBest, c.runBestAfter) << c.what;
    EXPECT_EQ(bestScore, c.bestScoreAfter) << c.what;
    // Going through unsigned keeps the shifts well defined for any score. The low byte comes
    // first, so 300, or 0x12C, is expected as 2C 01 00 00.
    uint32_t v = static_cast<uint32_t>(c.bestScoreAfter);
    Bytes expected = c.written ? Bytes{static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                       static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)}
                               : before;
    EXPECT_EQ(readFile(bestScoreFile), expected) << c.what;
    EXPECT_EQ(gameWorld.score, c.score) << c.what << ": quitting the title screen resets nothing";
  }
}

TEST_F(BestScoreFile, FirstGameCreatesTheFile) {
  // SetUp left both bests at 0 and the directory empty, so 42 is a new best and the save has no
  // old file to replace.
  gameWorld.score = 42;
  finishWithQuitWaiting();
  EXPECT_EQ(readFile(bestScoreFile), (Bytes{42, 0, 0, 0}));
}

}  // namespace
