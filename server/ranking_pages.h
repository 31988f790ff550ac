// The ranking as people and programs read it: an HTML page and a JSON array
// of the best entries, and writing both where the web server serves them.
#pragma once
#include <string>
#include <vector>

#include "server/store.h"

constexpr int rankingPageRows = 100;

std::string rankingHtml(const std::vector<StoredEntry>& rows);
std::string rankingJson(const std::vector<StoredEntry>& rows);

// Unix time as 2026-12-18T17:00:00Z.
std::string isoTime(int64_t unixSeconds);

// Rewrites ranking.html and ranking.json in folder from the store, each
// replaced whole (written beside it, then renamed); *newest gets the highest
// id they include. Callers serialise; see refreshPages in post_handler.
bool writePages(const std::string& folder, int64_t* newest);
