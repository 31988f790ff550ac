#include "platform/end_signals.h"

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace {

volatile sig_atomic_t endAtOnce = 1;
volatile sig_atomic_t endRequested = 0;

void onEndSignal(int) {
  if (endAtOnce) _exit(0);
  endRequested = 1;
}

}  // namespace

void installEndSignals(void) {
  // SDL's own handlers only queue an event nobody reads while start-up hangs.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action = {};
  action.sa_handler = onEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
}

void endSignalsAsRequests(void) { endAtOnce = 0; }

bool takeEndRequest(void) {
  if (!endRequested) return false;
  endRequested = 0;
  return true;
}
