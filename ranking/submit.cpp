#include "ranking/ranking.h"

// POSIX sockets need no start-up or clean-up around the attempt.
PostResult submitScore(void) { return postScore(rankingHost, rankingScriptPath); }
