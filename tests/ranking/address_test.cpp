// The ranking the player names (--ranking, NUBILO_RANKING): what counts as an
// address, and where the post and the page address then go.
#include <gtest/gtest.h>

#include <string>

#include "ranking/ranking.h"
#include "tests/support/loopback.h"

namespace {

TEST(RankingAddress, TakesHttpHostAndAnOptionalPort) {
  const struct {
    const char* address;
    const char* host;
    uint16_t port;
  } good[] = {
      {"http://ranking.example.org", "ranking.example.org", 0},
      {"http://127.0.0.1:8080", "127.0.0.1", 8080},
      {"http://localhost:1", "localhost", 1},
      {"http://h-1.example:65535/", "h-1.example", 65535},
      {"http://EXAMPLE.org/", "EXAMPLE.org", 0},
  };
  // The port starts at 99, so the cases that expect 0 prove that an address without a port writes
  // 0 instead of leaving the caller's value alone.
  for (const auto& c : good) {
    std::string host;
    uint16_t port = 99;
    EXPECT_TRUE(parseRankingAddress(c.address, &host, &port)) << c.address;
    EXPECT_EQ(host, c.host) << c.address;
    EXPECT_EQ(port, c.port) << c.address;
  }
  // The scheme must be in lower case although a host keeps its capitals. A port is judged by its
  // spelling as well as its value: 65536 is out of range, while 000080 is refused although it
  // would come to 80.
  const char* bad[] = {
      "",        "example.org",         "https://example.org", "http://",           "http://:8080",
      "http://h:0", "http://h:65536",   "http://h:",           "http://h:80x",      "http://h:+80",
      "http://h/path", "http://a@b",    "http://h h",          "http://h?x",        "HTTP://h",
      "http://-h", "http://[::1]:80",   "http://h:000080",     "http://h\n",        "http://h//",
  };
  for (const char* address : bad) {
    std::string host = "unchanged";
    uint16_t port = 7;
    EXPECT_FALSE(parseRankingAddress(address, &host, &port)) << address;
    // A refusal must leave the caller's host as it was, so a half-parsed name cannot be picked up
    // by mistake.
    EXPECT_EQ(host, "unchanged") << address;
  }
  std::string host;
  uint16_t port = 0;
  EXPECT_FALSE(parseRankingAddress(nullptr, &host, &port));
}

// The ranking's host, port and page address are globals that outlive a test, so each test here
// puts them back. Only the pointers are saved, not the text, so the strings they point to must
// stay alive meanwhile.
class RankingChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    savedHost = rankingHost;
    savedPage = rankingPageUrl;
    savedPort = rankingPort;
  }
  void TearDown() override {
    rankingHost = savedHost;
    rankingPageUrl = savedPage;
    rankingPort = savedPort;
    useSystemNet();
  }
  const char* savedHost = nullptr;
  const char* savedPage = nullptr;
  uint16_t savedPort = 0;
};

TEST_F(RankingChoice, SetsTheHostThePortAndThePageAddress) {
  ASSERT_TRUE(setRankingAddress("http://ranking.example.org:8080"));
  EXPECT_STREQ(rankingHost, "ranking.example.org");
  EXPECT_EQ(rankingPort, 8080);
  EXPECT_STREQ(rankingPageUrl, "http://ranking.example.org:8080/home/vendolin/ranking.html");
  // The second address has neither port nor path, which shows that 8080 does not linger from the
  // first call and that the trailing slash is not doubled in the page address.
  ASSERT_TRUE(setRankingAddress("http://10.0.0.2/"));
  EXPECT_STREQ(rankingHost, "10.0.0.2");
  EXPECT_EQ(rankingPort, 0);
  EXPECT_STREQ(rankingPageUrl, "http://10.0.0.2/home/vendolin/ranking.html");
  EXPECT_FALSE(setRankingAddress("ftp://x"));
  EXPECT_STREQ(rankingHost, "10.0.0.2") << "a refused address changes nothing";
}

// A real server on a loopback port of its own, dialled through the system's
// lookups: the port named is the port dialled.
TEST_F(RankingChoice, ThePostGoesToTheNamedPort) {
  uint16_t port = 0;
  int listener = openTestRankingServer(&port);
  ASSERT_GE(listener, 0);
  // Must follow openTestRankingServer, which installs a port map that sends every connection to
  // the listener and would hide a wrong port. The next line brings back the test resolver, which
  // this call also removed.
  useSystemNet();  // no port map: the connection goes where it is aimed
  useTestResolver();
  ASSERT_TRUE(setRankingAddress(("http://127.0.0.1:" + std::to_string(port)).c_str()));
  testing::internal::CaptureStderr();
  PostResult result = submitScore(42, "Taro", "http://", "hi");
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(result.sent) << errors;
  std::string got;
  ASSERT_TRUE(receiveOne(listener, &got));
  // The leading blank line ties the match to the start of the body, after the headers.
  EXPECT_NE(got.find("\n\nscore=42&name=Taro&url=http%3A%2F%2F&comm=hi\n"), std::string::npos) << got;
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // request's first line.
  EXPECT_EQ(got.rfind("POST /home/vendolin/cgi-bin/cgi3/nbranking.cgi HTTP/1.0\n", 0), 0u) << got;
  closeTestRankingServer(listener);
}

}  // namespace
