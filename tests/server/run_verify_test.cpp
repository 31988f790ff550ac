// Verified runs on the real server: lighttpd with nbranking.cgi and
// nbreplay.cgi. A recording the rules play to the posted score marks its
// entry verified and is served beside the pages; every forgery is refused and
// leaves the entry as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lighttpd_runner.h"
#include "ranking_server_fixture.h"
#include "encoding/form.h"
#include "ranking/fetch.h"
#include "server/post_handler.h"
#include "server/ranking_pages.h"
#include "server/store.h"

namespace {

const char* const jsonPath = "/home/vendolin/ranking.json";
const char* const runScript = "/home/vendolin/cgi-bin/cgi3/nbreplay.cgi";

// A game's recording: seed 777, over on its last tick, the 841st.
std::string longGame(void) { return fileText(NUBILO_SOURCE_DIR "/tests/server/ended_game.replay"); }
// The recording has one line per tick after its header, so tick k stands on line k + 1. The score
// is also the tick count: 841 input lines give 841 points.
constexpr int longGameScore = 841;

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The recording holds spaces, '#' and line ends, so it is form-encoded before it goes into the
// body. Content-Length counts the encoded form, not the raw recording.
std::string runRequest(const std::string& name, int score, const std::string& recording) {
  std::string form = "name=" + formEncoded(name) + "&score=" + std::to_string(score) + "&replay=" + formEncoded(recording);
  return std::string("POST ") + runScript + " HTTP/1.0\nContent-Length:" + std::to_string(form.size()) + "\n\n" + form;
}

// The recording with line `number` (1 is the header) replaced.
std::string withLine(const std::string& text, int number, const std::string& line) {
  // getline drops the line end and the loop puts one back, so the copy differs from the text in
  // the replaced line alone. A number past the last line replaces nothing.
  std::istringstream in(text);
  std::string out, l;
  for (int n = 1; std::getline(in, l); ++n) out += (n == number ? line : l) + "\n";
  return out;
}

std::string firstLines(const std::string& text, int count) {
  size_t at = 0;
  // The position ends just past the last wanted line end, which is therefore kept. The header
  // counts as a line: 36 gives the header and 35 ticks.
  for (int i = 0; i < count && at != std::string::npos; ++i) at = text.find('\n', at) + 1;
  return text.substr(0, at);
}

// Helpers for cases that talk to the server over HTTP and then look into its store directly. The
// server is new for each case, so entries and ids of one case do not reach the next.
class RunVerifyTest : public RankingServerFixture {
 protected:

  std::string exchange(const std::string& request, uint32_t source) {
    std::string reply;
    // A failed exchange is recorded but does not stop the case; the caller's check of the reply
    // then fails too. ASSERT cannot be used here, since it needs a function that returns void.
    EXPECT_TRUE(httpExchange(server, request, &reply, source));
    return reply;
  }
  void postEntry(const std::string& name, int score, uint32_t source) {
    std::string reply =
        exchange(scoreRequest("score=" + std::to_string(score) + "&name=" + name + "&url=&comm="), source);
    // A fatal failure here leaves only this helper; the calling test goes on and fails at its
    // later checks.
    ASSERT_EQ(replyStatus(reply), 200) << reply;
  }
  std::string get(const std::string& path) {
    std::string reply;
    EXPECT_TRUE(httpExchange(server, getRequest(path), &reply));
    EXPECT_EQ(replyStatus(reply), 200) << path;
    return reply;
  }
  // Opens the store beside the running server and closes it again, so that each call reads what is
  // there now. Rows come best score first, at most 100.
  std::vector<StoredEntry> stored() {
    std::string error;
    std::vector<StoredEntry> rows;
    EXPECT_TRUE(storeOpen(storeFile(server.dataDir).c_str(), &error)) << error;
    EXPECT_TRUE(storeTop(100, &rows, nullptr));
    storeClose();
    return rows;
  }

};

// Two addresses of the loopback network, so that one machine can act as two players. A run must
// come from the address that posted its entry.
constexpr uint32_t ann = 0x7F040001u, bob = 0x7F040002u;

TEST_F(RunVerifyTest, TheGamesRecordingVerifiesItsEntryAndIsServedAsItIs) {
  // The entry has to exist first: a recording creates none, it only marks one with the same name,
  // score and source address.
  postEntry("ann", longGameScore, ann);
  std::string reply = exchange(runRequest("ann", longGameScore, longGame()), ann);
  EXPECT_EQ(replyStatus(reply), 200) << reply;
  EXPECT_EQ(replyBody(reply), "verified\n");

  std::vector<StoredEntry> rows = stored();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].verified);
  // The file of a recording is named by its entry's id, which is why the id is read from the store
  // before the address can be built.
  std::string address = "/home/vendolin/replays/" + std::to_string(rows[0].id) + ".replay";
  std::string json = replyBody(get(jsonPath));
  // The closing brace in the expected text pins the replay address as the last field of the entry.
  EXPECT_NE(json.find("\"verified\":true,\"replay\":\"" + address + "\"}"), std::string::npos) << json;
  std::string served = get(address);
  EXPECT_NE(served.find("Content-Type: text/plain; charset=utf-8"), std::string::npos);
  EXPECT_EQ(replyBody(served), longGame());
  std::string page = replyBody(get("/home/vendolin/ranking.html"));
  // In the link the address is itself a query value, so it must appear encoded there, unlike in
  // the JSON.
  EXPECT_NE(page.find("<td class=\"run\"><a href=\"play.html?replay=" + queryEncoded(address) + "\""),
            std::string::npos);
}

