// Nubilo mini. Without options "NB.dat" and the sound effects live in the
// current directory; --user-folder moves them to the per-user folder.
#include <cstdio>

#include "shell/options.h"
#include "shell/start_up.h"
#include "shell/user_folder.h"

int main(int argc, char** argv) {
  switch (parseOptions(argc, argv, stdout, stderr)) {
    case OPTIONS_DONE: return 0;
    case OPTIONS_BAD_USAGE: return 2;
    case OPTIONS_RUN: break;
  }
  if (useUserFolder && !enterUserFolderFromEnvironment(stderr)) return 1;
  return runGame();
}
