/*
 * Collects the times of start-up steps, counted from program set-up, and writes them as one line
 * at the first title frame.
 */
#include "shell/start_trace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/trace_file.h"

namespace {

long long nowMicros(void) {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// Taken while the program is being set up, before main.
const long long began = nowMicros();

struct Step {
  // Only the pointer is kept, so the text must last until the line is written.
  const char* name;
  long long at;
};
Step steps[16];
int stepCount = 0;
bool written = false;

}  // namespace

void traceStartStep(const char* step) {
  // Steps after the sixteenth are dropped.
  if (!written && stepCount < 16) steps[stepCount++] = Step{step, nowMicros() - began};
}

void traceFirstTitleFrame(void) {
  if (written) return;
  // Set even when no trace is wanted, so later frames return at once.
  written = true;
  long long at = nowMicros() - began;
  const char* path = std::getenv("NUBILO_START_TRACE");
  if (!path || !*path) return;
  FILE* f = openTraceFile("NUBILO_START_TRACE", path);
  if (!f) return;
  std::fprintf(f, "first-title-frame %lld", at);
  for (int i = 0; i < stepCount; ++i) std::fprintf(f, " %s %lld", steps[i].name, steps[i].at);
  std::fprintf(f, "\n");
  std::fclose(f);
}
