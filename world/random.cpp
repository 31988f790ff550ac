// The world's random generator, a 32-bit linear congruential one.
#include "world/world.h"

void seedRandom(World& w, uint32_t seed) {
  w.randomState = seed;
  w.lastSeed = seed;
}

int32_t nextRandom(World& w) {
  w.randomState = w.randomState * 214013u + 2531011u;
  ++w.randomDrawCount;
  return static_cast<int32_t>((w.randomState >> 16) & 0x7fffu);
}
