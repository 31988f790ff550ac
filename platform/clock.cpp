// Millisecond clock on the monotonic system clock, with pauses that end on a
// given millisecond, and a scripted clock that tests and the simulator move
// by hand.
#include "platform/clock.h"
#include "platform/clock_testing.h"

#include <cerrno>
#include <ctime>

static bool scripted = false;
static uint32_t scriptedNow = 0;

static uint64_t monotonicNs(void) {
  timespec t = {0, 0};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(t.tv_nsec);
}

uint32_t clockNow(void) {
  if (scripted) return scriptedNow;
  // Truncated to 32 bits so it wraps like the system's millisecond count.
  return static_cast<uint32_t>(monotonicNs() / 1'000'000u);
}

uint64_t clockNowMicros(void) {
  if (scripted) return static_cast<uint64_t>(scriptedNow) * 1000u;
  return monotonicNs() / 1000u;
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

void clockSleepUntil(uint32_t due) {
  if (scripted) {
    if (static_cast<int32_t>(due - scriptedNow) > 0) scriptedNow = due;
    return;
  }
  uint64_t nowMs = monotonicNs() / 1'000'000u;
  int32_t left = static_cast<int32_t>(due - static_cast<uint32_t>(nowMs));
  if (left <= 0) return;
  // An absolute wake-up on the clock we read: no whole-millisecond rounding,
  // and no drift from the time spent getting here.
  uint64_t at = (nowMs + static_cast<uint64_t>(left)) * 1'000'000u;
  timespec wake = {static_cast<time_t>(at / 1'000'000'000u), static_cast<long>(at % 1'000'000'000u)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
  }
}

void clockScriptBegin(uint32_t start) {
  scripted = true;
  scriptedNow = start;
}

void clockScriptEnd(void) { scripted = false; }

bool clockScripted(void) { return scripted; }

void clockScriptAdvance(uint32_t ms) { scriptedNow += ms; }
