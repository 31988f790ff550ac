// The simulator's own sound effects, end of game and input: it records the
// effects for its output, goes back to no title screen and no "NB.dat", and
// hands each tick the line read for it.
#include <string>

#include "audio/effects.h"
#include "shell/tick.h"
#include "tools/sim/sim.h"

std::string tickEffects;

void playEffect(const char* fileName) {
  if (fileName != nullptr && fileName[0] != '\0') tickEffects.push_back(fileName[0]);
}

void finishGame(void) {}

TickInput simInput = {0, 0, false};

TickInput readTickInput(bool) { return simInput; }
