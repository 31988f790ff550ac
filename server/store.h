// Where the ranking keeps its entries. This interface is all the rest of the
// server knows of storage; store_sqlite.cpp implements it on one SQLite file
// (another implementation, e.g. on PostgreSQL, would replace that file).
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
};

// Opens the store at location (for SQLite a file path), creating its schema
// on first use. False with a reason when it cannot be used.
bool storeOpen(const char* location, std::string* error);
void storeClose(void);

enum StoreOutcome {
  storeAdded,     // a new entry
  storeRepeat,    // the same name and score arrived within repeatSeconds: kept once
  storeTooSoon,   // this sender's last entry is less than senderSeconds old
  storeFailed,
};
// Adds an entry received at now, deciding the repeat and sender limits in the
// same transaction, so concurrent posts are judged one after another. Ids
// grow in the order entries are committed; *id gets the new one.
StoreOutcome storeAdd(const Entry& entry, const char* sender, int64_t now, int senderSeconds, int repeatSeconds,
                      int64_t* id);

// The best limit entries, highest score first, ties by arrival, and (when
// newest is not null) the highest id stored, both as of one moment.
bool storeTop(int limit, std::vector<StoredEntry>* rows, int64_t* newest);
