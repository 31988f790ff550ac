/*
 * Opens, reads and checks named files, turning away whatever is not a regular file or exceeds a
 * size limit. One test on stat data serves both the look by name and the second look at the open
 * descriptor, and system errors pass through one mapping to a status. Reading whole files and
 * opening streams both build on the descriptor opener, which hands over an open descriptor only on
 * success; from then on the caller must close it.
 */
#include "platform/outside_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

OutsideFileStatus judge(const struct stat& st, size_t maxBytes) {
  if (!S_ISREG(st.st_mode)) return OUTSIDE_FILE_NOT_REGULAR;
  // A file of exactly maxBytes passes; only a larger one is refused.
  if (maxBytes != 0 && static_cast<unsigned long long>(st.st_size) > maxBytes) return OUTSIDE_FILE_TOO_BIG;
  return OUTSIDE_FILE_OK;
}

// ENOTDIR counts as missing too: for "a/b" where "a" is a plain file, no such file can exist.
OutsideFileStatus failed(int* error, int number) {
  if (error) *error = number;
  return number == ENOENT || number == ENOTDIR ? OUTSIDE_FILE_MISSING : OUTSIDE_FILE_UNREADABLE;
}

}  // namespace

OutsideFileStatus checkOutsideFile(const char* path, size_t maxBytes, int* error) {
  if (error) *error = 0;
  struct stat st;
  // A null path never reaches stat and is reported as ENOENT, thus as missing.
  if (!path || stat(path, &st) != 0) return failed(error, path ? errno : ENOENT);
  return judge(st, maxBytes);
}

OutsideFileStatus openOutsideFile(const char* path, size_t maxBytes, int* fd, int* error) {
  *fd = -1;
  // Looked at before opening: opening some devices already does something.
  OutsideFileStatus status = checkOutsideFile(path, maxBytes, error);
  if (status != OUTSIDE_FILE_OK) return status;
  // Non-blocking, so a FIFO put there since cannot hold the open; judged
  // again on what was really opened.
  int opened = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (opened < 0) return failed(error, errno);
  struct stat st;
  if (fstat(opened, &st) != 0) {
    // Saved first, since close may overwrite errno.
    int number = errno;
    close(opened);
    return failed(error, number);
  }
  status = judge(st, maxBytes);
  if (status == OUTSIDE_FILE_OK) {
    // Only the open needed O_NONBLOCK; the caller gets a blocking descriptor. If the flag cannot
    // be cleared, the descriptor is closed below and *fd stays -1.
    int flags = fcntl(opened, F_GETFL);
    if (flags < 0 || fcntl(opened, F_SETFL, flags & ~O_NONBLOCK) != 0) status = failed(error, errno);
  }
  if (status != OUTSIDE_FILE_OK) {
    close(opened);
    return status;
  }
  *fd = opened;
  return OUTSIDE_FILE_OK;
}

OutsideFileStatus readOutsideFile(const char* path, size_t maxBytes, std::vector<unsigned char>* bytes, int* error) {
  bytes->clear();
  int fd = -1;
  OutsideFileStatus status = openOutsideFile(path, maxBytes, &fd, error);
  if (status != OUTSIDE_FILE_OK) return status;
  unsigned char chunk[65536];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      status = failed(error, errno);
      break;
    }
    if (n == 0) break;
    // The limit is tested after each chunk: with maxBytes 100000, reads of 65536 and 65536 bytes
    // make 131072 and end the loop as too big.
    bytes->insert(bytes->end(), chunk, chunk + n);
    // The file may have grown since it was measured.
    if (maxBytes != 0 && bytes->size() > maxBytes) {
      status = OUTSIDE_FILE_TOO_BIG;
      break;
    }
  }
  close(fd);
  // A failure midway leaves no partial contents behind.
  if (status != OUTSIDE_FILE_OK) bytes->clear();
  return status;
}

FILE* openOutsideStream(const char* path, size_t maxBytes, std::string* error) {
  int fd = -1, number = 0;
  OutsideFileStatus status = openOutsideFile(path, maxBytes, &fd, &number);
  // On success the stream owns fd, and fclose closes it; if fdopen fails, fd is still ours to
  // close.
  FILE* in = status == OUTSIDE_FILE_OK ? fdopen(fd, "re") : nullptr;
  if (status == OUTSIDE_FILE_OK && !in) {
    number = errno;
    close(fd);
    status = OUTSIDE_FILE_UNREADABLE;
  }
  if (!in) {
    std::string why = status == OUTSIDE_FILE_NOT_REGULAR ? "not a regular file"
                      : status == OUTSIDE_FILE_TOO_BIG   ? "larger than " + std::to_string(maxBytes >> 20) + " MB"
                                                         : std::strerror(number ? number : ENOENT);
    *error = std::string("cannot open ") + (path ? path : "") + ": " + why;
  }
  return in;
}

void reportOutsideFile(const char* path, OutsideFileStatus status, int error, const char* consequence) {
  const char* what = "";
  switch (status) {
    case OUTSIDE_FILE_OK: return;
    case OUTSIDE_FILE_MISSING: what = "no such file"; break;
    case OUTSIDE_FILE_NOT_REGULAR: what = "not a regular file"; break;
    case OUTSIDE_FILE_TOO_BIG: what = "too large"; break;
    // Without an error number a fixed phrase is used, as strerror(0) describes no failure.
    case OUTSIDE_FILE_UNREADABLE: what = error ? std::strerror(error) : "cannot be read"; break;
  }
  std::fprintf(stderr, "%s: %s; %s\n", path ? path : "", what, consequence ? consequence : "");
}
