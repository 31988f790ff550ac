// The store on a PostgreSQL database through libpq, for a ranking that
// several web servers share. Every change to the entries is announced on the
// channel "ranking_changed", so each web server can rewrite its own pages.
#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "server/store_backends.h"

namespace {

PGconn* conn = nullptr;

constexpr int schemaVersion = 2;
// Type ids of the parameters (pg_type): integer, bigint, text.
constexpr Oid int4Type = 23, int8Type = 20, textType = 25;

// One row in ranking_store: the schema's version and a counter every change
// of the entries raises (by hand too), so a reader can tell it has seen all.
const char* const schema =
    "CREATE TABLE ranking_store (version integer NOT NULL, changes bigint NOT NULL);"
    "INSERT INTO ranking_store VALUES (1, 0);"
    "CREATE TABLE entries ("
    " id bigserial PRIMARY KEY,"
    " score integer NOT NULL,"
    " name text NOT NULL,"
    " url text NOT NULL,"
    " comment text NOT NULL,"
    " received bigint NOT NULL,"
    " sender text NOT NULL,"
    " verified boolean NOT NULL DEFAULT false,"
    " replay text);"
    "CREATE INDEX entries_by_rank ON entries (score DESC, id);"
    "CREATE INDEX entries_by_sender ON entries (sender, received);"
    "CREATE INDEX entries_by_name ON entries (name, score, received);"
    "CREATE INDEX entries_verified_by_rank ON entries (score DESC, id) WHERE verified;"
    "CREATE FUNCTION ranking_entries_changed() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
    " UPDATE ranking_store SET changes = changes + 1;"
    " PERFORM pg_notify('ranking_changed', '');"
    " RETURN NULL; END $$;"
    "CREATE TRIGGER entries_changed AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON entries"
    " FOR EACH STATEMENT EXECUTE FUNCTION ranking_entries_changed();";

// Version 2: each change also draws a random token, so that pages built from
// one state of the store are never taken for another where the counts meet
// (a restored dump counts on from where it was taken).
const char* const upgradeTo2 =
    "ALTER TABLE ranking_store ADD COLUMN token bigint NOT NULL DEFAULT 0;"
    "CREATE OR REPLACE FUNCTION ranking_entries_changed() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
    " UPDATE ranking_store SET changes = changes + 1, token = floor(random() * 9e18)::bigint;"
    " PERFORM pg_notify('ranking_changed', '');"
    " RETURN NULL; END $$;"
    "UPDATE ranking_store SET version = 2, token = floor(random() * 9e18)::bigint;";

// Adds and verifications take the table's write lock first, so posts from
// every web server are judged one after another and ids grow in commit
// order; reads go on beside.
const char* const beginWrite = "BEGIN; LOCK TABLE entries IN SHARE ROW EXCLUSIVE MODE";

// The limits and the insert as one statement: one snapshot, one round trip.
const char* const addEntry =
    "WITH repeat AS (SELECT 1 FROM entries WHERE name = $2 AND score = $1 AND received > $7 LIMIT 1),"
    " soon AS (SELECT 1 FROM entries WHERE sender = $6 AND received > $8 LIMIT 1),"
    " added AS (INSERT INTO entries (score, name, url, comment, received, sender)"
    "  SELECT $1, $2, $3, $4, $5, $6 WHERE NOT EXISTS (SELECT 1 FROM repeat) AND NOT EXISTS (SELECT 1 FROM soon)"
    "  RETURNING id)"
    " SELECT EXISTS (SELECT 1 FROM repeat), EXISTS (SELECT 1 FROM soon), (SELECT id FROM added)";

// Unverified entries first, the newest of them first; marked in the same
// statement when it is not verified yet.
const char* const verifyEntry =
    "WITH found AS (SELECT id, verified FROM entries WHERE name = $1 AND score = $2 AND sender = $3"
    "  AND received >= $4 ORDER BY verified, id DESC LIMIT 1),"
    " marked AS (UPDATE entries e SET verified = true, replay = $5 FROM found"
    "  WHERE e.id = found.id AND NOT found.verified RETURNING e.id)"
    " SELECT (SELECT id FROM found), (SELECT verified FROM found), (SELECT id FROM marked)";

// The best rows and the change mark in one statement, so from one snapshot;
// an empty store still gives one row (of nulls) carrying the mark.
const char* const topEntries =
    "SELECT t.id, t.score, t.name, t.url, t.comment, t.received, t.sender, t.verified, s.changes, s.token"
    " FROM ranking_store s"
    " LEFT JOIN LATERAL (SELECT * FROM entries ORDER BY score DESC, id LIMIT $1) t ON true"
    " ORDER BY t.score DESC, t.id";
const char* const topVerifiedEntries =
    "SELECT id, score, name, url, comment, received, sender, verified FROM entries WHERE verified"
    " ORDER BY score DESC, id LIMIT $1";

std::string firstLine(const char* text) {
  std::string line = text ? text : "";
  size_t end = line.find('\n');
  return end == std::string::npos ? line : line.substr(0, end);
}

bool succeeded(PGresult* r) {
  ExecStatusType s = PQresultStatus(r);
  return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

bool command(const char* sql) {
  PGresult* r = PQexec(conn, sql);
  bool ok = succeeded(r);
  PQclear(r);
  return ok;
}

// The database away, shutting down, out of room or too busy, as opposed to a
// statement it refused: the post may be tried again later.
bool unreachable(PGresult* r) {
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  if (PQstatus(conn) != CONNECTION_OK || !state) return true;
  for (const char* busy : {"08", "53", "57", "58", "40001", "40P01", "55P03"}) {
    if (std::strncmp(state, busy, std::strlen(busy)) == 0) return true;
  }
  return false;
}

// -1 when it cannot be read, 0 before the schema is made.
int storedVersion(void) {
  PGresult* r = PQexec(conn, "SELECT to_regclass('ranking_store') IS NOT NULL");
  int version = succeeded(r) && PQntuples(r) == 1 ? (PQgetvalue(r, 0, 0)[0] == 't' ? 1 : 0) : -1;
  PQclear(r);
  if (version != 1) return version;
  r = PQexec(conn, "SELECT version FROM ranking_store");
  version = succeeded(r) && PQntuples(r) == 1 ? std::atoi(PQgetvalue(r, 0, 0)) : -1;
  PQclear(r);
  return version;
}

// Made under a lock of its own so two first posts cannot both make it.
bool ensureSchema(std::string* error) {
  if (storedVersion() == schemaVersion) return true;
  bool ok = command("BEGIN") && command("SELECT pg_advisory_xact_lock(7235120)");
  int version = ok ? storedVersion() : -1;
  ok = ok && (version == schemaVersion ||
              ((version == 0 && command(schema) && command(upgradeTo2)) || (version == 1 && command(upgradeTo2))));
  ok = ok && command("COMMIT");
  if (!ok) {
    *error = version > schemaVersion ? "the store was made by a newer server" : firstLine(PQerrorMessage(conn));
    command("ROLLBACK");
  }
  return ok;
}

void pgClose(void) {
  if (conn) PQfinish(conn);
  conn = nullptr;
}

bool pgOpen(const char* location, std::string* error) {
  pgClose();
  // Our defaults come first: what the URI itself sets wins. A post waits at
  // most about as long as it would for SQLite's lock.
  const char* keys[] = {"connect_timeout", "options", "application_name", "dbname", nullptr};
  const char* values[] = {"5", "-c statement_timeout=10000 -c lock_timeout=10000", "nbranking", location, nullptr};
  conn = PQconnectdbParams(keys, values, 1);
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    *error = conn ? firstLine(PQerrorMessage(conn)) : "out of memory";
    pgClose();
    return false;
  }
  if (!ensureSchema(error)) {
    pgClose();
    return false;
  }
  return true;
}

StoreOutcome giveUp(PGresult* r) {
  StoreOutcome outcome = unreachable(r) ? storeUnavailable : storeFailed;
  PQclear(r);
  if (PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) != PQTRANS_IDLE) command("ROLLBACK");
  return outcome;
}

