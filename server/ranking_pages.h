// The ranking as people and programs read it: an HTML page and a JSON array
// of the best entries, and writing both where the web server serves them.
#pragma once
#include <string>
#include <vector>

#include "server/store.h"

constexpr int rankingPageRows = 100;

std::string rankingHtml(const std::vector<StoredEntry>& rows);
// The same page of verified entries only (ranking-verified.html).
std::string rankingVerifiedHtml(const std::vector<StoredEntry>& rows);
std::string rankingJson(const std::vector<StoredEntry>& rows);

// Where a verified entry's recording is served, as a path on the server.
constexpr const char* replaysAddress = "/home/vendolin/replays";
std::string replayAddress(int64_t id);
// The page that plays it, beside the ranking page (the browser build):
// play.html?replay= and that path, percent-encoded as a query value.
std::string watchAddress(int64_t id);
// Every byte but the unreserved letters, digits and -._~ as %XX.
std::string queryEncoded(const std::string& text);

// Unix time as 2026-12-18T17:00:00Z.
std::string isoTime(int64_t unixSeconds);

// Rewrites ranking.html, ranking-verified.html and ranking.json in folder from
// the store, each replaced whole (written in scratch, on the same file system
// but outside the document root, then renamed), after the recordings they
// link to (replays/ID.replay, written when missing; those of entries no page
// shows removed); *mark gets the store's change mark they were built at.
// Callers serialise; see refreshPages in post_handler.
bool writePages(const std::string& folder, const std::string& scratch, std::string* mark);
