/*
 * Chooses recordings to remove by marking those to keep, first the newest, then the best by the
 * score in their names, and returning the unmarked ones in the order given.
 */
#include "shell/replay_keep.h"

#include <algorithm>
#include <numeric>

int64_t recordingNameScore(const std::string& name) {
  // The score follows the date, time and their dash.
  size_t at = 16;
  bool negative = at < name.size() && name[at] == '-';
  if (negative) ++at;
  int64_t score = 0;
  // The bound prevents overflow: a score below 2^40 has room for one more digit in int64_t.
  for (; at < name.size() && name[at] >= '0' && name[at] <= '9' && score < (int64_t{1} << 40); ++at)
    score = score * 10 + (name[at] - '0');
  return negative ? -score : score;
}

std::vector<std::string> recordingsToRemove(const std::vector<std::string>& oldestFirst) {
  const size_t n = oldestFirst.size();
  std::vector<bool> keep(n, false);
  // With 25 names this marks 5 to 24; the test stops the unsigned subtraction from wrapping below
  // 20.
  for (size_t i = n > replaysKeptNewest ? n - replaysKeptNewest : 0; i < n; ++i) keep[i] = true;
  // Highest score first; of equal scores the newer (later in the order).
  std::vector<size_t> byScore(n);
  std::iota(byScore.begin(), byScore.end(), size_t{0});
  std::stable_sort(byScore.begin(), byScore.end(), [&](size_t a, size_t b) {
    int64_t sa = recordingNameScore(oldestFirst[a]), sb = recordingNameScore(oldestFirst[b]);
    return sa != sb ? sa > sb : a > b;
  });
  for (size_t i = 0; i < n && i < replaysKeptBest; ++i) keep[byScore[i]] = true;
  std::vector<std::string> remove;
  for (size_t i = 0; i < n; ++i)
    if (!keep[i]) remove.push_back(oldestFirst[i]);
  return remove;
}
