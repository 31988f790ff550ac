// The page's clock: the browser's monotonic time, and pauses that give the
// browser its turn instead of spinning (the page would freeze meanwhile).
#include "platform/clock.h"

#include <emscripten.h>

#include <cmath>

#include "platform/web/yield.h"

static bool scripted = false;
static uint32_t scriptedNow = 0;
static bool yielded = false;

void pageYield(unsigned ms) {
  yielded = true;
  emscripten_sleep(ms);
}

bool pageYieldedSinceLastAsk(void) {
  bool was = yielded;
  yielded = false;
  return was;
}

uint64_t clockNowMicros(void) {
  if (scripted) return static_cast<uint64_t>(scriptedNow) * 1000u;
  return static_cast<uint64_t>(std::floor(emscripten_get_now() * 1000.0));
}

uint32_t clockNow(void) {
  if (scripted) return scriptedNow;
  return static_cast<uint32_t>(clockNowMicros() / 1000u);
}

void clockSleep(uint32_t ms) {
  if (scripted) {
    scriptedNow += ms;
    return;
  }
  pageYield(ms);
}

void clockSleepUntil(uint32_t due) {
  if (scripted) {
    if (static_cast<int32_t>(due - scriptedNow) > 0) scriptedNow = due;
    return;
  }
  // A timer may fire a little early: wait again for what is left.
  for (;;) {
    int32_t left = static_cast<int32_t>(due - clockNow());
    if (left <= 0) return;
    pageYield(static_cast<unsigned>(left));
  }
}

void clockScriptBegin(uint32_t start) {
  scripted = true;
  scriptedNow = start;
}

void clockScriptEnd(void) { scripted = false; }

bool clockScripted(void) { return scripted; }

void clockScriptAdvance(uint32_t ms) { scriptedNow += ms; }
