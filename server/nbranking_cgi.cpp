// nbranking.cgi: the ranking script the game posts its scores to, run by the
// web server as a CGI program. With --prepare DIR it makes a data folder
// ready (store and empty pages) and exits; with --watch DIR it keeps that
// folder's pages current with a shared database until SIGTERM or SIGINT;
// --delete ID DIR removes one entry and rewrites the pages.
// NBRANKING_DATABASE (a libpq URI) names the database; without it the store
// is the data folder's SQLite file.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "server/page_watch.h"
#include "server/post_handler.h"
#include "server/store.h"

namespace {

volatile std::sig_atomic_t stopWatching = 0;

void endWatch(int) { stopWatching = 1; }

int watch(const char* dataDir, const char* database) {
  if (!storeIsDatabase(database)) {
    std::fprintf(stderr, "nbranking.cgi: --watch needs NBRANKING_DATABASE, a postgresql:// URI\n");
    return 2;
  }
  struct sigaction a {};
  a.sa_handler = endWatch;
  sigaction(SIGTERM, &a, nullptr);
  sigaction(SIGINT, &a, nullptr);
  watchPages(dataDir, database, &stopWatching);
  return 0;
}

// An entry's id (the store's id column): a whole number from 1.
bool parseId(const char* text, int64_t* id) {
  if (!*text || std::strlen(text) > 18) return false;
  int64_t value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + (*p - '0');
  }
  *id = value;
  return value > 0;
}

int deleteOne(int64_t id, const char* dataDir) {
  std::string error;
  bool found = false;
  if (!deleteEntry(dataDir, id, &found, &error, std::getenv("NBRANKING_DATABASE"))) {
    std::fprintf(stderr, "nbranking.cgi: %s\n", error.c_str());
    return 1;
  }
  if (!found) {
    std::fprintf(stderr, "nbranking.cgi: there is no entry %lld\n", static_cast<long long>(id));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--prepare") == 0) {
    std::string error;
    if (prepareDataFolder(argv[2], &error, std::getenv("NBRANKING_DATABASE"))) return 0;
    std::fprintf(stderr, "nbranking.cgi: %s\n", error.c_str());
    return 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "--watch") == 0) return watch(argv[2], std::getenv("NBRANKING_DATABASE"));
  int64_t id = 0;
  if (argc == 4 && std::strcmp(argv[1], "--delete") == 0 && parseId(argv[2], &id)) return deleteOne(id, argv[3]);
  if (argc != 1) {
    std::fprintf(stderr,
                 "usage: nbranking.cgi (as a CGI program) | nbranking.cgi --prepare|--watch DATA_DIR\n"
                 "       | nbranking.cgi --delete ID DATA_DIR\n");
    return 2;
  }
  printReply(handlePost(cgiRequest()), stdout);
  return 0;
}
