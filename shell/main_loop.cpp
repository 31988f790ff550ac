#include "shell/main_loop.h"

#include "platform/clock.h"
#include "shell/message_pump.h"
#include "shell/tick.h"

static TickProc tickProc = nullptr;

void setTickProc(TickProc proc) { tickProc = proc; }

static int32_t readPaceClock(void) { return static_cast<int32_t>(clockNow() / paceSlotMs); }

uint32_t msUntilSlotAfter(int32_t slot, uint32_t now) {
  // The last slot before the wrap is short; the next one starts at 0.
  const uint32_t lastSlot = 0xFFFFFFFFu / paceSlotMs;
  uint32_t next = static_cast<uint32_t>(slot) >= lastSlot ? 0 : (static_cast<uint32_t>(slot) + 1) * paceSlotMs;
  int32_t left = static_cast<int32_t>(next - now);
  return left > 0 ? static_cast<uint32_t>(left) : 0;
}

int runMainLoop(void) {
  for (;;) {
    clockSlot = readPaceClock();
    if (ticksInSlot == 0) {
      int exitCode = 0;
      if (!pumpMessages(&exitCode)) return exitCode;
      if (tickProc) tickProc();
      else runTick();
      ticksInSlot = tickCount - tickCountAtBase;
    }
    // The base is always read before clockSlot, so any other reading is
    // later, also when the clock has wrapped in between.
    if (clockSlot == slotBase) {
      // Sleep to the next slot instead of polling; a tick still due (after a
      // reset) runs at once.
      if (ticksInSlot != 0) {
        uint32_t wait = msUntilSlotAfter(clockSlot, clockNow());
        if (wait > 0) clockSleep(wait);
      }
      continue;
    }
    ticksInSlot = 0;
    tickCountAtBase = tickCount;
    slotBase = readPaceClock();
  }
}
