// Two web servers (lighttpd and nbranking.cgi each, with their page
// watchers) on two loopback ports sharing one PostgreSQL of the test's own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "encoding/form.h"
#include "lighttpd_runner.h"
#include "private_postgres.h"
#include "server/ranking_pages.h"
#include "server/store.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const jsonPath = "/home/vendolin/ranking.json";
const char* const pagePath = "/home/vendolin/ranking.html";
// An entry answered on one server shows on the other's pages within this.
constexpr auto pagesFollowWithin = std::chrono::seconds(1);

// Status 0 with an empty body means that no HTTP exchange took place, as with a server that has
// been killed. It is kept apart from the statuses a server sends.
struct Answer {
  int status;
  std::string body;
};

// The name goes into the form as it is, so callers must pass names that need no encoding, such as
// "p17".
Answer post(const RankingServer& server, int score, const std::string& name, uint32_t source) {
  std::string reply;
  std::string form = "score=" + std::to_string(score) + "&name=" + name + "&url=&comm=";
  if (!httpExchange(server, scoreRequest(form), &reply, source)) return Answer{0, ""};
  return Answer{replyStatus(reply), replyBody(reply)};
}

Answer get(const RankingServer& server, const char* path) {
  std::string reply;
  if (!httpExchange(server, getRequest(path), &reply)) return Answer{0, ""};
  return Answer{replyStatus(reply), replyBody(reply)};
}

