// Reading and writing recorded games.
#include "world/replay_format.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

bool parseSeed(const char* text, uint32_t* seed) {
  const char* p = text;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  if (*p == '\0') return false;
  uint32_t value = 0;
  for (; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10u + static_cast<uint32_t>(*p - '0');
  }
  *seed = negative ? 0u - value : value;
  return true;
}

bool parseInt64(const char* text, int64_t low, int64_t high, int64_t* out) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  // strtoll also takes leading white space; a field must be the number alone.
  if (text[0] != '-' && text[0] != '+' && (text[0] < '0' || text[0] > '9')) return false;
  *out = v;
  return true;
}

// Splits a line into at most `most` blank-separated fields; false when there
// are more, one is too long, or anything follows the line end.
static int splitFields(const char* line, char (*fields)[24], int most) {
  int count = 0;
  const char* p = line;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0' || *p == '\n' || *p == '\r') break;
    if (count == most) return -1;
    size_t len = 0;
    while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') {
      if (len + 1 >= sizeof fields[0]) return -1;
      fields[count][len++] = *p++;
    }
    fields[count][len] = '\0';
    ++count;
  }
  if (*p == '\r') ++p;
  if (*p == '\n') ++p;
  return *p == '\0' ? count : -1;
}

bool parseInputLine(const char* line, TickInput* input) {
  char fields[3][24];
  if (splitFields(line, fields, 3) != 3) return false;
  int64_t x = 0, y = 0, b = 0;
  if (!parseInt64(fields[0], INT32_MIN, INT32_MAX, &x) || !parseInt64(fields[1], INT32_MIN, INT32_MAX, &y) ||
      !parseInt64(fields[2], 0, 1, &b)) {
    return false;
  }
  input->relX = static_cast<int32_t>(x);
  input->relY = static_cast<int32_t>(y);
  input->button = b == 1;
  return true;
}

bool parseReplayHeader(const char* line, uint32_t* seed, int32_t* score) {
  char fields[5][24];
  if (splitFields(line, fields, 5) != 5) return false;
  if (std::strcmp(fields[0], "#") != 0 || std::strcmp(fields[1], "seed") != 0 || std::strcmp(fields[3], "score") != 0) {
    return false;
  }
  uint32_t s = 0;
  int64_t v = 0;
  if (!parseSeed(fields[2], &s) || !parseInt64(fields[4], INT32_MIN, INT32_MAX, &v)) return false;
  *seed = s;
  *score = static_cast<int32_t>(v);
  return true;
}

std::string malformedInputMessage(long lineNumber) {
  return "line " + std::to_string(lineNumber) + ": malformed input, expected \"relX relY button\" (button 0 or 1)";
}

std::string malformedHeaderMessage(void) { return "line 1: malformed header, expected \"# seed N score S\""; }

// One line without NUL bytes; false at the end of the file or on a NUL.
// Read a character at a time, so that the rules need no POSIX call.
static bool readLine(FILE* in, std::string* line, bool* hadNul) {
  line->clear();
  *hadNul = false;
  int c;
  bool any = false;
  while ((c = std::getc(in)) != EOF) {
    any = true;
    if (c == '\0') *hadNul = true;
    if (c == '\n') break;
    // A line longer than any recording's is bad; the rest of it is skipped
    // rather than kept, so that a runaway line cannot fill the memory.
    if (line->size() > replayLineMax) *hadNul = true;
    else line->push_back(static_cast<char>(c));
  }
  return any;
}

bool readReplayHeader(FILE* in, uint32_t* seed, int32_t* score, std::string* error) {
  std::string line;
  bool hadNul = false;
  bool got = readLine(in, &line, &hadNul);
  int readError = errno;
  bool ok = got && !hadNul && parseReplayHeader(line.c_str(), seed, score);
  // A folder opens, but cannot be read.
  if (!got && std::ferror(in)) *error = std::string("cannot read: ") + std::strerror(readError);
  else if (!ok) *error = malformedHeaderMessage();
  return ok;
}

// The input lines after the header, each from next(&line, &hadNul) until it
// answers false; line numbers count the header as 1.
template <typename NextLine>
static bool readInputs(NextLine next, Replay* read, std::string* error) {
  std::string line;
  bool hadNul = false;
  long lineNumber = 1;
  while (next(&line, &hadNul)) {
    ++lineNumber;
    TickInput input;
    if (hadNul || !parseInputLine(line.c_str(), &input)) {
      *error = malformedInputMessage(lineNumber);
      return false;
    }
    read->ticks.push_back(input);
  }
  return true;
}

static bool readReplayStream(FILE* in, Replay* replay, std::string* error) {
  Replay read;
  bool ok = readReplayHeader(in, &read.seed, &read.score, error) &&
            readInputs([in](std::string* line, bool* hadNul) { return readLine(in, line, hadNul); }, &read, error);
  if (ok && std::ferror(in)) {
    *error = std::string("cannot read: ") + std::strerror(errno);
    ok = false;
  }
  if (ok) *replay = std::move(read);
  return ok;
}

bool loadReplay(const char* path, Replay* replay, std::string* error) {
  FILE* in = std::fopen(path, "re");
  if (!in) {
    *error = std::string("cannot open ") + path + ": " + std::strerror(errno);
    return false;
  }
  return readReplay(in, path, replay, error);
}

bool readReplay(FILE* in, const char* path, Replay* replay, std::string* error) {
  bool ok = readReplayStream(in, replay, error);
  std::fclose(in);
  if (!ok) *error = std::string(path) + ": " + *error;
  return ok;
}

bool parseReplay(const std::string& text, Replay* replay, std::string* error) {
  size_t at = 0;
  // The text's lines as readLine gives a file's.
  auto next = [&text, &at](std::string* line, bool* hadNul) {
    if (at >= text.size()) return false;
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    line->assign(text, at, end - at);
    *hadNul = line->find('\0') != std::string::npos;
    at = end;
    return true;
  };
  Replay read;
  std::string header;
  bool hadNul = false;
  if (!next(&header, &hadNul) || hadNul || !parseReplayHeader(header.c_str(), &read.seed, &read.score)) {
    *error = malformedHeaderMessage();
    return false;
  }
  if (!readInputs(next, &read, error)) return false;
  *replay = std::move(read);
  return true;
}

std::string formatReplay(const Replay& replay) {
  std::string text = "# seed " + std::to_string(replay.seed) + " score " + std::to_string(replay.score) + "\n";
  text.reserve(text.size() + replay.ticks.size() * 12);
  for (const TickInput& t : replay.ticks) {
    text += std::to_string(t.relX);
    text += ' ';
    text += std::to_string(t.relY);
    text += t.button ? " 1\n" : " 0\n";
  }
  return text;
}
