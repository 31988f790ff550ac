// The generated sounds read back: the start jingle's exact wave layout, the
// game tune's MIDI structure and form, and the three default effects.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "resources/resources.h"

namespace {

// The top byte is widened to unsigned before the shift, because a byte of 0x80 or more shifted
// left by 24 as a plain int would run into the sign bit. The lower bytes stay below bit 24 and
// need no cast.
uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint32_t le16(const unsigned char* p) { return p[0] | p[1] << 8; }
uint32_t be32(const unsigned char* p) { return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
uint32_t be16(const unsigned char* p) { return p[0] << 8 | p[1]; }

TEST(StartJingle, IsAMono8BitWaveOfExactlyTheExpectedSize) {
  ResourceData r;
  ASSERT_TRUE(findResource("wave", "start.wav", &r));
  // 44 bytes of header plus 37760 one-byte samples make 37804. The RIFF length checked below
  // leaves out its own 8-byte chunk header, hence 37796.
  ASSERT_EQ(r.size, 37804u);
  const unsigned char* p = r.data;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 4), "RIFF");
  EXPECT_EQ(le32(p + 4), 37804u - 8);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 8), 8), "WAVEfmt ");
  EXPECT_EQ(le32(p + 16), 16u);
  EXPECT_EQ(le16(p + 20), 1u);      // PCM
  EXPECT_EQ(le16(p + 22), 1u);      // mono
  EXPECT_EQ(le32(p + 24), 22050u);  // samples a second
  EXPECT_EQ(le32(p + 28), 22050u);  // bytes a second
  EXPECT_EQ(le16(p + 32), 1u);      // block alignment
  EXPECT_EQ(le16(p + 34), 8u);      // bits a sample
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 36), 4), "data");
  EXPECT_EQ(le32(p + 40), 37760u);
}

TEST(StartJingle, RisesInPitchWithinTheHalfSecondThatIsHeard) {
  ResourceData r;
  ASSERT_TRUE(findResource("WAVE", "START.WAV", &r));
  // The samples begin right after the 44-byte header. They are unsigned, so silence is 128 and not
  // 0.
  const unsigned char* s = r.data + 44;
  // Counts how often the wave passes between below 128 and 128 or above, which grows with pitch.
  // The loop starts one sample late so that s[i - 1] stays inside the window: 0.01 s begins at
  // sample 220, so i starts at 221.
  auto crossings = [&](double from, double to) {
    int n = 0;
    for (size_t i = static_cast<size_t>(from * 22050) + 1; i < static_cast<size_t>(to * 22050); ++i)
      if ((s[i - 1] < 128) != (s[i] < 128)) ++n;
    return n;
  };
  int peak = 0;
  for (size_t i = 0; i < 11025; ++i) peak = std::max(peak, std::abs(s[i] - 128));
  EXPECT_GT(peak, 60);
  // Three quick steps up, then the ring.
  int a = crossings(0.01, 0.07), b = crossings(0.085, 0.145), c = crossings(0.16, 0.22), d = crossings(0.25, 0.45);
  // The first three windows are each 0.06 s long, so their raw counts compare directly. The ring's
  // window is 0.2 s, so the last check divides by the length first; the factor 3 is on both sides
  // and cancels out.
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_LT(c * 3 / 0.06, d / 0.2 * 3);  // the ring sits above the last step
}

// ---- the game tune ----------------------------------------------------------

struct Note {
  // The tick is absolute, summed from the start of the note's track, not the delta stored in the
  // data.
  int tick, channel, pitch;
};

// A value of -1 means that the event was not met, which keeps it apart from a real zero. The three
// vectors named for tracks or end ticks get one entry per parsed track, so they share the track
// number as index.
struct Midi {
  int format = -1, tracks = 0, division = 0;
  int tempo = -1, timeNum = -1, timeDenPow = -1;
  bool keySignature = false;
  std::vector<int> endTicks;
  std::vector<std::set<int>> trackChannels;
  std::vector<int> trackEvents;  // events other than the end of the track
  std::map<int, int> programs;
  std::vector<Note> notes;
  int hanging = 0;          // notes still on when their track ends
  bool endIsLast = true;
  std::string error;
};

