// The page cannot open sockets; it can fetch from its own origin. A
// "connection" collects the request the ranking client sends, and its first
// receive posts the request's body to the request's path on the page's
// origin and hands back the server's answer as an HTTP/1.0 response, so the
// client builds and judges exactly what it does on the desktop.
#include "platform/net.h"

#include <emscripten.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

int lastError = 0;

struct Exchange {
  std::string request;
  std::string answer;
  size_t read = 0;
  bool posted = false;
};
std::map<int, Exchange> exchanges;
int nextSocket = 3;

// Status line and body of the answer into out (at most outSize bytes); the
// bytes written, or -1 when the fetch itself failed (no answer at all).
EM_ASYNC_JS(int, pagePost, (const char* path, const char* body, int bodyLength, char* out, int outSize), {
  try {
    const response = await fetch(UTF8ToString(path), {
      method : 'POST',
      body : HEAPU8.slice(body, body + bodyLength),
      credentials : 'same-origin',
      cache : 'no-store'
    });
    const text = new Uint8Array(await response.arrayBuffer());
    const crlf = String.fromCharCode(13, 10);
    const head = new TextEncoder().encode('HTTP/1.0 ' + response.status + ' ' + response.statusText + crlf + crlf);
    const all = new Uint8Array(head.length + text.length);
    all.set(head, 0);
    all.set(text, head.length);
    const n = Math.min(all.length, outSize);
    HEAPU8.set(all.subarray(0, n), out);
    return n;
  } catch (e) {
    return -1;
  }
});

// Path and body of "POST PATH HTTP/1.0\nContent-Length:N\n\nBODY"; false when
// the request is not one.
bool splitRequest(const std::string& r, std::string* path, std::string* body) {
  if (r.compare(0, 5, "POST ") != 0) return false;
  size_t space = r.find(' ', 5), blank = r.find("\n\n");
  if (space == std::string::npos || blank == std::string::npos || space > blank) return false;
  *path = r.substr(5, space - 5);
  // Only a path on this origin: the page never posts elsewhere.
  if (path->empty() || (*path)[0] != '/' || (path->size() > 1 && (*path)[1] == '/')) return false;
  size_t length = r.find("Content-Length:");
  if (length == std::string::npos || length > blank) return false;
  long n = std::strtol(r.c_str() + length + 15, nullptr, 10);
  size_t at = blank + 2;
  if (n < 0 || at + static_cast<size_t>(n) > r.size()) return false;
  *body = r.substr(at, static_cast<size_t>(n));
  return true;
}

}  // namespace

NetDeadline netDeadlineAfter(int milliseconds) { return static_cast<NetDeadline>(emscripten_get_now()) + milliseconds; }

int netLastError(void) { return lastError; }

uint32_t netParseDotted(const char* text) {
  unsigned a, b, c, d;
  char extra;
  if (!text || std::sscanf(text, "%u.%u.%u.%u%c", &a, &b, &c, &d, &extra) != 4 || a > 255 || b > 255 || c > 255 ||
      d > 255)
    return netAddressNone;
  return (d << 24 | c << 16 | b << 8 | a);
}

// The page's origin is the only host: every lookup finds it.
bool netLookupName(const char* name, uint32_t* address, NetDeadline) {
  if (!name || !address) return false;
  *address = 0x0100007Fu;
  return true;
}

bool netLookupAddress(uint32_t address, uint32_t* first, NetDeadline) {
  if (!first) return false;
  *first = address;
  return true;
}

bool netServicePort(const char*, const char*, uint16_t*) { return false; }

NetSocket netOpenTcp(void) {
  int s = nextSocket++;
  exchanges[s] = Exchange{};
  return s;
}

bool netConnect(NetSocket s, uint32_t, uint16_t, NetDeadline) {
  if (!exchanges.count(s)) return lastError = EBADF, false;
  return true;
}

long netSend(NetSocket s, const void* data, size_t size, NetDeadline) {
  auto e = exchanges.find(s);
  if (e == exchanges.end() || !data) return lastError = EBADF, -1;
  e->second.request.append(static_cast<const char*>(data), size);
  return static_cast<long>(size);
}

long netReceive(NetSocket s, void* data, size_t size, NetDeadline) {
  auto found = exchanges.find(s);
  if (found == exchanges.end() || !data) return lastError = EBADF, -1;
  Exchange& e = found->second;
  if (!e.posted) {
    e.posted = true;
    std::string path, body;
    if (!splitRequest(e.request, &path, &body)) return lastError = EINVAL, -1;
    std::string answer(4096, '\0');
    int n =
        pagePost(path.c_str(), body.data(), static_cast<int>(body.size()), &answer[0], static_cast<int>(answer.size()));
    if (n < 0) return lastError = ECONNREFUSED, -1;
    answer.resize(static_cast<size_t>(n));
    e.answer = answer;
  }
  size_t n = std::min(size, e.answer.size() - e.read);
  std::memcpy(data, e.answer.data() + e.read, n);
  e.read += n;
  return static_cast<long>(n);
}

void netClose(NetSocket s) { exchanges.erase(s); }
