/*
 * Turns the stored entries into two HTML tables, a JSON array and a folder of recordings for the
 * web server to serve. writePages drives the work: it reads the top rows and the top verified rows
 * from the open store, puts the recordings in place, then builds each page in memory and swaps it
 * in through replaceFile. Names, addresses and comments from entries pass through escapeHtml or
 * escapeJson on the way out. writePages takes no lock itself and relies on the one refreshPages
 * holds, because its temporaries have fixed names.
 */
#include "server/ranking_pages.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

// A single pass over the input, so the '&' of an entity just written is not escaped again: "<&"
// becomes "&lt;&amp;". Both quote signs are covered because pageOf also puts the result inside an
// attribute.
std::string escapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Gives the inside of a JSON string; the caller writes the quotes around it. Bytes from 0x80 up
// pass through unchanged, so UTF-8 text stays UTF-8.
std::string escapeJson(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || c == '<' || c == '>' || c == '&') {
      // Also the markup characters, so the array is safe inside a page too.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

// Linked only when it is an http or https address with a host.
bool linkable(const std::string& url) {
  for (const char* scheme : {"http://", "https://"}) {
    std::string s(scheme);
    if (url.compare(0, s.size(), s) == 0) {
      size_t hostEnd = url.find_first_of("/?#", s.size());
      return (hostEnd == std::string::npos ? url.size() : hostEnd) > s.size();
    }
  }
  return false;
}

// Ends inside the open body element; pageOf writes the closing tags.
const char* const pageHead =
    "<!DOCTYPE html>\n"
    "<html lang=\"ja\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>Nubilo mini ranking</title>\n"
    "<style>\n"
    "body { font-family: \"IPAPGothic\", \"IPAGothic\", \"Liberation Sans\", sans-serif; margin: 1.5em; "
    "background: #eaf6ff; color: #123; }\n"
    "h1 { font-size: 1.4em; }\n"
    "table { border-collapse: collapse; background: #fff; }\n"
    "th, td { border: 1px solid #8ab; padding: 0.3em 0.7em; text-align: left; }\n"
    "th { background: #1668a8; color: #fff; }\n"
    "tbody tr:nth-child(even) { background: #f0f8ff; }\n"
    "td.rank, td.score { text-align: right; font-variant-numeric: tabular-nums; }\n"
    "td.run a { color: #075; }\n"
    "</style>\n"
    "</head>\n"
    "<body>\n";

// Equal scores share a rank, and the next score's rank counts them all
// (50, 40, 40, 30 rank 1, 2, 2, 4).
std::vector<int> sharedRanks(const std::vector<StoredEntry>& rows) {
  // A row is compared only with the one before it, so equal scores must stand next to each other
  // in rows.
  std::vector<int> ranks(rows.size());
  for (size_t i = 0; i < rows.size(); ++i)
    ranks[i] = i > 0 && rows[i].score == rows[i - 1].score ? ranks[i - 1] : static_cast<int>(i) + 1;
  return ranks;
}

}  // namespace

// Returns an empty string when gmtime_r cannot convert the time; pageOf checks the length before
// it cuts the text.
std::string isoTime(int64_t unixSeconds) {
  time_t t = static_cast<time_t>(unixSeconds);
  tm utc{};
  char text[32] = "";
  if (gmtime_r(&t, &utc)) strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// writeRecordings gives its files the same name, the id and ".replay", and recordingId reads the
// id back from it, so the three must change together.
std::string replayAddress(int64_t id) { return std::string(replaysAddress) + "/" + std::to_string(id) + ".replay"; }

std::string queryEncoded(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    // Without the cast a byte from 0x80 up could be negative where char is signed, and u >> 4
    // would then index outside hex. '/' is 0x2F, so it gives digits 2 and 15: "%2F".
    unsigned char u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += hex[u >> 4];
      out += hex[u & 15];
    }
  }
  return out;
}

std::string watchAddress(int64_t id) { return "play.html?replay=" + queryEncoded(replayAddress(id)); }