// Walks the chunks in order and turns delta times into absolute ticks. It stops at the first
// broken chunk with error set, and the per-track vectors then hold fewer than m.tracks entries, so
// callers must check error before indexing them.
Midi parseMidi(const unsigned char* p, size_t size) {
  Midi m;
  if (size < 14 || std::string(reinterpret_cast<const char*>(p), 4) != "MThd" || be32(p + 4) != 6) {
    m.error = "no header";
    return m;
  }
  m.format = be16(p + 8);
  m.tracks = be16(p + 10);
  m.division = be16(p + 12);
  size_t at = 14;
  for (int t = 0; t < m.tracks; ++t) {
    if (at + 8 > size || std::string(reinterpret_cast<const char*>(p + at), 4) != "MTrk") {
      m.error = "track " + std::to_string(t) + " missing";
      return m;
    }
    size_t end = at + 8 + be32(p + at + 4);
    if (end > size) {
      m.error = "track " + std::to_string(t) + " overruns";
      return m;
    }
    at += 8;
    int tick = 0, status = 0, events = 0, endTick = -1;
    std::set<int> channels;
    std::map<std::pair<int, int>, int> on;
    while (at < end) {
      // Delta times carry seven bits a byte, high bits first, and a set top bit means that another
      // byte follows. 0x83 0x60 gives 3 * 128 + 96 = 480 ticks.
      uint32_t delta = 0;
      while (p[at] & 0x80) delta = (delta << 7) | (p[at++] & 0x7F);
      delta = (delta << 7) | p[at++];
      tick += static_cast<int>(delta);
      // Tested before the event is decoded, so the end marker does not trip it but an event after
      // the marker does.
      if (endTick >= 0) m.endIsLast = false;
      // Running status: a byte below 0x80 is already data, and the event reuses the previous
      // status.
      if (p[at] & 0x80) status = p[at++];
      if (status == 0xFF) {
        int type = p[at++], len = p[at++];
        const unsigned char* d = p + at;
        // The end marker is left out of the count, so a track holding nothing else has 0 events
        // and counts as empty.
        if (type == 0x2F) endTick = tick;
        else ++events;
        // Microseconds per quarter note, as three bytes with the highest first. The tune's 750000
        // is 80 beats a minute.
        if (type == 0x51 && len == 3) m.tempo = d[0] << 16 | d[1] << 8 | d[2];
        if (type == 0x58 && len == 4) m.timeNum = d[0], m.timeDenPow = d[1];
        if (type == 0x59 && len == 2) m.keySignature = true;
        at += len;
        continue;
      }
      if (status == 0xF0 || status == 0xF7) {
        at += p[at] + 1;
        ++events;
        continue;
      }
      int kind = status & 0xF0, ch = status & 0x0F;
      // Program change and channel pressure have a single data byte. Reading a second one would
      // swallow the next delta time and throw off the rest of the track.
      int a = p[at++], b = (kind == 0xC0 || kind == 0xD0) ? 0 : p[at++];
      ++events;
      channels.insert(ch);
      if (kind == 0xC0) m.programs[ch] = a;
      // A note-on with velocity 0 is a note-off by MIDI convention, so it falls through to the
      // branch that lowers the count.
      if (kind == 0x90 && b > 0) {
        m.notes.push_back({tick, ch, a});
        ++on[{ch, a}];
      } else if (kind == 0x80 || kind == 0x90) {
        --on[{ch, a}];
      }
    }
    for (auto& [key, count] : on) m.hanging += count;
    m.endTicks.push_back(endTick);
    m.trackChannels.push_back(channels);
    m.trackEvents.push_back(events);
  }
  return m;
}

// Parses the tune afresh for each test. A failed assertion in SetUp keeps the test body from
// running, so the bodies may index the per-track vectors up to tune.tracks.
class GameTune : public testing::Test {
 protected:
  void SetUp() override {
    ResourceData r;
    ASSERT_TRUE(findResource("midi", "sample.mid", &r));
    tune = parseMidi(r.data, r.size);
    ASSERT_EQ(tune.error, "");
  }
  Midi tune;
  // 1920 ticks, which holds only for 480 ticks a quarter note in 4/4; the layout test checks both.
  static constexpr int bar = 4 * 480;
};

