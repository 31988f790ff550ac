// Linked into a test build of the game: NUBILO_TEST_RANKING_PORT=N makes the
// ranking client dial 127.0.0.1:N instead of the built-in host's port 80.
#include <cstdlib>

#include "platform/net.h"
#include "ranking/ranking.h"

namespace {

uint16_t rankingPort = 0;

uint16_t toRankingPort(uint16_t) { return rankingPort; }

const bool installed = [] {
  const char* port = std::getenv("NUBILO_TEST_RANKING_PORT");
  if (!port || !*port) return false;
  rankingPort = static_cast<uint16_t>(std::atoi(port));
  rankingHost = "127.0.0.1";
  netSetPortMap(toRankingPort);
  return true;
}();

}  // namespace
