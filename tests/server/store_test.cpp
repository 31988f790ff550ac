// The store's rules, the same on a SQLite file and on a PostgreSQL server
// of the test's own: the limits, verifying entries; and a SQLite store of
// the first schema brought up to date with its entries kept.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "private_postgres.h"
#include "server/post_handler.h"
#include "server/store.h"

namespace {

// Checks the ranking store through its own calls, running each StoreTest case once on a SQLite
// file and once on a PostgreSQL server. Every test gets an empty store, already open. The calls
// take no handle: storeOpen sets the one store the process uses and storeClose drops it, so tests
// close it before changing the data from outside or forking. Races are staged with child processes
// that each open the store for themselves. SqliteStoreTest instead leaves opening to the test,
// which first writes a file with an older schema.
class StoreTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    std::string error;
    if (postgres()) {
      ASSERT_TRUE(startPostgres(&pg, &error)) << error;
      location = pg.uri;
    } else {
      char folder[] = "/tmp/nubilo-store-XXXXXX";
      ASSERT_NE(mkdtemp(folder), nullptr);
      dir = folder;
      location = dir + "/ranking.sqlite";
    }
    ASSERT_TRUE(storeOpen(location.c_str(), &error)) << error;
  }
  // The store is closed before what lies under it is removed. SQLite may leave -wal and -shm files
  // beside the database, and rmdir works only on an empty folder. On PostgreSQL dir stays empty,
  // so no folder is removed.
  void TearDown() override {
    storeClose();
    if (postgres()) removePostgres(&pg);
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((location + suffix).c_str());
    if (!dir.empty()) rmdir(dir.c_str());
  }
  bool postgres() const { return std::string(GetParam()) == "postgres"; }

  void open() {
    std::string error;
    ASSERT_TRUE(storeOpen(location.c_str(), &error)) << error;
  }
  // Both waiting times are 0, so neither the repeat limit nor the sender limit refuses the entry
  // and tests can set up rows freely.
  int64_t add(const char* name, int32_t score, const char* sender, int64_t when) {
    int64_t id = 0;
    EXPECT_EQ(storeAdd(Entry{score, name, "", ""}, sender, when, 0, 0, &id), storeAdded);
    return id;
  }
  std::vector<StoredEntry> top(int limit = 1000, std::string* mark = nullptr) {
    std::vector<StoredEntry> rows;
    EXPECT_TRUE(storeTop(limit, &rows, mark));
    return rows;
  }

  // children processes each open the store and, released together, run
  // work(i); its outcomes in order of i.
  std::vector<int> atOnce(int children, const std::function<int(int)>& work) {
    // Two pipes form a starting gate: each child reports on done that it is ready, then blocks
    // reading go until the parent closes its write end.
    int go[2], done[2];
    EXPECT_EQ(pipe(go), 0);
    EXPECT_EQ(pipe(done), 0);
    // Closed before forking, since neither a SQLite nor a libpq connection may be carried into a
    // child and used there. Each child opens its own.
    storeClose();
    std::vector<pid_t> pids;
    for (int i = 0; i < children; ++i) {
      pid_t pid = fork();
      if (pid == 0) {
        // A child must drop its copy of the write end, or go would never reach end of file and the
        // children would wait for ever.
        close(go[1]);
        std::string error;
        bool opened = storeOpen(location.c_str(), &error);
        char ready = 'r', start;
        // Readiness is reported even when opening failed, so the parent's count of ready children
        // still comes out. The read has to return 0, end of file, because nothing is ever written
        // to go.
        if (write(done[1], &ready, 1) != 1 || read(go[0], &start, 1) != 0) _exit(100);
        // Outcomes travel as exit statuses, so work must return a small number from 0 to 255. 99
        // stands for a store that did not open and 100 for a broken gate.
        int outcome = opened ? work(i) : 99;
        storeClose();
        // _exit leaves without running the parent's exit handlers or flushing its copied stdio
        // buffers a second time.
        _exit(outcome);
      }
      pids.push_back(pid);
    }
    close(go[0]);
    // Waits for one byte from each child, so all have tried to open the store before any starts
    // its work.
    for (int i = 0; i < children; ++i) {
      char ready;
      EXPECT_EQ(read(done[0], &ready, 1), 1);
    }
    close(go[1]);  // every child's read ends at once
    std::vector<int> outcomes;
    for (pid_t pid : pids) {
      int status = 0;
      waitpid(pid, &status, 0);
      // A child ended by a signal gives -1, which matches no store outcome and so spoils the
      // counts the tests expect.
      outcomes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    close(done[0]);
    close(done[1]);
    std::string error;
    // Opened again so the test can go on using the store after the race.
    EXPECT_TRUE(storeOpen(location.c_str(), &error)) << error;
    return outcomes;
  }

  // atOnce of adds of entryFor(i) from senderFor(i).
  template <typename EntryFor, typename SenderFor>
  std::vector<int> addAtOnce(int children, EntryFor entryFor, SenderFor senderFor) {
    // Every child uses the same time, 1000, with 10 seconds between posts of one sender and 60
    // between equal entries. Posts that share a sender or an entry therefore always fall within
    // the limit.
    return atOnce(children, [&](int i) { return storeAdd(entryFor(i), senderFor(i).c_str(), 1000, 10, 60, nullptr); });
  }

  PrivatePostgres pg{};
  std::string dir, location;
};

