// The score post as the ranking server receives it, over real loopback TCP.
#include <gtest/gtest.h>

#include <netdb.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "ranking/ranking.h"
#include "ranking/ranking_testing.h"
#include "tests/support/loopback.h"

namespace {

const std::string head = "POST /home/vendolin/cgi-bin/cgi3/nbranking.cgi HTTP/1.0\n";

// Content-Length covers the form alone; the newline after it is sent but not counted. The form
// score=1234&name=abc&url=&comm=hi has 32 bytes, for example.
std::string requestFor(const std::string& form) {
  return head + "Content-Length:" + std::to_string(form.size()) + "\n\n" + form + "\n";
}

// What the next post sends.
struct Fields {
  int32_t score = 0;
  std::string name, url = "http://", comment;
} fields;

void setFields(int32_t score, const char* name, const char* url, const char* comment) {
  fields = Fields{score, name, url, comment};
}

// Short bounds, so that the cases about them wait well under a second each.
constexpr PostBounds shortBounds = {400, 400};

// Each test gets a fresh listener, zeroed lookup counters and short time bounds. All of these
// except the listener are process-wide settings, so the teardown restores them for tests in other
// files.
class PostScore : public ::testing::Test {
 protected:
  void SetUp() override {
    setPostBounds(shortBounds);
    listener = openTestRankingServer(&port);
    ASSERT_GE(listener, 0);
  }
  void TearDown() override {
    setPostBounds({postLookupBoundMs, postExchangeBoundMs});
    closeTestRankingServer(listener);
    useSystemNet();
    setFields(0, "", "http://", "");
  }

  // Posts the current fields; answers what the server got ("" for nothing).
  std::string post(const char* host, PostResult* result = nullptr) {
    // Only the post itself is captured. Its text stays in errors until the next post, so a test
    // can check it after this call returns.
    testing::internal::CaptureStderr();
    PostResult r = postScore(host, rankingScriptPath, fields.score, fields.name.c_str(), fields.url.c_str(),
                             fields.comment.c_str());
    errors = testing::internal::GetCapturedStderr();
    if (result) *result = r;
    std::string got;
    // Asks without waiting, so a case that sends nothing does not spend receiveOne's five-second
    // time-out. This works because postScore has already returned.
    if (connectionWaiting(listener)) {
      EXPECT_TRUE(receiveOne(listener, &got));
    }
    return got;
  }

