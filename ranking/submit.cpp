#include "ranking/ranking.h"

// POSIX sockets need no start-up or clean-up around the attempt.
PostResult submitScore(int32_t score, const char* name, const char* url, const char* comment) {
  return postScoreToPort(rankingHost, rankingPort, rankingScriptPath, score, name, url, comment);
}
