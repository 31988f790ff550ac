#include <sqlite3.h>

#include "server/store_backends.h"

namespace {

sqlite3* db = nullptr;

constexpr int schemaVersion = 3;
constexpr int busyTimeoutMs = 10000;

// A new store gets every step in turn; an older one the steps past its version.
// Version 2: a verified flag and the recording of a verified entry.
// Version 3: every change to entries, by a post or by hand, raises a counter
// and draws a new random token, so pages built from one state of the store
// are never taken for another (ids are reused after a delete and restart in
// a restored or new store; the token differs even where the counts meet).
const char* const schemaSteps[schemaVersion] = {
    "CREATE TABLE entries ("
    " id INTEGER PRIMARY KEY,"
    " score INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " url TEXT NOT NULL,"
    " comment TEXT NOT NULL,"
    " received INTEGER NOT NULL,"
    " sender TEXT NOT NULL);"
    "CREATE INDEX entries_by_rank ON entries (score DESC, id);"
    "CREATE INDEX entries_by_sender ON entries (sender, received);"
    "CREATE INDEX entries_by_name ON entries (name, score, received);",
    "ALTER TABLE entries ADD COLUMN verified INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE entries ADD COLUMN replay TEXT;"
    "CREATE INDEX entries_verified_by_rank ON entries (score DESC, id) WHERE verified = 1;",
    "CREATE TABLE entry_changes (count INTEGER NOT NULL, token INTEGER NOT NULL);"
    "INSERT INTO entry_changes VALUES (0, random());"
    "CREATE TRIGGER entries_insert AFTER INSERT ON entries BEGIN"
    " UPDATE entry_changes SET count = count + 1, token = random(); END;"
    "CREATE TRIGGER entries_update AFTER UPDATE ON entries BEGIN"
    " UPDATE entry_changes SET count = count + 1, token = random(); END;"
    "CREATE TRIGGER entries_delete AFTER DELETE ON entries BEGIN"
    " UPDATE entry_changes SET count = count + 1, token = random(); END;",
};

bool run(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

int userVersion(void) {
  sqlite3_stmt* s = nullptr;
  int version = -1;
  if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    version = sqlite3_column_int(s, 0);
  sqlite3_finalize(s);
  return version;
}

// The schema, made or brought up to date under the write lock, so two first
// posts cannot both do it.
bool ensureSchema(std::string* error) {
  if (userVersion() == schemaVersion) return true;
  if (!run("BEGIN IMMEDIATE")) {
    *error = sqlite3_errmsg(db);
    return false;
  }
  int version = userVersion();
  bool ok = version >= 0 && version <= schemaVersion;
  for (int step = version; ok && step < schemaVersion; ++step) ok = run(schemaSteps[step]);
  if (ok && version < schemaVersion) ok = run(("PRAGMA user_version = " + std::to_string(schemaVersion)).c_str());
  if (!ok) *error = version > schemaVersion ? "the store was made by a newer server" : sqlite3_errmsg(db);
  run(ok ? "COMMIT" : "ROLLBACK");
  return ok;
}

// True when the statement, already bound, yields a row; finalizes it.
bool yieldsRow(sqlite3_stmt* s) {
  bool found = s && sqlite3_step(s) == SQLITE_ROW;
  sqlite3_finalize(s);
  return found;
}

sqlite3_stmt* prepare(const char* sql) {
  sqlite3_stmt* s = nullptr;
  return sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK ? s : nullptr;
}

bool repeatSince(const Entry& e, int64_t since) {
  sqlite3_stmt* s = prepare("SELECT 1 FROM entries WHERE name = ?1 AND score = ?2 AND received > ?3 LIMIT 1");
  if (s) {
    sqlite3_bind_text(s, 1, e.name.data(), static_cast<int>(e.name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 2, e.score);
    sqlite3_bind_int64(s, 3, since);
  }
  return yieldsRow(s);
}

bool senderSince(const char* sender, int64_t since) {
  sqlite3_stmt* s = prepare("SELECT 1 FROM entries WHERE sender = ?1 AND received > ?2 LIMIT 1");
  if (s) {
    sqlite3_bind_text(s, 1, sender, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 2, since);
  }
  return yieldsRow(s);
}

bool insert(const Entry& e, const char* sender, int64_t now) {
  sqlite3_stmt* s =
      prepare("INSERT INTO entries (score, name, url, comment, received, sender) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  bool ok = s != nullptr;
  if (ok) {
    sqlite3_bind_int(s, 1, e.score);
    sqlite3_bind_text(s, 2, e.name.data(), static_cast<int>(e.name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, e.url.data(), static_cast<int>(e.url.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 4, e.comment.data(), static_cast<int>(e.comment.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 5, now);
    sqlite3_bind_text(s, 6, sender, -1, SQLITE_TRANSIENT);
    ok = sqlite3_step(s) == SQLITE_DONE;
  }
  sqlite3_finalize(s);
  return ok;
}

std::string columnText(sqlite3_stmt* s, int column) {
  const unsigned char* t = sqlite3_column_text(s, column);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, column)))
           : std::string();
}

// Runs a query of the eight entry columns with its limit bound to ?1.
bool selectRows(const char* sql, int limit, std::vector<StoredEntry>* rows) {
  sqlite3_stmt* s = prepare(sql);
  if (!s) return false;
  sqlite3_bind_int(s, 1, limit);
  int step;
  while ((step = sqlite3_step(s)) == SQLITE_ROW) {
    rows->push_back(StoredEntry{sqlite3_column_int64(s, 0), sqlite3_column_int(s, 1), columnText(s, 2),
                                columnText(s, 3), columnText(s, 4), sqlite3_column_int64(s, 5), columnText(s, 6),
                                sqlite3_column_int(s, 7) != 0});
  }
  sqlite3_finalize(s);
  return step == SQLITE_DONE;
}

void sqliteClose(void);

bool sqliteOpen(const char* location, std::string* error) {
  sqliteClose();
  if (sqlite3_open_v2(location, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    *error = db ? sqlite3_errmsg(db) : "out of memory";
    sqliteClose();
    return false;
  }
  sqlite3_busy_timeout(db, busyTimeoutMs);
  // Each post is a process of its own and the last to close would checkpoint
  // and drop the log every time; commits checkpoint it as it grows instead.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // WAL lets the page be read while a post writes; NORMAL syncs at checkpoints,
  // so a power cut may cost the last posts but never a whole store.
  if (!run("PRAGMA journal_mode = WAL") || !run("PRAGMA synchronous = NORMAL") || !ensureSchema(error)) {
    if (error->empty()) *error = sqlite3_errmsg(db);
    sqliteClose();
    return false;
  }
  return true;
}

void sqliteClose(void) {
  if (db) sqlite3_close(db);
  db = nullptr;
}

StoreOutcome sqliteAdd(const Entry& entry, const char* sender, int64_t now, int senderSeconds, int repeatSeconds,
                       int64_t* id) {
  if (!db || !run("BEGIN IMMEDIATE")) return storeFailed;
  StoreOutcome outcome = storeAdded;
  if (repeatSince(entry, now - repeatSeconds)) outcome = storeRepeat;
  else if (senderSince(sender, now - senderSeconds)) outcome = storeTooSoon;
  else if (!insert(entry, sender, now)) outcome = storeFailed;
  else if (id) *id = sqlite3_last_insert_rowid(db);
  if (outcome == storeAdded ? !run("COMMIT") : !run("ROLLBACK")) {
    run("ROLLBACK");
    return storeFailed;
  }
  return outcome;
}

// The count and token of the last change, as one text.
bool sqliteMark(std::string* mark) {
  sqlite3_stmt* s = db ? prepare("SELECT count, token FROM entry_changes") : nullptr;
  bool ok = s && sqlite3_step(s) == SQLITE_ROW;
  if (ok) *mark = std::to_string(sqlite3_column_int64(s, 0)) + " " + std::to_string(sqlite3_column_int64(s, 1));
  sqlite3_finalize(s);
  return ok;
}

bool sqliteTop(int limit, std::vector<StoredEntry>* rows, std::string* mark) {
  // One read transaction: the rows and the change mark from the same snapshot.
  if (!db || !run("BEGIN")) return false;
  bool ok = selectRows(
      "SELECT id, score, name, url, comment, received, sender, verified FROM entries ORDER BY score DESC, id LIMIT ?1",
      limit, rows);
  if (ok && mark) ok = sqliteMark(mark);
  run("COMMIT");
  return ok;
}

bool sqliteDelete(int64_t id, bool* found) {
  sqlite3_stmt* s = db ? prepare("DELETE FROM entries WHERE id = ?1") : nullptr;
  if (!s) return false;
  sqlite3_bind_int64(s, 1, id);
  bool ok = sqlite3_step(s) == SQLITE_DONE;
  sqlite3_finalize(s);
  if (ok) *found = sqlite3_changes(db) > 0;
  return ok;
}

bool sqliteTopVerified(int limit, std::vector<StoredEntry>* rows) {
  return db && selectRows(
                   "SELECT id, score, name, url, comment, received, sender, verified FROM entries"
                   " WHERE verified = 1 ORDER BY score DESC, id LIMIT ?1",
                   limit, rows);
}

VerifyOutcome sqliteVerify(const std::string& name, int32_t score, const char* sender, int64_t since,
                           const std::string& recording, int64_t* id) {
  if (!db || !run("BEGIN IMMEDIATE")) return storeVerifyFailed;
  // Unverified entries first, the newest of them first.
  sqlite3_stmt* s = prepare(
      "SELECT id, verified FROM entries WHERE name = ?1 AND score = ?2 AND sender = ?3 AND received >= ?4"
      " ORDER BY verified, id DESC LIMIT 1");
  VerifyOutcome outcome = storeVerifyFailed;
  int64_t found = 0;
  if (s) {
    sqlite3_bind_text(s, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 2, score);
    sqlite3_bind_text(s, 3, sender, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 4, since);
    int step = sqlite3_step(s);
    if (step == SQLITE_DONE) outcome = storeNoEntry;
    else if (step == SQLITE_ROW && sqlite3_column_int(s, 1) != 0) outcome = storeVerifiedAlready;
    else if (step == SQLITE_ROW) found = sqlite3_column_int64(s, 0);
  }
  sqlite3_finalize(s);
  if (found) {
    sqlite3_stmt* u = prepare("UPDATE entries SET verified = 1, replay = ?1 WHERE id = ?2 AND verified = 0");
    if (u) {
      sqlite3_bind_text(u, 1, recording.data(), static_cast<int>(recording.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(u, 2, found);
      if (sqlite3_step(u) == SQLITE_DONE && sqlite3_changes(db) == 1) outcome = storeVerifiedNow;
    }
    sqlite3_finalize(u);
  }
  if (outcome == storeVerifiedNow ? !run("COMMIT") : !run("ROLLBACK")) {
    run("ROLLBACK");
    return storeVerifyFailed;
  }
  if (id) *id = found;
  return outcome;
}

bool sqliteRecording(int64_t id, std::string* recording) {
  sqlite3_stmt* s =
      db ? prepare("SELECT replay FROM entries WHERE id = ?1 AND verified = 1 AND replay IS NOT NULL") : nullptr;
  if (!s) return false;
  sqlite3_bind_int64(s, 1, id);
  bool found = sqlite3_step(s) == SQLITE_ROW;
  if (found) *recording = columnText(s, 0);
  sqlite3_finalize(s);
  return found;
}

}  // namespace

const StoreBackend sqliteStore{sqliteOpen,        sqliteClose,  sqliteAdd,       sqliteTop, sqliteMark, sqliteDelete,
                               sqliteTopVerified, sqliteVerify, sqliteRecording, nullptr,   nullptr};
