/*
 * Walks a Standard MIDI File's chunks and notes, for each of the 16 channels, whether it sounds
 * notes and which program it selects first. midiChannelPrograms resets the results, checks the
 * header and hands each MTrk body to scanTrack, which uses readVarLen for times and lengths. Bank
 * selects are carried from track to track, so "first" means file order, not playing time.
 */
#include "platform/midi_programs.h"

#include <cstdint>
#include <cstring>

namespace {

uint32_t be32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | p[2] << 8 | p[3];
}

// A variable-length quantity; false when it runs past the end.
bool readVarLen(const unsigned char* p, size_t end, size_t* at, uint32_t* value) {
  uint32_t v = 0;
  // At most four bytes of seven bits: 0x81 0x48 gives 1 << 7 | 0x48 = 200. A fourth byte with its
  // top bit still set fails.
  for (int i = 0; i < 4; ++i) {
    if (*at >= end) return false;
    unsigned char b = p[(*at)++];
    v = v << 7 | (b & 0x7F);
    if (!(b & 0x80)) {
      *value = v;
      return true;
    }
  }
  return false;
}

bool scanTrack(const unsigned char* p, size_t end, MidiChannelUse out[], int bankMsb[], int bankLsb[]) {
  size_t at = 0;
  unsigned char status = 0;
  while (at < end) {
    uint32_t delta = 0;
    if (!readVarLen(p, end, &at, &delta) || at >= end) return false;
    unsigned char b = p[at];
    // A byte below 0x80 is data under the running status, so it stays in place to be read as d1.
    if (b & 0x80) {
      ++at;
      if (b < 0xF0) status = b;  // system messages cancel no running status in files
      if (b == 0xFF) {
        if (at >= end) return false;
        ++at;  // meta type
        uint32_t length = 0;
        if (!readVarLen(p, end, &at, &length) || length > end - at) return false;
        at += length;
        continue;
      }
      if (b == 0xF0 || b == 0xF7) {
        uint32_t length = 0;
        if (!readVarLen(p, end, &at, &length) || length > end - at) return false;
        at += length;
        continue;
      }
      if (b >= 0xF0) return false;
    } else if (!status) {
      return false;
    }
    int kind = status & 0xF0, channel = status & 0x0F;
    size_t data = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
    if (data > end - at) return false;
    unsigned char d1 = p[at], d2 = data == 2 ? p[at + 1] : 0;
    at += data;
    MidiChannelUse& use = out[channel];
    // A note-on with velocity 0 is a note-off.
    if (kind == 0x90 && d2 > 0) use.notes = true;
    if (kind == 0xB0 && d1 == 0) bankMsb[channel] = d2;
    if (kind == 0xB0 && d1 == 32) bankLsb[channel] = d2;
    // Later program changes are ignored; the banks are kept as they stood at this one.
    if (kind == 0xC0 && use.program < 0) {
      use.program = d1;
      use.bankMsb = bankMsb[channel];
      use.bankLsb = bankLsb[channel];
    }
  }
  return true;
}

}  // namespace

bool midiChannelPrograms(const unsigned char* data, size_t size, MidiChannelUse out[midiChannels]) {
  int bankMsb[midiChannels], bankLsb[midiChannels];
  for (int c = 0; c < midiChannels; ++c) {
    // Filled in before the checks, because musicSynthSelectPrograms ignores a false result and
    // still reads every entry.
    out[c] = MidiChannelUse{false, -1, -1, -1};
    bankMsb[c] = bankLsb[c] = -1;
  }
  if (!data || size < 14 || std::memcmp(data, "MThd", 4) != 0) return false;
  size_t at = 8 + static_cast<size_t>(be32(data + 4));
  while (at + 8 <= size) {
    uint32_t length = be32(data + at + 4);
    bool track = std::memcmp(data + at, "MTrk", 4) == 0;
    at += 8;
    if (length > size - at) return false;
    if (track && !scanTrack(data + at, length, out, bankMsb, bankLsb)) return false;
    at += length;
  }
  return true;
}
