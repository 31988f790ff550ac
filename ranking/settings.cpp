/*
 * Supplies the ranking server's address, first from build-time strings and later from an address
 * chosen at run time. setRankingAddress has parseRankingAddress fill locals and touches the shared
 * pointers and port only after success, so they change together or not at all.
 */
#include <cstdio>
#include <string>

#include "ranking/ranking.h"

#ifndef NUBILO_RANKING_HOST
#define NUBILO_RANKING_HOST "localhost"
#endif
#ifndef NUBILO_RANKING_PAGE_URL
#define NUBILO_RANKING_PAGE_URL "http://" NUBILO_RANKING_HOST "/home/vendolin/ranking.html"
#endif

const char* rankingHost = NUBILO_RANKING_HOST;
const char* rankingPageUrl = NUBILO_RANKING_PAGE_URL;
uint16_t rankingPort = 0;

namespace {

// Own the text rankingHost and rankingPageUrl point to after a successful setRankingAddress; the
// next success rewrites both, so read the globals again instead of keeping copies of the pointers.
std::string chosenHost, chosenPageUrl;

bool hostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

bool parseRankingAddress(const char* address, std::string* host, uint16_t* port) {
  static constexpr char scheme[] = "http://";
  if (!address) return false;
  std::string text = address;
  if (text.compare(0, sizeof scheme - 1, scheme) != 0) return false;
  text.erase(0, sizeof scheme - 1);
  if (!text.empty() && text.back() == '/') text.pop_back();  // "http://host/" names the same server
  size_t colon = text.find(':');
  std::string name = text.substr(0, colon);
  // A host name or a dotted address: letters, digits, '-' and '.' only, so
  // nothing of it can reach the request or the page address but a host.
  if (name.empty() || name.size() > 253 || name.front() == '-' || name.front() == '.') return false;
  for (char c : name)
    if (!hostCharacter(c)) return false;
  // Stays 0 without a colon, which is why an explicit ":0" is refused below.
  uint32_t number = 0;
  if (colon != std::string::npos) {
    std::string digits = text.substr(colon + 1);
    // Five digits reach at most 99999, so the sum cannot overflow before the range check; "00080"
    // passes as 80.
    if (digits.empty() || digits.size() > 5) return false;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      number = number * 10 + static_cast<uint32_t>(c - '0');
    }
    if (number < 1 || number > 65535) return false;
  }
  *host = name;
  *port = static_cast<uint16_t>(number);
  return true;
}

bool setRankingAddress(const char* address) {
  std::string host;
  uint16_t port = 0;
  if (!parseRankingAddress(address, &host, &port)) return false;
  chosenHost = host;
  // The longest address fits: 7 for the scheme, 253 for the host, 6 for ":65535", 27 for the path
  // and the final zero make 294.
  char page[320];
  if (port != 0) std::snprintf(page, sizeof page, "http://%s:%u%s", host.c_str(), port, rankingPagePath);
  else std::snprintf(page, sizeof page, "http://%s%s", host.c_str(), rankingPagePath);
  chosenPageUrl = page;
  rankingHost = chosenHost.c_str();
  rankingPageUrl = chosenPageUrl.c_str();
  rankingPort = port;
  return true;
}
