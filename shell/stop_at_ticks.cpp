/*
 * Parses a comma-separated environment variable into a set of tick numbers and raises SIGSTOP when
 * the tick passed in is one of them.
 */
#include "shell/stop_at_ticks.h"

#include <signal.h>

#include <cstdlib>
#include <set>

static std::set<long> stopTicks;

void readStopTicks(void) {
  stopTicks.clear();
  const char* list = std::getenv("NUBILO_STOP_AT_TICKS");
  while (list && *list) {
    char* end = nullptr;
    long t = std::strtol(list, &end, 10);
    // No number could be read here, so the rest is dropped: "120,x,360" keeps only 120.
    if (end == list) break;
    stopTicks.insert(t);
    list = *end == ',' ? end + 1 : end;
  }
}

void stopAfterTickIfAsked(int64_t tick) {
  if (stopTicks.count(static_cast<long>(tick))) raise(SIGSTOP);
}
