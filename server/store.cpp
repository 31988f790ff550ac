/*
 * Sends each store call to the backend that storeOpen picked from the location's form. The choice
 * is kept in one pointer for the whole process, so one store is open at a time and storeOpen has
 * to succeed before the other calls can work. With none open they report failure.
 */
#include <cstring>

#include "server/store_backends.h"

namespace {

const StoreBackend* current = nullptr;

}  // namespace

bool storeIsDatabase(const char* location) {
  // 13 and 11 are the prefixes' lengths, so only the start is compared, and in lower case.
  return location &&
         (std::strncmp(location, "postgresql://", 13) == 0 || std::strncmp(location, "postgres://", 11) == 0);
}

bool storeOpen(const char* location, std::string* error) {
  // The old store is closed first, even if the new one then fails to open.
  storeClose();
  // SQLite would open an empty name as a private store of its own, gone on close.
  if (!location || !*location) {
    *error = "no store is named (a database is named by a postgresql:// URI)";
    return false;
  }
  const StoreBackend* backend = storeIsDatabase(location) ? &postgresStore : &sqliteStore;
  if (!backend->open(location, error)) return false;
  // Set only after a successful open, so a failure leaves no store current.
  current = backend;
  return true;
}

void storeClose(void) {
  if (current) current->close();
  // Cleared so that a second close does nothing.
  current = nullptr;
}

StoreOutcome storeAdd(const Entry& entry, const char* sender, int64_t now, int senderSeconds, int repeatSeconds,
                      int64_t* id) {
  return current ? current->add(entry, sender, now, senderSeconds, repeatSeconds, id) : storeFailed;
}

bool storeTop(int limit, std::vector<StoredEntry>* rows, std::string* mark) {
  // The PostgreSQL backend appends its rows, and a failed call must not leave old ones behind.
  rows->clear();
  return current && current->top(limit, rows, mark);
}

bool storeMark(std::string* mark) { return current && current->mark(mark); }

bool storeDelete(int64_t id, bool* found) {
  *found = false;
  return current && current->remove(id, found);
}

bool storeTopVerified(int limit, std::vector<StoredEntry>* rows) {
  rows->clear();
  return current && current->topVerified(limit, rows);
}

VerifyOutcome storeVerify(const std::string& name, int32_t score, const char* sender, int64_t since,
                          const std::string& recording, int64_t* id) {
  return current ? current->verify(name, score, sender, since, recording, id) : storeVerifyFailed;
}

bool storeRecording(int64_t id, std::string* recording) { return current && current->recording(id, recording); }

bool storeListen(std::string* error) {
  if (current && current->listen) return current->listen(error);
  *error = "this store has no change notices";
  return false;
}

// A store without notices answers -1 at once, without waiting out the timeout.
int storeAwaitChange(int timeoutMs) { return current && current->awaitChange ? current->awaitChange(timeoutMs) : -1; }
