#include "shell/main_loop.h"

#include <cstdio>
#include <cstdlib>

#include "display/draw.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/message_pump.h"
#include "platform/trace_file.h"
#include "shell/main_loop_testing.h"
#include "shell/pause.h"
#include "shell/replay_playback.h"
#include "shell/tick.h"

static TickProc tickProc = nullptr;

// The pacing: the slot read this pass, the slot of the last base, and the
// ticks run since then, counted on the game's tick count.
static int32_t clockSlot = 0, slotBase = 0, tickCountAtBase = 0, ticksInSlot = 0;

void restartPacing(void) {
  // With everything at 0 the loop takes the new game's first tick as still
  // due: the first two ticks run back to back, as they always have.
  clockSlot = 0;
  slotBase = 0;
  tickCountAtBase = 0;
  ticksInSlot = 0;
}

void setTickProc(TickProc proc) { tickProc = proc; }

static TickProc pausedPassProc = nullptr;

void setPausedPassProc(TickProc proc) { pausedPassProc = proc; }

// Nothing moves while paused: no tick, no input read, nothing recorded. The
// last frame is shown again now and then for a window that was uncovered.
static bool holdWhilePaused(int* exitCode) {
  for (uint32_t pass = 0; gamePaused(); ++pass) {
    if (pausedPassProc) pausedPassProc();
    if (pass % 5 == 0) presentFrame();
    clockSleep(pausedPassMs);
    if (!pumpMessages(exitCode)) return false;
  }
  // A click that brought the window back is no jump.
  forgetEarlierPresses();
  return true;
}

static int32_t readPaceClock(void) { return static_cast<int32_t>(clockNow() / paceSlotMs); }

uint32_t msUntilSlotAfter(int32_t slot, uint32_t now) {
  // The last slot before the wrap is short; the next one starts at 0.
  const uint32_t lastSlot = 0xFFFFFFFFu / paceSlotMs;
  uint32_t next = static_cast<uint32_t>(slot) >= lastSlot ? 0 : (static_cast<uint32_t>(slot) + 1) * paceSlotMs;
  int32_t left = static_cast<int32_t>(next - now);
  return left > 0 ? static_cast<uint32_t>(left) : 0;
}

// With NUBILO_TICK_TRACE naming a file, every tick writes a line: how many
// microseconds after its slot began it started, whether the loop slept before
// it (the ticks that did are the ones held to their slot; the others follow a
// new game or a long tick), and how late that sleep woke.
static FILE* tickTrace = nullptr;
static bool tickTraceChecked = false;

static bool tracingTicks(void) {
  if (!tickTraceChecked) {
    tickTraceChecked = true;
    const char* path = std::getenv("NUBILO_TICK_TRACE");
    if (path && *path) tickTrace = openTraceFile("NUBILO_TICK_TRACE", path);
    // A line per tick as it happens, so that a watcher sees the game start.
    if (tickTrace) std::setvbuf(tickTrace, nullptr, _IOLBF, 0);
  }
  return tickTrace != nullptr;
}

// Microseconds from the start of millisecond `ms` to `micros`, wrap-safe.
static long long microsAfter(uint32_t ms, uint64_t micros) {
  int32_t wholeMs = static_cast<int32_t>(static_cast<uint32_t>(micros / 1000u) - ms);
  return static_cast<long long>(wholeMs) * 1000 + static_cast<long long>(micros % 1000u);
}

int runMainLoop(void) {
  bool slept = false;
  long long wokeLate = 0;
  for (;;) {
    clockSlot = readPaceClock();
    if (ticksInSlot == 0) {
      int exitCode = 0;
      if (!pumpMessages(&exitCode)) {
        if (tickTrace) std::fflush(tickTrace);
        return exitCode;
      }
      if (gamePaused()) {
        if (!holdWhilePaused(&exitCode)) {
          if (tickTrace) std::fflush(tickTrace);
          return exitCode;
        }
        // The pace starts afresh: this tick runs now, the next one in the
        // next slot, and the time paused is not made up.
        slotBase = readPaceClock();
        clockSlot = slotBase;
        tickCountAtBase = gameWorld.tickCount;
      }
      if (tracingTicks()) {
        long long late = microsAfter(static_cast<uint32_t>(clockSlot) * paceSlotMs, clockNowMicros());
        std::fprintf(tickTrace, "%lld %d %lld\n", late, slept ? 1 : 0, slept ? wokeLate : 0);
      }
      slept = false;
      if (tickProc) tickProc();
      else runGameTick();
      ticksInSlot = gameWorld.tickCount - tickCountAtBase;
    }
    // The base is always read before clockSlot, so any other reading is
    // later, also when the clock has wrapped in between.
    if (clockSlot == slotBase) {
      // Sleep to the start of the next slot instead of polling; a tick still
      // due (after a reset) runs at once.
      if (ticksInSlot != 0) {
        uint32_t now = clockNow();
        uint32_t wait = msUntilSlotAfter(clockSlot, now);
        if (wait > 0) {
          clockSleepUntil(now + wait);
          slept = true;
          if (tickTrace) wokeLate = microsAfter(now + wait, clockNowMicros());
        }
      }
      continue;
    }
    ticksInSlot = 0;
    tickCountAtBase = gameWorld.tickCount;
    slotBase = readPaceClock();
  }
}
