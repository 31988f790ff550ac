/*
 * Creates locked temporaries and sweeps up those whose writers are gone. Creation and both
 * clean-ups ask the same replaceable check, which trusts the file's lock and age, not the pid in
 * its name. A clean-up walks one folder, cuts each entry back to its target's name, and unlinks it
 * only if the caller wants that name and the check agrees.
 */
#include "platform/temporary.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

namespace {

bool lockIsFree(int dirFd, const char* name) {
  // A symlink fails to open and so counts as in use; O_NONBLOCK keeps a FIFO from stalling the
  // sweep.
  int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool free = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0;
  // Covers a writer between its open and its flock, when the lock still looks free.
  if (free && st.st_mtime > time(nullptr) - temporaryGraceSeconds) free = false;
  close(fd);  // drops the lock taken for the test
  return free;
}

// The part before ".<digits>.tmp", or "" when entry is not shaped so.
std::string temporaryOf(const char* entry) {
  size_t length = std::strlen(entry);
  if (length < 7 || std::strcmp(entry + length - 4, ".tmp") != 0) return "";
  size_t end = length - 4, start = end;
  while (start > 0 && entry[start - 1] >= '0' && entry[start - 1] <= '9') --start;
  // "save.dat.4242.tmp" has end 13 and start 9, giving "save.dat"; start < 2 would leave no name
  // before the dot.
  if (start == end || end - start > 10 || start < 2 || entry[start - 1] != '.') return "";
  return std::string(entry, start - 1);
}

template <typename Wanted>
void sweep(const std::string& folder, Wanted wanted) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    std::string of = temporaryOf(e->d_name);
    if (!of.empty() && wanted(of) && temporaryAbandoned(dirfd(dir), e->d_name)) unlinkat(dirfd(dir), e->d_name, 0);
  }
  closedir(dir);
}

}  // namespace

bool (*temporaryAbandoned)(int dirFd, const char* name) = lockIsFree;

int createTemporary(const std::string& target, std::string* path) {
  *path = target + "." + std::to_string(static_cast<long>(getpid())) + ".tmp";
  int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
  // One left by an earlier process of this pid goes if it is abandoned; one a
  // game of the same pid in another namespace is writing makes this fail.
  if (fd < 0 && errno == EEXIST && temporaryAbandoned(AT_FDCWD, path->c_str()) && unlink(path->c_str()) == 0)
    fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int saved = errno;
    close(fd);
    unlink(path->c_str());
    // close and unlink may overwrite the errno the caller is promised.
    errno = saved;
    return -1;
  }
  return fd;
}

void removeAbandonedTemporaries(const std::string& folder, std::initializer_list<const char*> names) {
  sweep(folder, [&](const std::string& of) {
    for (const char* n : names)
      if (of == n) return true;
    return false;
  });
}

void removeAbandonedTemporariesEnding(const std::string& folder, const char* suffix) {
  size_t n = std::strlen(suffix);
  // The strict > keeps the subtraction from wrapping, and passes over a name that is nothing but
  // the suffix.
  sweep(folder, [&](const std::string& of) { return of.size() > n && of.compare(of.size() - n, n, suffix) == 0; });
}