int count(const std::vector<int>& outcomes, int which) {
  int n = 0;
  for (int o : outcomes) n += o == which;
  return n;
}

// The posts run in order against one store, each judged by what the earlier ones left. Refused
// posts leave no trace: the post at 1070 is accepted 10 s after the stored one at 1060, although
// the same address was refused at 1069.
TEST_P(StoreTest, JudgesRepeatsAndSendersAndRanksByScoreThenArrival) {
  const struct {
    int score;
    const char* name;
    const char* sender;
    int64_t at;
    StoreOutcome outcome;
  } posts[] = {
      {50, "a", "10.0.0.1", 1000, storeAdded},
      {50, "a", "10.0.0.2", 1059, storeRepeat},   // same name and score within a minute
      {50, "a", "10.0.0.3", 1060, storeAdded},    // a minute later: a new entry
      {70, "b", "10.0.0.3", 1069, storeTooSoon},  // that address again within 10 s
      {70, "b", "10.0.0.3", 1070, storeAdded},
      {50, "c", "10.0.0.4", 1071, storeAdded},    // ties keep their order of arrival
      {-3, "d", "10.0.0.5", 1072, storeAdded},
  };
  int64_t last = 0;
  for (const auto& p : posts) {
    int64_t id = 0;
    EXPECT_EQ(storeAdd(Entry{p.score, p.name, "", ""}, p.sender, p.at, 10, 60, &id), p.outcome) << p.name << p.at;
    if (p.outcome == storeAdded) {
      // Ids must grow with arrival. A refused post is not asked for one.
      EXPECT_GT(id, last);
      last = id;
    }
  }
  std::string mark, now;
  std::vector<StoredEntry> rows = top(1000, &mark);
  EXPECT_TRUE(storeMark(&now));
  EXPECT_EQ(mark, now) << "the rows and the mark of one moment";
  // rfind with position 0 matches only at the start, so a mark beginning with 15 would not pass.
  // The leading number counts changes, and the two refused posts add nothing to it.
  EXPECT_EQ(mark.rfind("5 ", 0), 0u) << "five entries added: " << mark;
  std::string order;
  for (const StoredEntry& r : rows) order += r.name + std::to_string(r.received) + " ";
  // The highest score comes first. The three entries with 50 follow in order of arrival, and the
  // negative score is ranked like any other, at the end.
  EXPECT_EQ(order, "b1070 a1000 a1060 c1071 d1072 ");
  EXPECT_EQ(top(2).size(), 2u);
}

