// The ranking client: one HTTP/1.0 form post of the run's best score, with the
// player's name, home-page address and comment, to the ranking server's CGI
// script. The reply is never read.
#pragma once
#include <cstdint>

// Per-installation settings, fixed at build time (NUBILO_RANKING_HOST and
// NUBILO_RANKING_PAGE_URL). Tests may point rankingHost elsewhere.
extern const char* rankingHost;     // host name or dotted IPv4 address
extern const char* rankingPageUrl;  // the ranking's web page, shown after sending

constexpr const char* rankingScriptPath = "/home/vendolin/cgi-bin/cgi3/nbranking.cgi";

// Bounds of one attempt: the host lookup, then connecting and sending
// together. Past either the attempt fails (TRY_AGAIN, ETIMEDOUT).
constexpr int postLookupBoundMs = 5000;
constexpr int postExchangeBoundMs = 5000;

// How an attempt ended. On failure, the call that failed ("gethostbyname()",
// "socket()", "connect()", "send()") and its error code.
struct PostResult {
  bool sent;
  const char* failedCall;
  int error;
};

// Posts the score with the player's name, home-page address and comment
// (zero-terminated, code page 932) to path on host. Every failure also writes
// one line to standard error.
PostResult postScore(const char* host, const char* path, int32_t score, const char* name, const char* url,
                     const char* comment);
// postScore to rankingHost and rankingScriptPath.
PostResult submitScore(int32_t score, const char* name, const char* url, const char* comment);