StoreOutcome pgAdd(const Entry& e, const char* sender, int64_t now, int senderSeconds, int repeatSeconds, int64_t* id) {
  if (!conn) return storeFailed;
  PGresult* r = PQexec(conn, beginWrite);
  if (!succeeded(r)) return giveUp(r);
  PQclear(r);
  std::string score = std::to_string(e.score), received = std::to_string(now);
  std::string repeatSince = std::to_string(now - repeatSeconds), senderSince = std::to_string(now - senderSeconds);
  // Player text goes as bound parameters, byte for byte: a NUL byte is
  // refused by the database instead of cutting the text short.
  const char* values[] = {score.c_str(),    e.name.data(), e.url.data(),        e.comment.data(),
                          received.c_str(), sender,        repeatSince.c_str(), senderSince.c_str()};
  const int lengths[] = {0,
                         static_cast<int>(e.name.size()),
                         static_cast<int>(e.url.size()),
                         static_cast<int>(e.comment.size()),
                         0,
                         static_cast<int>(std::strlen(sender)),
                         0,
                         0};
  const int formats[] = {0, 1, 1, 1, 0, 1, 0, 0};
  const Oid types[] = {int4Type, textType, textType, textType, int8Type, textType, int8Type, int8Type};
  r = PQexecParams(conn, addEntry, 8, types, values, lengths, formats, 0);
  if (!succeeded(r) || PQntuples(r) != 1) return giveUp(r);
  StoreOutcome outcome = PQgetvalue(r, 0, 0)[0] == 't'   ? storeRepeat
                         : PQgetvalue(r, 0, 1)[0] == 't' ? storeTooSoon
                                                         : storeAdded;
  if (outcome == storeAdded && id) *id = std::strtoll(PQgetvalue(r, 0, 2), nullptr, 10);
  PQclear(r);
  r = PQexec(conn, outcome == storeAdded ? "COMMIT" : "ROLLBACK");
  if (!succeeded(r)) return giveUp(r);
  PQclear(r);
  return outcome;
}

