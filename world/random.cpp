// The game's one random generator, a 32-bit linear congruential one.
#include "world/world.h"

static uint32_t randomState = 0;
uint64_t randomDrawCount = 0;
uint32_t lastSeed = 0;

void seedRandom(uint32_t seed) {
  randomState = seed;
  lastSeed = seed;
}

int32_t nextRandom(void) {
  randomState = randomState * 214013u + 2531011u;
  ++randomDrawCount;
  return static_cast<int32_t>((randomState >> 16) & 0x7fffu);
}
