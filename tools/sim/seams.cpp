// The simulator's own sound effects and end of game: it records the effects
// for its output and goes back to no title screen and no "NB.dat".
#include <string>

#include "audio/effects.h"
#include "shell/tick.h"
#include "tools/sim/sim.h"

std::string tickEffects;

void playEffect(const char* fileName) {
  if (fileName != nullptr && fileName[0] != '\0') tickEffects.push_back(fileName[0]);
}

void finishGame(void) {}
