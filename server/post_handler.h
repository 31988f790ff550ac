// One request to the ranking script, as the web server hands it over (the
// CGI variables and the body on a stream), and the folder it keeps its data in.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Abuse limits, judged only for posts that are otherwise good.
constexpr int senderGapSeconds = 10;     // one accepted entry per address
constexpr int repeatWindowSeconds = 60;  // the same name and score kept once
// A recording verifies an entry its sender stored this recently.
constexpr int runMatchSeconds = 10 * 60;

struct PostRequest {
  const char* method;         // REQUEST_METHOD
  const char* contentLength;  // CONTENT_LENGTH
  FILE* body;
  const char* sender;    // REMOTE_ADDR
  const char* dataDir;   // the ranking's data folder
  int64_t now;           // Unix time, seconds
  const char* database;  // a libpq URI of a shared database; null: the folder's SQLite file
};

struct Reply {
  int status;
  std::string text;  // one line, no line feed
};

// nbranking.cgi: a score post.
Reply handlePost(const PostRequest& request);
// nbreplay.cgi: the recording of a game whose score was just posted.
Reply handleRunPost(const PostRequest& request);

// The body of a POST of at most `most` bytes; false with the refusal otherwise.
bool readPostBody(const PostRequest& request, size_t most, std::vector<char>* body, Reply* refusal);
// The request as the web server hands it to a CGI program.
PostRequest cgiRequest(void);
// The reply as a CGI program writes it.
void printReply(const Reply& reply, FILE* out);

// The data folder: the store file, and the pages under www/ as the web
// server's document root sees them.
std::string storeFile(const std::string& dataDir);
std::string pagesFolder(const std::string& dataDir);
// Where the store is: the database when one is named, else the folder's
// file; "" (which storeOpen refuses) for a database that is no libpq URI.
std::string storeLocation(const std::string& dataDir, const char* database);
// Where the pages' temporaries are written: beside www/, not under it.
std::string pagesScratch(const std::string& dataDir);
// Makes the folders and the store when missing and writes the pages afresh.
bool prepareDataFolder(const std::string& dataDir, std::string* error, const char* database = nullptr);
// Rewrites the folder's pages from the open store unless they were built at
// the store's change mark as it is now (force: whatever they show). False,
// with the reason in *error when given, when they could not be written.
bool refreshPages(const std::string& dataDir, bool force, std::string* error = nullptr);
// Removes the entry with that id (*found says whether there was one) and
// rewrites the pages; false with a reason when either fails.
bool deleteEntry(const std::string& dataDir, int64_t id, bool* found, std::string* error,
                 const char* database = nullptr);