namespace {

// One page of rows: the heading, the table (verified entries marked and linked
// to their recording) and links to the other views.
std::string pageOf(const std::vector<StoredEntry>& rows, const char* heading, const char* empty, const char* links) {
  // heading, empty and links go into the page unescaped, since links is markup; pass only fixed
  // text here, not an entry's.
  std::string page = pageHead;
  page += std::string("<h1>") + heading + "</h1>\n";
  if (rows.empty()) {
    page += std::string("<p>") + empty + "</p>\n";
  } else {
    page +=
        "<table>\n<thead><tr><th>Rank</th><th>Score</th><th>Name</th><th>Home page</th><th>Comment</th>"
        "<th>Date (UTC)</th><th>Run</th></tr></thead>\n<tbody>\n";
    std::vector<int> ranks = sharedRanks(rows);
    for (size_t i = 0; i < rows.size(); ++i) {
      const StoredEntry& r = rows[i];
      std::string url = escapeHtml(r.url);
      std::string home = linkable(r.url) ? "<a href=\"" + url + "\" rel=\"nofollow ugc\">" + url + "</a>" : url;
      std::string when = isoTime(r.received);
      // Characters 0 to 9 are the date and 11 to 15 the hour and minute, so "1970-01-01T00:00:00Z"
      // is shown as "1970-01-01 00:00". The full form stays in the datetime attribute.
      std::string shown = when.size() >= 16 ? when.substr(0, 10) + " " + when.substr(11, 5) : when;
      std::string run = r.verified ? "<a href=\"" + escapeHtml(watchAddress(r.id)) +
                                         "\" title=\"replayed by the rules: watch it\">"
                                         "\u2714 verified</a>"
                                   : "";
      page += "<tr><td class=\"rank\">" + std::to_string(ranks[i]) + "</td><td class=\"score\">" +
              std::to_string(r.score) + "</td><td>" + escapeHtml(r.name) + "</td><td>" + home + "</td><td>" +
              escapeHtml(r.comment) + "</td><td><time datetime=\"" + when + "\">" + shown + "</time></td>" +
              "<td class=\"run\">" + run + "</td></tr>\n";
    }
    page += "</tbody>\n</table>\n";
  }
  // The game itself is served beside the page when the browser build is there.
  page += "<p><a href=\"play.html\">play in your browser</a></p>\n";
  page += std::string("<p>") + links + "</p>\n</body>\n</html>\n";
  return page;
}

}  // namespace

std::string rankingHtml(const std::vector<StoredEntry>& rows) {
  return pageOf(
      rows, "Nubilo mini ranking", "No scores yet.",
      "<a href=\"ranking-verified.html\">Verified runs only</a> \u00b7 <a href=\"ranking.json\">ranking.json</a>");
}

std::string rankingVerifiedHtml(const std::vector<StoredEntry>& rows) {
  return pageOf(rows, "Nubilo mini ranking: verified runs", "No verified runs yet.",
                "<a href=\"ranking.html\">All scores</a> \u00b7 <a href=\"ranking.json\">ranking.json</a>");
}

std::string rankingJson(const std::vector<StoredEntry>& rows) {
  std::string out = "[";
  std::vector<int> ranks = sharedRanks(rows);
  for (size_t i = 0; i < rows.size(); ++i) {
    const StoredEntry& r = rows[i];
    // The comma is written before each row but the first, so none trails the last one; no rows at
    // all give "[]".
    out += i ? ",\n" : "\n";
    out += "{\"rank\":" + std::to_string(ranks[i]) + ",\"score\":" + std::to_string(r.score) + ",\"name\":\"" +
           escapeJson(r.name) + "\",\"url\":\"" + escapeJson(r.url) + "\",\"comment\":\"" + escapeJson(r.comment) +
           "\",\"time\":\"" + isoTime(r.received) + "\",\"verified\":" + (r.verified ? "true" : "false") +
           ",\"replay\":" + (r.verified ? "\"" + replayAddress(r.id) + "\"" : std::string("null")) + "}";
  }
  out += rows.empty() ? "]\n" : "\n]\n";
  return out;
}

