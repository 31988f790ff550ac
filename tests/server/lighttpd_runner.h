// A ranking server of the tests' own: lighttpd on a free loopback port, with
// the build's nbranking.cgi and a fresh data folder, and a small HTTP client.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

struct RankingServer {
  pid_t pid;
  uint16_t port;
  std::string dataDir;    // made afresh unless set before starting
  std::string database;  // set before starting: a shared PostgreSQL (libpq URI)
  pid_t watcher;         // with a database, nbranking.cgi --watch for the pages
};

// Starts lighttpd and waits until it accepts connections; false (with the
// reason in *error) when it cannot. Sanitizer reports of the CGI program go
// to files in the data folder (see sanitizerReports).
bool startRankingServer(RankingServer* server, std::string* error);
// Stops lighttpd and removes the data folder.
void stopRankingServer(RankingServer* server);
// Kills lighttpd and the page watcher with SIGKILL, as a machine that goes
// down; the data folder stays until stopRankingServer.
void killRankingServer(RankingServer* server);
// What the CGI program's sanitizers reported so far ("" for nothing).
std::string sanitizerReports(const RankingServer& server);

// Sends request as it is from source (an address of 127.0.0.0/8 in host byte
// order; 0 for the system's choice) and reads the reply to its end.
bool httpExchange(const RankingServer& server, const std::string& request, std::string* reply,
                  uint32_t source = 0);
// The game's post for a form, byte for byte as the client writes it.
std::string scoreRequest(const std::string& form);
std::string getRequest(const std::string& path);
int replyStatus(const std::string& reply);
std::string replyBody(const std::string& reply);
// Each byte of value as the game's form encoding writes it.
std::string formEncoded(const std::string& value);
// A file's bytes, "" when it cannot be read.
std::string fileText(const std::string& path);
