// The ranking server under load, on a SQLite file and on PostgreSQL (a
// private server, syncing its writes), with one and two web servers
// (lighttpd and nbranking.cgi each; with SQLite both serve one data folder)
// and 1,000 or 1,000,000 entries stored: accepted posts per second, the
// time to fetch the page, to rebuild it, for an entry posted to one server
// to show on the other's page, and adds per second at the store itself.
// The 1,000,000-entry cases take minutes to fill: pick cases with
// --benchmark_filter (e.g. '/1000$' for the small store alone).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "lighttpd_runner.h"
#include "private_postgres.h"
#include "server/post_handler.h"
#include "server/ranking_pages.h"
#include "server/store.h"

namespace {

constexpr int clients = 16;
constexpr int postsPerClient = 8;

// Printed with the machine's description: posts per second depend on it.
const bool coresNamed = (benchmark::AddCustomContext("cores", std::to_string(std::thread::hardware_concurrency())), true);

struct Ranking {
  PrivatePostgres pg{};
  RankingServer servers[2]{};
  int count = 0;
  bool postgres = false;
  std::string location() const { return postgres ? pg.uri : storeFile(servers[0].dataDir); }
};

std::string fillSql(int entries, bool postgres) {
  std::string old = std::to_string(std::time(nullptr) - 86400);
  if (postgres)
    return "INSERT INTO entries (score, name, url, comment, received, sender)"
           " SELECT (random() * 100000)::integer, 'old' || i, 'http://example.org/', 'a comment', " +
           old + ", '10.0.' || i FROM generate_series(1, " + std::to_string(entries) + ") i; ANALYZE entries";
  return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(entries) +
         ") INSERT INTO entries (score, name, url, comment, received, sender)"
         " SELECT abs(random()) % 100000, 'old' || i, 'http://example.org/', 'a comment', " +
         old + ", '10.0.' || i FROM n; ANALYZE";
}

// Old entries from addresses of their own, so no limit bites the new posts.
bool fill(const Ranking& r, int entries, std::string* error) {
  if (r.postgres) return postgresCommand(r.pg, fillSql(entries, true), error);
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(r.location().c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, fillSql(entries, false).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) *error = db ? sqlite3_errmsg(db) : "cannot open the store";
  sqlite3_close(db);
  return ok;
}

void stop(Ranking* r) {
  for (int i = r->count - 1; i >= 0; --i) stopRankingServer(&r->servers[i]);
  r->count = 0;
  storeClose();
  if (r->postgres) removePostgres(&r->pg);
}

// range(0): 0 SQLite, 1 PostgreSQL; range(1): web servers; range(2): entries.
bool start(Ranking* r, benchmark::State& state, bool webServers = true) {
  r->postgres = state.range(0) == 1;
  std::string error;
  bool ok = true;
  if (r->postgres) {
    r->pg.durable = true;
    ok = startPostgres(&r->pg, &error);
  }
  for (int i = 0; ok && i < (webServers ? state.range(1) : 1); ++i) {
    RankingServer& s = r->servers[i];
    if (r->postgres) s.database = r->pg.uri;
    if (!r->postgres && i > 0) s.dataDir = r->servers[0].dataDir;
    ok = startRankingServer(&s, &error);
    r->count = i + 1;
  }
  ok = ok && fill(*r, static_cast<int>(state.range(2)), &error);
  // The pages as they stand after the fill, on every server.
  ok = ok && storeOpen(r->location().c_str(), &error);
  for (int i = 0; ok && i < r->count; ++i) ok = refreshPages(r->servers[i].dataDir, true);
  storeClose();
  if (!ok) {
    state.SkipWithError(error.empty() ? "cannot set the ranking up" : error.c_str());
    stop(r);
  }
  return ok;
}

void cases(benchmark::internal::Benchmark* b, int maxServers) {
  b->ArgNames({"pg", "servers", "entries"});
  for (int pg : {0, 1})
    for (int servers = 1; servers <= maxServers; ++servers)
      for (int entries : {1000, 1000000}) b->Args({pg, servers, entries});
}

std::atomic<uint32_t> nextSender{0};

std::string newPost(uint32_t n) {
  return scoreRequest("score=" + std::to_string(n % 100000) + "&name=b" + std::to_string(n) +
                      "&url=http%3A%2F%2Fexample.org%2F&comm=bench");
}

void BM_AcceptedPosts(benchmark::State& state) {
  Ranking r;
  if (!start(&r, state)) return;
  std::atomic<int> refused{0};
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
      threads.emplace_back([&r, &refused] {
        for (int p = 0; p < postsPerClient; ++p) {
          uint32_t n = ++nextSender;
          std::string reply;
          // 127.16.0.0 upwards: one address a post, spread over the servers.
          if (!httpExchange(r.servers[n % r.count], newPost(n), &reply, 0x7F100000u + n) || replyStatus(reply) != 200)
            ++refused;
        }
      });
    }
    for (std::thread& t : threads) t.join();
  }
  state.SetItemsProcessed(state.iterations() * clients * postsPerClient);
  if (refused) state.SkipWithError("some posts were not stored");
  stop(&r);
}
BENCHMARK(BM_AcceptedPosts)->Apply([](benchmark::internal::Benchmark* b) { cases(b, 2); })
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// What a reader waits for ranking.html, the servers taken by turns.
void BM_PageLatency(benchmark::State& state) {
  Ranking r;
  if (!start(&r, state)) return;
  int n = 0;
  for (auto _ : state) {
    std::string reply;
    if (!httpExchange(r.servers[n++ % r.count], getRequest("/home/vendolin/ranking.html"), &reply) ||
        replyStatus(reply) != 200)
      state.SkipWithError("the page was not served");
  }
  stop(&r);
}
BENCHMARK(BM_PageLatency)->Apply([](benchmark::internal::Benchmark* b) { cases(b, 2); })
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