TEST_F(RunVerifyTest, ForgedRunsAreRefusedAndTheEntryStaysUnverified) {
  const std::string game = longGame();
  postEntry("ann", longGameScore, ann);
  postEntry("bob", longGameScore, bob);
  const struct {
    const char* what;
    std::string name;
    int score;
    std::string recording;
    std::string reason;
  } cases[] = {
      {"the header's score raised", "ann", longGameScore, withLine(game, 1, "# seed 777 score 500"),
       "the recording does not start from score 0"},
      {"one input changed, so the game ends at tick 35", "ann", longGameScore, withLine(game, 31, "310 3 0"),
       "the recording goes on after the game's end"},
      {"the seed changed, so the game ends at tick 195", "ann", longGameScore, withLine(game, 1, "# seed 778 score 0"),
       "the recording goes on after the game's end"},
      {"cut before the game's end", "ann", longGameScore, firstLines(game, 400), "the recorded game does not end"},
      {"a score the game does not reach", "ann", longGameScore + 1, game, "the recorded game ends with 841, not 842"},
      {"another player's entry", "bob", longGameScore, game,
       "no entry with this name and score from this address in the last 10 minutes"},
      {"no entry of that score", "ann", 35, withLine(firstLines(game, 36), 31, "310 3 0"),
       "no entry with this name and score from this address in the last 10 minutes"},
      {"not a recording", "ann", longGameScore, "hello\n",
       "the recording does not parse: line 1: malformed header, expected \"# seed N score S\""},
      {"a malformed input line", "ann", longGameScore, withLine(game, 5, "310 3 2"),
       "the recording does not parse: line 5: malformed input, expected \"relX relY button\" (button 0 or 1)"},
      {"more than 100,000 ticks", "ann", longGameScore, game + repeated("0 0 0\n", 100001 - longGameScore),
       "the recording is longer than 100000 ticks"},
  };
  // The cases share one server and are sent from ann's address. With bob's name the run and score
  // are genuine and the address alone is wrong. The genuine run has to wait until after the loop,
  // because a verified entry is refused for that reason instead.
  for (const auto& c : cases) {
    std::string reply = exchange(runRequest(c.name, c.score, c.recording), ann);
    EXPECT_EQ(replyStatus(reply), 400) << c.what << ": " << reply;
    EXPECT_EQ(replyBody(reply), c.reason + "\n") << c.what;
  }
  for (const StoredEntry& r : stored()) EXPECT_FALSE(r.verified) << r.name;

  // The genuine run verifies once; a second verification is refused.
  EXPECT_EQ(replyStatus(exchange(runRequest("ann", longGameScore, game), ann)), 200);
  std::string again = exchange(runRequest("ann", longGameScore, game), ann);
  EXPECT_EQ(replyStatus(again), 400);
  EXPECT_EQ(replyBody(again), "this entry is verified already\n");
  std::vector<StoredEntry> rows = stored();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "ann");  // equal scores in order of arrival
  EXPECT_TRUE(rows[0].verified);
  EXPECT_FALSE(rows[1].verified);
}

