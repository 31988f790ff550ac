#include "platform/trace_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

FILE* openTraceFile(const char* setting, const char* path) {
  int fd = open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  int error = fd < 0 ? errno : 0;
  struct stat st;
  if (fd >= 0 && fstat(fd, &st) != 0) error = errno;
  if (fd >= 0 && error == 0 && S_ISDIR(st.st_mode)) error = EISDIR;
  // Emptied only once it is known to be a regular file: truncating opens
  // nothing else, and a device or FIFO has nothing to empty.
  if (fd >= 0 && error == 0 && S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) error = errno;
  FILE* f = fd >= 0 && error == 0 ? fdopen(fd, "w") : nullptr;
  if (!f) {
    if (error == 0) error = errno;
    if (fd >= 0) close(fd);
    // ENXIO: a FIFO with no reader.
    std::fprintf(stderr, "nubilo-mini: %s: %s: %s; not traced\n", setting, path,
                 error == ENXIO ? "a FIFO nobody reads" : std::strerror(error));
  }
  return f;
}
