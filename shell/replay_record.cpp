// Recording the player's games and writing them to the replays folder.
#include "shell/replay_record.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "ranking/ranking.h"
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

// Writes text to path through a temporary file beside it, renamed over it
// once whole; false with errno set when any step fails.
static bool writeWhole(const std::string& path, const std::string& text) {
  std::string temp = path + "." + std::to_string(static_cast<long>(getpid())) + ".tmp";
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  size_t done = 0;
  bool ok = true;
  while (ok && done < text.size()) {
    ssize_t n = replayWrite(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      ok = false;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  int saved = errno;
  if (ok && fsync(fd) != 0) ok = false, saved = errno;
  if (close(fd) != 0 && ok) ok = false, saved = errno;
  if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = false, saved = errno;
  if (!ok) {
    unlink(temp.c_str());
    errno = saved;
  }
  return ok;
}

// YYYYMMDD-HHMMSS-SCORE.replay, the only names the pruning touches.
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
  if (p == end) return false;
  for (; p < end; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

// Removes all but the newest replaysKept recordings; the time stamp leads the
// name, so the names sort by age.
static void pruneRecordings(void) {
  DIR* dir = opendir(replayFolder);
  if (!dir) return;
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    if (isGameRecordingName(entry->d_name)) names.push_back(entry->d_name);
  }
  closedir(dir);
  if (names.size() <= replaysKept) return;
  std::sort(names.begin(), names.end());
  for (size_t i = 0; i + replaysKept < names.size(); ++i) {
    unlink((std::string(replayFolder) + "/" + names[i]).c_str());
  }
}

bool saveRecording(bool raisedBest) {
  if (!recording) return true;
  recording = false;
  char stamp[32] = "";
  std::time_t now = std::time(nullptr);
  std::tm utc;
  if (gmtime_r(&now, &utc)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::string path = std::string(replayFolder) + "/" + stamp + "-" + std::to_string(gameWorld.score) + ".replay";
  std::string text = formatReplay(current);
  current.ticks.clear();
  // SEND posts the run's best score and then this game's recording, which
  // the folder's pruning may have removed by then.
  offerRunRecording(gameWorld.score, text);

  bool ok = (mkdir(replayFolder, 0777) == 0 || errno == EEXIST) && writeWhole(path, text);
  if (ok && raisedBest) {
    path = bestReplayFile;
    ok = writeWhole(path, text);
  }
  if (!ok) {
    std::fprintf(stderr, "nubilo-mini: cannot save the replay %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  pruneRecordings();
  return true;
}
