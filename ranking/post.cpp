#include <arpa/inet.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "encoding/form.h"
#include "platform/net.h"
#include "ranking/answer.h"
#include "ranking/ranking.h"
#include "ranking/ranking_testing.h"

namespace {

constexpr size_t bufferSize = 1024;

PostResult failed(const char* call, int error) {
  std::fprintf(stderr, "\n%s: %d\n", call, error);
  return PostResult{false, call, error, ""};
}

// Reads the server's answer until it closes the connection, the buffer is
// full or the deadline passes, and judges what came by then.
void readAnswer(NetSocket s, NetDeadline deadline, PostResult* result) {
  char answer[2048];
  size_t got = 0;
  for (;;) {
    long n = netReceive(s, answer + got, sizeof answer - got, deadline);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
    if (got == sizeof answer) break;
  }
  int status = 0;
  if (answerRefused(answer, got, &status, result->reason, sizeof result->reason)) {
    std::fprintf(stderr, "\nrefused: %d %s\n", status, result->reason);
    result->sent = false;
    result->error = status;
  }
}

// Text built into a fixed buffer: an append that does not fit whole marks the
// text as overflowed and writes nothing, so the length is always what is there.
struct Text {
  char* data;
  size_t size;
  size_t length;
  bool overflow;
};

void put(Text* t, const char* bytes, size_t n) {
  if (t->overflow || n >= t->size - t->length) {
    t->overflow = true;
    return;
  }
  std::memcpy(t->data + t->length, bytes, n);
  t->length += n;
  t->data[t->length] = '\0';
}

void putText(Text* t, const char* text) { put(t, text, std::strlen(text)); }

void putNumber(Text* t, long long value) {
  char digits[24];
  int n = std::snprintf(digits, sizeof digits, "%lld", value);
  if (n < 0 || static_cast<size_t>(n) >= sizeof digits) t->overflow = true;
  else put(t, digits, static_cast<size_t>(n));
}

// Form values go out percent-encoded: a raw '&' or '=' in a name would add or
// replace fields of the post.
void putEncoded(Text* t, const char* value) {
  size_t length = value ? std::strlen(value) : 0;
  for (size_t i = 0; i < length; ++i) {
    char encoded[3];
    put(t, encoded, formEncodeByte(static_cast<unsigned char>(value[i]), encoded));
  }
}

// The form text "score=S&name=..&url=..&comm=..".
void buildForm(Text* form, int32_t score, const char* name, const char* url, const char* comment) {
  putText(form, "score=");
  putNumber(form, score);
  putText(form, "&name=");
  putEncoded(form, name);
  putText(form, "&url=");
  putEncoded(form, url);
  putText(form, "&comm=");
  putEncoded(form, comment);
}

// The whole request; false when it does not fit its buffer.
bool buildRequest(Text* request, const char* path, int32_t score, const char* name, const char* url,
                  const char* comment) {
  char formBuffer[bufferSize];
  Text form{formBuffer, sizeof formBuffer, 0, false};
  formBuffer[0] = '\0';
  buildForm(&form, score, name, url, comment);
  putText(request, "POST ");
  putText(request, path ? path : "");
  putText(request, " HTTP/1.0\nContent-Length:");
  putNumber(request, static_cast<long long>(form.length));
  putText(request, "\n\n");
  put(request, form.data, form.length);
  putText(request, "\n");
  return !form.overflow && !request->overflow;
}

PostBounds bounds = {postLookupBoundMs, postExchangeBoundMs};

}  // namespace

PostBounds postBoundsInUse(void) { return bounds; }
void setPostBounds(PostBounds b) { bounds = b; }

PostResult postScore(const char* host, const char* path, int32_t score, const char* name, const char* url,
                     const char* comment) {
  return postScoreToPort(host, 0, path, score, name, url, comment);
}

PostResult postScoreToPort(const char* host, uint16_t hostPort, const char* path, int32_t score, const char* name,
                           const char* url, const char* comment) {
  uint32_t address = 0;
  uint32_t dotted = netParseDotted(host);
  NetDeadline lookupDeadline = netDeadlineAfter(bounds.lookupMs);
  bool found = dotted == netAddressNone ? netLookupName(host, &address, lookupDeadline)
                                        : netLookupAddress(dotted, &address, lookupDeadline);
  if (!found) return failed("gethostbyname()", netLastError());

  NetSocket s = netOpenTcp();
  if (s == netInvalidSocket) return failed("socket()", netLastError());

  uint16_t port = htons(hostPort);
  if (hostPort == 0 && !netServicePort("http", "tcp", &port)) port = htons(80);

  // Connecting, sending and reading the answer share one bound, so a host
  // that never answers holds the game for seconds, not minutes.
  NetDeadline deadline = netDeadlineAfter(bounds.exchangeMs);
  PostResult result{true, nullptr, 0, ""};
  if (!netConnect(s, address, port, deadline)) {
    result = failed("connect()", netLastError());
  } else {
    char requestBuffer[bufferSize];
    Text request{requestBuffer, sizeof requestBuffer, 0, false};
    requestBuffer[0] = '\0';
    if (!buildRequest(&request, path, score, name, url, comment)) {
      result = failed("send()", EMSGSIZE);
    } else if (netSend(s, request.data, request.length, deadline) < 0) {
      // One send; a short count is not followed by another.
      result = failed("send()", netLastError());
    } else {
      readAnswer(s, deadline, &result);
    }
  }
  netClose(s);
  return result;
}
