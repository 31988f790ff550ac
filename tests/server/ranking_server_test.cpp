// The ranking server as the game and a browser meet it: lighttpd on a free
// loopback port running the build's nbranking.cgi.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "lighttpd_runner.h"
#include "ranking_server_fixture.h"
#include "ranking/ranking.h"
#include "server/post_handler.h"
#include "server/store.h"
#include "tests/support/loopback.h"

namespace {

// Both files are plain documents that lighttpd serves, so the tests see an entry here only once
// the post that stored it has also rewritten them.
const char* const pagePath = "/home/vendolin/ranking.html";
const char* const jsonPath = "/home/vendolin/ranking.json";

// The cases share one pattern: post forms through post() or httpExchange(), then read the two
// pages back with get() and look for the rows. The fixture starts a new server for each case, so
// ranks and row counts can be stated exactly, without regard to what other cases posted.
class RankingServerTest : public RankingServerFixture {
 protected:

  // A post of form from an address of its own (127.1.x.y), so the
  // per-address limit only bites where a test means it to.
  std::string post(const std::string& form, uint32_t source = 0) {
    std::string reply;
    // A source of 0 means a fresh address; a test passes its own only to post twice from the same
    // place. The check is an EXPECT because a gtest ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(httpExchange(server, scoreRequest(form), &reply, source ? source : nextSource()));
    return reply;
  }
  uint32_t nextSource() { return 0x7F010000u + ++sources; }

  std::string get(const char* path) {
    std::string reply;
    EXPECT_TRUE(httpExchange(server, getRequest(path), &reply));
    EXPECT_EQ(replyStatus(reply), 200) << path;
    return replyBody(reply);
  }

