// Where a General MIDI soundfont is looked for, and which ones may be read.
#include "platform/soundfonts.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/outside_file.h"

std::vector<std::string> soundfontCandidates(void) {
  std::vector<std::string> out;
  const char* user = std::getenv("SDL_SOUNDFONTS");
  // Set but empty counts as unset, so the built-in list below is used.
  if (user && *user) {
    // The user's choice stands alone, as it does for SDL_mixer.
    std::string all = user;
    size_t from = 0;
    while (from <= all.size()) {
      size_t to = all.find_first_of(":;", from);
      if (to == std::string::npos) to = all.size();
      // Empty parts are skipped: "a.sf2:;b.sf2" gives 0 to 5, nothing at 6, then 7 to 12. After
      // the last part from is size + 1, which ends the loop.
      if (to > from) out.push_back(all.substr(from, to - from));
      from = to + 1;
    }
    return out;
  }
  const char* known[] = {
      "/usr/share/sounds/sf3/default-GM.sf3",     "/usr/share/sounds/sf2/default-GM.sf2",
      "/usr/share/sounds/sf2/TimGM6mb.sf2",       "/usr/share/sounds/sf2/FluidR3_GM.sf2",
      "/usr/share/sounds/sf3/FluidR3Mono_GM.sf3", "/usr/share/sounds/sf3/MuseScore_General.sf3",
  };
  for (const char* k : known) out.push_back(k);
  return out;
}

bool usableSoundfont(const std::string& path, bool report) {
  int error = 0;
  OutsideFileStatus status = checkOutsideFile(path.c_str(), 0, &error);
  // Other refusals, a failed access() among them, stay silent even with report set.
  if (report && status == OUTSIDE_FILE_NOT_REGULAR)
    reportOutsideFile(path.c_str(), status, error, "not used as a soundfont");
  return status == OUTSIDE_FILE_OK && access(path.c_str(), R_OK) == 0;
}

bool soundfontAvailable(void) {
  // Stops at the first usable path, so refused ones after it are neither checked nor reported.
  for (const std::string& path : soundfontCandidates())
    if (usableSoundfont(path, true)) return true;
  return false;
}
