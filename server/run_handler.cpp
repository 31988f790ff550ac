// nbreplay.cgi's work: a recording checked by the rules against the entry
// its score was posted with.
#include <cstdio>
#include <string>
#include <vector>

#include "server/entry_form.h"
#include "server/post_handler.h"
#include "server/replay_check.h"
#include "server/store.h"

// Every check that needs only the request comes before the store is opened, so a malformed form or
// a wrong score never reaches it.
Reply handleRunPost(const PostRequest& request) {
  std::vector<char> body;
  Reply refusal{};
  if (!readPostBody(request, runFormMax, &body, &refusal)) return refusal;
  RunPost post{};
  std::string reason;
  if (!parseRunPost(body.data(), body.size(), &post, &reason)) return Reply{400, reason};
  // Move assignment gives the form's memory back before the replay, where clear() would keep the
  // capacity.
  body = std::vector<char>();

  ReplayVerdict verdict = checkRecording(post.replay);
  if (!verdict.good) return Reply{400, verdict.reason};
  if (verdict.finalScore != post.score)
    return Reply{400, "the recorded game ends with " + std::to_string(verdict.finalScore) + ", not " +
                          std::to_string(post.score)};

  // A null or empty folder is a fault of the server's setup, hence 500 and not 400.
  if (!request.dataDir || !*request.dataDir) return Reply{500, "the ranking has no data folder"};
  std::string error;
  if (!storeOpen(storeLocation(request.dataDir, request.database).c_str(), &error)) {
    std::fprintf(stderr, "nbreplay.cgi: %s\n", error.c_str());
    return Reply{503, "the ranking's store cannot be reached now; try again later"};
  }
  int64_t id = 0;
  // Only entries received in the last runMatchSeconds can match, and a missing sender is looked up
  // as an empty text.
  VerifyOutcome outcome = storeVerify(post.name, post.score, request.sender ? request.sender : "",
                                      request.now - runMatchSeconds, post.replay, &id);
  // The default covers storeVerifyFailed, which no branch below names.
  Reply reply{500, "the recording could not be stored"};
  if (outcome == storeVerifiedNow) {
    reply = Reply{200, "verified"};
    // A verification adds no id: the pages are rebuilt whatever they include.
    if (!refreshPages(request.dataDir, 0)) reply.text = "verified; the page will show it after the next post";
  } else if (outcome == storeNoEntry) {
    reply = Reply{400, "no entry with this name and score from this address in the last " +
                           std::to_string(runMatchSeconds / 60) + " minutes"};
  } else if (outcome == storeVerifiedAlready) {
    reply = Reply{400, "this entry is verified already"};
  }
  // Once the store is open there is no early return, so each outcome closes it here.
  storeClose();
  return reply;
}