// Every change, by the store's own calls or by hand, gives a new mark; a
// delete removes the one entry.
TEST_P(StoreTest, EveryChangeGivesANewMarkAndDeleteRemovesOneEntry) {
  // A set drops duplicates, so its final size tells whether any mark came back, not just whether
  // neighbours differ.
  std::set<std::string> marks;
  auto markNow = [&] {
    std::string mark;
    EXPECT_TRUE(storeMark(&mark));
    return mark;
  };
  marks.insert(markNow());
  int64_t a = add("a", 10, "10.6.0.1", 100);
  marks.insert(markNow());
  int64_t b = add("b", 20, "10.6.0.2", 100);
  marks.insert(markNow());
  int64_t id = 0;
  EXPECT_EQ(storeVerify("b", 20, "10.6.0.2", 0, "r", &id), storeVerifiedNow);
  marks.insert(markNow());
  bool found = false;
  EXPECT_TRUE(storeDelete(b, &found));
  EXPECT_TRUE(found);
  marks.insert(markNow());
  // Deleting an entry that is gone succeeds as a call and reports through found that nothing was
  // there.
  EXPECT_TRUE(storeDelete(b, &found));
  EXPECT_FALSE(found);
  std::string error;
  storeClose();
  if (postgres()) {
    // This update bypasses the store's calls, so the mark can change only if the database itself
    // records the change.
    ASSERT_TRUE(postgresCommand(pg, "UPDATE entries SET comment = 'by hand'", &error)) << error;
  } else {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(location.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE entries SET comment = 'by hand'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  open();
  marks.insert(markNow());
  // One mark each for the empty store, the two adds, the verification, the delete and the update
  // by hand.
  EXPECT_EQ(marks.size(), 6u);
  std::vector<StoredEntry> rows = top();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].id, a);
  EXPECT_EQ(rows[0].comment, "by hand");
}

// The texts hold SQL quoting, placeholders, multi-byte UTF-8 and nothing at all. Each goes into
// name, URL, comment and sender, so every text column is tried.
TEST_P(StoreTest, KeepsPlayerTextByteForByte) {
  const std::vector<std::string> texts = {"'; DROP TABLE entries; --", "\"q\" \\ $1 %s ?", "タロー表ソ", "😀",
                                          "", std::string(79, 'x')};
  int score = 0;
  for (const std::string& t : texts)
    ASSERT_EQ(storeAdd(Entry{++score, "n" + t, t, t + "!"}, ("10.1.0." + t).c_str(), 5000, 10, 60, nullptr),
              storeAdded)
        << t;
  std::vector<StoredEntry> rows = top();
  ASSERT_EQ(rows.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    // Scores were given in rising order, 1 to 6, and rows come back highest first, so text 0 is in
    // row 5 and text 5 in row 0.
    const StoredEntry& r = rows[texts.size() - 1 - i];
    EXPECT_EQ(r.name, "n" + texts[i]);
    EXPECT_EQ(r.url, texts[i]);
    EXPECT_EQ(r.comment, texts[i] + "!");
    EXPECT_EQ(r.sender, "10.1.0." + texts[i]);
    EXPECT_EQ(r.received, 5000);
  }
}

// Many posts at the same moment, each from a process of its own, as a web
// server's CGI runs them: the limits hold exactly.
TEST_P(StoreTest, LimitsHoldForPostsAtTheSameMoment) {
  constexpr int children = 16;
  std::vector<int> oneSender = addAtOnce(
      children, [](int i) { return Entry{i, "s" + std::to_string(i), "", ""}; },
      [](int) { return std::string("10.2.0.1"); });
  EXPECT_EQ(count(oneSender, storeAdded), 1);
  // Entries differ and only the sender is shared, so each loser has to be told storeTooSoon; a
  // storeFailed from a busy database would break the count.
  EXPECT_EQ(count(oneSender, storeTooSoon), children - 1);

  std::vector<int> oneEntry = addAtOnce(
      children, [](int) { return Entry{777, "same", "", ""}; },
      [](int i) { return "10.3.0." + std::to_string(i); });
  EXPECT_EQ(count(oneEntry, storeAdded), 1);
  // Here the senders differ and the entry is shared, so the repeat rule alone refuses.
  EXPECT_EQ(count(oneEntry, storeRepeat), children - 1);

  std::vector<int> distinct = addAtOnce(
      children, [](int i) { return Entry{i, "d" + std::to_string(i), "", ""}; },
      [](int i) { return "10.4.0." + std::to_string(i); });
  // With nothing in common no post may be refused, however many write at once: waiting for the
  // database must not turn into an error.
  EXPECT_EQ(count(distinct, storeAdded), children);
  // One row from each of the first two races and 16 from the third make 18.
  EXPECT_EQ(top().size(), static_cast<size_t>(2 + children));
}