std::string text(PGresult* r, int row, int column) {
  return std::string(PQgetvalue(r, row, column), static_cast<size_t>(PQgetlength(r, row, column)));
}

// Rows of the eight entry columns from r; rows with a null id are skipped.
void readRows(PGresult* r, std::vector<StoredEntry>* rows) {
  for (int i = 0; i < PQntuples(r); ++i) {
    if (PQgetisnull(r, i, 0)) continue;
    rows->push_back(StoredEntry{std::strtoll(PQgetvalue(r, i, 0), nullptr, 10),
                                static_cast<int32_t>(std::strtol(PQgetvalue(r, i, 1), nullptr, 10)), text(r, i, 2),
                                text(r, i, 3), text(r, i, 4), std::strtoll(PQgetvalue(r, i, 5), nullptr, 10),
                                text(r, i, 6), PQgetvalue(r, i, 7)[0] == 't'});
  }
}

PGresult* withLimit(const char* sql, int limit) {
  std::string count = std::to_string(limit);
  const char* values[] = {count.c_str()};
  const Oid types[] = {int8Type};
  return PQexecParams(conn, sql, 1, types, values, nullptr, nullptr, 0);
}

bool pgTop(int limit, std::vector<StoredEntry>* rows, std::string* mark) {
  if (!conn) return false;
  PGresult* r = withLimit(topEntries, limit);
  bool ok = succeeded(r) && PQntuples(r) >= 1;
  if (ok) readRows(r, rows);
  if (ok && mark) *mark = text(r, 0, 8) + " " + text(r, 0, 9);
  PQclear(r);
  return ok;
}

bool pgMark(std::string* mark) {
  if (!conn) return false;
  PGresult* r = PQexec(conn, "SELECT changes, token FROM ranking_store");
  bool ok = succeeded(r) && PQntuples(r) == 1;
  if (ok) *mark = text(r, 0, 0) + " " + text(r, 0, 1);
  PQclear(r);
  return ok;
}

bool pgDelete(int64_t id, bool* found) {
  if (!conn) return false;
  std::string idText = std::to_string(id);
  const char* values[] = {idText.c_str()};
  const Oid types[] = {int8Type};
  PGresult* r = PQexecParams(conn, "DELETE FROM entries WHERE id = $1", 1, types, values, nullptr, nullptr, 0);
  bool ok = succeeded(r);
  if (ok) *found = std::strtoll(PQcmdTuples(r), nullptr, 10) > 0;
  PQclear(r);
  return ok;
}

