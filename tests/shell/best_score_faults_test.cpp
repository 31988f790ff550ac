// "NB.dat" under faults: other games saving, files that cannot be read or
// written, links, FIFOs, and saves killed half-way. Each game runs in a child
// process, as it would in life, so that a hang or a lost lock shows.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/events.h"
#include "platform/events_testing.h"
#include "shell/best_score.h"
#include "shell/tick.h"
#include "tests/support/scratch_dir.h"
#include "view/game_window.h"
#include "world/world.h"

namespace {

void writeValue(const char* path, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                         static_cast<char>(v >> 24)};
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes, 4);
}

std::string readText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stored value, or a note of what is wrong with the file.
::testing::AssertionResult holds(const char* path, int32_t want) {
  std::string bytes = readText(path);
  if (bytes.size() != 4) return ::testing::AssertionFailure() << path << " has " << bytes.size() << " bytes";
  int32_t got = static_cast<int32_t>(uint32_t(uint8_t(bytes[0])) | uint32_t(uint8_t(bytes[1])) << 8 |
                                     uint32_t(uint8_t(bytes[2])) << 16 | uint32_t(uint8_t(bytes[3])) << 24);
  if (got != want) return ::testing::AssertionFailure() << path << " holds " << got << ", not " << want;
  return ::testing::AssertionSuccess();
}

std::vector<std::string> temporaries(void) {
  std::vector<std::string> names;
  if (DIR* d = opendir(".")) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > 4 && n.compare(n.size() - 4, 4, ".tmp") == 0) names.push_back(n);
    }
    closedir(d);
  }
  return names;
}

// What a later start finds: left-overs of killed saves are older than the
// few seconds a temporary of a live writer is spared anyway.
void ageTemporaries(void) {
  const timespec minuteAgo[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
  for (const std::string& n : temporaries()) utimensat(AT_FDCWD, n.c_str(), minuteAgo, 0);
}

int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// One game's end, as the game-over sequence does it.
void endGame(int32_t gameScore) {
  gameWorld.score = gameScore;
  clearMessages();
  postQuitMessage(0);  // the title screen returns at once
  finishGame();
  clearMessages();
}

// Without root's override of file permissions: root drops to "nobody".
bool dropRoot(void) {
  if (geteuid() != 0) return true;
  const passwd* nobody = getpwnam("nobody");
  return nobody && setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0;
}

// A pid that was ours a moment ago and is gone now.
pid_t deadPid(void) {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

struct FaultCase {
  const char* name;
  void (*prepare)(void);       // in the working folder, before the game starts
  bool withoutRoot;
  void (*meanwhile)(void);     // after start-up, before the first game ends: another game's doing
  std::vector<int32_t> games;  // the scores of the games this run plays
  const char* storedAt;        // the file that holds the best gameWorld.score afterwards (null: none)
  int32_t stored;
  int32_t bestAfter;           // bestScore in memory at the end
  int errorLines;              // lines on standard error
  void (*verify)(void);        // more checks afterwards
};

class BestScoreFaults : public ::testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(enterScratchDir(&scratch, "nubilo-faults"));
    // A game without root's rights still has to be able to write here.
    ASSERT_EQ(chmod(".", 0777), 0);
    bestScore = 0;
    runBest = 0;
  }
  void TearDown() override { ASSERT_TRUE(leaveScratchDir(&scratch)); }

  // Runs the game in a child; false when it hung or failed to start.
  bool runGame(const FaultCase& c, int32_t* bestAfter) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      dup2(err, 2);
      if (c.withoutRoot && !dropRoot()) _exit(3);
      bestScore = 0;
      runBest = 0;
      loadBestScore();
      if (c.meanwhile) c.meanwhile();
      for (int32_t s : c.games) endGame(s);
      int32_t best = bestScore;
      _exit(write(fds[1], &best, sizeof best) == sizeof best ? 0 : 4);
    }
    close(fds[1]);
    close(err);
    if (pid < 0) return false;
    int status = -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        close(fds[0]);
        ADD_FAILURE() << "the game hung";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    bool read = ::read(fds[0], bestAfter, sizeof *bestAfter) == sizeof *bestAfter;
    close(fds[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return read;
  }

  ScratchDir scratch;
};

TEST_P(BestScoreFaults, TheBestScoreIsNeverLoweredOrLost) {
  const FaultCase& c = GetParam();
  if (c.prepare) c.prepare();
  int32_t bestAfter = 0;
  ASSERT_TRUE(runGame(c, &bestAfter));
  EXPECT_EQ(bestAfter, c.bestAfter) << "in memory";
  if (c.storedAt) {
    EXPECT_TRUE(holds(c.storedAt, c.stored));
  }
  std::string errors = readText("err.txt");
  EXPECT_EQ(lineCount(errors), c.errorLines) << errors;
  if (c.verify) c.verify();
  EXPECT_TRUE(temporaries().empty());
}

