// Recording the player's games and writing them to the replays folder.
#include "shell/replay_record.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "platform/temporary.h"
#include "ranking/ranking.h"
#include "shell/best_score.h"
#include "shell/replay_keep.h"
#include "shell/tick.h"
#include "world/replay_format.h"

ssize_t (*replayWrite)(int fd, const void* data, size_t size) = write;

static bool recording = false;
static Replay current;

void beginRecording(void) {
  current.seed = gameWorld.lastSeed;
  current.score = gameWorld.score;
  current.ticks.clear();
  recording = true;
}

void recordTickInput(TickInput input) {
  if (recording) current.ticks.push_back(input);
}

void dropRecording(void) {
  recording = false;
  current.ticks.clear();
}

// Writes text into a new, locked temporary beside path, synced; its
// descriptor (which holds the lock) in *fd. False with errno set.
static bool writeTemporary(const std::string& path, const std::string& text, std::string* temp, int* fd) {
  *fd = createTemporary(path, temp);
  if (*fd < 0) return false;
  size_t done = 0;
  bool ok = true;
  while (ok && done < text.size()) {
    ssize_t n = replayWrite(*fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      ok = false;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  if (ok && fsync(*fd) != 0) ok = false;
  return ok;
}

// Drops the temporary (when it is still there) and its lock; errno kept.
static void finishTemporary(const std::string& temp, int fd, bool placed) {
  int saved = errno;
  if (!placed && fd >= 0) unlink(temp.c_str());
  if (fd >= 0) close(fd);
  errno = saved;
}

// Moves temp to path only when nothing has that name: false with EEXIST when
// something has. Where renames cannot refuse to replace, a hard link does it;
// where there are no hard links, an empty file made exclusively holds the name.
static bool placeExclusively(const std::string& temp, const std::string& path) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  if (link(temp.c_str(), path.c_str()) == 0) {
    unlink(temp.c_str());
    return true;
  }
  if (errno == EEXIST) return false;  // any other refusal: no hard links here
  int holder = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (holder < 0) return false;
  close(holder);
  return rename(temp.c_str(), path.c_str()) == 0;
}

// The recording's own name: YYYYMMDD-HHMMSS-SCORE.replay, or with .2, .3 ...
// before .replay when games ended in the same second with the same score.
// Each name is taken exclusively, so no recording replaces another.
static bool placeRecording(const std::string& temp, const std::string& base, std::string* path) {
  for (int n = 1; n <= 1000; ++n) {
    *path = base + (n == 1 ? "" : "." + std::to_string(n)) + ".replay";
    if (placeExclusively(temp, *path)) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

// YYYYMMDD-HHMMSS-SCORE.replay or YYYYMMDD-HHMMSS-SCORE.N.replay, the only
// names the pruning touches.
static bool isGameRecordingName(const char* name) {
  size_t length = std::strlen(name);
  const char* suffix = ".replay";
  if (length < 16 + 1 + std::strlen(suffix) || std::strcmp(name + length - std::strlen(suffix), suffix) != 0) {
    return false;
  }
  for (int i = 0; i < 15; ++i) {
    bool digit = name[i] >= '0' && name[i] <= '9';
    if (i == 8 ? name[i] != '-' : !digit) return false;
  }
  if (name[15] != '-') return false;
  const char* p = name + 16;
  if (*p == '-') ++p;
  const char* end = name + length - std::strlen(suffix);
  const char* digits = p;
  while (p < end && *p >= '0' && *p <= '9') ++p;
  if (p == digits) return false;
  if (p == end) return true;
  if (*p++ != '.' || p == end) return false;
  for (; p < end; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

// The UTC time a recording's name gives.
static std::time_t nameTime(const std::string& name) {
  std::tm t{};
  t.tm_year = std::stoi(name.substr(0, 4)) - 1900;
  t.tm_mon = std::stoi(name.substr(4, 2)) - 1;
  t.tm_mday = std::stoi(name.substr(6, 2));
  t.tm_hour = std::stoi(name.substr(9, 2));
  t.tm_min = std::stoi(name.substr(11, 2));
  t.tm_sec = std::stoi(name.substr(13, 2));
  return timegm(&t);
}

// Removes all but the newest and the best-scoring recordings
// (shell/replay_keep.h), never the one just written. The time stamp leads the
// name, so the names sort by age; those dated after now were written while
// the clock was ahead and count as the oldest, or every new recording would
// be the first to go.
static void pruneRecordings(const std::string& written) {
  DIR* dir = opendir(replayFolder);
  if (!dir) return;
  std::vector<std::pair<bool, std::string>> names;  // (not from the future, name)
  std::time_t now = std::time(nullptr);
  while (dirent* entry = readdir(dir)) {
    if (!isGameRecordingName(entry->d_name)) continue;
    std::string name = entry->d_name;
    if (std::string(replayFolder) + "/" + name != written) names.push_back({nameTime(name) <= now + 60, name});
  }
  closedir(dir);
  if (names.size() + 1 <= replaysKeptNewest) return;
  std::sort(names.begin(), names.end());
  std::vector<std::string> oldestFirst;
  for (const auto& name : names) oldestFirst.push_back(name.second);
  // The one just written is the newest.
  oldestFirst.push_back(written.substr(written.rfind('/') + 1));
  for (const std::string& name : recordingsToRemove(oldestFirst)) {
    if (name != oldestFirst.back()) unlink((std::string(replayFolder) + "/" + name).c_str());
  }
}

struct BestReplay {
  const std::string* temp;
  bool placed;
  int error;
};

// Under the best score's lock, when "NB.dat" still holds this game's score.
static bool placeBestReplay(void* context) {
  BestReplay* best = static_cast<BestReplay*>(context);
  best->placed = rename(best->temp->c_str(), bestReplayFile) == 0;
  best->error = best->placed ? 0 : errno;
  return best->placed;
}

void removeAbandonedRecordingTemporaries(void) { removeAbandonedTemporariesEnding(replayFolder, ".replay"); }

bool saveRecording(bool raisedBest) {
  if (!recording) return true;
  recording = false;
  char stamp[32] = "";
  std::time_t now = std::time(nullptr);
  std::tm utc;
  if (gmtime_r(&now, &utc)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const int32_t finalScore = gameWorld.score;
  std::string base = std::string(replayFolder) + "/" + stamp + "-" + std::to_string(finalScore);
  std::string text = formatReplay(current);
  current.ticks.clear();
  // SEND posts the run's best score and then this game's recording, which
  // the folder's pruning may have removed by then.
  offerRunRecording(gameWorld.score, text);

  std::string path = base + ".replay", temp;
  int fd = -1;
  bool ok = (mkdir(replayFolder, 0777) == 0 || errno == EEXIST) && writeTemporary(path, text, &temp, &fd);
  bool placed = ok && placeRecording(temp, base, &path);
  finishTemporary(temp, fd, placed);
  ok = placed;
  std::string written = path;
  if (ok && raisedBest) {
    // Decided where "NB.dat" is: of two games in one folder, the recording
    // is the one of the game whose score the file holds.
    path = bestReplayFile;
    ok = writeTemporary(path, text, &temp, &fd);
    BestReplay best{&temp, false, 0};
    if (ok && !whileBestScoreIs(finalScore, placeBestReplay, &best) && best.error != 0) {
      errno = best.error;
      ok = false;
    }
    finishTemporary(temp, fd, best.placed);
  }
  if (!ok) {
    std::fprintf(stderr, "nubilo-mini: cannot save the replay %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  pruneRecordings(written);
  return true;
}
