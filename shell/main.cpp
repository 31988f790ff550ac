// Nubilo mini. Without options "NB.dat" and the sound effects live in the
// current directory.
#include <cstdio>

#include "shell/options.h"
#include "shell/start_up.h"

int main(int argc, char** argv) {
  switch (parseOptions(argc, argv, stdout, stderr)) {
    case OPTIONS_DONE: return 0;
    case OPTIONS_BAD_USAGE: return 2;
    case OPTIONS_RUN: break;
  }
  return runGame();
}
