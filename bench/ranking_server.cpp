// The ranking server under load: accepted posts per second through lighttpd
// and nbranking.cgi, and the time to rebuild the ranking page, with 1,000 and
// 100,000 entries stored.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "lighttpd_runner.h"
#include "server/post_handler.h"
#include "server/ranking_pages.h"
#include "server/store.h"

namespace {

constexpr int clients = 8;
constexpr int postsPerClient = 8;

// Old entries from addresses of their own, so no limit bites the new posts.
bool prefill(const std::string& dataDir, int entries) {
  sqlite3* db = nullptr;
  if (sqlite3_open(storeFile(dataDir).c_str(), &db) != SQLITE_OK) return false;
  std::string sql =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(entries) +
      ") INSERT INTO entries (score, name, url, comment, received, sender)"
      " SELECT abs(random()) % 100000, 'old' || i, 'http://example.org/', 'a comment', " +
      std::to_string(std::time(nullptr) - 86400) + ", '10.0.' || i FROM n";
  bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

bool startFilled(RankingServer* server, int entries, benchmark::State& state) {
  std::string error;
  if (!startRankingServer(server, &error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  if (!prefill(server->dataDir, entries)) {
    state.SkipWithError("cannot fill the store");
    return false;
  }
  return true;
}

std::atomic<uint32_t> nextSender{0};

// Printed with the machine's description: posts per second depend on it.
const bool coresNamed = (benchmark::AddCustomContext("cores", std::to_string(std::thread::hardware_concurrency())), true);

void BM_AcceptedPosts(benchmark::State& state) {
  RankingServer server{};
  if (!startFilled(&server, static_cast<int>(state.range(0)), state)) return;
  std::atomic<int> refused{0};
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
      threads.emplace_back([&server, &refused] {
        for (int p = 0; p < postsPerClient; ++p) {
          uint32_t n = ++nextSender;
          std::string form = "score=" + std::to_string(n % 100000) + "&name=b" + std::to_string(n) +
                             "&url=http%3A%2F%2Fexample.org%2F&comm=bench";
          std::string reply;
          // 127.16.0.0 upwards: one address a post.
          if (!httpExchange(server, scoreRequest(form), &reply, 0x7F100000u + n) || replyStatus(reply) != 200)
            ++refused;
        }
      });
    }
    for (std::thread& t : threads) t.join();
  }
  state.SetItemsProcessed(state.iterations() * clients * postsPerClient);
  if (refused) state.SkipWithError("some posts were not stored");
  stopRankingServer(&server);
}
BENCHMARK(BM_AcceptedPosts)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// What each accepted post pays for the page: the best 100 read, both pages
// rendered, written and renamed into place.
void BM_BuildPage(benchmark::State& state) {
  RankingServer server{};
  if (!startFilled(&server, static_cast<int>(state.range(0)), state)) return;
  std::string error;
  if (!storeOpen(storeFile(server.dataDir).c_str(), &error)) {
    state.SkipWithError(error.c_str());
  } else {
    for (auto _ : state) {
      int64_t newest = 0;
      if (!writePages(pagesFolder(server.dataDir), &newest)) state.SkipWithError("cannot write the pages");
    }
    storeClose();
  }
  stopRankingServer(&server);
}
BENCHMARK(BM_BuildPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