TEST_P(StoreTest, OpensAgainAndRefusesAStoreOfANewerServer) {
  ASSERT_EQ(storeAdd(Entry{1, "kept", "", ""}, "10.5.0.1", 1, 10, 60, nullptr), storeAdded);
  storeClose();
  std::string error;
  ASSERT_TRUE(storeOpen(location.c_str(), &error)) << error;
  EXPECT_EQ(top().size(), 1u);
  storeClose();
  if (postgres()) {
    ASSERT_TRUE(postgresCommand(pg, "UPDATE ranking_store SET version = 99", &error)) << error;
  } else {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(location.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  EXPECT_FALSE(storeOpen(location.c_str(), &error));
  EXPECT_EQ(error, "the store was made by a newer server");
  // A refused opening leaves no store open, so later calls fail and nothing is written to the
  // newer store.
  EXPECT_EQ(storeAdd(Entry{2, "lost", "", ""}, "10.5.0.2", 100, 10, 60, nullptr), storeFailed);
}

// The cases share one store and their order matters. The first five each differ from the entry in
// a single respect and must leave it unverified, the sixth verifies it and the seventh meets it
// verified.
TEST_P(StoreTest, VerifiesOnlyAnUnverifiedMatchingEntryOfTheSender) {
  open();
  int64_t mine = add("ann", 120, "10.0.0.1", 1000);
  add("bob", 300, "10.0.0.2", 1000);
  const struct {
    const char* what;
    const char* name;
    int32_t score;
    const char* sender;
    // The earliest arrival time that still matches, itself included: an entry received at 1000 is
    // found with 1000 but not with 1001.
    int64_t since;
    VerifyOutcome outcome;
  } cases[] = {
      {"another name", "anne", 120, "10.0.0.1", 900, storeNoEntry},
      {"another score", "ann", 121, "10.0.0.1", 900, storeNoEntry},
      {"another sender", "ann", 120, "10.0.0.3", 900, storeNoEntry},
      {"another player's entry", "bob", 300, "10.0.0.1", 900, storeNoEntry},
      {"stored too long ago", "ann", 120, "10.0.0.1", 1001, storeNoEntry},
      {"the entry", "ann", 120, "10.0.0.1", 1000, storeVerifiedNow},
      {"the same entry again", "ann", 120, "10.0.0.1", 900, storeVerifiedAlready},
  };
  for (const auto& c : cases) {
    int64_t id = -1;
    EXPECT_EQ(storeVerify(c.name, c.score, c.sender, c.since, std::string("rec of ") + c.what, &id), c.outcome)
        << c.what;
    if (c.outcome == storeVerifiedNow) {
      EXPECT_EQ(id, mine);
    }
  }
  std::string recording;
  ASSERT_TRUE(storeRecording(mine, &recording));
  // Each case offers a recording of its own, so this also shows that the repeated verification did
  // not replace the first one.
  EXPECT_EQ(recording, "rec of the entry");
  // Only one entry was verified, so no other id has a recording to give.
  EXPECT_FALSE(storeRecording(mine + 1, &recording));
  std::vector<StoredEntry> rows = top();
  ASSERT_EQ(rows.size(), 2u);
  // Verification does not affect rank: the unverified 300 stays above the verified 120.
  EXPECT_FALSE(rows[0].verified);  // bob
  EXPECT_TRUE(rows[1].verified);
  std::vector<StoredEntry> verified;
  ASSERT_TRUE(storeTopVerified(100, &verified));
  ASSERT_EQ(verified.size(), 1u);
  EXPECT_EQ(verified[0].id, mine);
}

// Both entries match every time, so the choice is the store's: the one from 1100 first, then the
// one from 1000. Only when no unverified match is left does it answer storeVerifiedAlready.
TEST_P(StoreTest, OfTwoMatchingEntriesTheNewestUnverifiedIsTaken) {
  open();
  int64_t first = add("ann", 50, "10.0.0.1", 1000);
  int64_t second = add("ann", 50, "10.0.0.1", 1100);
  int64_t id = 0;
  EXPECT_EQ(storeVerify("ann", 50, "10.0.0.1", 900, "b", &id), storeVerifiedNow);
  EXPECT_EQ(id, second);
  EXPECT_EQ(storeVerify("ann", 50, "10.0.0.1", 900, "a", &id), storeVerifiedNow);
  EXPECT_EQ(id, first);
  EXPECT_EQ(storeVerify("ann", 50, "10.0.0.1", 900, "c", &id), storeVerifiedAlready);
}

// Checking for an unverified entry and marking it must be one step in the database; otherwise two
// processes could both be told that they verified it.
TEST_P(StoreTest, AnEntryIsVerifiedOnceWhenVerifiedFromManyAtOnce) {
  int64_t id = add("ann", 120, "10.6.0.1", 1000);
  constexpr int children = 12;
  std::vector<int> outcomes = atOnce(children, [](int i) {
    return storeVerify("ann", 120, "10.6.0.1", 900, "rec " + std::to_string(i), nullptr);
  });
  EXPECT_EQ(count(outcomes, storeVerifiedNow), 1);
  EXPECT_EQ(count(outcomes, storeVerifiedAlready), children - 1);
  std::string recording;
  // Which child wins is left to chance, so only the presence of a recording is checked, not its
  // text.
  EXPECT_TRUE(storeRecording(id, &recording));
}

// A database named in libpq's keyword form would otherwise become the name of
// a SQLite file, and an empty name a store that vanishes on close.
TEST(StoreLocation, OnlyAUriNamesADatabaseAndNoNameOpensNothing) {
  EXPECT_EQ(storeLocation("/d", nullptr), "/d/ranking.sqlite");
  EXPECT_EQ(storeLocation("/d", ""), "/d/ranking.sqlite");
  EXPECT_EQ(storeLocation("/d", "postgresql:///r?host=/s"), "postgresql:///r?host=/s");
  // The keyword form gives an empty location, and storeOpen refuses that with a message naming the
  // URI form to use.
  EXPECT_EQ(storeLocation("/d", "dbname=r host=/s"), "");
  std::string error;
  EXPECT_FALSE(storeOpen("", &error));
  EXPECT_NE(error.find("postgresql://"), std::string::npos) << error;
  EXPECT_EQ(storeAdd(Entry{1, "a", "", ""}, "10.8.0.1", 1, 10, 60, nullptr), storeFailed);
}

// The parameter doubles as the suffix of the test's name, where googletest accepts only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The SQLite file alone, for what only it has: stores of older schemas.
class SqliteStoreTest : public ::testing::Test {
 protected:
  // Only the folder is made here. The store is not opened, so a test can first put a database file
  // of its own at location.
  void SetUp() override {
    char folder[] = "/tmp/nubilo-store-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    dir = folder;
    location = dir + "/ranking.sqlite";
  }
  void TearDown() override {
    storeClose();
    for (const char* suffix : {"", "-wal", "-shm"}) unlink((location + suffix).c_str());
    rmdir(dir.c_str());
  }
  void open() {
    std::string error;
    ASSERT_TRUE(storeOpen(location.c_str(), &error)) << error;
  }
  std::vector<StoredEntry> top() {
    std::vector<StoredEntry> rows;
    EXPECT_TRUE(storeTop(100, &rows, nullptr));
    return rows;
  }
  std::string dir, location;
};

// The table is written by hand without any column for verification and marked as version 1.
// Opening it must add what is missing and keep the row, which then counts as unverified.
TEST_F(SqliteStoreTest, AStoreOfTheFirstSchemaKeepsItsEntriesUnverified) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(location.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE entries (id INTEGER PRIMARY KEY, score INTEGER NOT NULL, name TEXT NOT NULL,"
                         " url TEXT NOT NULL, comment TEXT NOT NULL, received INTEGER NOT NULL, sender TEXT NOT NULL);"
                         "CREATE INDEX entries_by_rank ON entries (score DESC, id);"
                         "CREATE INDEX entries_by_sender ON entries (sender, received);"
                         "CREATE INDEX entries_by_name ON entries (name, score, received);"
                         "INSERT INTO entries VALUES (1, 77, 'old', '', 'kept', 500, '10.0.0.9');"
                         "PRAGMA user_version = 1;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // The hand-made connection is closed before the store opens the same file and changes its
  // schema.
  sqlite3_close(db);
  open();
  std::vector<StoredEntry> rows = top();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "old");
  EXPECT_EQ(rows[0].comment, "kept");
  EXPECT_FALSE(rows[0].verified);
  // The upgraded store counts its changes from here: a verification is one.
  std::string before, after;
  EXPECT_TRUE(storeMark(&before));
  int64_t id = 0;
  EXPECT_EQ(storeVerify("old", 77, "10.0.0.9", 0, "r", &id), storeVerifiedNow);
  EXPECT_TRUE(storeMark(&after));
  EXPECT_NE(before, after);
  // The count starts at the upgrade: the row that was already there is not included, so the
  // verification alone makes it 1.
  EXPECT_EQ(after.rfind("1 ", 0), 0u) << after;
  storeClose();
  open();  // a second opening finds the schema current
  EXPECT_TRUE(top()[0].verified);
}

}  // namespace