namespace {

// The temporary lives outside the document root, so a post killed while
// writing leaves nothing the web server would serve; writers hold the pages
// lock, so one fixed name each will do and a left-over is simply rewritten.
bool replaceFile(const std::string& path, const std::string& temporary, const std::string& text) {
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose comes first in the condition so that the file is closed after a short write too. Its
  // result counts because buffered data may fail to reach the disk only then.
  ok = std::fclose(f) == 0 && ok;
  // rename replaces the old page in one step, so a reader gets the old or the new one, not half of
  // either. It works only within one file system, so the scratch folder must be on the same one as
  // the pages.
  if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temporary.c_str());
  return ok;
}

// Earlier servers wrote ranking.html.<pid>.tmp beside the pages; a killed
// one left it there to be served.
void removeOldTemporaries(const std::string& folder) {
  DIR* d = opendir(folder.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    // "ranking." and ".tmp" are 12 characters together, so a longer name has something between
    // them: "ranking.html.123.tmp" goes, "ranking.html" stays.
    if (name.rfind("ranking.", 0) == 0 && name.size() > 12 && name.compare(name.size() - 4, 4, ".tmp") == 0)
      unlinkat(dirfd(d), name.c_str(), 0);
  }
  closedir(d);
}

}  // namespace

namespace {

// Digits then ".replay": the only names the pruning touches.
int64_t recordingId(const char* name) {
  const char* p = name;
  // 0 means the name is not a recording's. The bound of 2^50 stops the loop long before id * 10
  // could overflow; digits left over then fail the comparison with ".replay".
  int64_t id = 0;
  while (*p >= '0' && *p <= '9' && id < (int64_t{1} << 50)) id = id * 10 + (*p++ - '0');
  return p != name && std::strcmp(p, ".replay") == 0 ? id : 0;
}

bool writeRecordings(const std::string& folder, const std::string& scratch, const std::vector<StoredEntry>& verified) {
  if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
  bool ok = true;
  std::set<int64_t> shown;
  for (const StoredEntry& r : verified) {
    shown.insert(r.id);
    std::string path = folder + "/" + std::to_string(r.id) + ".replay";
    struct stat st;
    // A regular file already there is kept without asking the store, so a rebuild fetches only the
    // recordings that are missing.
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) continue;
    std::string text;
    // ok stands last so that one failed recording does not keep the later ones from being written,
    // yet still makes the result false.
    ok = storeRecording(r.id, &text) && replaceFile(path, scratch + "/recording.tmp", text) && ok;
  }
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      int64_t id = recordingId(e->d_name);
      // Removes the recordings of entries no longer among the verified rows, such as deleted ones.
      // Other names give id 0 and are left alone.
      if (id && !shown.count(id)) unlink((folder + "/" + e->d_name).c_str());
    }
    closedir(d);
  }
  return ok;
}

}  // namespace

bool writePages(const std::string& folder, const std::string& scratch, std::string* mark) {
  std::vector<StoredEntry> rows, verified;
  // Both lists are read before any file is touched, so a store failure leaves the pages as they
  // were. refreshPages saves the mark from storeTop only when this method returns true.
  if (!storeTop(rankingPageRows, &rows, mark) || !storeTopVerified(rankingPageRows, &verified)) return false;
  removeOldTemporaries(folder);
  // The recordings first, so that no page links to one not there yet.
  bool runs = writeRecordings(folder + "/replays", scratch, verified);
  bool html = replaceFile(folder + "/ranking.html", scratch + "/ranking.html.tmp", rankingHtml(rows));
  bool verifiedHtml = replaceFile(folder + "/ranking-verified.html", scratch + "/ranking-verified.html.tmp",
                                  rankingVerifiedHtml(verified));
  bool json = replaceFile(folder + "/ranking.json", scratch + "/ranking.json.tmp", rankingJson(rows));
  // Joined only here, so each file is attempted even when an earlier one failed.
  return runs && html && verifiedHtml && json;
}
