// The page has no fontconfig: the two fonts the game draws with come in its
// data, cut down to the characters it needs.
#include <cstdio>
#include <cstring>

#include "platform/font.h"

bool findFontFile(const char* pattern, char* path, size_t pathSize) {
  if (!pattern || !path || pathSize == 0) return false;
  const char* file = std::strcmp(pattern, scoreFontPattern) == 0 ? "/game/fonts/score.ttf" : "/game/fonts/dialog.ttf";
  if (std::strlen(file) >= pathSize) return false;
  FILE* f = std::fopen(file, "rb");
  if (!f) return false;
  std::fclose(f);
  std::snprintf(path, pathSize, "%s", file);
  return true;
}