pid_t stale = 0;
int held = -1;  // a lock another game holds

INSTANTIATE_TEST_SUITE_P(
    Cases, BestScoreFaults,
    ::testing::Values(
        FaultCase{"AnotherGameSavedAHigherScoreSinceStartUp", [] { writeValue(bestScoreFile, 10); }, false,
                  [] { writeValue(bestScoreFile, 90); }, {24}, bestScoreFile, 90, 90, 0, nullptr},
        FaultCase{"AnotherGameSavedALowerScoreSinceStartUp", [] { writeValue(bestScoreFile, 10); }, false,
                  [] { writeValue(bestScoreFile, 20); }, {24}, bestScoreFile, 24, 24, 0, nullptr},
        FaultCase{"UnreadableFileIsNeverReplacedAndSaidOnce",
                  [] {
                    writeValue(bestScoreFile, 50000);
                    chmod(bestScoreFile, 0);
                  },
                  true, nullptr, {90, 120}, bestScoreFile, 50000, 120, 1, nullptr},
        FaultCase{"SymbolicLinkIsSavedThroughToItsTarget",
                  [] {
                    mkdir("store", 0777);
                    writeValue("store/best", 100);
                    symlink("store/best", bestScoreFile);
                  },
                  false, nullptr, {150}, "store/best", 150, 150, 0,
                  [] {
                    struct stat st;
                    ASSERT_EQ(lstat(bestScoreFile, &st), 0);
                    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
                  }},
        FaultCase{"DanglingLinkMakesItsTarget",
                  [] {
                    mkdir("store", 0777);
                    symlink("store/best", bestScoreFile);
                  },
                  false, nullptr, {5}, "store/best", 5, 5, 0, nullptr},
        FaultCase{"ReadOnlyFileIsLeftAloneEvenByRoot",
                  [] {
                    writeValue(bestScoreFile, 100);
                    chmod(bestScoreFile, 0444);
                  },
                  false, nullptr, {150}, bestScoreFile, 100, 150, 1,
                  [] {
                    struct stat st;
                    ASSERT_EQ(stat(bestScoreFile, &st), 0);
                    EXPECT_EQ(st.st_mode & 07777, 0444u);
                  }},
        FaultCase{"TemporaryFilesOfDeadGamesAreRemovedAtStartUp",
                  [] {
                    writeValue(bestScoreFile, 100);
                    stale = deadPid();
                    writeValue(("NB.dat." + std::to_string(stale) + ".tmp").c_str(), 7);
                    writeValue("NB.dat.x.keep", 9);
                    ageTemporaries();
                  },
                  false, nullptr, {50}, bestScoreFile, 100, 100, 0,
                  [] {
                    EXPECT_NE(access(("NB.dat." + std::to_string(stale) + ".tmp").c_str(), F_OK), 0);
                    EXPECT_EQ(access("NB.dat.x.keep", F_OK), 0) << "not one of ours";
                  }},
        // A game in another pid namespace (a container, a second machine on a
        // shared home) still saving: its pid means nothing here, its lock does.
        FaultCase{"TemporaryFileOfAGameSavingInAnotherNamespaceIsKept",
                  [] {
                    writeValue(bestScoreFile, 100);
                    stale = deadPid();
                    std::string name = "NB.dat." + std::to_string(stale) + ".tmp";
                    writeValue(name.c_str(), 7);
                    ageTemporaries();  // and slow about it
                    held = open(name.c_str(), O_RDONLY | O_CLOEXEC);
                    ASSERT_EQ(flock(held, LOCK_EX), 0);
                  },
                  false, nullptr, {50}, bestScoreFile, 100, 100, 0,
                  [] {
                    std::string name = "NB.dat." + std::to_string(stale) + ".tmp";
                    EXPECT_EQ(access(name.c_str(), F_OK), 0);
                    close(held);
                    unlink(name.c_str());
                  }},
        FaultCase{"FreshTemporaryFileIsKeptWhateverItsLock",
                  [] {
                    writeValue(bestScoreFile, 100);
                    stale = deadPid();
                    writeValue(("NB.dat." + std::to_string(stale) + ".tmp").c_str(), 7);
                  },
                  false, nullptr, {50}, bestScoreFile, 100, 100, 0,
                  [] {
                    std::string name = "NB.dat." + std::to_string(stale) + ".tmp";
                    EXPECT_EQ(access(name.c_str(), F_OK), 0);
                    unlink(name.c_str());
                  }},
        // A photo whose 4th byte is 0x80 or more reads as a negative score,
        // so every game would have saved 4 bytes over it.
        FaultCase{"LinkToALargerFileIsLeftAloneAndSaidOnce",
                  [] {
                    std::ofstream("photo.jpg", std::ios::binary) << std::string("\xFF\xD8\xFF\xE0JFIF", 8);
                    symlink("photo.jpg", bestScoreFile);
                  },
                  false, nullptr, {90, 120}, nullptr, 0, 120, 1,
                  [] {
                    EXPECT_EQ(readText("photo.jpg"), std::string("\xFF\xD8\xFF\xE0JFIF", 8));
                    EXPECT_NE(readText("err.txt").find("not a best-score file"), std::string::npos);
                  }},
        FaultCase{"LinkToAShortFileIsSavedThrough",
                  [] {
                    std::ofstream("old.dat", std::ios::binary) << std::string("\x0A\x00", 2);
                    symlink("old.dat", bestScoreFile);
                  },
                  false, nullptr, {90}, "old.dat", 90, 90, 0, nullptr},
        FaultCase{"FifoIsNeitherReadNorReplaced", [] { mkfifo(bestScoreFile, 0666); }, false, nullptr, {90},
                  nullptr, 0, 90, 1,
                  [] {
                    struct stat st;
                    ASSERT_EQ(lstat(bestScoreFile, &st), 0);
                    EXPECT_TRUE(S_ISFIFO(st.st_mode));
                  }}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

class BestScoreSaves : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(enterScratchDir(&scratch, "nubilo-saves"));
    bestScore = 0;
    runBest = 0;
  }
  void TearDown() override { ASSERT_TRUE(leaveScratchDir(&scratch)); }
  ScratchDir scratch;
};

