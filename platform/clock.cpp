// Millisecond clock on SDL's tick counter and a nanosleep pause, with a
// scripted clock that tests and the simulator move by hand.
#include "platform/clock.h"

#include <SDL.h>

#include <cerrno>
#include <ctime>

static bool scripted = false;
static uint32_t scriptedNow = 0;
static uint32_t autoAdvance = 0;

uint32_t clockNow(void) {
  if (scripted) {
    uint32_t now = scriptedNow;
    scriptedNow += autoAdvance;
    return now;
  }
  // Truncated to 32 bits so it wraps like the system's millisecond count.
  return static_cast<uint32_t>(SDL_GetTicks64());
}

void clockSleep(uint32_t ms) {
  if (scripted) {
    scriptedNow += ms;
    return;
  }
  timespec left = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // A signal cuts the pause short; sleep the rest.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void clockScriptBegin(uint32_t start) {
  scripted = true;
  scriptedNow = start;
  autoAdvance = 0;
}

void clockScriptEnd(void) {
  scripted = false;
  autoAdvance = 0;
}

bool clockScripted(void) { return scripted; }

void clockScriptAdvance(uint32_t ms) { scriptedNow += ms; }

void clockScriptAutoAdvance(uint32_t ms) { autoAdvance = ms; }
