// The store on its own: verifying entries, and a store of the first schema
// brought up to date with its entries kept.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "server/store.h"

namespace {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/nubilo-store-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    dir = folder;
    path = dir + "/ranking.sqlite";
  }
  void TearDown() override {
    storeClose();
    for (const char* suffix : {"", "-wal", "-shm"}) unlink((path + suffix).c_str());
    rmdir(dir.c_str());
  }
  void open() {
    std::string error;
    ASSERT_TRUE(storeOpen(path.c_str(), &error)) << error;
  }
  int64_t add(const char* name, int32_t score, const char* sender, int64_t when) {
    int64_t id = 0;
    EXPECT_EQ(storeAdd(Entry{score, name, "", ""}, sender, when, 0, 0, &id), storeAdded);
    return id;
  }
  std::vector<StoredEntry> top() {
    std::vector<StoredEntry> rows;
    EXPECT_TRUE(storeTop(100, &rows, nullptr));
    return rows;
  }
  std::string dir, path;
};

TEST_F(StoreTest, VerifiesOnlyAnUnverifiedMatchingEntryOfTheSender) {
  open();
  int64_t mine = add("ann", 120, "10.0.0.1", 1000);
  add("bob", 300, "10.0.0.2", 1000);
  const struct {
    const char* what;
    const char* name;
    int32_t score;
    const char* sender;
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
  EXPECT_EQ(recording, "rec of the entry");
  EXPECT_FALSE(storeRecording(mine + 1, &recording));
  std::vector<StoredEntry> rows = top();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(rows[0].verified);  // bob
  EXPECT_TRUE(rows[1].verified);
  std::vector<StoredEntry> verified;
  ASSERT_TRUE(storeTopVerified(100, &verified));
  ASSERT_EQ(verified.size(), 1u);
  EXPECT_EQ(verified[0].id, mine);
}

TEST_F(StoreTest, OfTwoMatchingEntriesTheNewestUnverifiedIsTaken) {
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

TEST_F(StoreTest, AStoreOfTheFirstSchemaKeepsItsEntriesUnverified) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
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
  sqlite3_close(db);
  open();
  std::vector<StoredEntry> rows = top();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "old");
  EXPECT_EQ(rows[0].comment, "kept");
  EXPECT_FALSE(rows[0].verified);
  int64_t id = 0;
  EXPECT_EQ(storeVerify("old", 77, "10.0.0.9", 0, "r", &id), storeVerifiedNow);
  storeClose();
  open();  // a second opening finds the schema current
  EXPECT_TRUE(top()[0].verified);
}

}  // namespace
