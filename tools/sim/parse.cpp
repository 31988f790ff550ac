// Command-line options and input lines of the simulator.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/sim/sim.h"

// A whole decimal integer, optionally signed, reduced modulo 2^32.
static bool parseSeed(const char* text, uint32_t* seed) {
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

static bool parseInt64(const char* text, int64_t low, int64_t high, int64_t* out) {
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

bool parseOptions(int argc, char** argv, SimOptions* options, std::string* error) {
  bool haveSeed = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--seed" && hasValue) {
      if (!parseSeed(argv[++i], &options->seed)) {
        *error = std::string("bad seed: ") + argv[i];
        return false;
      }
      haveSeed = true;
    } else if (arg == "--score" && hasValue) {
      int64_t v = 0;
      if (!parseInt64(argv[++i], INT32_MIN, INT32_MAX, &v)) {
        *error = std::string("bad score: ") + argv[i];
        return false;
      }
      options->startScore = static_cast<int32_t>(v);
    } else if (arg == "--snapshot" && i + 2 < argc) {
      int64_t t = 0;
      if (!parseInt64(argv[++i], 1, INT32_MAX, &t)) {
        *error = std::string("bad snapshot tick: ") + argv[i];
        return false;
      }
      options->snapshot = true;
      options->snapshotTick = t;
      options->snapshotFile = argv[++i];
    } else {
      *error = "unknown or incomplete argument: " + arg;
      return false;
    }
  }
  if (!haveSeed) {
    *error = "missing --seed N";
    return false;
  }
  return true;
}

// "relX relY button": two int32 and 0 or 1, separated by blanks.
bool parseInputLine(const char* line, TickInput* input) {
  char fields[3][24];
  int count = 0;
  const char* p = line;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0' || *p == '\n' || *p == '\r') break;
    if (count == 3) return false;
    size_t len = 0;
    while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') {
      if (len + 1 >= sizeof fields[0]) return false;
      fields[count][len++] = *p++;
    }
    fields[count][len] = '\0';
    ++count;
  }
  if (*p == '\r') ++p;
  if (*p == '\n') ++p;
  if (*p != '\0' || count != 3) return false;
  int64_t x = 0, y = 0, b = 0;
  if (!parseInt64(fields[0], INT32_MIN, INT32_MAX, &x) ||
      !parseInt64(fields[1], INT32_MIN, INT32_MAX, &y) || !parseInt64(fields[2], 0, 1, &b)) {
    return false;
  }
  input->relX = static_cast<int32_t>(x);
  input->relY = static_cast<int32_t>(y);
  input->button = b == 1;
  return true;
}
