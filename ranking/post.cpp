#include <arpa/inet.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "encoding/form.h"
#include "platform/net.h"
#include "ranking/answer.h"
#include "ranking/ranking.h"
#include "ranking/ranking_testing.h"

namespace {

constexpr size_t bufferSize = 1024;

PostBounds bounds = {postLookupBoundMs, postExchangeBoundMs};

PostResult failure(const char* call, int error) { return PostResult{false, call, error, "", 0}; }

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
  result->status = answerStatus(answer, got);
  int status = 0;
  if (answerRefused(answer, got, &status, result->reason, sizeof result->reason)) {
    result->sent = false;
    result->error = status;
  }
}

// Sends all of data, call after call, by the deadline.
bool sendWhole(NetSocket s, const char* data, size_t size, NetDeadline deadline) {
  size_t done = 0;
  while (done < size) {
    long n = netSend(s, data + done, size - done, deadline);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// One attempt: the host lookup, the connection to hostPort (0: the "http"
// port of the service table, or 80), the request, the answer.
// A null request is one too long to build: the connection is made, and the
// send fails. With oneSend, a short send is not followed by another.
PostResult exchange(const char* host, uint16_t hostPort, const char* request, size_t length, bool oneSend) {
  uint32_t address = 0;
  uint32_t dotted = netParseDotted(host);
  NetDeadline lookupDeadline = netDeadlineAfter(bounds.lookupMs);
  bool found = dotted == netAddressNone ? netLookupName(host, &address, lookupDeadline)
                                        : netLookupAddress(dotted, &address, lookupDeadline);
  if (!found) return failure("gethostbyname()", netLastError());

  NetSocket s = netOpenTcp();
  if (s == netInvalidSocket) return failure("socket()", netLastError());

  uint16_t port = htons(hostPort);
  if (hostPort == 0 && !netServicePort("http", "tcp", &port)) port = htons(80);

  // Connecting, sending and reading the answer share one bound, so a host
  // that never answers holds the game for seconds, not minutes.
  NetDeadline deadline = netDeadlineAfter(bounds.exchangeMs);
  PostResult result{true, nullptr, 0, "", 0};
  if (!netConnect(s, address, port, deadline)) {
    result = failure("connect()", netLastError());
  } else if (!request) {
    result = failure("send()", EMSGSIZE);
  } else if (oneSend ? netSend(s, request, length, deadline) < 0 : !sendWhole(s, request, length, deadline)) {
    result = failure("send()", netLastError());
  } else {
    readAnswer(s, deadline, &result);
  }
  netClose(s);
  return result;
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

}  // namespace

PostBounds postBoundsInUse(void) { return bounds; }
void setPostBounds(PostBounds b) { bounds = b; }

PostResult postScore(const char* host, const char* path, int32_t score, const char* name, const char* url,
                     const char* comment) {
  return postScoreToPort(host, 0, path, score, name, url, comment);
}

PostResult postScoreToPort(const char* host, uint16_t hostPort, const char* path, int32_t score, const char* name,
                           const char* url, const char* comment) {
  char requestBuffer[bufferSize];
  Text request{requestBuffer, sizeof requestBuffer, 0, false};
  requestBuffer[0] = '\0';
  bool built = buildRequest(&request, path, score, name, url, comment);
  // One send; a short count is not followed by another.
  PostResult result = exchange(host, hostPort, built ? request.data : nullptr, request.length, true);
  if (result.failedCall) std::fprintf(stderr, "\n%s: %d\n", result.failedCall, result.error);
  else if (!result.sent) std::fprintf(stderr, "\nrefused: %d %s\n", result.error, result.reason);
  return result;
}

namespace {

void appendEncoded(std::string* out, const char* bytes, size_t length) {
  char encoded[3];
  for (size_t i = 0; i < length; ++i)
    out->append(encoded, formEncodeByte(static_cast<unsigned char>(bytes[i]), encoded));
}

}  // namespace

PostResult postRun(const char* host, uint16_t port, const char* path, int32_t score, const char* name,
                   const std::string& recording) {
  std::string form = "name=";
  appendEncoded(&form, name ? name : "", name ? std::strlen(name) : 0);
  form += "&score=" + std::to_string(score) + "&replay=";
  form.reserve(form.size() + recording.size() * 3);
  appendEncoded(&form, recording.data(), recording.size());
  std::string request = std::string("POST ") + (path ? path : "") +
                        " HTTP/1.0\nContent-Length:" + std::to_string(form.size()) + "\n\n" + form;
  return exchange(host, port, request.data(), request.size(), false);
}
