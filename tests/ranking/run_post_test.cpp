// The recording that follows a score post the server took: what is sent,
// when nothing is, and the one line the player's error stream gets.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/loopback.h"
#include "ranking/ranking.h"

namespace {

// Drives submitScore against a loopback listener and compares the raw requests and stderr text
// with exact strings. The fixture opens the listener and clears the remembered recording; a test
// then offers a recording under a score, may set canned replies, and calls send. One request back
// means only the classic post went out, two mean the recording followed it. The recording and the
// host name are state outside the fixture, so both are reset around every test.
const std::string classicHead = "POST /home/vendolin/cgi-bin/cgi3/nbranking.cgi HTTP/1.0\n";
const std::string runHead = "POST /home/vendolin/cgi-bin/cgi3/nbreplay.cgi HTTP/1.0\n";
// The header says score 0, yet this text goes out with a post of 120: the match is on the score
// given to offerRunRecording, not on the text.
const std::string recording = "# seed 7 score 0\n310 3 1\n0 0 0\n";
// Every byte but letters, digits and -._~ percent-encoded.
const std::string recordingForm = "%23%20seed%207%20score%200%0A310%203%201%0A0%200%200%0A";

class RunPost : public ::testing::Test {
 protected:
  void SetUp() override {
    listener = openTestRankingServer(&port);
    ASSERT_GE(listener, 0);
    savedHost = rankingHost;
    rankingHost = "ranking.test";
    forgetRunRecording();
  }
  void TearDown() override {
    forgetRunRecording();
    rankingHost = savedHost;
    closeTestRankingServer(listener);
    useSystemNet();
  }

  // SEND's post; answers the requests the server took, in order.
  std::vector<std::string> send(int32_t score, const char* name, PostResult* result = nullptr) {
    // Capture has to start before the post, and it replaces the text of the previous call, so
    // errors covers the latest send only.
    testing::internal::CaptureStderr();
    PostResult r = submitScore(score, name, "http://", "hi");
    errors = testing::internal::GetCapturedStderr();
    if (result) *result = r;
    std::vector<std::string> got;
    std::string one;
    while (connectionWaiting(listener) && receiveOne(listener, &one)) got.push_back(one);
    return got;
  }

  int listener = -1;
  uint16_t port = 0;
  const char* savedHost = nullptr;
  std::string errors;
};

TEST_F(RunPost, FollowsATakenPostWithTheRecordingOfThatScore) {
  offerRunRecording(120, recording);
  PostResult result{};
  std::vector<std::string> got = send(120, "a&b", &result);
  ASSERT_EQ(got.size(), 2u);
  // 46 counts the form from "score" to "hi"; the newline after it is left out. The run's form
  // below ends without one.
  EXPECT_EQ(got[0], classicHead + "Content-Length:46\n\nscore=120&name=a%26b&url=http%3A%2F%2F&comm=hi\n");
  std::string form = "name=a%26b&score=120&replay=" + recordingForm;
  EXPECT_EQ(got[1], runHead + "Content-Length:" + std::to_string(form.size()) + "\n\n" + form);
  EXPECT_TRUE(result.sent);
  EXPECT_EQ(errors, "nubilo-mini: run verified\n");
}

TEST_F(RunPost, SendsNothingMoreWithoutATakenPostOrAMatchingRecording) {
  const struct {
    const char* what;
    bool offer;
    int32_t recorded;
    const char* reply;
    const char* errors;
  } cases[] = {
      {"no finished game", false, 0, testServerAccepts, ""},
      {"another score's recording", true, 80, testServerAccepts, ""},
      {"a refused post", true, 120, "HTTP/1.0 429 Too Many Requests\r\n\r\nwait\n", "\nrefused: 429 wait\n"},
      {"a post answered 302", true, 120, "HTTP/1.0 302 Found\r\nLocation: /\r\n\r\n", ""},
      {"no answer at all", true, 120, "\n", ""},
  };
  for (const auto& c : cases) {
    // Each row starts with nothing remembered, as a recording left by an earlier row could
    // otherwise be sent or outrank this row's offer.
    forgetRunRecording();
    if (c.offer) offerRunRecording(c.recorded, recording);
    setTestServerReply(c.reply);
    std::vector<std::string> got = send(120, "n");
    ASSERT_EQ(got.size(), 1u) << c.what;
    // Only the head is compared, enough to show that the single request is the classic post and
    // not the run.
    EXPECT_EQ(got[0].compare(0, classicHead.size(), classicHead), 0) << c.what;
    EXPECT_EQ(errors, c.errors) << c.what;
  }
}

TEST_F(RunPost, TheRunsOutcomeIsOneLineAndTheClassicResultStands) {
  // A 400 passes on the body's reason, a 404 gets a fixed sentence in place of its markup, and a
  // bare newline counts as no answer.
  const struct {
    const char* runReply;
    const char* line;
  } cases[] = {
      {"HTTP/1.0 400 Bad Request\r\n\r\nthe recorded game does not end\n",
       "nubilo-mini: run not verified: 400 the recorded game does not end\n"},
      {"HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n<?xml version=\"1.0\"?>\n",
       "nubilo-mini: run not verified: the ranking server does not verify runs (404)\n"},
      {"\n", "nubilo-mini: run not verified: the ranking server did not answer\n"},
  };
  for (const auto& c : cases) {
    offerRunRecording(120, recording);
    setTestServerReply(testServerAccepts);
    setTestServerRunReply(c.runReply);
    PostResult result{};
    EXPECT_EQ(send(120, "n", &result).size(), 2u) << c.line;
    // The classic post was accepted, so a failed run must not turn its result into a failure.
    EXPECT_TRUE(result.sent) << c.line;
    EXPECT_EQ(errors, c.line);
  }
}

// A lower score or a tie leaves the first 120 in place; only the higher 130 replaces it.
TEST_F(RunPost, TheRunKeepsTheRecordingOfItsBestGame) {
  offerRunRecording(120, "first 120\n");
  offerRunRecording(80, "then 80\n");
  offerRunRecording(120, "another 120\n");
  std::vector<std::string> got = send(120, "n");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NE(got[1].find("&replay=first%20120%0A"), std::string::npos) << got[1];
  offerRunRecording(130, "then 130\n");
  got = send(130, "n");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NE(got[1].find("&replay=then%20130%0A"), std::string::npos) << got[1];
}

}  // namespace
