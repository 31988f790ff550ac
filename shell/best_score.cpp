// "NB.dat": read once at start-up, written after a game that beats it.
#include "shell/best_score.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/outside_file.h"
#include "platform/temporary.h"

int32_t runBest = 0;
int32_t bestScore = 0;

namespace {

enum Stored { STORED_NONE, STORED_VALUE, STORED_UNUSABLE };

// Said once per run, however many games try to save over it.
bool unusableReported = false;
bool linkReported = false;

// The file a save replaces: "NB.dat", or where its symbolic links lead.
std::string resolvedPath(void) {
  std::string path = bestScoreFile;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char target[4096];
    ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) return path;
    target[n] = '\0';
    size_t slash = path.rfind('/');
    if (target[0] == '/' || slash == std::string::npos) path = target;
    else path = path.substr(0, slash + 1) + target;
  }
  return path;
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What the file holds now. The missing high-order bytes of a short file stay 0.
Stored readStored(const char* path, int32_t* value) {
  int fd = -1, error = 0;
  OutsideFileStatus status = openOutsideFile(path, 0, &fd, &error);
  unsigned char bytes[4] = {0, 0, 0, 0};
  size_t got = 0;
  while (status == OUTSIDE_FILE_OK && got < sizeof bytes) {
    ssize_t n = read(fd, bytes + got, sizeof bytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      status = OUTSIDE_FILE_UNREADABLE;
      error = errno;
    }
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (fd >= 0) close(fd);
  if (status == OUTSIDE_FILE_MISSING) return STORED_NONE;
  if (status != OUTSIDE_FILE_OK) {
    if (!unusableReported) reportOutsideFile(bestScoreFile, status, error, "taken as 0 and never replaced");
    unusableReported = true;
    return STORED_UNUSABLE;
  }
  *value = static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                uint32_t(bytes[3]) << 24);
  return STORED_VALUE;
}

// Held only for milliseconds by a saving game; one that stopped while
// holding it must not freeze this one, so the wait is bounded.
int takeLock(const std::string& target, int* error) {
  std::string name = target + ".lock";
  int fd = open(name.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    return -1;
  }
  struct stat st;
  *error = fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
  for (int tries = 0; tries < 300 && *error == 0; ++tries) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    if (errno != EWOULDBLOCK && errno != EINTR) *error = errno;
    struct timespec pause = {0, 10 * 1000 * 1000};
    if (*error == 0) nanosleep(&pause, nullptr);
  }
  if (*error == 0) *error = EWOULDBLOCK;
  close(fd);
  return -1;
}

void releaseLock(int fd) {
  if (fd >= 0) close(fd);  // closing drops the lock
}

// The permission a plain write would need, judged by the mode bits alone so
// that root leaves a read-only file alone too.
bool writableByMode(const struct stat& st) {
  if (st.st_uid == geteuid()) return st.st_mode & S_IWUSR;
  bool group = st.st_gid == getegid();
  gid_t groups[256];
  int count = getgroups(256, groups);
  for (int i = 0; i < count && !group; ++i) group = groups[i] == st.st_gid;
  return st.st_mode & (group ? S_IWGRP : S_IWOTH);
}

// What a save does with the file as it is now.
enum Verdict { SAVE_WRITE, SAVE_NOT_HIGHER, SAVE_READ_ONLY, SAVE_UNUSABLE };

Verdict judgeSave(const std::string& target, int32_t* stored) {
  Stored now = readStored(target.c_str(), stored);
  if (now == STORED_UNUSABLE) return SAVE_UNUSABLE;
  if (now == STORED_NONE) return SAVE_WRITE;
  if (*stored >= bestScore) return SAVE_NOT_HIGHER;
  struct stat st;
  if (stat(target.c_str(), &st) == 0 && !writableByMode(st)) return SAVE_READ_ONLY;
  return SAVE_WRITE;
}

void reportNotSaved(const char* why) {
  std::fprintf(stderr, "%s: %s; the best score was not saved\n", bestScoreFile, why);
}

// True when the save goes on; otherwise what the file says has been acted on.
bool mayWrite(const std::string& target) {
  int32_t stored = 0;
  Verdict verdict = judgeSave(target, &stored);
  if (verdict == SAVE_NOT_HIGHER) bestScore = stored;  // another game got there first
  if (verdict == SAVE_READ_ONLY) reportNotSaved("read-only");
  return verdict == SAVE_WRITE;
}

// The new file, whole and synced before it is renamed over the old one:
// dying mid-save never leaves a truncated file. The errno of a failure. The
// descriptor stays open (holding the temporary's lock) until the rename.
int writeTemporary(int fd, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                            static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  int error = write(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes) ? 0 : errno ? errno : EIO;
  if (fsync(fd) != 0 && error == 0) error = errno;
  return error;
}

// A link is saved through only to what could be a best-score file: a regular
// file of at most 4 bytes, or nothing yet. Anything else (a photo, a device)
// would be destroyed by the save.
bool linkTargetTaken(const std::string& target) {
  struct stat link, st;
  if (lstat(bestScoreFile, &link) != 0 || !S_ISLNK(link.st_mode) || stat(target.c_str(), &st) != 0) return false;
  // What is no regular file is never replaced anyway, and said so at start-up.
  if (!S_ISREG(st.st_mode) || st.st_size <= 4) return false;
  if (!linkReported) {
    std::fprintf(stderr, "%s: links to %s, which is not a best-score file; the best score was not saved\n",
                 bestScoreFile, target.c_str());
  }
  linkReported = true;
  return true;
}

// After the rename, so that a power cut cannot bring the old value back.
void syncFolder(const std::string& target) {
  int folder = open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  fsync(folder);
  close(folder);
}

}  // namespace

void loadBestScore(void) {
  unusableReported = false;  // a new run says it again
  linkReported = false;
  int32_t value = 0;
  if (readStored(bestScoreFile, &value) == STORED_VALUE) bestScore = value;
  std::string target = resolvedPath();
  removeAbandonedTemporaries(folderOf(target), {nameOf(target).c_str()});
}

void saveBestScore(void) {
  std::string target = resolvedPath();
  // Looked at once before anything is written, so a save that cannot win writes nothing.
  if (linkTargetTaken(target) || !mayWrite(target)) return;
  // Written and synced before the lock is taken: other games wait only for
  // the check and the rename.
  std::string temp;
  int fd = createTemporary(target, &temp);
  int error = fd < 0 ? errno : writeTemporary(fd, bestScore);
  int lock = error == 0 ? takeLock(target, &error) : -1;
  bool renamed = false;
  if (lock >= 0 && mayWrite(target)) {
    renamed = rename(temp.c_str(), target.c_str()) == 0;
    if (!renamed) error = errno;
  }
  releaseLock(lock);
  if (!renamed && fd >= 0) unlink(temp.c_str());
  if (fd >= 0) close(fd);  // after the rename or removal: drops the temporary's lock
  if (renamed) {
    syncFolder(target);
    return;
  }
  if (error == EWOULDBLOCK) reportNotSaved("another game holds NB.dat.lock");
  else if (error != 0) reportNotSaved(strerror(error));
}

bool whileBestScoreIs(int32_t score, bool (*action)(void* context), void* context) {
  std::string target = resolvedPath();
  int error = 0;
  int lock = takeLock(target, &error);
  if (lock < 0) return false;
  int32_t stored = 0;
  bool ok = readStored(target.c_str(), &stored) == STORED_VALUE && stored == score && action(context);
  releaseLock(lock);
  return ok;
}
