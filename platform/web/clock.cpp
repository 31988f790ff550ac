// The page's clock: the browser's monotonic time, and pauses that give the
// browser its turn instead of spinning (the page would freeze meanwhile).
#include "platform/clock.h"

#include <emscripten.h>

#include <cmath>

#include "platform/web/yield.h"

// No scripted clock here: a page's tests drive the real one.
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

uint64_t clockNowMicros(void) { return static_cast<uint64_t>(std::floor(emscripten_get_now() * 1000.0)); }

uint32_t clockNow(void) { return static_cast<uint32_t>(clockNowMicros() / 1000u); }

void clockSleep(uint32_t ms) { pageYield(ms); }

void clockSleepUntil(uint32_t due) {
  // A timer may fire a little early: wait again for what is left.
  for (;;) {
    int32_t left = static_cast<int32_t>(due - clockNow());
    if (left <= 0) return;
    pageYield(static_cast<unsigned>(left));
  }
}
