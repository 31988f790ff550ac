#include "platform/idle.h"

#include "platform/web/yield.h"

// A pump that comes round again with no pause since the last one belongs to
// a loop that does not pace itself (the title screen): it waits a frame. The
// game's ticks pause between their pumps and are left alone.
void platformIdle(void) {
  if (pageYieldedSinceLastAsk()) return;
  pageYield(16);
  pageYieldedSinceLastAsk();
}
