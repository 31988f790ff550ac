/*
 * Alternates between connecting and waiting for changes until *stop is set or the pages' folder
 * disappears. A failed connection is retried after a pause; a successful one is followed by a
 * refresh, and then each wait's result leads to a refresh, a reconnection or another wait.
 */
#include "server/page_watch.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "server/post_handler.h"
#include "server/store.h"

namespace {

constexpr int waitMs = 250;

void pause(int ms) {
  // 250 ms becomes 0 s and 250000000 ns; a handled signal ends the sleep early, so the loop sees
  // *stop sooner.
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

void say(const char* what, const std::string& detail) {
  std::fprintf(stderr, "nbranking.cgi --watch: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
}

}  // namespace

void watchPages(const std::string& dataDir, const char* database, const volatile std::sig_atomic_t* stop) {
  bool listening = false, away = false;
  while (!*stop) {
    // A removed data folder has no pages left to keep.
    if (access(pagesFolder(dataDir).c_str(), F_OK) != 0) {
      say("the pages' folder is gone; stopping", pagesFolder(dataDir));
      break;
    }
    if (!listening) {
      std::string error;
      // Listening before the rebuild: a change in between is not missed.
      if (!storeOpen(database, &error) || !storeListen(&error)) {
        // Only the first failure of an outage is reported, not every retry.
        if (!away) say("the database cannot be reached; the pages stay as they are", error);
        away = true;
        storeClose();
        pause(waitMs);
        continue;
      }
      if (away) say("the database is back", "");
      listening = true;
      away = false;
      if (!refreshPages(dataDir, false)) say("cannot rewrite the pages in", pagesFolder(dataDir));
    }
    int change = storeAwaitChange(waitMs);
    // Clearing listening sends the next pass through the reopening branch, which also refreshes.
    if (change < 0) {
      storeClose();
      listening = false;
    } else if (change > 0 && !refreshPages(dataDir, false)) {
      say("cannot rewrite the pages in", pagesFolder(dataDir));
    }
  }
  storeClose();
}
