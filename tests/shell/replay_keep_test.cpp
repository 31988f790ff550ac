// Which recordings the replays folder keeps: the newest twenty and the ten
// best-scoring, whatever came after them.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "shell/replay_keep.h"

namespace {

std::string nameAt(int second, long score, const char* suffix = "") {
  char name[64];
  std::snprintf(name, sizeof name, "20261218-17%02d%02d-%ld%s.replay", second / 60, second % 60, score, suffix);
  return name;
}

TEST(RecordingNames, GiveTheirScore) {
  EXPECT_EQ(recordingNameScore("20261218-170000-1234.replay"), 1234);
  EXPECT_EQ(recordingNameScore("20261218-170000--5.replay"), -5);
  EXPECT_EQ(recordingNameScore("20261218-170000-77.2.replay"), 77);
  EXPECT_EQ(recordingNameScore("20261218-170000-2147483647.replay"), 2147483647);
}

TEST(KeptRecordings, ShortGamesDoNotPushTheBestOnesOut) {
  // Twelve good games, then twenty-five short ones.
  std::vector<std::string> oldestFirst;
  for (int i = 0; i < 12; ++i) oldestFirst.push_back(nameAt(i, 5000 + i * 100));
  for (int i = 0; i < 25; ++i) oldestFirst.push_back(nameAt(100 + i, 30));
  std::vector<std::string> removed = recordingsToRemove(oldestFirst);
  const std::set<std::string> gone(removed.begin(), removed.end());
  EXPECT_EQ(gone.size(), 37u - 20 - 10);
  // The two lowest good games and the five oldest short ones go.
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(gone.count(oldestFirst[i])) << i;
  for (int i = 2; i < 12; ++i) EXPECT_FALSE(gone.count(oldestFirst[i])) << i;
  for (int i = 12; i < 17; ++i) EXPECT_TRUE(gone.count(oldestFirst[i])) << i;
  for (int i = 17; i < 37; ++i) EXPECT_FALSE(gone.count(oldestFirst[i])) << i;
}

TEST(KeptRecordings, TheNewestTwentyAndTheBestTen) {
  const struct {
    const char* what;
    int count;
    long (*score)(int);
    size_t removed;
  } cases[] = {
      {"twenty: none goes", 20, [](int i) { return static_cast<long>(i); }, 0},
      {"rising scores: the newest are the best", 30, [](int i) { return static_cast<long>(i); }, 10},
      {"falling scores: the oldest ten are the best", 40, [](int i) { return 1000L - i; }, 10},
      {"all equal: the newest twenty", 30, [](int) { return 7L; }, 10},
      {"none", 0, [](int) { return 0L; }, 0},
  };
  for (const auto& c : cases) {
    std::vector<std::string> names;
    for (int i = 0; i < c.count; ++i) names.push_back(nameAt(i, c.score(i)));
    std::vector<std::string> removed = recordingsToRemove(names);
    EXPECT_EQ(removed.size(), c.removed) << c.what;
    // What goes is never among the newest twenty nor the best ten.
    std::set<std::string> gone(removed.begin(), removed.end());
    for (int i = c.count > 20 ? c.count - 20 : 0; i < c.count; ++i) EXPECT_FALSE(gone.count(names[i])) << c.what << i;
  }
  // Of equal scores at the edge of the best ten, the newer stays.
  std::vector<std::string> names;
  for (int i = 0; i < 11; ++i) names.push_back(nameAt(i, 900));
  for (int i = 0; i < 20; ++i) names.push_back(nameAt(100 + i, 1));
  std::vector<std::string> removed = recordingsToRemove(names);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0], names[0]);
}

}  // namespace
