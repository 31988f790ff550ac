// Millisecond clock and pause (tests script it: platform/clock_testing.h).
#pragma once
#include <cstdint>

// Milliseconds of the system's monotonic clock; wraps after 2^32 ms like the
// system's millisecond count.
uint32_t clockNow(void);
// The same clock in microseconds, not truncated: clockNow() is this divided
// by 1000 and cut to 32 bits.
uint64_t clockNowMicros(void);
// Pauses the calling thread (a scripted clock just advances by ms).
void clockSleep(uint32_t ms);
// Pauses until clockNow() reaches `due`, waking right at the start of that
// millisecond; returns at once when it has already begun (wrap-safe: a due
// up to 2^31 ms behind counts as begun). A scripted clock jumps to it.
void clockSleepUntil(uint32_t due);
