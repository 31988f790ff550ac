// "NB.dat": read once at start-up, written after a game that beats it.
#include "shell/best_score.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdint>

#include "shell/app.h"

void loadBestScore(void) {
  int fd = open(bestScoreFile, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  unsigned char bytes[4] = {0, 0, 0, 0};
  size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = read(fd, bytes + got, sizeof bytes - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  if (got == 0) return;
  // Missing high-order bytes stay 0.
  uint32_t value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                   uint32_t(bytes[3]) << 24;
  bestScore = static_cast<int32_t>(value);
}

void saveBestScore(void) {
  // A new file beside the old one, renamed over it: dying mid-save never
  // leaves a truncated "NB.dat".
  char temp[64];
  snprintf(temp, sizeof temp, "%s.%ld.tmp", bestScoreFile, static_cast<long>(getpid()));
  int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return;
  uint32_t value = static_cast<uint32_t>(bestScore);
  unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  bool ok = write(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes);
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  if (!ok || rename(temp, bestScoreFile) != 0) unlink(temp);
}
