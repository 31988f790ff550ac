// Sound effects by file name from the current directory, and the game's
// audio operations with no audio device at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "audio/effects.h"
#include "audio/music.h"
#include "capture.h"
#include "platform/audio.h"
#include "platform/clock.h"

namespace {

namespace fs = std::filesystem;

// Runs the test body inside a folder of its own, as the game runs in its working folder.
class InFolder : public testing::Test {
 protected:
  void SetUp() override {
    previous = fs::current_path();
    folder = capturePath(".dir");
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::current_path(folder);
    firstStart = 1;
  }
  void TearDown() override {
    releaseSegments();
    releaseMusic();
    clockScriptEnd();
    fs::current_path(previous);
  }
  fs::path previous;
  std::string folder;
};

struct EffectCase {
  const char* name;
  const char* file;    // what playEffect asks for
  const char* source;  // default effect copied in under `file`; null for none
  const char* junk;    // else bytes written to `file`; both null: no file at all
  bool audible;
};

std::ostream& operator<<(std::ostream& o, const EffectCase& c) { return o << c.name; }

class EffectFile : public InFolder, public testing::WithParamInterface<EffectCase> {};

TEST_P(EffectFile, PlaysOnlyAReadableWave) {
  const EffectCase& c = GetParam();
  if (c.source) fs::copy_file(fs::path(NUBILO_SOUNDS_DIR) / c.source, c.file);
  if (c.junk) {
    FILE* f = std::fopen(c.file, "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(c.junk, f);
    std::fclose(f);
  }
  std::string out = capturePath(".raw");
  useDiskAudio(out, 1);
  ASSERT_TRUE(initMusic());
  uint64_t at = audioMixedFrames();
  playEffect(c.file);
  playEffect(c.file);  // a second call finds the file (or its absence) remembered
  // The disk device runs far ahead of the clock, so it may have mixed a good
  // while during the calls: measure from before them to half a second after.
  uint64_t played = audioMixedFrames();
  ASSERT_TRUE(waitForMixedFrames(played + 22050));
  releaseMusic();
  std::vector<int16_t> s = readCapture(out);
  ASSERT_GT(frameCount(s), played + 22050);
  if (c.audible) {
    EXPECT_GT(peakOf(s, at, played + 22050), 4000);
    EXPECT_LT(peakOf(s, at, frameCount(s)), 32000) << "two effects at once still do not clip";
  } else {
    EXPECT_EQ(peakOf(s, 0, frameCount(s)), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EffectFile,
                         testing::Values(EffectCase{"Jump", "j.wav", "j.wav", nullptr, true},
                                         EffectCase{"Ball", "b.wav", "b.wav", nullptr, true},
                                         EffectCase{"Kettle", "y.wav", "y.wav", nullptr, true},
                                         EffectCase{"Missing", "j.wav", nullptr, nullptr, false},
                                         EffectCase{"NotAWave", "b.wav", nullptr, "RIFF\x10\0\0\0WAVEjunk", false},
                                         EffectCase{"Empty", "y.wav", nullptr, "", false}),
                         [](const testing::TestParamInfo<EffectCase>& i) { return std::string(i.param.name); });

TEST_F(InFolder, EffectsAreSilentBeforeTheDeviceIsOpenAndAfterShutdown) {
  fs::copy_file(fs::path(NUBILO_SOUNDS_DIR) / "j.wav", "j.wav");
  playEffect("j.wav");  // no device yet: nothing, and nothing remembered
  std::string out = capturePath(".raw");
  useDiskAudio(out, 1);
  ASSERT_TRUE(initMusic());
  uint64_t at = audioMixedFrames();
  playEffect("j.wav");
  uint64_t played = audioMixedFrames();
  ASSERT_TRUE(waitForMixedFrames(played + 22050));
  releaseSegments();
  releaseMusic();
  playEffect("j.wav");
  EXPECT_GT(peakOf(readCapture(out), at, played + 22050), 4000);
}

TEST_F(InFolder, WithoutAudioDeviceTheGameRunsSilently) {
  useNoAudioDevice();
  clockScriptBegin(5000);
  EXPECT_FALSE(initMusic());
  EXPECT_FALSE(loadMusic());
  EXPECT_EQ(musicLoader, nullptr);
  EXPECT_EQ(startSegment, nullptr);
  EXPECT_EQ(musicSegment, nullptr);
  stopGameMusic();
  startGameMusic();
  EXPECT_EQ(clockNow(), 5600u);  // the waits are kept, so play feels the same
  EXPECT_EQ(firstStart, 0);
  EXPECT_EQ(startSegmentState, nullptr);
  EXPECT_EQ(musicSegmentState, nullptr);
  playEffect("j.wav");
  stopGameMusic();
  startGameMusic();
  EXPECT_EQ(clockNow(), 6200u);
  releaseSegments();  // stopping a performance that never opened reports failure; nobody looks
  EXPECT_TRUE(releaseMusic());
  EXPECT_EQ(musicPerformance, nullptr);
  EXPECT_EQ(musicAudioPath, nullptr);
  EXPECT_FALSE(audioDeviceOpen());
}

TEST_F(InFolder, ShutdownWithoutStartUpReleasesNothing) {
  EXPECT_TRUE(releaseSegments());
  EXPECT_TRUE(releaseMusic());
  EXPECT_EQ(musicPerformance, nullptr);
}

}  // namespace