TEST_F(GameTune, HasTheTrackLayoutAndTimingTheGameExpects) {
  EXPECT_EQ(tune.format, 1);
  EXPECT_EQ(tune.tracks, 33);
  EXPECT_EQ(tune.division, 480);
  EXPECT_EQ(tune.tempo, 750000);
  EXPECT_EQ(tune.timeNum, 4);
  // The denominator is stored as a power of two, so 2 stands for quarter notes.
  EXPECT_EQ(tune.timeDenPow, 2);
  EXPECT_TRUE(tune.keySignature);
  for (int t = 0; t < tune.tracks; ++t) EXPECT_EQ(tune.endTicks[t], 52 * bar) << "track " << t;
  EXPECT_TRUE(tune.endIsLast);
  EXPECT_EQ(tune.hanging, 0);
  EXPECT_TRUE(tune.trackChannels[0].empty()) << "the first track only sets the tempo and metre";
}

TEST_F(GameTune, PlaysBassGuitarShamisenAndDrumsEachOnItsOwnTrack) {
  // Maps channel to program, both counted from 0. The drums on channel 9 set no program, so they
  // have no entry.
  EXPECT_EQ(tune.programs, (std::map<int, int>{{0, 33}, {1, 28}, {2, 106}}));
  int withNotes = 0, empty = 0;
  std::set<int> noteChannels;
  for (int t = 0; t < tune.tracks; ++t) {
    if (tune.trackEvents[t] == 0) ++empty;
    if (!tune.trackChannels[t].empty()) {
      ++withNotes;
      EXPECT_EQ(tune.trackChannels[t].size(), 1u) << "track " << t;
    }
  }
  for (const Note& n : tune.notes) noteChannels.insert(n.channel);
  EXPECT_EQ(withNotes, 4);
  // One timing track, four playing tracks and 28 empty ones make up the 33.
  EXPECT_EQ(empty, 28);
  EXPECT_EQ(noteChannels, (std::set<int>{0, 1, 2, 9}));
  for (const Note& n : tune.notes) {
    if (n.channel != 9) continue;
    EXPECT_TRUE(n.pitch >= 35 && n.pitch <= 81) << "not a drum key: " << n.pitch;
  }
}

TEST_F(GameTune, IsBuiltFromRepeatedAndVariedEightBarSections) {
  // The melody's top line after the 4-bar intro, in six 8-bar sections.
  std::map<int, int> top;
  int inKey = 0, melody = 0;
  // Pitch classes counted from C = 0, so G is 7 and F sharp is 6.
  const std::set<int> gMajor = {7, 9, 11, 0, 2, 4, 6};
  for (const Note& n : tune.notes) {
    if (n.channel != 2) continue;
    // Notes struck together collapse to the highest one. A new map entry starts at 0, so the first
    // note of a tick sets it.
    top[n.tick] = std::max(top[n.tick], n.pitch);
    ++melody;
    inKey += gMajor.count(n.pitch % 12) ? 1 : 0;
  }
  std::vector<std::vector<std::pair<int, int>>> bars(52);
  // Storing the offset within the bar makes equal bars compare equal wherever they stand. Tick
  // 8160 goes to bar 4 at offset 480.
  for (auto [tick, pitch] : top) bars[tick / bar].push_back({tick % bar, pitch});
  EXPECT_GT(inKey, melody * 9 / 10);
  std::set<std::vector<std::vector<std::pair<int, int>>>> distinct;
  int sharedMost = 0;
  for (int a = 0; a < 6; ++a) {
    // Section a spans bars 4 + 8a to 11 + 8a, counted from 0. The last one, a = 5, takes bars 44
    // to 51 and so ends with the tune.
    std::vector<std::vector<std::pair<int, int>>> section(bars.begin() + 4 + 8 * a, bars.begin() + 12 + 8 * a);
    distinct.insert(section);
    for (int b = a + 1; b < 6; ++b) {
      int same = 0;
      for (int i = 0; i < 8; ++i) same += bars[4 + 8 * a + i] == bars[4 + 8 * b + i];
      sharedMost = std::max(sharedMost, same);
    }
  }
  EXPECT_GE(distinct.size(), 4u);
  EXPECT_GE(sharedMost, 5) << "some section comes back, varied";
  EXPECT_LT(sharedMost, 8) << "and never note for note";
}