bool pgTopVerified(int limit, std::vector<StoredEntry>* rows) {
  if (!conn) return false;
  PGresult* r = withLimit(topVerifiedEntries, limit);
  bool ok = succeeded(r);
  if (ok) readRows(r, rows);
  PQclear(r);
  return ok;
}

VerifyOutcome pgVerify(const std::string& name, int32_t score, const char* sender, int64_t since,
                       const std::string& recording, int64_t* id) {
  if (!conn) return storeVerifyFailed;
  PGresult* r = PQexec(conn, beginWrite);
  if (!succeeded(r)) {
    giveUp(r);
    return storeVerifyFailed;
  }
  PQclear(r);
  std::string scoreText = std::to_string(score), sinceText = std::to_string(since);
  const char* values[] = {name.data(), scoreText.c_str(), sender, sinceText.c_str(), recording.data()};
  const int lengths[] = {static_cast<int>(name.size()), 0, static_cast<int>(std::strlen(sender)), 0,
                         static_cast<int>(recording.size())};
  const int formats[] = {1, 0, 1, 0, 1};
  const Oid types[] = {textType, int4Type, textType, int8Type, textType};
  r = PQexecParams(conn, verifyEntry, 5, types, values, lengths, formats, 0);
  if (!succeeded(r) || PQntuples(r) != 1) {
    giveUp(r);
    return storeVerifyFailed;
  }
  int64_t found = PQgetisnull(r, 0, 0) ? 0 : std::strtoll(PQgetvalue(r, 0, 0), nullptr, 10);
  VerifyOutcome outcome = !found                          ? storeNoEntry
                          : PQgetvalue(r, 0, 1)[0] == 't' ? storeVerifiedAlready
                          : PQgetisnull(r, 0, 2)          ? storeVerifyFailed
                                                          : storeVerifiedNow;
  PQclear(r);
  r = PQexec(conn, outcome == storeVerifiedNow ? "COMMIT" : "ROLLBACK");
  if (!succeeded(r)) {
    giveUp(r);
    return storeVerifyFailed;
  }
  PQclear(r);
  if (id) *id = found;
  return outcome;
}

bool pgRecording(int64_t id, std::string* recording) {
  if (!conn) return false;
  std::string idText = std::to_string(id);
  const char* values[] = {idText.c_str()};
  const Oid types[] = {int8Type};
  PGresult* r = PQexecParams(conn, "SELECT replay FROM entries WHERE id = $1 AND verified AND replay IS NOT NULL", 1,
                             types, values, nullptr, nullptr, 0);
  bool found = succeeded(r) && PQntuples(r) == 1;
  if (found) *recording = text(r, 0, 0);
  PQclear(r);
  return found;
}

bool pgListen(std::string* error) {
  if (conn && command("LISTEN ranking_changed")) return true;
  *error = conn ? firstLine(PQerrorMessage(conn)) : "the store is not open";
  return false;
}

// Takes every notice that has arrived; true when there was one.
bool drainNotices(void) {
  bool any = false;
  while (PGnotify* n = PQnotifies(conn)) {
    any = true;
    PQfreemem(n);
  }
  return any;
}

int pgAwaitChange(int timeoutMs) {
  if (!conn || PQstatus(conn) != CONNECTION_OK || !PQconsumeInput(conn)) return -1;
  if (drainNotices()) return 1;
  pollfd p{PQsocket(conn), POLLIN, 0};
  if (p.fd < 0) return -1;
  int ready = poll(&p, 1, timeoutMs);
  if (ready < 0) return errno == EINTR ? 0 : -1;
  if (ready == 0) return 0;
  if (!PQconsumeInput(conn)) return -1;
  if (drainNotices()) return 1;
  return PQstatus(conn) == CONNECTION_OK ? 0 : -1;
}

}  // namespace

const StoreBackend postgresStore{pgOpen,        pgClose,  pgAdd,       pgTop,    pgMark,       pgDelete,
                                 pgTopVerified, pgVerify, pgRecording, pgListen, pgAwaitChange};
