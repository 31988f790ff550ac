#include "platform/end_signals.h"
#include "platform/end_signals_testing.h"

#include <SDL.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <initializer_list>

int endSignalBoundMs = 2000;

namespace {

volatile sig_atomic_t endAtOnce = 1;
volatile sig_atomic_t endRequested = 0;
// Counts requests; the watch compares it to tell a released one from a new one.
volatile sig_atomic_t requestNumber = 0;
volatile sig_atomic_t released = 0;
sem_t requestMade;
bool installed = false;
bool watching = false;  // the watch's thread runs

void onEndSignal(int) {
  if (endAtOnce || endRequested) _exit(0);
  endRequested = 1;
  requestNumber = requestNumber + 1;
  released = 0;
  sem_post(&requestMade);  // async-signal-safe
}

// Wakes on a request and ends the process once the bound has passed, unless
// the request was released meanwhile. The game ends well within the bound
// when nothing holds it.
void* watchRequests(void*) {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);  // the handler runs on the game's thread
  for (;;) {
    while (sem_wait(&requestMade) != 0) {
    }
    sig_atomic_t number = requestNumber;
    for (int waited = 0; waited < endSignalBoundMs; waited += 10) {
      struct timespec step = {0, 10 * 1000 * 1000};
      nanosleep(&step, nullptr);
      if (released && requestNumber == number) break;
    }
    if (!(released && requestNumber == number)) _exit(0);
  }
  return nullptr;
}

}  // namespace

void installEndSignals(void) {
  // SDL's own handlers only queue an event nobody reads while start-up hangs.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!installed) {
    installed = true;
    sem_init(&requestMade, 0, 0);
  }
  struct sigaction action = {};
  action.sa_handler = onEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
}

void endSignalsAsRequests(void) {
  // The watch is first needed now: until here a signal ends the process at
  // once. Started this late, start-up runs on one thread, which spares it the
  // locks a threaded process takes on every character its streams read.
  // Where no thread can be made (a page without threads, which has no end
  // signals either) the bound is simply not kept.
  if (installed && !watching) {
    watching = true;
    pthread_t watcher;
    if (pthread_create(&watcher, nullptr, watchRequests, nullptr) == 0) pthread_detach(watcher);
  }
  endAtOnce = 0;
}

bool takeEndRequest(void) {
  if (endRequested != 1) return false;
  // Not 0 again: for the handler a second signal still ends the process at once.
  endRequested = 2;
  return true;
}

void releaseEndSignals(void) {
  for (int number : {SIGINT, SIGTERM, SIGHUP}) signal(number, SIG_DFL);
  released = 1;
  endRequested = 0;
  endAtOnce = 1;
}