TEST_F(RunVerifyTest, TheLargerBodyLimitIsTheRecordingScriptsAlone) {
  // One byte over 2 MB, 2097153 in all. It is no form either, so the 413 shows that the size is
  // judged before the content.
  std::string big(2 * 1024 * 1024 + 1, 'x');
  std::string overRun = std::string("POST ") + runScript + " HTTP/1.0\nContent-Length:" + std::to_string(big.size()) +
                        "\n\n" + big;
  EXPECT_EQ(replyStatus(exchange(overRun, ann)), 413);
  // A megabyte and a half is refused by lighttpd before the score script.
  EXPECT_EQ(replyStatus(exchange(scoreRequest(std::string(1536 * 1024, 'x')), ann)), 413);
  // About 5 KB passes lighttpd's limit but not the script's own of 4096 bytes, so here the answer
  // is the script's 400 with a text, not a 413.
  std::string fiveKb = exchange(scoreRequest("score=1&name=" + std::string(5000, 'n') + "&url=&comm="), ann);
  EXPECT_EQ(replyStatus(fiveKb), 400);
  EXPECT_EQ(replyBody(fiveKb), "the form is longer than 4096 bytes\n");
  // Just under the limit, the script itself answers.
  std::string underRun = std::string("POST ") + runScript + " HTTP/1.0\nContent-Length:" +
                         std::to_string(big.size() - 1) + "\n\n" + big.substr(1);
  // Exactly 2097152 bytes are let through. The 400 comes from the content, which is no valid form.
  EXPECT_EQ(replyStatus(exchange(underRun, ann)), 400);
}

TEST_F(RunVerifyTest, TheVerifiedPageListsOnlyVerifiedEntries) {
  // Read from the folder: lighttpd may serve a page it has looked at in the
  // last second as it was then.
  EXPECT_NE(fileText(server.dataDir + "/www/home/vendolin/ranking-verified.html").find("<p>No verified runs yet.</p>"),
            std::string::npos);
  postEntry("ann", longGameScore, ann);
  // Sent from bob's address because a second post from ann's so soon would be refused, and
  // postEntry expects a 200.
  postEntry("cat", 5000, bob);  // a classic post: stored, never verified
  ASSERT_EQ(replyStatus(exchange(runRequest("ann", longGameScore, longGame()), ann)), 200);
  std::string page = replyBody(get("/home/vendolin/ranking-verified.html"));
  // Ranks on this page count verified entries only: ann is first here although cat has more points
  // and leads the full page.
  EXPECT_NE(page.find("<td class=\"rank\">1</td><td class=\"score\">841</td><td>ann</td>"), std::string::npos)
      << page;
  EXPECT_EQ(page.find("cat"), std::string::npos);
  std::string all = replyBody(get("/home/vendolin/ranking.html"));
  EXPECT_NE(all.find("<td class=\"rank\">1</td><td class=\"score\">5000</td><td>cat</td>"), std::string::npos);
  std::string json = replyBody(get(jsonPath));
  // The two searches are independent, but ann is verified, so only cat's entry can supply the
  // unverified ending.
  EXPECT_NE(json.find("\"name\":\"cat\",\"url\":\"\",\"comment\":\"\",\"time\":\""), std::string::npos);
  EXPECT_NE(json.find("\"verified\":false,\"replay\":null}"), std::string::npos) << json;
}

}  // namespace

namespace {

TEST_F(RunVerifyTest, TheGamesClientFetchesAServedRecordingWithinItsLimit) {
  postEntry("ann", longGameScore, ann);
  ASSERT_EQ(replyStatus(exchange(runRequest("ann", longGameScore, longGame()), ann)), 200);
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port);
  std::string body, error;
  // The store starts empty, so the first entry has id 1 and its recording is 1.replay. No entry 2
  // exists, which the 404 case below relies on.
  EXPECT_TRUE(fetchUrl((base + "/home/vendolin/replays/1.replay").c_str(), fetchedRecordingMax, &body, &error))
      << error;
  EXPECT_EQ(body, longGame());

  // One byte more than the client accepts, put straight into the served folder. The temporary
  // stream is closed at the end of the statement, so the file is complete before it is fetched.
  std::ofstream(server.dataDir + "/www/home/vendolin/big.txt") << std::string(fetchedRecordingMax + 1, '0');
  const struct {
    std::string url;
    std::string error;
  } cases[] = {
      {base + "/home/vendolin/replays/2.replay", "the server answered 404 Not Found"},
      {base + "/home/vendolin/big.txt", "the recording is larger than 2 MB"},
      {"http://127.0.0.1:0/x", "bad port in http://127.0.0.1:0/x"},
      {"http://127.0.0.1:1/x", "connect(): 111"},
      {"http:///x", "bad address http:///x"},
      {"ftp://127.0.0.1/x", "not an http:// address: ftp://127.0.0.1/x"},
  };
  for (const auto& c : cases) {
    // Cleared so that a message left by the case before cannot pass for this one's.
    error.clear();
    EXPECT_FALSE(fetchUrl(c.url.c_str(), fetchedRecordingMax, &body, &error)) << c.url;
    EXPECT_EQ(error, c.error) << c.url;
  }
}

}  // namespace
