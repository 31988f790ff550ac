// What a test's temporary stream (std::tmpfile) was given, for checking
// what the game printed to it.
#pragma once
#include <cstdio>
#include <string>

// Reads the whole stream from its start and closes it.
inline std::string drainTempStream(FILE* f) {
  std::string text;
  std::rewind(f);
  char buffer[512];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text;
}
