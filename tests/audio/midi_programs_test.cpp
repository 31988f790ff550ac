// Which channels of a MIDI file play, and which program each selects first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/midi_programs.h"
#include "resources/resources.h"

namespace {

// A format-0 file with one track of the given events (each with delta 0
// unless it brings its own).
std::vector<unsigned char> smf(const std::vector<unsigned char>& track) {
  // The header is fixed: one track and a division of 0x01E0, 480 ticks to a quarter note. Only the
  // track length and the events vary between cases.
  std::vector<unsigned char> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k'};
  size_t n = track.size();
  // The length goes in high byte first and always matches the bytes given, so a 14-byte track
  // writes 0, 0, 0, 14. A case that ends early therefore has an incomplete event, not a wrong
  // chunk length.
  f.insert(f.end(), {static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16),
                     static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)});
  f.insert(f.end(), track.begin(), track.end());
  return f;
}

TEST(MidiPrograms, OurTuneUsesFourChannels) {
  ResourceData tune;
  ASSERT_TRUE(findResource("MIDI", "SAMPLE.MID", &tune));
  MidiChannelUse use[midiChannels];
  ASSERT_TRUE(midiChannelPrograms(tune.data, tune.size, use));
  // Channels count from 0, and -1 means no program was selected. Channel 9, the General MIDI drum
  // channel, plays notes without ever selecting one.
  const int programs[midiChannels] = {33, 28, 106, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  for (int c = 0; c < midiChannels; ++c) {
    EXPECT_EQ(use[c].program, programs[c]) << "channel " << c;
    EXPECT_EQ(use[c].notes, c <= 2 || c == 9) << "channel " << c;
  }
}

TEST(MidiPrograms, EventsOfEveryKindAreWalked) {
  // Only the entry for `channel` is compared. `whole` is the answer expected from
  // midiChannelPrograms, and -1 stands for a program or bank never set.
  struct Case {
    const char* what;
    std::vector<unsigned char> track;
    bool whole;
    int channel, program, bankMsb, bankLsb;
    bool notes;
  };
  // In the first case 10, 62, 100 is a delta and a second note that reuses status 0x93. In the
  // fifth, 0x81 0x00 is a single delta of 128 ticks; reading it as two would misplace every event
  // after it.
  const Case cases[] = {
      {"program then notes in running status",
       {0, 0xC3, 40, 0, 0x93, 60, 100, 10, 62, 100, 0, 0xFF, 0x2F, 0},
       true, 3, 40, -1, -1, true},
      {"bank select before the program",
       {0, 0xB4, 0, 1, 0, 0xB4, 32, 2, 0, 0xC4, 5, 0, 0xFF, 0x2F, 0},
       true, 4, 5, 1, 2, false},
      {"only the first program counts",
       {0, 0xC5, 7, 0, 0xC5, 9, 0, 0xFF, 0x2F, 0},
       true, 5, 7, -1, -1, false},
      {"a note-on of velocity 0 is no note",
       {0, 0x96, 60, 0, 0, 0xFF, 0x2F, 0},
       true, 6, -1, -1, -1, false},
      {"meta, sysex and two-byte deltas skipped",
       {0, 0xFF, 0x03, 2, 'a', 'b', 0, 0xF0, 3, 1, 2, 0xF7, 0x81, 0x00, 0xC7, 11, 0, 0xE7, 0, 64, 0, 0xFF, 0x2F, 0},
       true, 7, 11, -1, -1, false},
      {"a track cut in its last event keeps what came before",
       {0, 0xC8, 12, 0, 0x98, 60},
       false, 8, 12, -1, -1, false},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> file = smf(c.track);
    MidiChannelUse use[midiChannels];
    // The result and the entries are checked separately, because a false answer must still leave
    // what was read: the cut track reports program 12, but no note, as its note-on lacks a
    // velocity.
    EXPECT_EQ(midiChannelPrograms(file.data(), file.size(), use), c.whole) << c.what;
    EXPECT_EQ(use[c.channel].program, c.program) << c.what;
    EXPECT_EQ(use[c.channel].bankMsb, c.bankMsb) << c.what;
    EXPECT_EQ(use[c.channel].bankLsb, c.bankLsb) << c.what;
    EXPECT_EQ(use[c.channel].notes, c.notes) << c.what;
  }
}

TEST(MidiPrograms, NoMidiFileIsRefused) {
  const unsigned char wave[] = "RIFF\0\0\0\0WAVEfmt ";
  MidiChannelUse use[midiChannels];
  EXPECT_FALSE(midiChannelPrograms(wave, sizeof wave, use));
  EXPECT_FALSE(midiChannelPrograms(nullptr, 0, use));
  // Even after a refusal the entries must read as "no program", not as leftover values.
  EXPECT_EQ(use[0].program, -1);
}

}  // namespace
