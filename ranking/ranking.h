// The ranking client: one HTTP/1.0 form post of the run's best score, with the
// player's name, home-page address and comment, to the ranking server's CGI
// script. The reply is never read.
#pragma once
#include <cstdint>
#include <string>

// Per-installation settings, fixed at build time (NUBILO_RANKING_HOST and
// NUBILO_RANKING_PAGE_URL), unless the player names a ranking (--ranking,
// NUBILO_RANKING). Tests may point rankingHost elsewhere.
extern const char* rankingHost;     // host name or dotted IPv4 address
extern const char* rankingPageUrl;  // the ranking's web page, shown after sending
extern uint16_t rankingPort;        // 0: the "http" port of the service table

constexpr const char* rankingScriptPath = "/home/vendolin/cgi-bin/cgi3/nbranking.cgi";
constexpr const char* rankingPagePath = "/home/vendolin/ranking.html";

// "http://HOST[:PORT]" (a trailing "/" allowed): HOST a host name or dotted
// IPv4 address, PORT 1..65535 (0 in *port when none is given). False for
// anything else.
bool parseRankingAddress(const char* address, std::string* host, uint16_t* port);
// Points the post and the page shown after sending at that ranking:
// rankingHost, rankingPort and rankingPageUrl http://HOST[:PORT]/home/vendolin/ranking.html.
// False, changing nothing, for an address parseRankingAddress refuses.
bool setRankingAddress(const char* address);

// Where the recording of the posted game goes after the post (on the same host).
constexpr const char* rankingRunScriptPath = "/home/vendolin/cgi-bin/cgi3/nbreplay.cgi";

// Bounds of one attempt: the host lookup, then connecting, sending and
// reading the answer's status line together. Past the lookup's or the
// connection's bound the attempt fails (TRY_AGAIN, ETIMEDOUT); a server that
// has not answered by then counts as having taken the post. (Tests set them
// short: ranking/ranking_testing.h.)
constexpr int postLookupBoundMs = 5000;
constexpr int postExchangeBoundMs = 5000;

// How an attempt ended. On failure, the call that failed ("gethostbyname()",
// "socket()", "connect()", "send()") and its error code; or, when the server
// refused the post, no call, its HTTP status as the code and its reason.
// status is the answer's HTTP status, 0 when none came.
struct PostResult {
  bool sent;
  const char* failedCall;
  int error;
  char reason[128];
  int status;
};

// Posts the score with the player's name, home-page address and comment
// (zero-terminated, code page 932) to path on host and reads the server's
// answer. Every failure, a refusal included, also writes one line to
// standard error.
PostResult postScore(const char* host, const char* path, int32_t score, const char* name, const char* url,
                     const char* comment);
// The same to a given port (0: the "http" port of the service table, or 80).
PostResult postScoreToPort(const char* host, uint16_t port, const char* path, int32_t score, const char* name,
                           const char* url, const char* comment);
// Sends the recording (its file text) of the game that scored score to path
// on host and port (as postScoreToPort), as "name=..&score=..&replay=.." with
// every value percent-encoded, within the same bounds. Writes nothing to
// standard error.
PostResult postRun(const char* host, uint16_t port, const char* path, int32_t score, const char* name,
                   const std::string& recording);

// The recording of the run's best game so far: a finished game's recording
// is kept when no other is, or when its score is above the kept one's.
void offerRunRecording(int32_t score, const std::string& text);
void forgetRunRecording(void);

// postScore to rankingHost, rankingPort and rankingScriptPath; when that is
// answered with a 2xx status and the run's kept recording has this score,
// postRun of it to rankingRunScriptPath, whose outcome is one line on
// standard error.
PostResult submitScore(int32_t score, const char* name, const char* url, const char* comment);