// An entry posted to the first server until the second server's JSON shows
// it: the change notice, the watcher's rebuild and the fetch.
void BM_PageFollows(benchmark::State& state) {
  Ranking r;
  if (!start(&r, state)) return;
  for (auto _ : state) {
    uint32_t n = ++nextSender;
    std::string name = "f" + std::to_string(n);
    std::string reply;
    // Above every old score, so it is on the page.
    std::string form = "score=" + std::to_string(200000 + n) + "&name=" + name + "&url=&comm=";
    if (!httpExchange(r.servers[0], scoreRequest(form), &reply, 0x7F200000u + n) || replyStatus(reply) != 200) {
      state.SkipWithError("the post was not stored");
      break;
    }
    auto began = std::chrono::steady_clock::now();
    while (replyBody(reply).find("\"" + name + "\"") == std::string::npos) {
      if (std::chrono::steady_clock::now() - began > std::chrono::seconds(5)) {
        state.SkipWithError("the other page did not follow within 5 s");
        break;
      }
      httpExchange(r.servers[1], getRequest("/home/vendolin/ranking.json"), &reply);
    }
  }
  stop(&r);
}
BENCHMARK(BM_PageFollows)->ArgNames({"pg", "servers", "entries"})->Args({1, 2, 1000})->Args({1, 2, 1000000})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// What each rebuild pays: the best 100 read, both pages rendered, written
// and renamed into place.
void BM_BuildPage(benchmark::State& state) {
  Ranking r;
  if (!start(&r, state, false)) return;
  std::string error;
  if (!storeOpen(r.location().c_str(), &error)) {
    state.SkipWithError(error.c_str());
  } else {
    for (auto _ : state) {
      if (!refreshPages(r.servers[0].dataDir, true)) state.SkipWithError("cannot write the pages");
    }
  }
  stop(&r);
}
BENCHMARK(BM_BuildPage)->Apply([](benchmark::internal::Benchmark* b) { cases(b, 1); })
    ->Unit(benchmark::kMicrosecond);

// Adds straight into the store from 8 processes at once, 50 each, without
// the web server and the script's start: what the store alone sustains.
void BM_StoreAdds(benchmark::State& state) {
  Ranking r;
  if (!start(&r, state, false)) return;
  constexpr int writers = 8, adds = 50;
  int failed = 0;
  for (auto _ : state) {
    std::vector<pid_t> pids;
    uint32_t base = nextSender += writers * adds;
    for (int w = 0; w < writers; ++w) {
      pid_t pid = fork();
      if (pid == 0) {
        std::string error;
        int bad = storeOpen(r.location().c_str(), &error) ? 0 : adds;
        for (int a = 0; !bad && a < adds; ++a) {
          uint32_t n = base + static_cast<uint32_t>(w * adds + a);
          std::string sender = "10.9." + std::to_string(n);
          bad += storeAdd(Entry{static_cast<int32_t>(n % 100000), "s" + std::to_string(n), "", ""}, sender.c_str(),
                          std::time(nullptr), senderGapSeconds, repeatWindowSeconds, nullptr) != storeAdded;
        }
        storeClose();
        _exit(bad ? 1 : 0);
      }
      pids.push_back(pid);
    }
    for (pid_t pid : pids) {
      int status = 0;
      waitpid(pid, &status, 0);
      failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  }
  state.SetItemsProcessed(state.iterations() * writers * adds);
  if (failed) state.SkipWithError("some adds failed");
  stop(&r);
}
BENCHMARK(BM_StoreAdds)->Apply([](benchmark::internal::Benchmark* b) { cases(b, 1); })
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
