// What each channel of a Standard MIDI File plays: whether it has notes and
// which program (and bank) it selects first.
#pragma once
#include <cstddef>

struct MidiChannelUse {
  bool notes;
  int program;  // -1 when the channel selects none
  int bankMsb;  // bank select before that program, -1 when none
  int bankLsb;
};

constexpr int midiChannels = 16;

// Scans every track; false when the bytes are no Standard MIDI File or a
// track is cut short (what was read before then is kept).
bool midiChannelPrograms(const unsigned char* data, size_t size, MidiChannelUse out[midiChannels]);
