// The lean simulator's --snapshot: the run goes on in nubilo-sim-snapshot,
// the same simulator linked with the display, found beside this one.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tools/sim/sim.h"

bool openSnapshotDisplay(char** argv, std::string* error) {
  char self[4096];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) {
    *error = std::string("cannot find nubilo-sim-snapshot for --snapshot: ") + std::strerror(errno);
    return false;
  }
  std::string path(self, static_cast<size_t>(length));
  path = path.substr(0, path.rfind('/') + 1) + "nubilo-sim-snapshot";
  execv(path.c_str(), argv);
  *error = "cannot run " + path + " for --snapshot: " + std::strerror(errno);
  return false;
}

bool saveSnapshot(const char*, const World&, int32_t, int32_t) { return false; }

void releaseSnapshotDisplay(void) {}
