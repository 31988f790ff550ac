// Nubilo mini: no command line, no configuration; "NB.dat" and the sound
// effects live in the current directory.
#include "shell/start_up.h"

int main(int, char**) { return runGame(); }