// Both servers are given the same database address, so an entry posted to one is seen by the other
// only through PostgreSQL. The test reads that database directly to know what the pages should
// show.
class SharedRankingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // The database comes first, since its address is handed to the servers. If a start fails the
    // test body is skipped, but TearDown still runs.
    ASSERT_TRUE(startPostgres(&pg, &error)) << error;
    for (RankingServer& s : servers) {
      s.database = pg.uri;
      ASSERT_TRUE(startRankingServer(&s, &error)) << error;
    }
  }
  void TearDown() override {
    // The servers are stopped before the database they use is removed.
    for (RankingServer& s : servers) {
      EXPECT_EQ(sanitizerReports(s), "");
      stopRankingServer(&s);
    }
    storeClose();
    removePostgres(&pg);
  }

  // Reads the shared database itself, not a server's pages. The limit of 100000 rows is far above
  // what a case posts, so no row should be cut off.
  std::vector<StoredEntry> stored(void) {
    std::string error;
    std::vector<StoredEntry> rows;
    EXPECT_TRUE(storeOpen(pg.uri.c_str(), &error)) << error;
    EXPECT_TRUE(storeTop(100000, &rows, nullptr));
    storeClose();
    return rows;
  }

  // True once both servers' JSON is the best 100 the database holds, within
  // pagesFollowWithin; the time it took in *took.
  bool pagesShowTheStore(const std::vector<RankingServer*>& which, std::chrono::milliseconds* took) {
    // The store is read once, before the waiting starts. Posting must have ended by then, or the
    // pages could move past the expected text and never match it.
    std::vector<StoredEntry> rows = stored();
    if (rows.size() > rankingPageRows) rows.resize(rankingPageRows);
    std::string expected = rankingJson(rows);
    // The pages are compared before the time limit is looked at, so there is at least one
    // comparison. The time is noted in each round, and on failure it tells how long was waited.
    Clock::time_point start = Clock::now();
    for (;;) {
      bool current = true;
      for (RankingServer* s : which) current = current && get(*s, jsonPath).body == expected;
      *took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
      if (current) return true;
      if (Clock::now() - start > pagesFollowWithin) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  PrivatePostgres pg{};
  RankingServer servers[2]{};
};

TEST_F(SharedRankingTest, PostsOverBothServersAreStoredOnceAndShownAlikeOnBoth) {
  constexpr int clients = 20, posts = 20;
  std::atomic<int> storedAnswers{0};
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([this, c, &storedAnswers] {
      for (int p = 0; p < posts; ++p) {
        // Numbers run from 0 to 399 without repeats: client 3's post 4 is 64. The number gives
        // score, name, server and source address, so no post is refused because its address has
        // posted before.
        int n = c * posts + p;
        Answer a = post(servers[n % 2], n, "p" + std::to_string(n), 0x7F020000u + static_cast<uint32_t>(n) + 1);
        if (a.status == 200 && a.body == "stored\n") ++storedAnswers;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(storedAnswers.load(), clients * posts);
  std::vector<StoredEntry> rows = stored();
  ASSERT_EQ(rows.size(), static_cast<size_t>(clients * posts));
  // Best first, row 0 must hold 399 and row 399 must hold 0. Together with the row count this
  // rules out a lost entry and one stored twice.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].score, clients * posts - 1 - static_cast<int>(i));
  std::chrono::milliseconds took{};
  EXPECT_TRUE(pagesShowTheStore({&servers[0], &servers[1]}, &took)) << took.count() << " ms";
  // Compared after the JSON has caught up on both servers, as before that one page could still be
  // behind the other.
  EXPECT_EQ(get(servers[0], pagePath).body, get(servers[1], pagePath).body);
}

TEST_F(SharedRankingTest, OneAddressGetsOneEntryWhicheverServerItPostsTo) {
  constexpr int posts = 20;
  std::atomic<int> stored{0}, refused{0};
  std::vector<std::thread> threads;
  for (int p = 0; p < posts; ++p) {
    threads.emplace_back([this, p, &stored, &refused] {
      // Half the posts go to each server at about the same time, all from one address, so the
      // limit has to hold in the shared database and not within one server.
      Answer a = post(servers[p % 2], 100 + p, "one" + std::to_string(p), 0x7F030001u);
      if (a.status == 200 && a.body == "stored\n") ++stored;
      if (a.status == 429) ++refused;
    });
  }
  for (std::thread& t : threads) t.join();
  // An answer that is neither "stored" nor 429 is counted nowhere, so the sums 1 and 19 also show
  // that there was no other kind of answer.
  EXPECT_EQ(stored.load(), 1);
  EXPECT_EQ(refused.load(), posts - 1);
  // The local counter hides the method of the same name, hence this->.
  EXPECT_EQ(this->stored().size(), 1u);
}

// Like post, but for the recording script. The form is encoded here because a recording has spaces
// and line ends.
Answer postRun(const RankingServer& server, int score, const std::string& name, const std::string& recording,
               uint32_t source) {
  std::string form = "name=" + formEncoded(name) + "&score=" + std::to_string(score) + "&replay=" + formEncoded(recording);
  std::string request = "POST /home/vendolin/cgi-bin/cgi3/nbreplay.cgi HTTP/1.0\nContent-Length:" +
                        std::to_string(form.size()) + "\n\n" + form;
  std::string reply;
  if (!httpExchange(server, request, &reply, source)) return Answer{0, ""};
  return Answer{replyStatus(reply), replyBody(reply)};
}

// The game's two posts of one SEND may reach either server of one name: the
// run verifies its entry wherever the entry went, and both servers serve its
// recording and link it, each from its own pages.
TEST_F(SharedRankingTest, AVerifiedRunIsServedByBothServersWhicheverServerItReached) {
  const std::string recording = fileText(NUBILO_SOURCE_DIR "/tests/server/ended_game.replay");
  constexpr int score = 841;  // its game's end, on its last tick
  // ann's entry and run both reach server 0; bob's entry reaches server 0 and his run server 1.
  // The sources differ since an address is limited in how often it may post.
  const struct {
    const char* name;
    int entryTo, runTo;
    uint32_t source;
  } cases[] = {{"ann", 0, 0, 0x7F050001u}, {"bob", 0, 1, 0x7F050002u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(post(servers[c.entryTo], score, c.name, c.source).status, 200);
    Answer run = postRun(servers[c.runTo], score, c.name, recording, c.source);
    EXPECT_EQ(run.status, 200) << run.body;
    EXPECT_EQ(run.body, "verified\n");
    // 0 stands for "none found". Only a verified entry sets it, so a run answered as verified but
    // not marked in the database stops the case here.
    int64_t id = 0;
    for (const StoredEntry& r : stored())
      if (r.name == c.name && r.verified) id = r.id;
    ASSERT_NE(id, 0) << "not verified in the store";
    const std::string address = replayAddress(id);
    const std::string link = "play.html?replay=" + queryEncoded(address);
    for (const RankingServer& s : servers) {
      // The recording is written before the page that links it.
      Clock::time_point start = Clock::now();
      // The page is polled, as a server may learn of the run later than the one it reached. The
      // recording is then fetched just once: where the link shows, the file must be there already.
      Answer page = get(s, pagePath);
      while (page.body.find(link) == std::string::npos && Clock::now() - start < pagesFollowWithin) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        page = get(s, pagePath);
      }
      EXPECT_NE(page.body.find(link), std::string::npos) << "port " << s.port;
      Answer served = get(s, address.c_str());
      EXPECT_EQ(served.status, 200) << "port " << s.port;
      EXPECT_EQ(served.body, recording) << "port " << s.port;
    }
  }
  std::chrono::milliseconds took{};
  EXPECT_TRUE(pagesShowTheStore({&servers[0], &servers[1]}, &took)) << took.count() << " ms";
}

// Clients post without pause, each post from an address of its own, to
// both servers by turns, until stopped; what every post was answered.
class Posters {
 public:
  // The threads keep pointers to this object and to the servers, so both must outlive them. As a
  // local of the test body, the object is destroyed, and its threads joined, before TearDown stops
  // the servers.
  Posters(RankingServer* servers, int clients) {
    for (int c = 0; c < clients; ++c) {
      threads.emplace_back([this, servers] {
        while (!stop) {
          // The first number is 1. It becomes the score too, so a stored row can be traced back to
          // its post by score alone.
          int n = ++next;
          Clock::time_point began = Clock::now();
          Answer a = post(servers[n % 2], n, "q" + std::to_string(n), 0x7F040000u + static_cast<uint32_t>(n));
          std::lock_guard<std::mutex> hold(lock);
          // The end time is taken after the answer has come, and after any wait for the lock. It
          // can be late but not early, so a post that seems to end before some moment really did.
          posts.push_back(Post{n, n % 2, a, began, Clock::now()});
        }
      });
    }
  }
  // A thread sees the flag only between posts, so a post under way is completed and recorded.
  // Clearing the list lets the destructor call this again without joining a thread twice.
  void finish(void) {
    stop = true;
    for (std::thread& t : threads) t.join();
    threads.clear();
  }
  ~Posters() { finish(); }

  struct Post {
    int n, server;
    Answer answer;
    Clock::time_point began, ended;
  };
  std::vector<Post> posts;

 private:
  std::atomic<bool> stop{false};
  std::atomic<int> next{0};
  std::mutex lock;
  std::vector<std::thread> threads;
};

// The condition is tried before the limit is checked, so one that already holds returns true at
// once, and a slow check may overrun the limit.
bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
  Clock::time_point start = Clock::now();
  while (!done()) {
    if (Clock::now() - start > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

size_t answered(Posters& posters, int status) {
  size_t n = 0;
  for (const Posters::Post& p : posters.posts) n += p.answer.status == status;
  return n;
}

void expectEveryStoredAnswerStored(const Posters& posters, const std::vector<StoredEntry>& rows) {
  // Indexed by post number, which is also the score. Call this after finish(): each number handed
  // out then has its record, so the highest number equals the count of posts and fits with room to
  // spare.
  std::vector<bool> kept(posters.posts.size() * 2 + 1000, false);
  for (const StoredEntry& r : rows)
    if (r.score >= 0 && static_cast<size_t>(r.score) < kept.size()) kept[static_cast<size_t>(r.score)] = true;
  for (const Posters::Post& p : posters.posts) {
    // The check goes one way only. A row whose post got no 200 is allowed, since a server may
    // store an entry and be killed before it answers.
    if (p.answer.status == 200) {
      EXPECT_TRUE(kept[static_cast<size_t>(p.n)]) << "answered 200 but lost: q" << p.n;
    }
  }
}

TEST_F(SharedRankingTest, AServerKilledWhilePostingLosesNoAnsweredEntry) {
  Posters posters(servers, 8);
  ASSERT_TRUE(waitFor([&] { return answered(posters, 200) >= 40; }, std::chrono::seconds(60)));
  killRankingServer(&servers[0]);
  // Counted after the kill, so the 20 further entries show that server 1 goes on by itself.
  // Even-numbered posts still go to the dead server and end with status 0.
  size_t before = answered(posters, 200);
  ASSERT_TRUE(waitFor([&] { return answered(posters, 200) >= before + 20; }, std::chrono::seconds(60)));
  posters.finish();
  for (const Posters::Post& p : posters.posts)
    EXPECT_TRUE(p.answer.status == 200 || p.answer.status == 0) << p.answer.status << " " << p.answer.body;
  expectEveryStoredAnswerStored(posters, stored());
  std::chrono::milliseconds took{};
  // Only the surviving server is asked, as the killed one serves no pages.
  EXPECT_TRUE(pagesShowTheStore({&servers[1]}, &took));
}

TEST_F(SharedRankingTest, WhileTheDatabaseIsDownPostsAnswer503AndPagesStayAsTheyWere) {
  Posters posters(servers, 6);
  ASSERT_TRUE(waitFor([&] { return answered(posters, 200) >= 20; }, std::chrono::seconds(60)));
  ASSERT_TRUE(stopPostgresServer(&pg));
  // Taken once the database has stopped, while the matching moment below is taken before the
  // restart begins. A post that lies wholly between the two cannot have met a running database.
  Clock::time_point down = Clock::now();
  // Half a second lets page updates from the last stored entries settle, so that the copies
  // compared two seconds later are not caught in the middle of a change.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Answer pages[2] = {get(servers[0], jsonPath), get(servers[1], jsonPath)};
  std::this_thread::sleep_for(std::chrono::seconds(2));
  for (int s = 0; s < 2; ++s) {
    // The last good copy, unchanged while the database is away.
    EXPECT_EQ(pages[s].status, 200);
    EXPECT_NE(pages[s].body.find("\"rank\":1,"), std::string::npos);
    EXPECT_EQ(get(servers[s], jsonPath).body, pages[s].body);
    EXPECT_EQ(get(servers[s], pagePath).status, 200);
  }
  Clock::time_point up = Clock::now();
  std::string error;
  ASSERT_TRUE(restartPostgresServer(&pg, &error)) << error;
  // Counted after the restart, so the 20 further entries show that posting works again, and not
  // merely that earlier posts did.
  size_t storedBefore = answered(posters, 200);
  EXPECT_TRUE(waitFor([&] { return answered(posters, 200) >= storedBefore + 20; }, std::chrono::seconds(30)))
      << "posting did not resume";
  posters.finish();

  size_t whileDown = 0;
  for (const Posters::Post& p : posters.posts) {
    EXPECT_TRUE(p.answer.status == 200 || p.answer.status == 503) << p.answer.status << " " << p.answer.body;
    // Posts that overlap the stop or the restart may have either answer; only those wholly inside
    // the outage must be refused.
    if (p.began > down && p.ended < up) {
      ++whileDown;
      EXPECT_EQ(p.answer.status, 503) << "q" << p.n;
      EXPECT_EQ(p.answer.body, "the ranking's store cannot be reached now; try again later\n");
    }
  }
  // Without a post inside the outage the checks in the loop would have passed untested.
  EXPECT_GT(whileDown, 0u);
  expectEveryStoredAnswerStored(posters, stored());
  std::chrono::milliseconds took{};
  // Reached with posting over and the database back: both servers must find their way from the old
  // copy to the present entries.
  EXPECT_TRUE(pagesShowTheStore({&servers[0], &servers[1]}, &took)) << took.count() << " ms";
}

}  // namespace