TEST_F(GameTune, KeepsASteadyGrooveWithFillsAtSectionEnds) {
  std::vector<int> drumHits(52), toms(52), kicks(52);
  for (const Note& n : tune.notes) {
    if (n.channel != 9) continue;
    int b = n.tick / bar;
    ++drumHits[b];
    if (n.pitch == 41 || n.pitch == 43 || n.pitch == 45 || n.pitch == 47 || n.pitch == 48 || n.pitch == 50) ++toms[b];
    if (n.pitch == 36) ++kicks[b];
  }
  for (int b = 0; b < 52; ++b) {
    EXPECT_GE(kicks[b], 1) << "bar " << b + 1;
    EXPECT_GE(drumHits[b], 8) << "bar " << b + 1;
    // With bars counted from 0 this picks 11, 19 and so on up to 51, the last bar of each section.
    // Bar 3 also fits the remainder but belongs to the intro, so b >= 4 excludes it. Tom hits are
    // required in these bars and forbidden in the others.
    bool sectionEnd = b >= 4 && (b - 3) % 8 == 0;
    EXPECT_EQ(toms[b] > 0, sectionEnd) << "bar " << b + 1;
  }
}

// ---- default effects ------------------------------------------------------------

struct EffectCase {
  const char* file;
  double minSeconds, maxSeconds;
  // A cycle has about two sign changes, so 0.1 a sample at 22050 Hz is 2205 changes a second, or
  // roughly 1100 Hz.
  double minCrossings, maxCrossings;  // sign changes a sample: how high it sounds
  bool rising;
};

std::ostream& operator<<(std::ostream& o, const EffectCase& c) { return o << c.file; }

class DefaultEffect : public testing::TestWithParam<EffectCase> {};

TEST_P(DefaultEffect, IsAShortMonoWaveOfItsOwnCharacter) {
  const EffectCase& c = GetParam();
  std::string path = std::string(NUBILO_SOUNDS_DIR) + "/" + c.file;
  SDL_AudioSpec format;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  ASSERT_NE(SDL_LoadWAV(path.c_str(), &format, &buf, &len), nullptr) << path;
  // len counts bytes, hence the halving. Copying the samples lets the buffer be freed at once,
  // before an assertion below can leave the test.
  std::vector<int16_t> s(reinterpret_cast<int16_t*>(buf), reinterpret_cast<int16_t*>(buf) + len / 2);
  SDL_FreeWAV(buf);
  EXPECT_EQ(format.freq, 22050);
  EXPECT_EQ(format.channels, 1);
  ASSERT_EQ(format.format, AUDIO_S16LSB);
  double seconds = static_cast<double>(s.size()) / 22050;
  EXPECT_GE(seconds, c.minSeconds);
  EXPECT_LE(seconds, c.maxSeconds);
  int peak = 0;
  for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_GT(peak, 9000);
  EXPECT_LT(peak, 20000) << "headroom for mixing with the music";
  // Dividing by the window's length makes windows of different sizes comparable. A zero sample
  // counts as positive.
  auto rate = [&](size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return static_cast<double>(n) / static_cast<double>(to - from);
  };
  double all = rate(0, s.size() / 2);
  EXPECT_GE(all, c.minCrossings);
  EXPECT_LE(all, c.maxCrossings);
  // Compares the first quarter of the sound with the second; the later half plays no part in
  // either pitch check.
  if (c.rising) {
    EXPECT_LT(rate(0, s.size() / 4), rate(s.size() / 4, s.size() / 2));
  }
}

// The last argument names each case after the first letter of its file, so those letters must stay
// distinct and valid in a test name.
INSTANTIATE_TEST_SUITE_P(Files, DefaultEffect,
                         testing::Values(EffectCase{"j.wav", 0.15, 0.6, 0.02, 0.1, true},
                                         EffectCase{"b.wav", 0.1, 0.5, 0.0, 0.02, false},
                                         EffectCase{"y.wav", 0.4, 1.5, 0.05, 0.4, false}),
                         [](const testing::TestParamInfo<EffectCase>& i) { return std::string(1, i.param.file[0]); });

}  // namespace
