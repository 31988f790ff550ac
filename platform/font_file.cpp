// Font files found through fontconfig, as a font mapper would.
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>

#include "platform/font.h"

bool findFontFile(const char* pattern, char* path, size_t pathSize) {
  if (!pattern || !path || pathSize == 0 || !FcInit()) return false;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!pat) return false;
  // The match needs both substitutions first: the configured aliases and rules, then defaults for
  // properties still unset.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!match) return false;
  FcChar8* file = nullptr;
  // The string belongs to match, so it is copied before match is destroyed. A path that would not
  // fit with its terminator is refused, not cut short.
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file &&
            std::strlen(reinterpret_cast<const char*>(file)) < pathSize;
  if (ok) std::snprintf(path, pathSize, "%s", reinterpret_cast<const char*>(file));
  FcPatternDestroy(match);
  if (!ok) return false;
  // fontconfig can still list a file that is gone or unreadable, so it is opened once as a check.
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}
