// The soundfonts the music may be played with, in the order they are tried:
// those SDL_SOUNDFONTS names (alone, as for SDL_mixer), or Debian's.
#pragma once
#include <string>
#include <vector>

std::vector<std::string> soundfontCandidates(void);
// A readable regular file; a FIFO would hang the synthesizer's open for good.
// With report, a refused one is said on standard error.
bool usableSoundfont(const std::string& path, bool report);
// Whether a soundfont is there to be loaded, without reading it; a refused
// one is said once, here.
bool soundfontAvailable(void);
