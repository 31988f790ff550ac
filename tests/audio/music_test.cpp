// The start sound and the game music as they come out of the mixer, captured
// with SDL's disk driver and measured in sample frames.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "audio/music.h"
#include "capture.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/clock_testing.h"

namespace {

constexpr uint64_t rate = 44100;
constexpr uint64_t seconds(double s) { return static_cast<uint64_t>(s * rate); }
// The jingle is 37760 samples at 22050 Hz: 75520 frames once mixed at 44100 Hz.
constexpr uint64_t wholeJingle = 75520;

class MusicOutput : public testing::Test {
 protected:
  void SetUp() override { firstStart = 1; }
  void TearDown() override {
    releaseSegments();
    releaseMusic();
    clockScriptEnd();
    unsetenv("SDL_SOUNDFONTS");
    if (!path.empty()) std::remove(path.c_str());
  }
  // A disk device and both pieces prepared, as at start-up and the title's first frame.
  void startUp(int delayMs) {
    path = capturePath(".raw");
    useDiskAudio(path, delayMs);
    ASSERT_TRUE(initMusic());
    ASSERT_TRUE(loadMusic());
    finishLoadingMusic();
    ASSERT_EQ(audioDeviceRate(), static_cast<int>(rate));
  }
  std::vector<int16_t> shutDown() {
    releaseSegments();
    releaseMusic();
    return readCapture(path);
  }
  std::string path;
};

// Fraction of sign changes: low for pitched, bass-carried music, about half for noise.
double zeroCrossingRate(const std::vector<int16_t>& s, size_t from, size_t to) {
  size_t changes = 0;
  for (size_t i = from + 1; i < to; ++i) {
    int a = s[2 * (i - 1)] + s[2 * (i - 1) + 1], b = s[2 * i] + s[2 * i + 1];
    if ((a < 0) != (b < 0)) ++changes;
  }
  return static_cast<double>(changes) / static_cast<double>(to - from);
}

TEST_F(MusicOutput, StartSoundPlaysFromItsBeginningUntilStopped) {
  startUp(-1);  // real-time pace, so the wait below is about half a second of sound
  ASSERT_TRUE(waitForMixedFrames(audioMixedFrames() + 4 * mixBuffer));
  // Each request is bracketed by the frame count before and after it, as this
  // thread may be held up between reading the count and making the call.
  uint64_t play1 = audioMixedFrames();
  playSegment(startSegment, &startSegmentState, audioPlayOnBeat);
  uint64_t play1Made = audioMixedFrames();
  ASSERT_TRUE(waitForMixedFrames(play1 + seconds(0.5)));
  uint64_t stop1 = audioMixedFrames();
  audioStopSegment(musicPerformance, startSegment);
  uint64_t stop1Made = audioMixedFrames();
  ASSERT_TRUE(waitForMixedFrames(stop1Made + 4 * mixBuffer));
  uint64_t play2 = audioMixedFrames();
  playSegment(startSegment, &startSegmentState, audioPlayOnBeat);
  ASSERT_TRUE(waitForMixedFrames(play2 + seconds(0.3)));
  audioStopSegment(musicPerformance, startSegment);
  ASSERT_TRUE(waitForMixedFrames(audioMixedFrames() + 4 * mixBuffer));
  std::vector<int16_t> out = shutDown();
  ASSERT_LT(stop1Made - play1, wholeJingle - 8 * mixBuffer) << "the test fell too far behind the mixer";

  EXPECT_EQ(peakOf(out, 0, play1), 0);
  long on1 = firstLoudFrame(out, play1, play2, 0);
  long off1 = lastLoudFrame(out, play1, play2, 0);
  ASSERT_GE(on1, 0);
  // Requests take effect at the next buffer boundary.
  EXPECT_LE(static_cast<uint64_t>(on1), play1Made + mixBuffer + 32);
  EXPECT_GE(static_cast<uint64_t>(off1 + 1 + 64), stop1);  // its last frames may cross zero
  EXPECT_LE(static_cast<uint64_t>(off1 + 1), stop1Made + mixBuffer);
  EXPECT_GT(peakOf(out, on1, on1 + seconds(0.3)), 8000);
  EXPECT_EQ(peakOf(out, off1 + 1, play2), 0);

  // The second play starts over from the jingle's first sample.
  long on2 = firstLoudFrame(out, play2, frameCount(out), 0);
  ASSERT_GE(on2, 0);
  for (uint64_t i = 0; i < seconds(0.25); ++i) {
    ASSERT_EQ(out[2 * (on1 + i)], out[2 * (on2 + i)]) << "frame " << i;
  }
}

TEST_F(MusicOutput, GameStartPlaysMusicThatRendersNotes) {
  startUp(1);
  clockScriptBegin(1000);
  uint64_t begin = audioMixedFrames();
  startGameMusic();
  EXPECT_EQ(clockNow(), 1600u);  // the 500 ms jingle wait and the 100 ms after the music starts
  ASSERT_TRUE(waitForMixedFrames(begin + seconds(4)));
  std::vector<int16_t> out = shutDown();

  long on = firstLoudFrame(out, begin, frameCount(out), 64);
  ASSERT_GE(on, 0);
  EXPECT_LE(static_cast<uint64_t>(on), begin + 2 * mixBuffer);
  size_t from = on, to = on + seconds(3);
  EXPECT_GT(rmsOf(out, from, to), 0.02);
  EXPECT_LT(peakOf(out, from, to), 26000) << "music alone should leave room for the effects";
  EXPECT_LT(zeroCrossingRate(out, from, to), 0.1);
  // Notes come and go: short windows differ clearly in level.
  double quiet = 1, loudest = 0;
  for (size_t w = from; w + seconds(0.05) <= to; w += seconds(0.05)) {
    double r = rmsOf(out, w, w + seconds(0.05));
    quiet = std::min(quiet, r);
    loudest = std::max(loudest, r);
  }
  EXPECT_GT(loudest, 2 * quiet);
}

TEST_F(MusicOutput, StopGameMusicSilencesTheOutputAtOnce) {
  startUp(1);
  clockScriptBegin(0);
  startGameMusic();
  uint64_t begin = audioMixedFrames();
  ASSERT_TRUE(waitForMixedFrames(begin + seconds(2)));
  uint64_t stop = audioMixedFrames();
  stopGameMusic();
  uint64_t stopMade = audioMixedFrames();
  ASSERT_TRUE(waitForMixedFrames(stopMade + seconds(2)));
  std::vector<int16_t> out = shutDown();

  EXPECT_GT(rmsOf(out, stop - seconds(1), stop), 0.02);
  // Every voice is cut at the next buffer; only a short release is left.
  EXPECT_LT(rmsOf(out, stopMade + mixBuffer + seconds(0.1), stopMade + mixBuffer + seconds(0.2)), 0.005);
  EXPECT_LE(peakOf(out, stopMade + seconds(1), frameCount(out)), 2);
}

// With a scripted clock the jingle's half second passes at once, yet a mix
// buffer may still catch a sliver of it; tests that line up the music's first
// sound set the jingle aside.
class MusicOnly : public MusicOutput {
 protected:
  void startUp(int delayMs) {
    MusicOutput::startUp(delayMs);
    jingle = startSegment;
    startSegment = nullptr;
  }
  std::vector<int16_t> shutDown() {
    startSegment = jingle;
    jingle = nullptr;
    return MusicOutput::shutDown();
  }
  void TearDown() override {
    if (jingle) startSegment = jingle;
    jingle = nullptr;
    MusicOutput::TearDown();
  }
  AudioSegment* jingle = nullptr;
};

TEST_F(MusicOnly, EveryGameStartsTheMusicFromItsBeginning) {
  startUp(1);
  clockScriptBegin(0);
  uint64_t first = audioMixedFrames();
  startGameMusic();
  ASSERT_TRUE(waitForMixedFrames(first + seconds(3)));
  stopGameMusic();  // back on the title screen
  ASSERT_TRUE(waitForMixedFrames(audioMixedFrames() + seconds(1.5)));
  uint64_t second = audioMixedFrames();
  startGameMusic();
  ASSERT_TRUE(waitForMixedFrames(second + seconds(3)));
  std::vector<int16_t> out = shutDown();

  long on1 = firstLoudFrame(out, first, second, 64);
  long on2 = firstLoudFrame(out, second, frameCount(out), 64);
  ASSERT_GE(on1, 0);
  ASSERT_GE(on2, 0);
  // The synthesizer's first notes of a run come a few milliseconds late.
  int lag = 0;
  EXPECT_GT(bestCorrelation(out, on1, on2, seconds(2), 256, &lag), 0.98);
  EXPECT_LE(std::abs(lag), 128);
}

// Samples are read per program, so another General MIDI font must work as well.
TEST_F(MusicOnly, ASoundfontNamedInSdlSoundfontsPlaysTheMusic) {
  const char* other = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  if (access(other, R_OK) != 0) GTEST_SKIP() << other << " is not installed";
  setenv("SDL_SOUNDFONTS", other, 1);
  startUp(1);
  clockScriptBegin(0);
  uint64_t begin = audioMixedFrames();
  startGameMusic();
  ASSERT_TRUE(waitForMixedFrames(begin + seconds(3)));
  std::vector<int16_t> out = shutDown();

  long on = firstLoudFrame(out, begin, frameCount(out), 64);
  ASSERT_GE(on, 0);
  EXPECT_GT(rmsOf(out, on, on + seconds(2)), 0.01);
}

TEST_F(MusicOnly, MusicLoopsFromItsBeginningAfterItsLastBar) {
  startUp(1);
  clockScriptBegin(0);
  uint64_t begin = audioMixedFrames();
  startGameMusic();
  ASSERT_TRUE(waitForMixedFrames(begin + seconds(156 + 4)));
  std::vector<int16_t> out = shutDown();

  long on = firstLoudFrame(out, begin, frameCount(out), 64);
  ASSERT_GE(on, 0);
  // 52 bars of 4/4 at 80 beats a minute: the loop starts again 156 s in. The
  // synth starts each note on a 64-frame block, so one note may land a block
  // apart in the two passes: compare short stretches, each at its own lag.
  std::vector<double> match;
  for (uint64_t t = 0; t + seconds(0.05) <= seconds(3.5); t += seconds(0.05)) {
    int lag = 0;
    match.push_back(bestCorrelation(out, on + t, on + seconds(156) + t, seconds(0.05), 256, &lag));
  }
  std::sort(match.begin(), match.end());
  EXPECT_GT(match[match.size() / 2], 0.95);
  EXPECT_GT(match[match.size() / 10], 0.8) << "most of the first bars sound again as they did";
  EXPECT_GT(rmsOf(out, on + seconds(155), on + seconds(157)), 0.02) << "no gap at the loop point";
}

TEST_F(MusicOutput, OnlyTheFirstGameOfTheRunPlaysTheStartSoundAsSecondary) {
  startUp(1);
  clockScriptBegin(0);
  startGameMusic();
  EXPECT_EQ(firstStart, 0);
  EXPECT_EQ(audioSegmentStateFlags(startSegmentState), audioPlayOnBeat | audioPlaySecondary);
  EXPECT_EQ(audioSegmentStateFlags(musicSegmentState), audioPlayOnBeat);
  EXPECT_FALSE(audioSegmentPlaying(musicPerformance, startSegment));
  EXPECT_TRUE(audioSegmentPlaying(musicPerformance, musicSegment));
  stopGameMusic();
  EXPECT_FALSE(audioSegmentPlaying(musicPerformance, musicSegment));
  startGameMusic();
  EXPECT_EQ(audioSegmentStateFlags(startSegmentState), audioPlayOnBeat);
  EXPECT_EQ(audioSegmentStateFlags(musicSegmentState), audioPlayOnBeat);
  EXPECT_TRUE(audioSegmentPlaying(musicPerformance, musicSegment));
}

// A piece one second long at 60 beats a minute: a short note at its start.
std::vector<unsigned char> oneNoteMidi() {
  const unsigned char track[] = {0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // 1000000 us a quarter note
                                 0x00, 0x90, 72, 110, 0x30, 0x80, 72, 0,     // 48 ticks: a twentieth of a second
                                 0x83, 0x30, 0xFF, 0x2F, 0x00};              // ends at tick 480
  std::vector<unsigned char> m = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                                  'M', 'T', 'r', 'k', 0, 0, 0, static_cast<unsigned char>(sizeof track)};
  m.insert(m.end(), track, track + sizeof track);
  return m;
}