// Two games in one folder end their games at the same time, each saving only
// what beats its own best: the highest score of either must be what stays.
TEST_F(BestScoreSaves, TwoGamesSavingAtOnceKeepTheHighestOfBoth) {
  const int perGame = 300;
  pid_t games[2];
  for (int g = 0; g < 2; ++g) {
    games[g] = fork();
    if (games[g] == 0) {
      std::vector<int32_t> scores;
      for (int i = 1; i <= perGame; ++i) scores.push_back(2 * i - 1 + g);  // odd for one, even for the other
      std::shuffle(scores.begin(), scores.end(), std::mt19937(static_cast<unsigned>(g) + 1));
      loadBestScore();
      for (int32_t s : scores)
        if (s > bestScore) {
          bestScore = s;
          saveBestScore();
        }
      _exit(0);
    }
    ASSERT_GT(games[g], 0);
  }
  for (pid_t pid : games) {
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_TRUE(holds(bestScoreFile, 2 * perGame));
}

// A game killed at any moment of its saves leaves the file whole, holding
// the last score it finished saving or the one it was saving; the next start
// removes what it left behind.
TEST_F(BestScoreSaves, KillsDuringSavesLoseNothingAndTheNextStartCleansUp) {
  writeValue(bestScoreFile, 0);
  int32_t floor = 0;  // the last save known to be finished
  std::mt19937 random(12345);
  int leftBehind = 0;
  for (int kill = 0; kill < 300; ++kill) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      loadBestScore();
      for (;;) {
        int32_t next = bestScore + 1;
        bestScore = next;
        saveBestScore();
        if (write(fds[1], &next, sizeof next) != sizeof next) _exit(1);
      }
    }
    ASSERT_GT(pid, 0);
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 8000));
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    int32_t reported = 0;
    while (read(fds[0], &reported, sizeof reported) == sizeof reported) floor = reported;
    close(fds[0]);
    std::string bytes = readText(bestScoreFile);
    ASSERT_EQ(bytes.size(), 4u) << "after kill " << kill;
    if (!holds(bestScoreFile, floor)) {
      ASSERT_TRUE(holds(bestScoreFile, floor + 1)) << "after kill " << kill;
    }
    floor = static_cast<int32_t>(uint32_t(uint8_t(bytes[0])) | uint32_t(uint8_t(bytes[1])) << 8 |
                                 uint32_t(uint8_t(bytes[2])) << 16 | uint32_t(uint8_t(bytes[3])) << 24);
    if (!temporaries().empty()) ++leftBehind;
  }
  bestScore = 0;
  ageTemporaries();
  loadBestScore();
  EXPECT_EQ(bestScore, floor);
  EXPECT_TRUE(temporaries().empty());
  RecordProperty("kills_that_left_a_temporary_file", leftBehind);
  EXPECT_GT(floor, 0) << "no save ever finished";
}

}  // namespace