  int sources = 0;
};

std::string jsonRow(int rank, int score, const std::string& name, const std::string& url,
                    const std::string& comment) {
  return "{\"rank\":" + std::to_string(rank) + ",\"score\":" + std::to_string(score) + ",\"name\":\"" + name +
         "\",\"url\":\"" + url + "\",\"comment\":\"" + comment + "\",\"time\":\"";
}

TEST_F(RankingServerTest, TheGamesOwnPostAppearsOnThePageAndInTheJson) {
  uint16_t unused = 0;
  int listener = openTestRankingServer(&unused);  // for its lookups and port seam
  ASSERT_GE(listener, 0);
  // Set after the listener is opened, so that the game's post connects to lighttpd and not to that
  // listener.
  connectPort = server.port;
  testing::internal::CaptureStderr();
  // The name is given in code page 932, as the game holds it; the pages below must show the same
  // three characters in UTF-8.
  PostResult result =
      postScore("ranking.test", rankingScriptPath, 4321, "\x83\x5E\x83\x8D\x81\x5B", "http://example.org/", "hi & bye");
  std::string errors = testing::internal::GetCapturedStderr();
  closeTestRankingServer(listener);
  useSystemNet();
  EXPECT_TRUE(result.sent);
  EXPECT_EQ(errors, "");

  std::string json = get(jsonPath);
  // rfind with position 0 matches only at the very start, so this also proves that the row is the
  // first one in the array.
  EXPECT_EQ(json.rfind("[\n" + jsonRow(1, 4321, "タロー", "http://example.org/", "hi \\u0026 bye"), 0), 0u) << json;
  std::string page = get(pagePath);
  EXPECT_NE(page.find("<td>タロー</td><td><a href=\"http://example.org/\" rel=\"nofollow ugc\">http://example.org/</a>"
                      "</td><td>hi &amp; bye</td>"),
            std::string::npos)
      << page;

  // A refused post comes back to the game as a failure with the reason.
  testing::internal::CaptureStderr();
  // useSystemNet() above ended the test's network settings, so they are made again for the second
  // post, this time without opening a listener.
  useTestResolver();
  useTestPorts();
  servicePort = 80;
  connectPort = server.port;
  result = postScore("ranking.test", rankingScriptPath, 4321, "", "http://example.org/", "hi & bye");
  errors = testing::internal::GetCapturedStderr();
  useSystemNet();
  EXPECT_FALSE(result.sent);
  // The game gets the HTTP status as its error and the reply's text, without the closing newline,
  // as its reason.
  EXPECT_EQ(result.error, 400);
  EXPECT_STREQ(result.reason, "a name is required");
}

TEST_F(RankingServerTest, RefusesBadPostsWithAReasonAndStoresNothing) {
  // The length and range cases go just past their limits: 20 bytes for a name of 19, 40 for a url
  // of 39, 80 for a comment of 79, and 2147483648 for the largest int plus one. In the last name
  // case the lead byte 0x83 stands right before the '&' that ends the field, so its second byte is
  // missing.
  const struct {
    std::string request;
    int status;
    std::string reason;
  } cases[] = {
      {scoreRequest("score=1&name=" + std::string(5000, 'n') + "&url=&comm="), 400,
       "the form is longer than 4096 bytes"},
      {scoreRequest("score=x&name=a&url=&comm="), 400, "the score is not a whole number from -2147483648 to 2147483647"},
      {scoreRequest("score=2147483648&name=a&url=&comm="), 400,
       "the score is not a whole number from -2147483648 to 2147483647"},
      {scoreRequest("score=1&name=&url=&comm="), 400, "a name is required"},
      {scoreRequest("score=1&url=&comm="), 400, "a name is required"},
      {scoreRequest("score=1&name=%20&url=&comm="), 400, "a name is required"},
      {scoreRequest("score=1&name=a&url=&comm=line%0Abreak"), 400, "the comment holds a control character"},
      {scoreRequest("score=1&name=" + std::string(20, 'n') + "&url=&comm="), 400, "the name is longer than 19 bytes"},
      {scoreRequest("score=1&name=a&url=" + std::string(40, 'u') + "&comm="), 400, "the url is longer than 39 bytes"},
      {scoreRequest("score=1&name=a&url=&comm=" + std::string(80, 'c')), 400, "the comment is longer than 79 bytes"},
      {scoreRequest("score=1&name=%FF&url=&comm="), 400, "the name is not code page 932 text"},
      {scoreRequest("score=1&name=a\x83&url=&comm="), 400, "the name is not code page 932 text"},
      {"GET /home/vendolin/cgi-bin/cgi3/nbranking.cgi HTTP/1.0\n\n", 405, "only POST is accepted here"},
  };
  for (const auto& c : cases) {
    std::string reply;
    ASSERT_TRUE(httpExchange(server, c.request, &reply, nextSource())) << c.reason;
    EXPECT_EQ(replyStatus(reply), c.status) << c.reason;
    EXPECT_EQ(replyBody(reply), c.reason + "\n") << c.reason;
    EXPECT_NE(reply.find("Content-Type: text/plain; charset=utf-8"), std::string::npos) << c.reason;
  }
  // One stored entry from the refused posts would be enough to change this empty array.
  EXPECT_EQ(get(jsonPath), "[]\n");
}

TEST_F(RankingServerTest, ShowsWhatPlayersTypedExactlyAndEscaped) {
  // Nine characters of two bytes and an X make 19 bytes, exactly the longest name allowed. The X
  // also ends the escape \x47: a letter from A to F in its place would be read as a further hex
  // digit.
  const std::string japanese19 = "\x83\x69\x83\x7D\x83\x47\x83\x69\x83\x7D\x83\x47\x83\x69\x83\x7D\x83\x47X";
  // The third case is there for the byte 0x5C, a backslash in ASCII but the second half of ソ and 表
  // in code page 932. Escaping the bytes before converting them to UTF-8 would break these
  // characters. The first case shows that an address with another scheme than http or https stays
  // text and gets no link.
  const struct {
    std::string name, url, comment;  // raw code page 932, sent raw
    std::string html, json;          // the row's cells as the page and the JSON show them
  } cases[] = {
      {"<script>x</script>", "javascript:alert(1)", "<b>bold</b>",
       "<td>&lt;script&gt;x&lt;/script&gt;</td><td>javascript:alert(1)</td><td>&lt;b&gt;bold&lt;/b&gt;</td>",
       "\"name\":\"\\u003cscript\\u003ex\\u003c/script\\u003e\",\"url\":\"javascript:alert(1)\","
       "\"comment\":\"\\u003cb\\u003ebold\\u003c/b\\u003e\""},
      // The dialog's untouched "http://" is no home page.
      {"\"q\" 'a' & b", "http://", "a\\b",
       "<td>&quot;q&quot; &#39;a&#39; &amp; b</td><td></td><td>a\\b</td>",
       "\"name\":\"\\\"q\\\" 'a' \\u0026 b\",\"url\":\"\",\"comment\":\"a\\\\b\""},
      {"\x83\x5C\x83\x5C\x95\x5C", "https://x.jp/?a=1&b=2", "\x83\x5C",
       "<td>ソソ表</td><td><a href=\"https://x.jp/?a=1&amp;b=2\" rel=\"nofollow ugc\">https://x.jp/?a=1&amp;b=2</a>"
       "</td><td>ソ</td>",
       "\"name\":\"ソソ表\",\"url\":\"https://x.jp/?a=1\\u0026b=2\",\"comment\":\"ソ\""},
      {japanese19, "", "", "<td>ナマエナマエナマエX</td><td></td><td></td>",
       "\"name\":\"ナマエナマエナマエX\",\"url\":\"\",\"comment\":\"\""},
  };
  int score = 100;
  for (const auto& c : cases) {
    std::string reply = post("score=" + std::to_string(score--) + "&name=" + c.name + "&url=" + c.url +
                             "&comm=" + c.comment);
    EXPECT_EQ(replyStatus(reply), 200) << c.html << reply;
  }
  std::string page = get(pagePath), json = get(jsonPath);
  for (const auto& c : cases) {
    EXPECT_NE(page.find(c.html), std::string::npos) << c.html << "\n" << page;
    EXPECT_NE(json.find(c.json), std::string::npos) << c.json << "\n" << json;
  }
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  // The two positions are equal when the first numeric reference on the page is the apostrophe of
  // the second case.
  EXPECT_EQ(page.find("&#"), page.find("&#39;")) << "Japanese goes as UTF-8 text, not as references";
}

TEST_F(RankingServerTest, RawAndEncodedFormsStoreTheSameEntry) {
  EXPECT_EQ(replyBody(post("score=7&name=%83%5C%95%5C&url=http%3A%2F%2Fa.jp&comm=a%26b")), "stored\n");
  // The score differs from the first post's because the same name and score again would be
  // answered "already stored" and leave no second row to compare.
  EXPECT_EQ(replyBody(post("score=6&name=\x83\x5C\x95\x5C&url=http://a.jp&comm=a&b")), "stored\n");
  std::string json = get(jsonPath);
  EXPECT_NE(json.find(jsonRow(1, 7, "ソ表", "http://a.jp", "a\\u0026b")), std::string::npos) << json;
  EXPECT_NE(json.find(jsonRow(2, 6, "ソ表", "http://a.jp", "a\\u0026b")), std::string::npos) << json;
}

TEST_F(RankingServerTest, OneEntryPerAddressAndRepeatsStoredOnce) {
  const uint32_t one = nextSource();
  EXPECT_EQ(replyBody(post("score=10&name=a&url=&comm=", one)), "stored\n");
  // The same address again: refused, but a bad post still gets its 400 first.
  std::string again = post("score=11&name=b&url=&comm=", one);
  EXPECT_EQ(replyStatus(again), 429);
  EXPECT_EQ(replyBody(again), "one entry per address every 10 seconds\n");
  // The form is checked before the address limit, so this address, still within its 10 seconds,
  // gets 400 and not 429.
  EXPECT_EQ(replyStatus(post("score=11&name=&url=&comm=", one)), 400);
  // The same name and score from elsewhere: answered as stored, kept once.
  std::string repeat = post("score=10&name=a&url=&comm=other");
  EXPECT_EQ(replyStatus(repeat), 200);
  EXPECT_EQ(replyBody(repeat), "already stored\n");
  // Any whole score goes, zero and negative too.
  EXPECT_EQ(replyStatus(post("score=0&name=z&url=&comm=")), 200);
  EXPECT_EQ(replyStatus(post("score=-5&name=m&url=&comm=")), 200);
  std::string json = get(jsonPath);
  // Position 2 is right after "[\n", so this is the first row. Its comment is still empty: the
  // repeat was matched by name and score alone, and its "other" did not replace what was stored.
  EXPECT_EQ(json.find(jsonRow(1, 10, "a", "", "")), 2u) << json;
  EXPECT_NE(json.find(jsonRow(2, 0, "z", "", "")), std::string::npos) << json;
  EXPECT_NE(json.find(jsonRow(3, -5, "m", "", "")), std::string::npos) << json;
  EXPECT_EQ(json.find("\"rank\":4"), std::string::npos) << json;
}

// The web server must not keep serving the replaced page from a cache of
// file status (lighttpd's lasts a second).
TEST_F(RankingServerTest, APageReadJustBeforeAPostShowsItRightAfter) {
  // Each score is higher than the last, so the new entry must take rank 1 each time. The two reads
  // before the post make lighttpd look at the files just before they are replaced.
  for (int score = 1; score <= 3; ++score) {
    get(jsonPath);
    get(pagePath);
    std::string name = "fresh" + std::to_string(score);
    ASSERT_EQ(replyBody(post("score=" + std::to_string(score) + "&name=" + name + "&url=&comm=")), "stored\n");
    EXPECT_EQ(get(jsonPath).find(jsonRow(1, score, name, "", "")), 2u) << score;
    EXPECT_NE(get(pagePath).find("<td>" + name + "</td>"), std::string::npos) << score;
  }
}

// Every one of 400 posts from 20 clients at once, each from its own
// address with its own name and score, is stored; the page lists the best 100.
TEST_F(RankingServerTest, ConcurrentPostsAreAllStored) {
  constexpr int clients = 20, posts = 20;
  std::atomic<int> stored{0};
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([this, c, &stored] {
      for (int p = 0; p < posts; ++p) {
        int n = c * posts + p;
        std::string reply;
        std::string form = "score=" + std::to_string(n) + "&name=p" + std::to_string(n) + "&url=&comm=";
        if (httpExchange(server, scoreRequest(form), &reply, 0x7F020000u + static_cast<uint32_t>(n) + 1) &&
            replyStatus(reply) == 200 && replyBody(reply) == "stored\n")
          ++stored;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(stored.load(), clients * posts);

  std::string error;
  ASSERT_TRUE(storeOpen(storeFile(server.dataDir).c_str(), &error)) << error;
  std::vector<StoredEntry> rows;
  // The page stops at 100 rows, so the full count is taken from the store itself, with a limit
  // well above the 400 expected.
  EXPECT_TRUE(storeTop(1000, &rows, nullptr));
  storeClose();
  EXPECT_EQ(rows.size(), static_cast<size_t>(clients * posts));

  std::string json = get(jsonPath);
  std::string expected = "[\n";
  for (int rank = 1; rank <= 100; ++rank) {
    // The best score is 399, so rank 1 holds 399 and rank 100 holds 300.
    int n = clients * posts - rank;
    size_t at = json.find(jsonRow(rank, n, "p" + std::to_string(n), "", ""));
    EXPECT_NE(at, std::string::npos) << "rank " << rank;
  }
  EXPECT_EQ(json.find("\"rank\":101"), std::string::npos);
  EXPECT_NE(get(pagePath).find("<td class=\"rank\">100</td><td class=\"score\">300</td><td>p300</td>"),
            std::string::npos);
}

}  // namespace
