// Writes our game tune as a Standard MIDI File of format 1: a tempo track,
// bass, muted guitar, shamisen and drums, then 28 empty tracks, every track
// ending on the last tick of bar 52 so that a player loops it seamlessly.
// Usage: nubilo-midigen OUT.mid
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tune.h"

namespace {

// Turns the section table of tune.h into timed MIDI events and writes them as one file. buildTune
// checks each section while adding its notes to four tracks; writeTrack then sorts a track, turns
// its absolute ticks into deltas and pads it to endTick. Until that sort, events may be added in
// whatever order is handy. The file is put together in memory and opened only at the end, so a
// mistake in the tune leaves no output behind.
constexpr int division = 480;
constexpr int step = division / 4;  // one sixteenth
constexpr int barTicks = 16 * step;
constexpr int totalBars = 52;
constexpr int endTick = totalBars * barTicks;  // 99840
constexpr int emptyTracks = 28;

enum Channel { bassChannel = 0, guitarChannel = 1, shamisenChannel = 2, drumChannel = 9 };

struct Event {
  int tick;
  // If a note ended on the very tick where its pitch starts again, an off sorted after the on
  // would silence the new note.
  int order;  // note-offs first, then set-up, then note-ons at the same tick
  std::vector<uint8_t> bytes;
};

struct Track {
  std::vector<Event> events;
  void meta(int tick, uint8_t type, const std::vector<uint8_t>& data) {
    // The length goes out as a single byte, which MIDI reads as a whole length only below 128, so
    // data has to stay shorter than that. The tempo, for one, becomes FF 51 03 0B 71 B0.
    std::vector<uint8_t> b = {0xFF, type, static_cast<uint8_t>(data.size())};
    b.insert(b.end(), data.begin(), data.end());
    events.push_back({tick, 1, b});
  }
  void name(const char* text) { meta(0, 0x03, std::vector<uint8_t>(text, text + std::strlen(text))); }
  void control(int ch, uint8_t cc, uint8_t value) {
    events.push_back({0, 1, {static_cast<uint8_t>(0xB0 | ch), cc, value}});
  }
  void program(int ch, uint8_t prog) { events.push_back({0, 1, {static_cast<uint8_t>(0xC0 | ch), prog}}); }
  void note(int ch, int tick, int length, int pitch, int velocity) {
    // A note-on with velocity 0 counts as a note-off in MIDI, so the lowest velocity is 1.
    velocity = std::clamp(velocity, 1, 127);
    // No off may pass endTick, or the closing delta in writeTrack would be negative.
    int off = std::min(tick + length, endTick);
    events.push_back({tick, 2, {static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(pitch), static_cast<uint8_t>(velocity)}});
    events.push_back({off, 0, {static_cast<uint8_t>(0x80 | ch), static_cast<uint8_t>(pitch), 0}});
  }
};

bool fail(const std::string& why) {
  std::fprintf(stderr, "nubilo-midigen: %s\n", why.c_str());
  return false;
}

// "f#5" -> 78; -1 for a rest, -2 for a bad name.
int parsePitch(const std::string& s) {
  if (s == "r") return -1;
  static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  if (s.empty() || s[0] < 'a' || s[0] > 'g') return -2;
  int pc = base[s[0] - 'a'];
  size_t i = 1;
  if (i < s.size() && s[i] == '#') {
    ++pc;
    ++i;
  }
  if (i >= s.size() || s[i] < '0' || s[i] > '9') return -2;
  // The octave is raised by one because MIDI puts c4 at 60: 12 * (4 + 1) + 0.
  return 12 * (s[i] - '0' + 1) + pc;
}

struct Chord {
  int root;  // pitch class
  std::vector<int> tones;
};

// Tones are pitch classes in chord order, not sorted: "D7" gives root 2 and tones 2, 6, 9, 0, the
// last from (2 + 10) % 12. Roots are natural notes only, and out is left untouched on failure.
bool parseChord(const std::string& s, Chord* out) {
  static const int base[] = {9, 11, 0, 2, 4, 5, 7};
  if (s.empty() || s[0] < 'A' || s[0] > 'G') return false;
  int root = base[s[0] - 'A'];
  std::string q = s.substr(1);
  std::vector<int> iv;
  if (q == "") iv = {0, 4, 7};
  else if (q == "m") iv = {0, 3, 7};
  else if (q == "7") iv = {0, 4, 7, 10};
  else if (q == "m7") iv = {0, 3, 7, 10};
  else return false;
  out->root = root;
  out->tones.clear();
  for (int i : iv) out->tones.push_back((root + i) % 12);
  return true;
}

// Adding 12 before the remainder keeps it from going negative: C is (0 - 4 + 12) % 12 = 8, so 48,
// while E stays at 40.
int bassRoot(int pc) { return 40 + ((pc - 4 + 12) % 12); }  // E2 up to D#3

// Chord tones between G3 and G4, low to high.
std::vector<int> guitarVoicing(const Chord& c) {
  std::vector<int> v;
  for (int pc : c.tones) {
    // Each tone is lifted into the octave from 55, which may invert the chord: C major's 0, 4, 7
    // become 60, 64, 55, sorted to 55, 60, 64.
    int n = 55 + ((pc - 7 + 12) % 12);
    v.push_back(n);
  }
  std::sort(v.begin(), v.end());
  return v;
}

int velocityOf(char c) { return c == 'X' ? 112 : c == 'x' ? 92 : c == 'o' ? 60 : 0; }

struct BassHit {
  // Counted in sixteenths from the start of the half bar. The member step hides nothing outside
  // the struct, so hit.step * step is position times ticks.
  int step, interval, length;
};
// Half-bar bass patterns per style: interval 0 root, 7 fifth, 12 octave.
const std::vector<BassHit> bassPatterns[] = {
    {{0, 0, 6}, {6, 0, 2}},
    {{0, 0, 3}, {3, 0, 1}, {4, 7, 2}, {6, 12, 2}},
    {{0, 0, 4}, {4, 7, 2}, {6, 0, 2}},
    {{0, 0, 1}, {2, 12, 1}, {3, 0, 1}, {4, 0, 2}, {6, 7, 1}, {7, 12, 1}},
    {{0, 0, 2}, {2, 0, 2}, {4, 0, 2}, {6, 12, 2}},
};
const char* guitarPatterns[][3] = {
    {"X..x..x.", "X..x..x.", "X..x..x."},
    {"o.Xoo.X.", "o.XoooXo", "o.XoooXo"},
    {"x.o.x.o.", "x.o.x.o.", "x.o.x.o."},
    {"XoxXoxXo", "XoxXoxXo", "XoxXoxXo"},
    {"x.X.x.Xo", "x.X.x.Xo", "x.X.x.Xo"},
};

struct DrumLine {
  int note;
  const char* hits;  // 16 sixteenths
};
const std::vector<DrumLine> drumGrooves[] = {
    {{36, "x.......x......."}, {37, "....x.......x..."}, {42, "x.x.x.x.x.x.x.x."}},
    {{36, "X.....x.X......."}, {38, "....X.......X..."}, {42, "x.o.x.o.x.o.x..."}, {46, "..............x."}},
    {{36, "X.......X..x...."}, {38, "....X.......X..."}, {51, "x.x.x.x.x.x.x.x."}},
    {{36, "X..x....X..x...."}, {38, "....X.......X..."}, {39, "....x.......x..."}, {42, "xoxoxoxoxoxoxoxo"}},
    {{36, "X.....x.X.....x."}, {38, "....X.......X..."}, {42, "x...x...x...x..."}, {46, "..x...x...x...x."}},
};

void drumBar(Track& t, int bar, const Section& s, int barInSection) {
  int at = bar * barTicks;
  bool last = barInSection == s.bars - 1;
  bool finalBar = bar == totalBars - 1;
  // A copy, because the variations below change it and the table serves later bars too. They
  // address lines by index, so groove 1 must keep note 36 first and note 42 third.
  std::vector<DrumLine> lines = drumGrooves[s.style];
  if (s.style == 1 && s.variation >= 1) lines[0].hits = "X.....x.X.x.....";
  if (s.style == 1 && s.variation == 2) {
    lines[2].hits = "xoxoxoxoxoxoxo..";
    lines.push_back({54, "..x...x...x...x."});
  }
  // The sixteenth where the groove gives way to a fill; 16 means no fill. The final bar is also
  // the last of its section, so it has to be tested first.
  int fillFrom = finalBar ? 4 : last ? (s.bars == 4 ? 12 : 8) : 16;
  for (const DrumLine& l : lines) {
    for (int i = 0; i < 16; ++i) {
      int v = velocityOf(l.hits[i]);
      if (!v || (i >= fillFrom && l.note != 36)) continue;
      // Of the kick, only a hit exactly on the fill's first step survives. In the last bar of "A"
      // the fill starts at 8, so hits 0, 6 and 8 all stay; in the final bar it starts at 4, and
      // only hit 0 is left.
      if (i >= fillFrom && l.note == 36 && i != fillFrom) continue;
      t.note(drumChannel, at + i * step, step / 2, l.note, v);
    }
  }
  if (barInSection == 0 || (s.style == 4 && barInSection == 4))
    t.note(drumChannel, at, step * 2, 49, 110);
  if (barInSection == 3 && s.bars == 8) {  // a small push into the second half
    t.note(drumChannel, at + 14 * step, step / 2, 38, 54);
    t.note(drumChannel, at + 15 * step, step / 2, 38, 70);
  }
  if (fillFrom == 16) return;
  if (finalBar) {
    const int toms[] = {38, 38, 38, 38, 50, 50, 48, 48, 47, 47, 45, 45};
    for (int i = 4; i < 16; ++i) t.note(drumChannel, at + i * step, step / 2, toms[i - 4], 70 + 4 * (i - 4));
  } else if (s.bars == 4) {
    for (int i = 12; i < 16; ++i) t.note(drumChannel, at + i * step, step / 2, 38, 72 + 12 * (i - 12));
  } else {
    const int notes[] = {38, 0, 38, 38, 50, 50, 47, 45};
    for (int i = 8; i < 16; ++i)
      if (notes[i - 8]) t.note(drumChannel, at + i * step, step / 2, notes[i - 8], 80 + 5 * (i - 8));
  }
}

bool buildTune(Track& bass, Track& guitar, Track& shamisen, Track& drums) {
  int bar = 0;
  const int sections = static_cast<int>(sizeof tuneSections / sizeof tuneSections[0]);
  for (int si = 0; si < sections; ++si) {
    const Section& s = tuneSections[si];
    std::vector<Chord> chords;
    std::istringstream cs(s.chords);
    std::string name;
    while (cs >> name) {
      Chord c;
      if (!parseChord(name, &c)) return fail("bad chord '" + name + "' in " + s.name);
      chords.push_back(c);
    }
    // The accompaniment below indexes chords by half bar up to 2 * bars - 1, so the count has to
    // be right before that.
    if (static_cast<int>(chords.size()) != 2 * s.bars) return fail(std::string("chord count in ") + s.name);
    Chord next;
    // The remainder wraps the last section round to the first, so the bass also leads across the
    // loop point.
    parseChord(std::string(tuneSections[(si + 1) % sections].chords).substr(0, std::string(tuneSections[(si + 1) % sections].chords).find(' ')), &next);

    // Melody, bar by bar.
    std::istringstream ms(s.melody);
    std::string barText;
    int b = 0;
    while (std::getline(ms, barText, '|')) {
      std::istringstream ns(barText);
      std::string n;
      int len = 0, pos = 0;
      while (ns >> n >> len) {
        int pitch = parsePitch(n);
        if (pitch == -2 || len <= 0) return fail("bad note '" + n + "' in " + s.name);
        if (pitch >= 0) {
          int tick = (bar + b) * barTicks + pos * step;
          // Notes on a beat are louder, single sixteenths softer: "d5 1 e5 1 d5 2" at the start of
          // a bar gives 94, 84 and 94.
          int vel = (pos % 4 == 0 ? 104 : 94) - (len == 1 ? 10 : 0);
          shamisen.note(shamisenChannel, tick, len * step - 12, pitch, vel);
          if (s.variation == 2) shamisen.note(shamisenChannel, tick, len * step - 12, pitch - 12, vel - 28);
        }
        pos += len;
      }
      if (pos != 16) return fail(std::string("bar ") + std::to_string(b + 1) + " of " + s.name + " has " + std::to_string(pos) + " sixteenths");
      ++b;
    }
    if (b != s.bars) return fail(std::string("melody bar count in ") + s.name);

    // Accompaniment, half bar by half bar.
    for (int h = 0; h < 2 * s.bars; ++h) {
      const Chord& c = chords[h];
      // For a section starting at bar 4, h = 5 is the second half of bar 6: 6 * 1920 + 960 =
      // 12480.
      int at = (bar + h / 2) * barTicks + (h % 2) * 8 * step;
      bool lastHalf = h == 2 * s.bars - 1;
      for (const BassHit& hit : bassPatterns[s.style]) {
        int pitch = bassRoot(c.root) + hit.interval;
        int length = hit.length;
        // Makes room for the lead-in note on step 6. In all the patterns the earlier hits have
        // ended by then, so the bass stays one note at a time.
        if (lastHalf && hit.step >= 6) continue;
        bass.note(bassChannel, at + hit.step * step, length * step - 20, pitch, hit.step == 0 ? 110 : 96);
      }
      if (lastHalf) {  // lead into the next section's root from a semitone below
        int target = bassRoot(next.root);
        bass.note(bassChannel, at + 6 * step, 2 * step - 20, target - 1, 100);
      }
      const char* rhythm = guitarPatterns[s.style][s.variation];
      std::vector<int> voicing = guitarVoicing(c);
      for (int i = 0; i < 8; ++i) {
        int v = velocityOf(rhythm[i]);
        if (!v) continue;
        for (int n : voicing) guitar.note(guitarChannel, at + i * step, step - 30, n, v - 8);
      }
    }
    for (int i = 0; i < s.bars; ++i) drumBar(drums, bar + i, s, i);
    bar += s.bars;
  }
  // The final fill and endTick both rest on totalBars, so a section added or resized in the table
  // needs that constant changed as well.
  if (bar != totalBars) return fail("the sections add up to " + std::to_string(bar) + " bars");
  return true;
}

// Seven bits a byte, highest group first, with the top bit set on all but the last byte. Groups
// come out lowest first, so buf reverses them: 99840 becomes 86 8C 00, and 0 is a single 00.
void putVarLen(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t buf[5];
  int n = 0;
  buf[n++] = v & 0x7F;
  while (v >>= 7) buf[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
  while (n) out.push_back(buf[--n]);
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void writeTrack(std::vector<uint8_t>& file, Track& t) {
  // Stable, so events equal in tick and order keep the sequence they were added in.
  std::stable_sort(t.events.begin(), t.events.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::vector<uint8_t> body;
  int now = 0;
  for (const Event& e : t.events) {
    putVarLen(body, static_cast<uint32_t>(e.tick - now));
    now = e.tick;
    body.insert(body.end(), e.bytes.begin(), e.bytes.end());
  }
  // Even a track without events gets this full delta, so it lasts as long as the others.
  putVarLen(body, static_cast<uint32_t>(endTick - now));
  body.insert(body.end(), {0xFF, 0x2F, 0x00});
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  put32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: nubilo-midigen OUT.mid\n");
    return 2;
  }
  Track conductor, bass, guitar, shamisen, drums;
  conductor.name("Nubilo mini");
  conductor.meta(0, 0x51, {0x0B, 0x71, 0xB0});        // 750000 us a quarter: 80 a minute
  conductor.meta(0, 0x58, {4, 2, 24, 8});             // 4/4
  conductor.meta(0, 0x59, {1, 0});                    // G major
  struct Part {
    Track* track;
    const char* name;
    int channel, program, volume, pan;
  } parts[] = {
      {&bass, "Bass", bassChannel, 33, 104, 64},
      {&guitar, "Muted guitar", guitarChannel, 28, 78, 40},
      {&shamisen, "Shamisen", shamisenChannel, 106, 110, 86},
      {&drums, "Drums", drumChannel, -1, 96, 64},
  };
  for (const Part& p : parts) {
    p.track->name(p.name);
    // Drums have -1 and send no program change.
    if (p.program >= 0) p.track->program(p.channel, static_cast<uint8_t>(p.program));
    p.track->control(p.channel, 7, static_cast<uint8_t>(p.volume));
    p.track->control(p.channel, 10, static_cast<uint8_t>(p.pan));
    p.track->control(p.channel, 91, 40);
  }
  if (!buildTune(bass, guitar, shamisen, drums)) return 1;

  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
  // Must equal the number of writeTrack calls below: the five named tracks and the empty ones, 33
  // in all.
  int tracks = 5 + emptyTracks;
  file.push_back(static_cast<uint8_t>(tracks >> 8));
  file.push_back(static_cast<uint8_t>(tracks));
  file.push_back(static_cast<uint8_t>(division >> 8));
  file.push_back(static_cast<uint8_t>(division));
  for (Track* t : {&conductor, &bass, &guitar, &shamisen, &drums}) writeTrack(file, *t);
  for (int i = 0; i < emptyTracks; ++i) {
    Track empty;
    writeTrack(file, empty);
  }
  FILE* out = std::fopen(argv[1], "wb");
  // Closing is part of the test because buffered bytes may fail to reach the disk only then.
  if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "nubilo-midigen: cannot write '%s'\n", argv[1]);
    return 1;
  }
  return 0;
}
