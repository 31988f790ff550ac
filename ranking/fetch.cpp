/*
 * Downloads over plain HTTP into memory. fetchUrl has splitUrl break the address into host, port
 * and path, resolves the host, sends one GET and collects the reply until the server closes the
 * connection. Only then is the reply judged: answerStatus must give 200 and a blank line must end
 * the header. The time bounds are those postBoundsInUse gives, and *body is written only on
 * success.
 */
#include "ranking/fetch.h"

#include <arpa/inet.h>

#include <cstring>

#include "platform/net.h"
#include "ranking/answer.h"
#include "ranking/ranking.h"
#include "ranking/ranking_testing.h"

namespace {

struct Address {
  std::string host;
  uint16_t port;  // host byte order
  std::string path;
};

bool splitUrl(const char* url, Address* a, std::string* error) {
  std::string text = url;
  const std::string scheme = "http://";
  size_t pathAt = text.find('/', scheme.size());
  std::string authority =
      text.substr(scheme.size(), pathAt == std::string::npos ? std::string::npos : pathAt - scheme.size());
  a->path = pathAt == std::string::npos ? "/" : text.substr(pathAt);
  size_t colon = authority.rfind(':');
  a->host = authority.substr(0, colon);
  a->port = 80;
  if (colon != std::string::npos) {
    std::string digits = authority.substr(colon + 1);
    // At most five digits keeps std::stol in range; 99999 still gets through and fails the range
    // check below, as does the 0 that marks bad text.
    long port = digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos
                    ? 0
                    : std::stol(digits);
    if (port < 1 || port > 65535) {
      *error = "bad port in " + text;
      return false;
    }
    a->port = static_cast<uint16_t>(port);
  }
  // Only what can go into a request line as it is.
  bool plain = !a->host.empty();
  for (char c : a->host + a->path)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F) plain = false;
  if (!plain) *error = "bad address " + text;
  return plain;
}

std::string callFailed(const char* call) { return std::string(call) + ": " + std::to_string(netLastError()); }

}  // namespace

bool isFetchAddress(const char* text) { return text && std::strncmp(text, "http://", 7) == 0; }

bool fetchUrl(const char* url, size_t most, std::string* body, std::string* error) {
  Address a;
  if (!isFetchAddress(url)) {
    *error = std::string("not an http:// address: ") + (url ? url : "");
    return false;
  }
  if (!splitUrl(url, &a, error)) return false;
  uint32_t address = netParseDotted(a.host.c_str());
  if (address == netAddressNone &&
      !netLookupName(a.host.c_str(), &address, netDeadlineAfter(postBoundsInUse().lookupMs))) {
    *error = callFailed("gethostbyname()");
    return false;
  }
  NetSocket s = netOpenTcp();
  if (s == netInvalidSocket) {
    *error = callFailed("socket()");
    return false;
  }
  // Started after the lookup, which has its own bound, and shared by connecting, sending and
  // receiving.
  NetDeadline deadline = netDeadlineAfter(postBoundsInUse().exchangeMs);
  std::string request = "GET " + a.path + " HTTP/1.0\r\nHost: " + a.host + "\r\n\r\n";
  std::string reply;
  bool ok = netConnect(s, address, htons(a.port), deadline);
  if (!ok) *error = callFailed("connect()");
  for (size_t done = 0; ok && done < request.size();) {
    long n = netSend(s, request.data() + done, request.size() - done, deadline);
    if (n <= 0) {
      *error = callFailed("send()");
      ok = false;
    }
    // A send may take only part of the request; the loop goes on from there.
    done += n > 0 ? static_cast<size_t>(n) : 0;
  }
  // The header's few hundred bytes beside the body.
  const size_t replyMost = most + 64 * 1024;
  char buffer[16384];
  while (ok) {
    long n = netReceive(s, buffer, sizeof buffer, deadline);
    if (n < 0) {
      *error = callFailed("recv()");
      ok = false;
    } else if (n == 0) {
      break;
    } else if (reply.size() + static_cast<size_t>(n) > replyMost) {
      *error = "the recording is larger than " + std::to_string(most / (1024 * 1024)) + " MB";
      ok = false;
    } else {
      reply.append(buffer, static_cast<size_t>(n));
    }
  }
  // Failures above clear ok instead of returning, so the socket is closed here on every path.
  netClose(s);
  if (!ok) return false;
  int status = answerStatus(reply.data(), reply.size());
  size_t bodyAt = reply.find("\r\n\r\n");
  if (status != 200 || bodyAt == std::string::npos) {
    std::string line = reply.substr(0, reply.find_first_of("\r\n"));
    *error = status ? "the server answered " + line.substr(line.find(' ') + 1) : "the server's answer is not HTTP";
    return false;
  }
  // The limit while receiving leaves room for the header, so a body slightly over most can get
  // this far.
  if (reply.size() - bodyAt - 4 > most) {
    *error = "the recording is larger than " + std::to_string(most / (1024 * 1024)) + " MB";
    return false;
  }
  *body = reply.substr(bodyAt + 4);
  return true;
}
