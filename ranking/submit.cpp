#include "ranking/ranking.h"

// POSIX sockets need no start-up or clean-up around the attempt.
PostResult submitScore(int32_t score, const char* name, const char* url, const char* comment) {
  return postScore(rankingHost, rankingScriptPath, score, name, url, comment);
}
