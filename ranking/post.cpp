#include <arpa/inet.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "frontend/send_dialog.h"
#include "platform/net.h"
#include "ranking/ranking.h"
#include "shell/app.h"

namespace {

constexpr size_t bufferSize = 1024;

PostResult failed(const char* call, int error) {
  std::fprintf(stderr, "\n%s: %d\n", call, error);
  return PostResult{false, call, error};
}

// Form values go out percent-encoded: a raw '&' or '=' in a name would add or
// replace fields of the post. Only unreserved ASCII stays as it is.
size_t appendEncoded(char* out, size_t at, size_t size, const char* value, size_t maxLength) {
  static const char hex[] = "0123456789ABCDEF";
  size_t length = strnlen(value, maxLength);
  for (size_t i = 0; i < length && at + 3 < size; ++i) {
    unsigned char c = static_cast<unsigned char>(value[i]);
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~';
    if (plain) {
      out[at++] = static_cast<char>(c);
    } else {
      out[at++] = '%';
      out[at++] = hex[c >> 4];
      out[at++] = hex[c & 15];
    }
  }
  out[at] = '\0';
  return at;
}

size_t appendText(char* out, size_t at, size_t size, const char* text) {
  int n = std::snprintf(out + at, size - at, "%s", text);
  return n < 0 ? at : at + static_cast<size_t>(n);
}

// The form text "score=S&name=..&url=..&comm=.." into form; answers its length.
size_t buildForm(char* form) {
  size_t at = static_cast<size_t>(std::snprintf(form, bufferSize, "score=%d", static_cast<int>(runBest)));
  at = appendText(form, at, bufferSize, "&name=");
  at = appendEncoded(form, at, bufferSize, playerName, sizeof playerName - 1);
  at = appendText(form, at, bufferSize, "&url=");
  at = appendEncoded(form, at, bufferSize, homePageUrl, sizeof homePageUrl - 1);
  at = appendText(form, at, bufferSize, "&comm=");
  return appendEncoded(form, at, bufferSize, playerComment, sizeof playerComment - 1);
}

}  // namespace

PostResult postScore(const char* host, const char* path) {
  uint32_t address = 0;
  uint32_t dotted = netParseDotted(host);
  bool found = dotted == netAddressNone ? netLookupName(host, &address) : netLookupAddress(dotted, &address);
  if (!found) return failed("gethostbyname()", netLastError());

  NetSocket s = netOpenTcp();
  if (s == netInvalidSocket) return failed("socket()", netLastError());

  uint16_t port = 0;
  if (!netServicePort("http", "tcp", &port)) port = htons(80);

  PostResult result{true, nullptr, 0};
  if (!netConnect(s, address, port)) {
    result = failed("connect()", netLastError());
  } else {
    char form[bufferSize];
    char request[bufferSize];
    size_t formLength = buildForm(form);
    int length = std::snprintf(request, sizeof request, "POST %s HTTP/1.0\nContent-Length:%zu\n\n%s\n",
                               path ? path : "", formLength, form);
    size_t requestLength = length < 0 ? 0 : static_cast<size_t>(length);
    if (requestLength >= sizeof request) requestLength = sizeof request - 1;
    // One send; a short count is not followed by another.
    if (netSend(s, request, requestLength) < 0) result = failed("send()", netLastError());
  }
  netClose(s);
  return result;
}
