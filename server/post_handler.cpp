#include "server/post_handler.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "server/entry_form.h"
#include "server/ranking_pages.h"
#include "server/store.h"

namespace {

// Bodies up to this size are read to their end before a refusal, so the web
// server is never left writing into a closed pipe; it refuses larger ones.
constexpr size_t drainMax = 1 << 20;

bool makeFolders(const std::string& path) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

// The pages are rewritten after the entry is committed, under a lock, from
// what the store holds then. The lock file keeps the store's change mark the
// pages were built at: when the store's mark is still that one (another post
// rebuilt them while this one waited) there is nothing left to do, so
// concurrent posts share one rebuild. The mark changes with every change to
// the entries, so deletions, restores and new stores are rebuilt too.
// Folders removed by hand are made again.
bool refreshPages(const std::string& dataDir, bool force, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  std::string lockPath = dataDir + "/pages.lock";
  int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = "cannot open " + lockPath + ": " + std::strerror(errno);
    return false;
  }
  if (flock(fd, LOCK_EX) != 0) {
    *error = "cannot lock " + lockPath + ": " + std::strerror(errno);
    close(fd);
    return false;
  }
  char text[64] = "";
  ssize_t n = pread(fd, text, sizeof text - 1, 0);
  text[n > 0 ? n : 0] = '\0';
  std::string current;
  bool ok = storeMark(&current);
  if (!ok) *error = "cannot read the store's change mark";
  if (ok && (force || current + "\n" != text)) {
    std::string built;
    if (!makeFolders(pagesFolder(dataDir)) || !makeFolders(pagesScratch(dataDir))) {
      *error = "cannot make " + pagesFolder(dataDir) + " or " + pagesScratch(dataDir) + ": " + std::strerror(errno);
      ok = false;
    } else if (!writePages(pagesFolder(dataDir), pagesScratch(dataDir), &built)) {
      *error = "cannot write the pages in " + pagesFolder(dataDir) + ": " + std::strerror(errno);
      ok = false;
    } else {
      built += "\n";
      if (ftruncate(fd, 0) != 0 || pwrite(fd, built.data(), built.size(), 0) != static_cast<ssize_t>(built.size())) {
        *error = "cannot write " + lockPath + ": " + std::strerror(errno);
        ok = false;
      }
    }
  }
  close(fd);
  return ok;
}

namespace {

bool parseLength(const char* text, size_t most, size_t* length) {
  if (!text || !*text) return false;
  size_t value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9' || value > most) return false;
    value = value * 10 + static_cast<size_t>(*p - '0');
  }
  *length = value;
  return true;
}

}  // namespace

std::string storeFile(const std::string& dataDir) { return dataDir + "/ranking.sqlite"; }
std::string pagesFolder(const std::string& dataDir) { return dataDir + "/www/home/vendolin"; }
std::string pagesScratch(const std::string& dataDir) { return dataDir + "/tmp"; }

std::string storeLocation(const std::string& dataDir, const char* database) {
  // A database named in another form is refused, not taken for a file's name.
  if (database && *database) return storeIsDatabase(database) ? database : "";
  return storeFile(dataDir);
}

bool prepareDataFolder(const std::string& dataDir, std::string* error, const char* database) {
  if (!makeFolders(pagesFolder(dataDir))) {
    *error = "cannot make " + pagesFolder(dataDir);
    return false;
  }
  if (!storeOpen(storeLocation(dataDir, database).c_str(), error)) return false;
  bool ok = refreshPages(dataDir, true, error);
  storeClose();
  return ok;
}

bool deleteEntry(const std::string& dataDir, int64_t id, bool* found, std::string* error, const char* database) {
  *found = false;
  if (!storeOpen(storeLocation(dataDir, database).c_str(), error)) return false;
  bool ok = storeDelete(id, found);
  if (!ok) *error = "cannot delete from " + storeLocation(dataDir, database);
  if (ok) ok = refreshPages(dataDir, false, error);
  storeClose();
  return ok;
}

bool readPostBody(const PostRequest& request, size_t most, std::vector<char>* body, Reply* refusal) {
  std::string method = request.method ? request.method : "";
  size_t length = 0;
  if (method != "POST") {
    *refusal = Reply{405, "only POST is accepted here"};
  } else if (!parseLength(request.contentLength, most, &length)) {
    *refusal = Reply{400, "the request has no usable Content-Length"};
  } else {
    body->resize(length);
    size_t got = length ? std::fread(body->data(), 1, length, request.body) : 0;
    if (got == length) return true;
    *refusal = Reply{400, "the form is shorter than its Content-Length"};
  }
  return false;
}

PostRequest cgiRequest(void) {
  return PostRequest{std::getenv("REQUEST_METHOD"),    std::getenv("CONTENT_LENGTH"), stdin,
                     std::getenv("REMOTE_ADDR"),       std::getenv("NBRANKING_DATA"), std::time(nullptr),
                     std::getenv("NBRANKING_DATABASE")};
}

void printReply(const Reply& reply, FILE* out) {
  const char* text = "Internal Server Error";
  switch (reply.status) {
    case 200: text = "OK"; break;
    case 400: text = "Bad Request"; break;
    case 405: text = "Method Not Allowed"; break;
    case 429: text = "Too Many Requests"; break;
    case 503: text = "Service Unavailable"; break;
  }
  std::fprintf(out, "Status: %d %s\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n%s\n", reply.status, text,
               reply.text.c_str());
}

Reply handlePost(const PostRequest& request) {
  std::vector<char> body;
  Reply refusal{};
  if (!readPostBody(request, drainMax, &body, &refusal)) return refusal;

  Entry entry{};
  std::string reason;
  if (!parseEntry(body.data(), body.size(), &entry, &reason)) return Reply{400, reason};

  if (!request.dataDir || !*request.dataDir) return Reply{500, "the ranking has no data folder"};
  std::string error;
  // A database that is down or restarting: nothing was stored, the game may send again.
  if (!storeOpen(storeLocation(request.dataDir, request.database).c_str(), &error)) {
    std::fprintf(stderr, "nbranking.cgi: %s\n", error.c_str());
    return Reply{503, "the ranking's store cannot be reached now; try again later"};
  }
  int64_t id = 0;
  StoreOutcome outcome =
      storeAdd(entry, request.sender ? request.sender : "", request.now, senderGapSeconds, repeatWindowSeconds, &id);
  Reply reply{500, "the entry could not be stored"};
  if (outcome == storeAdded) {
    reply = Reply{200, "stored"};
    // The entry stays; the host learns from the error log why the page is
    // behind. A database that went away meanwhile passes (the next post, or
    // the page watcher, catches up); pages this folder cannot hold would be
    // behind for ever, so that is no success.
    if (!refreshPages(request.dataDir, false, &error)) {
      std::fprintf(stderr, "nbranking.cgi: %s\n", error.c_str());
      std::string mark;
      if (storeMark(&mark)) reply = Reply{500, "the entry is stored, but the ranking page cannot be rewritten"};
      else reply.text = "stored; the page will show it after the next post";
    }
  } else if (outcome == storeRepeat) {
    reply = Reply{200, "already stored"};
  } else if (outcome == storeUnavailable) {
    reply = Reply{503, "the ranking's store went away before the entry was stored; try again later"};
  } else if (outcome == storeTooSoon) {
    reply = Reply{429, "one entry per address every " + std::to_string(senderGapSeconds) + " seconds"};
  }
  storeClose();
  return reply;
}
