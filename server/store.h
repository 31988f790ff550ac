// Where the ranking keeps its entries. This interface is all the rest of the
// server knows of storage: store_sqlite.cpp implements it on one SQLite file,
// store_postgres.cpp on a PostgreSQL database that several web servers share.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "server/entry_form.h"

struct StoredEntry {
  int64_t id;  // order of arrival
  int32_t score;
  std::string name, url, comment;  // UTF-8
  int64_t received;                // Unix time, seconds
  std::string sender;              // the sender's address
  bool verified;                   // its recording was replayed to this score
};

// Opens the store at location, creating its schema on first use: a libpq
// connection URI (postgresql://...) opens PostgreSQL, anything else is the
// path of a SQLite file. False with a reason when it cannot be used.
bool storeOpen(const char* location, std::string* error);
bool storeIsDatabase(const char* location);
void storeClose(void);

enum StoreOutcome {
  storeAdded,    // a new entry
  storeRepeat,   // the same name and score arrived within repeatSeconds: kept once
  storeTooSoon,  // this sender's last entry is less than senderSeconds old
  storeFailed,
  storeUnavailable,  // the database could not be reached or went away: try later
};
// Adds an entry received at now, deciding the repeat and sender limits in the
// same transaction, so concurrent posts are judged one after another. Ids
// grow in the order entries are committed; *id gets the new one.
StoreOutcome storeAdd(const Entry& entry, const char* sender, int64_t now, int senderSeconds, int repeatSeconds,
                      int64_t* id);

// The change mark: a text that is different after every change to the
// entries, whoever made it (a post, a delete by hand, a restored backup).
// Pages built from the store keep the mark they were built at.
bool storeMark(std::string* mark);

// The best limit entries, highest score first, ties by arrival, and (when
// mark is not null) the change mark, both as of one moment.
bool storeTop(int limit, std::vector<StoredEntry>* rows, std::string* mark);

// Removes the entry with that id; *found says whether there was one.
bool storeDelete(int64_t id, bool* found);

// The best limit verified entries, ordered as storeTop.
bool storeTopVerified(int limit, std::vector<StoredEntry>* rows);

enum VerifyOutcome {
  storeVerifiedNow,      // the entry now holds the recording and is verified
  storeNoEntry,          // no entry with that name and score from sender since then
  storeVerifiedAlready,  // every such entry is verified already
  storeVerifyFailed,
};
// Verifies the newest unverified entry with name (UTF-8) and score that sender
// stored at or after since: stores recording with it and marks it verified,
// in one transaction. *id gets the entry's id.
VerifyOutcome storeVerify(const std::string& name, int32_t score, const char* sender, int64_t since,
                          const std::string& recording, int64_t* id);
// The recording stored with entry id; false when it has none.
bool storeRecording(int64_t id, std::string* recording);

// Change notices, from PostgreSQL only: after storeListen, storeAwaitChange
// answers 1 when entries changed since the last call, 0 when timeoutMs passed
// without a change, -1 when the connection is lost (reopen and listen again).
bool storeListen(std::string* error);
int storeAwaitChange(int timeoutMs);
