/*
 * Takes an HTTP reply already in memory apart by position and, for a refusal, picks a short text
 * to show. The helpers pass views into the caller's bytes, so the reply needs no terminating zero.
 * answerRefused relies on answerStatus for the number and writes its outputs only when it returns
 * true.
 */
#include "ranking/answer.h"

#include <cstring>
#include <string_view>

namespace {

std::string_view firstLine(std::string_view text) {
  size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The server's text goes into a message box: keep only what shows as itself.
void copyPrintable(std::string_view text, char* out, size_t size) {
  size_t n = 0;
  for (char c : text) {
    if (n + 1 >= size) break;
    out[n++] = c >= 0x20 && c < 0x7F ? c : '?';
  }
  out[n] = '\0';
}

}  // namespace

int answerStatus(const char* reply, size_t length) {
  std::string_view line = firstLine(std::string_view(reply, length));
  // "HTTP/1.x NNN text"
  size_t space = line.find(' ');
  // "HTTP/1.0 404" has its space at 8 and is 12 long, just enough for three digits.
  if (line.substr(0, 5) != "HTTP/" || space == std::string_view::npos || line.size() < space + 4) return 0;
  std::string_view code = line.substr(space + 1, 3);
  for (char c : code)
    if (c < '0' || c > '9') return 0;
  if (line.size() > space + 4 && line[space + 4] != ' ') return 0;
  return (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
}

bool answerRefused(const char* reply, size_t length, int* status, char* reason, size_t reasonSize) {
  std::string_view text(reply, length);
  std::string_view line = firstLine(text);
  size_t space = line.find(' ');
  int value = answerStatus(reply, length);
  if (value < 400 || value > 599) return false;
  *status = value;
  size_t bodyAt = text.find("\r\n\r\n");
  size_t skip = 4;
  size_t bare = text.find("\n\n");
  // The earlier blank line ends the header, so a "\n\n" inside the body of a CRLF reply is not
  // taken for it.
  if (bare != std::string_view::npos && (bodyAt == std::string_view::npos || bare < bodyAt)) {
    bodyAt = bare;
    skip = 2;
  }
  std::string_view body = bodyAt == std::string_view::npos ? std::string_view() : firstLine(text.substr(bodyAt + skip));
  // A nonzero status proves that space was found.
  if (reason && reasonSize) copyPrintable(body.empty() ? line.substr(space + 1) : body, reason, reasonSize);
  return true;
}