  int listener = -1;
  uint16_t port = 0;
  std::string errors;
};

TEST_F(PostScore, SendsTheExampleRequestByteForByte) {
  setFields(1234, "abc", "", "hi");
  PostResult result{};
  std::string got = post("ranking.test", &result);
  EXPECT_EQ(got, head + "Content-Length:32\n\nscore=1234&name=abc&url=&comm=hi\n");
  EXPECT_TRUE(result.sent);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(askedPort, 80);
}

struct EncodingCase {
  const char* name;
  const char* url;
  const char* comment;
  const char* form;
};

TEST_F(PostScore, PercentEncodesEveryValueAndCountsTheEncodedText) {
  const EncodingCase cases[] = {
      // A name must not add or replace fields of the form.
      {"x&score=99999", "", "", "score=7&name=x%26score%3D99999&url=&comm="},
      {"", "http://a.b/~c_d-e", "", "score=7&name=&url=http%3A%2F%2Fa.b%2F~c_d-e&comm="},
      {"", "", "a b+c%", "score=7&name=&url=&comm=a%20b%2Bc%25"},
      // Nor may a value add header lines.
      {"", "", "hi\nHost: x", "score=7&name=&url=&comm=hi%0AHost%3A%20x"},
      // Code page 932 goes byte by byte: "名前" is 96 BC 91 4F, the last an ASCII letter.
      {"\x96\xBC\x91\x4F", "", "", "score=7&name=%96%BC%91O&url=&comm="},
  };
  // The expected length comes from the encoded form: the six bytes of "a b+c%" count as the twelve
  // of a%20b%2Bc%25. A length taken from the raw text would fail here.
  for (const EncodingCase& c : cases) {
    setFields(7, c.name, c.url, c.comment);
    EXPECT_EQ(post("ranking.test"), requestFor(c.form)) << c.form;
  }
}

TEST_F(PostScore, TheSameValuesGiveIdenticalRequests) {
  setFields(4321, "\x83\x5E\x83\x8D\x81\x5B", "http://example.org/", "again & again");
  std::string first = post("ranking.test");
  std::string second = post("ranking.test");
  // Two posts that both sent nothing would also compare equal, so the first must be shown to hold
  // something.
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

// The lowest 32-bit score is the hard case, since negating it to print the digits would overflow.
// It is written as a subtraction because 2147483648 does not fit an int.
TEST_F(PostScore, WritesZeroAndNegativeScoresInPlainDecimal) {
  const struct {
    int32_t score;
    const char* form;
  } cases[] = {
      {0, "score=0&name=&url=&comm="},
      {-25, "score=-25&name=&url=&comm="},
      {-2147483647 - 1, "score=-2147483648&name=&url=&comm="},
  };
  for (const auto& c : cases) {
    setFields(c.score, "", "", "");
    EXPECT_EQ(post("ranking.test"), requestFor(c.form)) << c.score;
  }
}

// Names of 19, urls of 39 and comments of 79 bytes grow to 57, 117 and 237 characters. With the
// longest score, 11 characters, and the field names the form comes to 445, so a buffer sized for
// the raw text would cut it.
TEST_F(PostScore, FullFieldsFitTheRequest) {
  // Every byte needing three characters is the longest a form can get.
  setFields(-2147483647 - 1, std::string(19, '&').c_str(), std::string(39, '&').c_str(), std::string(79, '&').c_str());
  std::string form = "score=-2147483648&name=";
  for (int i = 0; i < 19; ++i) form += "%26";
  form += "&url=";
  for (int i = 0; i < 39; ++i) form += "%26";
  form += "&comm=";
  for (int i = 0; i < 79; ++i) form += "%26";
  EXPECT_EQ(post("ranking.test"), requestFor(form));
}

TEST_F(PostScore, ADottedAddressIsLookedUpByAddress) {
  setFields(1, "a", "", "");
  EXPECT_EQ(post("127.0.0.1"), requestFor("score=1&name=a&url=&comm="));
  // The counters started at zero in SetUp, so they show which of the two lookups the host took.
  EXPECT_EQ(addressLookups, 1);
  EXPECT_EQ(nameLookups, 0);
}

TEST_F(PostScore, ReportsARefusedConnection) {
  uint16_t refusing = 0;
  int fd = openRefusingPort(&refusing);
  ASSERT_GE(fd, 0);
  // Redirects the dial away from the fixture's listener, which stays open and so also shows that
  // nothing reached it. The refusing socket must stay open until the post is over to keep its
  // port.
  connectPort = refusing;
  PostResult result{};
  EXPECT_EQ(post("ranking.test", &result), "");
  closeSocket(fd);
  EXPECT_EQ(errors, "\nconnect(): " + std::to_string(ECONNREFUSED) + "\n");
  EXPECT_FALSE(result.sent);
  EXPECT_STREQ(result.failedCall, "connect()");
  EXPECT_EQ(result.error, ECONNREFUSED);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Without a bound the system's own retries hold the game for over two minutes.
TEST_F(PostScore, GivesUpOnAHostThatNeverCompletesTheConnection) {
  FullQueue queue{};
  ASSERT_TRUE(openFullQueue(&queue));
  connectPort = queue.port;
  setFields(3, "a", "", "");
  PostResult result{};
  auto start = std::chrono::steady_clock::now();
  // The full queue has to stay in place during the post; closing it earlier would let the
  // connection end in some other way than by time-out.
  EXPECT_EQ(post("ranking.test", &result), "");
  double took = secondsSince(start);
  closeFullQueue(&queue);
  EXPECT_FALSE(result.sent);
  EXPECT_STREQ(result.failedCall, "connect()");
  EXPECT_EQ(result.error, ETIMEDOUT);
  EXPECT_EQ(errors, "\nconnect(): " + std::to_string(ETIMEDOUT) + "\n");
  // With a bound of 400 ms the post must take at least 0.35 s, which allows for timer rounding,
  // and less than 10.4 s, which leaves room for a slow machine.
  EXPECT_GE(took, shortBounds.exchangeMs / 1000.0 - 0.05);
  EXPECT_LT(took, shortBounds.exchangeMs / 1000.0 + 10);
}

// The name blocks in the lookup by name and the dotted address in the lookup by address, yet both
// report the same failed call. The hanging resolver is installed anew for each host because
// releasing it leaves it open.
TEST_F(PostScore, CutsOffAResolverThatHangs) {
  for (const char* host : {"ranking.test", "127.0.0.1"}) {
    useHangingResolver();
    PostResult result{};
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(post(host, &result), "") << host;
    double took = secondsSince(start);
    // Comes right after the timing and before the checks, so no lookup is still blocked inside the
    // seam when the test moves on.
    releaseHangingResolver();
    EXPECT_STREQ(result.failedCall, "gethostbyname()") << host;
    EXPECT_EQ(result.error, TRY_AGAIN) << host;
    EXPECT_EQ(errors, "\ngethostbyname(): " + std::to_string(TRY_AGAIN) + "\n") << host;
    EXPECT_GE(took, shortBounds.lookupMs / 1000.0 - 0.05) << host;
    EXPECT_LT(took, shortBounds.lookupMs / 1000.0 + 10) << host;
    EXPECT_EQ(askedPort, 0) << "no connection may be tried";
  }
}

TEST_F(PostScore, ReadsTheAnswerAndReportsARefusalWithTheServersReason) {
  const struct {
    const char* reply;
    bool sent;
    int status;
    const char* reason;
  } cases[] = {
      {"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nstored\n", true, 0, ""},
      {"HTTP/1.0 400 Bad Request\r\nContent-Type: text/plain\r\n\r\na name is required\n", false, 400,
       "a name is required"},
      {"HTTP/1.1 429 Too Many Requests\r\n\r\none entry per address every 10 seconds\r\nmore\n", false, 429,
       "one entry per address every 10 seconds"},
      {"HTTP/1.0 403 Forbidden\n\nno\n", false, 403, "no"},
      // Without a body the status line's own words; the box gets no control bytes.
      {"HTTP/1.0 500 Internal Server Error\r\n\r\n", false, 500, "500 Internal Server Error"},
      {"HTTP/1.0 400 Bad Request\r\n\r\nbad\x01\xff!\n", false, 400, "bad?" "?!"},
      // Only 4xx and 5xx refuse; anything else went through as far as we can tell.
      {"HTTP/1.0 302 Found\r\nLocation: /\r\n\r\n", true, 0, ""},
      {"HTTP/1.0 4000 Odd\r\n\r\nodd\n", true, 0, ""},
      {"garbage 404\n\nx\n", true, 0, ""},
      {"\n", true, 0, ""},
  };
  for (const auto& c : cases) {
    setTestServerReply(c.reply);
    setFields(9, "n", "", "");
    PostResult result{};
    EXPECT_EQ(post("ranking.test", &result), requestFor("score=9&name=n&url=&comm=")) << c.reply;
    EXPECT_EQ(result.sent, c.sent) << c.reply;
    // A refusal by the server is not a failed call: failedCall stays null and error holds the HTTP
    // status instead of a system error code.
    EXPECT_EQ(result.failedCall, nullptr) << c.reply;
    EXPECT_EQ(result.error, c.status) << c.reply;
    EXPECT_STREQ(result.reason, c.reason) << c.reply;
    EXPECT_EQ(errors, c.sent ? "" : "\nrefused: " + std::to_string(c.status) + " " + c.reason + "\n") << c.reply;
  }
}

// Silence after the request has gone out counts as sent, unlike a connection that times out, which
// is reported as a failure. The post still waits the whole exchange bound for an answer before it
// returns.
TEST_F(PostScore, AServerThatNeverAnswersHasTakenThePostAfterTheBound) {
  setTestServerReply("");
  setFields(8, "n", "", "");
  PostResult result{};
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(post("ranking.test", &result), requestFor("score=8&name=n&url=&comm="));
  double took = secondsSince(start);
  EXPECT_TRUE(result.sent);
  EXPECT_EQ(errors, "");
  EXPECT_GE(took, shortBounds.exchangeMs / 1000.0 - 0.05);
  EXPECT_LT(took, shortBounds.exchangeMs / 1000.0 + 10);
}

TEST_F(PostScore, ReportsAFailedLookupWithTheResolverCodeAndSendsNothing) {
  // An unknown name, and a dotted address whose reverse lookup fails.
  for (const char* host : {"nowhere.test", "10.255.255.1"}) {
    PostResult result{};
    EXPECT_EQ(post(host, &result), "") << host;
    // The 1 is HOST_NOT_FOUND, which the test resolver sets for any name or address it does not
    // know.
    EXPECT_EQ(errors, "\ngethostbyname(): 1\n") << host;
    EXPECT_FALSE(result.sent);
    EXPECT_STREQ(result.failedCall, "gethostbyname()");
    EXPECT_EQ(result.error, 1);
    EXPECT_EQ(askedPort, 0) << "no connection may be tried";
  }
}

TEST_F(PostScore, UsesTheServiceTablePortOr80WhenHttpIsNotListed) {
  const struct {
    uint16_t listed;
    uint16_t dialled;
  } cases[] = {{8080, 8080}, {0, 80}};
  for (const auto& c : cases) {
    servicePort = c.listed;
    // Cleared each round, so the port of the previous post cannot satisfy the check. The port map
    // sends the connection to the listener whichever port was asked for, so the post arrives in
    // both cases.
    askedPort = 0;
    EXPECT_FALSE(post("ranking.test").empty());
    EXPECT_EQ(askedPort, c.dialled);
  }
}

TEST_F(PostScore, SubmitScoreSendsToTheRankingHost) {
  const char* saved = rankingHost;
  rankingHost = "ranking.test";
  setFields(55, "n", "u", "c");
  testing::internal::CaptureStderr();
  PostResult result = submitScore(fields.score, fields.name.c_str(), fields.url.c_str(), fields.comment.c_str());
  testing::internal::GetCapturedStderr();
  // Restored before the assertion below, which would otherwise leave the test host in place for
  // later tests when it fails.
  rankingHost = saved;
  std::string got;
  ASSERT_TRUE(receiveOne(listener, &got));
  EXPECT_EQ(got, requestFor("score=55&name=n&url=u&comm=c"));
  EXPECT_TRUE(result.sent);
}

}  // namespace
