#include <cstdio>
#include <string>

#include "ranking/ranking.h"

namespace {

bool haveRecording = false;
int32_t recordedScore = 0;
std::string recording;

// The second request's outcome, for whoever reads the error stream.
void reportRun(const PostResult& run) {
  if (run.failedCall) {
    std::fprintf(stderr, "nubilo-mini: run not verified: %s: %d\n", run.failedCall, run.error);
  } else if (run.status >= 200 && run.status <= 299) {
    std::fprintf(stderr, "nubilo-mini: run verified\n");
  } else if (run.status == 404) {
    std::fprintf(stderr, "nubilo-mini: run not verified: the ranking server does not verify runs (404)\n");
  } else if (run.status) {
    std::fprintf(stderr, "nubilo-mini: run not verified: %d %s\n", run.status, run.reason);
  } else {
    std::fprintf(stderr, "nubilo-mini: run not verified: the ranking server did not answer\n");
  }
}

}  // namespace

void offerRunRecording(int32_t score, const std::string& text) {
  if (haveRecording && score <= recordedScore) return;
  haveRecording = true;
  recordedScore = score;
  recording = text;
}

void forgetRunRecording(void) {
  haveRecording = false;
  recording.clear();
}

// POSIX sockets need no start-up or clean-up around the attempt.
PostResult submitScore(int32_t score, const char* name, const char* url, const char* comment) {
  PostResult result = postScoreToPort(rankingHost, rankingPort, rankingScriptPath, score, name, url, comment);
  // The classic post is untouched; the recording follows only a post the
  // server took, for the game that scored it.
  if (result.sent && result.status >= 200 && result.status <= 299 && haveRecording && recordedScore == score)
    reportRun(postRun(rankingHost, rankingPort, rankingRunScriptPath, score, name, recording));
  return result;
}