TEST_F(MusicOutput, AFiniteRepeatCountPlaysTheSegmentThatManyTimesMoreThanOnce) {
  startUp(1);
  std::vector<unsigned char> bytes = oneNoteMidi();
  AudioSegment* piece = audioLoaderGetSegment(musicLoader, bytes.data(), bytes.size());
  ASSERT_NE(piece, nullptr);
  ASSERT_TRUE(audioSegmentDownload(piece, musicPerformance));
  struct Played {
    uint32_t repeats;
    uint64_t at, asked;  // frame counts before and after the play request
  } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  for (Played& c : cases) {
    ASSERT_TRUE(audioSegmentSetRepeats(piece, c.repeats));
    c.at = audioMixedFrames();
    audioReleaseSegmentState(audioPlaySegment(musicPerformance, piece, audioPlayOnBeat));
    // The disk device runs far ahead of the clock: a test thread held up
    // during the call can see a second or more mixed meanwhile.
    c.asked = audioMixedFrames();
    ASSERT_TRUE(waitForMixedFrames(c.asked + seconds(5)));
    audioStopSegment(musicPerformance, piece);
    ASSERT_TRUE(waitForMixedFrames(audioMixedFrames() + 2 * mixBuffer));
  }
  audioReleaseSegment(piece);
  std::vector<int16_t> out = shutDown();

  for (const Played& c : cases) {
    long on = firstLoudFrame(out, c.at, c.asked + seconds(1), 64);
    ASSERT_GE(on, 0) << c.repeats;
    // Each play sounds its note a second after the one before.
    int plays = 0;
    for (uint64_t k = 0; k < 4; ++k) {
      uint64_t beat = static_cast<uint64_t>(on) + k * rate;
      double note = rmsOf(out, beat, beat + seconds(0.05)), before = rmsOf(out, beat - seconds(0.1), beat - seconds(0.05));
      if (note > 0.01 && note > 4 * before) ++plays;
    }
    EXPECT_EQ(plays, static_cast<int>(c.repeats) + 1) << "repeats " << c.repeats;
  }
}

