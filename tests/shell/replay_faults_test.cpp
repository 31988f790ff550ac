// Recordings when things go wrong around them: another game in the same
// folder, games ending in the same second, a clock that was once ahead, and
// temporaries left by killed games.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/temporary.h"
#include "shell/best_score.h"
#include "shell/replay_keep.h"
#include "shell/replay_record.h"
#include "shell/tick.h"
#include "shell/user_folder.h"
#include "tests/support/scratch_dir.h"
#include "world/world.h"

namespace {

namespace fs = std::filesystem;

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeScore(int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  const char bytes[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  std::ofstream(bestScoreFile, std::ios::binary).write(bytes, 4);
}

std::set<std::string> replayNames(void) {
  std::set<std::string> names;
  std::error_code e;
  for (const auto& entry : fs::directory_iterator(replayFolder, e)) names.insert(entry.path().filename());
  return names;
}

std::string stampAt(std::time_t t) {
  std::tm utc{};
  gmtime_r(&t, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  return stamp;
}

// Makes a file older than the few seconds a fresh temporary is spared.
void age(const std::string& path) {
  const timespec minuteAgo[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
  utimensat(AT_FDCWD, path.c_str(), minuteAgo, 0);
}

// The first write of a recording: a second game in the folder ends meanwhile
// with a higher score and writes "NB.dat" and best.replay itself.
bool otherGameDone = false;
ssize_t otherGameEndsMeanwhile(int fd, const void* data, size_t size) {
  if (!otherGameDone) {
    otherGameDone = true;
    writeScore(500);
    std::ofstream(bestReplayFile) << "the other game\n";
  }
  return write(fd, data, size);
}

class ReplayFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(enterScratchDir(&scratch, "nubilo-replay-faults"));
    runBest = bestScore = 0;
    replayWrite = write;
    otherGameDone = false;
  }
  void TearDown() override {
    replayWrite = write;
    dropRecording();
    ASSERT_TRUE(leaveScratchDir(&scratch));
  }
  static void playGame(int32_t finalScore) {
    resetWorld(gameWorld, 77);
    beginRecording();
    recordTickInput(TickInput{1, 2, false});
    gameWorld.score = finalScore;
  }
  ScratchDir scratch;
};

TEST_F(ReplayFaults, BestReplayIsTheGameNbDatHoldsWhenAnotherGameEndsMeanwhile) {
  playGame(300);
  replayWrite = otherGameEndsMeanwhile;
  settleGameOver();
  EXPECT_TRUE(otherGameDone);
  EXPECT_EQ(readText(bestReplayFile), "the other game\n") << "a lower game replaced the best one's recording";
  EXPECT_EQ(replayNames().size(), 2u) << "its own recording is still kept";
}

TEST_F(ReplayFaults, GamesEndingInTheSameSecondWithTheSameScoreKeepEveryRecording) {
  ASSERT_EQ(mkdir(replayFolder, 0777), 0);
  // Taken already, in this second and the next (the save may cross into it).
  std::time_t now = std::time(nullptr);
  for (std::time_t t : {now, now + 1}) {
    std::ofstream(std::string(replayFolder) + "/" + stampAt(t) + "-42.replay") << "earlier game\n";
  }
  playGame(42);
  settleGameOver();
  playGame(42);
  settleGameOver();
  std::set<std::string> names = replayNames();
  names.erase("best.replay");
  EXPECT_EQ(names.size(), 4u);
  int earlier = 0;
  for (const std::string& n : names) {
    std::string text = readText(std::string(replayFolder) + "/" + n);
    if (text == "earlier game\n") ++earlier;
    else EXPECT_EQ(text.rfind("# seed 77 score 0\n", 0), 0u) << n;
  }
  EXPECT_EQ(earlier, 2) << "a recording was replaced";
  EXPECT_TRUE(names.count(stampAt(now) + "-42.2.replay") || names.count(stampAt(now + 1) + "-42.2.replay"));
}

// Recordings dated in the future (written while the clock was ahead) used
// to make each new recording the first to be pruned.
TEST_F(ReplayFaults, RecordingsFromTheFutureDoNotCrowdOutNewOnes) {
  ASSERT_EQ(mkdir(replayFolder, 0777), 0);
  for (int i = 0; i < 25; ++i) {
    std::ofstream(std::string(replayFolder) + "/2099010" + std::to_string(i % 9 + 1) + "-0000" +
                  (i < 10 ? "0" : "") + std::to_string(i) + "-" + std::to_string(i) + ".replay")
        << "# seed 1 score 0\n";
  }
  for (int32_t s : {11, 22, 33}) {
    playGame(s);
    settleGameOver();
  }
  std::set<std::string> names = replayNames();
  names.erase("best.replay");
  // The newest 20 stay, and the best-scoring of the rest with them.
  EXPECT_GE(names.size(), replaysKeptNewest);
  EXPECT_LE(names.size(), replaysKeptNewest + replaysKeptBest);
  EXPECT_TRUE(names.count("20990107-000024-24.replay")) << "the best old one was pruned";
  int now = 0;
  for (const std::string& n : names) now += n.rfind("2099", 0) != 0;
  EXPECT_EQ(now, 3) << "every game played now is kept";
}

// The start-up clean-up: a temporary whose writer is gone goes, one whose
// writer still holds its lock stays, whatever pid it is named by (a game in
// another pid namespace has pids this one cannot see).
TEST_F(ReplayFaults, StartUpRemovesOnlyAbandonedTemporaries) {
  ASSERT_EQ(mkdir(replayFolder, 0777), 0);
  const std::string folder = std::string(replayFolder) + "/";
  const std::string abandoned[] = {folder + "20260101-000000-5.replay.999999991.tmp",
                                   folder + "best.replay.999999992.tmp", "j.wav.999999993.tmp"};
  const std::string held[] = {folder + "20260101-000000-6.replay.999999994.tmp", "b.wav.999999995.tmp"};
  const std::string others[] = {folder + "notes.999999996.tmp", "mine.wav.999999997.tmp", folder + "x.replay"};
  for (const std::string& p : abandoned) std::ofstream(p) << "part";
  for (const std::string& p : held) std::ofstream(p) << "part";
  for (const std::string& p : others) std::ofstream(p) << "keep";
  for (const std::string& p : abandoned) age(p);
  for (const std::string& p : others) age(p);
  int locks[2];
  for (int i = 0; i < 2; ++i) {
    age(held[i]);
    locks[i] = open(held[i].c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(locks[i], LOCK_EX), 0);
  }
  removeAbandonedRecordingTemporaries();
  removeAbandonedEffectCopies();
  for (const std::string& p : abandoned) EXPECT_FALSE(fs::exists(p)) << p;
  for (const std::string& p : held) EXPECT_TRUE(fs::exists(p)) << p;
  for (const std::string& p : others) EXPECT_TRUE(fs::exists(p)) << p;
  for (int fd : locks) close(fd);
}

// A writer's own temporary is locked for as long as it exists.
TEST_F(ReplayFaults, ATemporaryIsLockedByItsWriter) {
  std::string path;
  int fd = createTemporary("NB.dat", &path);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  age(path);
  int other = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
  EXPECT_FALSE(temporaryAbandoned(AT_FDCWD, path.c_str()));
  close(fd);
  EXPECT_TRUE(temporaryAbandoned(AT_FDCWD, path.c_str()));
  unlink(path.c_str());
}

}  // namespace