struct SoundfontCase {
  const char* name;
  const char* contents;  // null: made by `make`, or no file at all
  void (*make)(const char* path);
  bool refused;  // said so on standard error
  bool loads;    // what loadMusic answers: a regular file is there, read only later
};

std::ostream& operator<<(std::ostream& o, const SoundfontCase& c) { return o << c.name; }

class BadSoundfont : public MusicOutput, public testing::WithParamInterface<SoundfontCase> {
 protected:
  void TearDown() override {
    std::error_code e;
    std::filesystem::remove(font, e);
    MusicOutput::TearDown();
  }
  std::string font;
};

TEST_P(BadSoundfont, LeavesTheStartSoundAndSilencesTheMusic) {
  font = capturePath(".sf2");
  std::remove(font.c_str());
  if (GetParam().contents) {
    FILE* f = std::fopen(font.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(GetParam().contents, f);
    std::fclose(f);
  }
  if (GetParam().make) GetParam().make(font.c_str());
  setenv("SDL_SOUNDFONTS", font.c_str(), 1);
  path = capturePath(".raw");
  useDiskAudio(path, 1);
  ASSERT_TRUE(initMusic());
  testing::internal::CaptureStderr();
  EXPECT_EQ(loadMusic(), GetParam().loads);
  std::string said = testing::internal::GetCapturedStderr();
  finishLoadingMusic();
  ASSERT_NE(startSegment, nullptr);
  ASSERT_NE(musicSegment, nullptr);
  if (GetParam().refused) {
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.rfind(font, 0), 0u) << "names the file: " << said;
  }

  uint64_t jingle = audioMixedFrames();
  playSegment(startSegment, &startSegmentState, audioPlayOnBeat);
  ASSERT_TRUE(waitForMixedFrames(jingle + seconds(0.4)));
  clockScriptBegin(0);
  startGameMusic();
  uint64_t game = audioMixedFrames();
  ASSERT_TRUE(waitForMixedFrames(game + seconds(1)));
  std::vector<int16_t> out = shutDown();

  EXPECT_GT(peakOf(out, jingle, jingle + seconds(0.4)), 8000);
  EXPECT_EQ(peakOf(out, game + 2 * mixBuffer, frameCount(out)), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSoundfont,
    testing::Values(SoundfontCase{"Missing", nullptr, nullptr, false, false},
                    SoundfontCase{"NotASoundfont", "RIFF....sfbk but nothing else", nullptr, false, true},
                    SoundfontCase{"Fifo", nullptr, [](const char* p) { mkfifo(p, 0666); }, true, false},
                    SoundfontCase{"Device", nullptr, [](const char* p) { symlink("/dev/zero", p); }, true, false},
                    SoundfontCase{"Directory", nullptr, [](const char* p) { mkdir(p, 0700); }, true, false}),
    [](const testing::TestParamInfo<SoundfontCase>& i) { return std::string(i.param.name); });


// M silences every voice while they go on; a paused game holds them still.
// Both the start sound (a wave on its channel) and the music are playing
// when the sound is muted.
TEST_F(MusicOutput, MuteSilencesAndPauseHoldsEveryVoice) {
  startUp(1);
  clockScriptBegin(0);
  startGameMusic();
  const uint64_t begin = audioMixedFrames();
  ASSERT_TRUE(waitForMixedFrames(begin + seconds(0.3)));
  uint64_t marks[5];
  for (int i = 0; i < 4; ++i) {
    if (i == 0) muteSound(true);
    if (i == 1) muteSound(false);
    if (i == 2) pauseSound(true);
    if (i == 3) pauseSound(false);
    marks[i] = audioMixedFrames();
    ASSERT_TRUE(waitForMixedFrames(marks[i] + seconds(1)));
  }
  marks[4] = audioMixedFrames();
  std::vector<int16_t> out = shutDown();
  // A request takes effect at the next buffer; leave it two.
  auto level = [&](int i) { return rmsOf(out, marks[i] + 2 * mixBuffer, marks[i + 1]); };
  EXPECT_GT(rmsOf(out, begin + 2 * mixBuffer, marks[0]), 0.02) << "sound before muting";
  EXPECT_EQ(peakOf(out, marks[0] + 2 * mixBuffer, marks[1]), 0) << "muted";
  EXPECT_GT(level(1), 0.02) << "heard again";
  EXPECT_EQ(peakOf(out, marks[2] + 2 * mixBuffer, marks[3]), 0) << "paused";
  EXPECT_GT(level(3), 0.02) << "resumed";
}

}  // namespace
