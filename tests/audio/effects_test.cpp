// Sound effects by file name from the current directory, and the game's
// audio operations with no audio device at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/effects.h"
#include "audio/music.h"
#include "capture.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/clock_testing.h"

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
    // Some cases write 16 MB; a suite run many times must not fill the disk.
    std::error_code e;
    fs::remove_all(folder, e);
  }
  fs::path previous;
  std::string folder;
};

struct EffectCase {
  const char* name;
  const char* file;    // what playEffect asks for
  const char* source;  // default effect copied in under `file`; null for none
  const char* junk;    // else bytes written to `file`
  void (*make)(const char* file);  // else makes `file` some other way; all null: no file at all
  bool audible;
  bool refused;  // said so on standard error
};

std::ostream& operator<<(std::ostream& o, const EffectCase& c) { return o << c.name; }

// A loud, valid wave just over 16 MB: without the cap it would play.
void writeOversizedWave(const char* file) {
  const uint32_t data = (16u << 20) + 2;
  FILE* f = std::fopen(file, "wb");
  if (!f) return;
  auto le32 = [f](uint32_t v) {
    for (int i = 0; i < 4; ++i) std::fputc(static_cast<int>(v >> (8 * i) & 0xFF), f);
  };
  std::fputs("RIFF", f);
  le32(36 + data);
  std::fputs("WAVEfmt ", f);
  le32(16);
  const unsigned char format[] = {1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x22, 0x56, 0, 0, 1, 0, 8, 0};  // 8-bit mono 22050 Hz
  std::fwrite(format, 1, sizeof format, f);
  std::fputs("data", f);
  le32(data);
  std::vector<unsigned char> square(data);
  for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 50) % 2 ? 255 : 1;
  std::fwrite(square.data(), 1, square.size(), f);
  std::fclose(f);
}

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
  if (c.make) c.make(c.file);
  std::string out = capturePath(".raw");
  useDiskAudio(out, 1);
  ASSERT_TRUE(initMusic());
  uint64_t at = audioMixedFrames();
  testing::internal::CaptureStderr();
  playEffect(c.file);
  playEffect(c.file);  // a second call finds the file (or its absence) remembered
  std::string said = testing::internal::GetCapturedStderr();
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
  if (c.refused) {
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.rfind(c.file, 0), 0u) << "names the file: " << said;
  } else {
    EXPECT_EQ(said, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EffectFile,
    testing::Values(
        EffectCase{"Jump", "j.wav", "j.wav", nullptr, nullptr, true, false},
        EffectCase{"Ball", "b.wav", "b.wav", nullptr, nullptr, true, false},
        EffectCase{"Kettle", "y.wav", "y.wav", nullptr, nullptr, true, false},
        EffectCase{"Missing", "j.wav", nullptr, nullptr, nullptr, false, false},
        EffectCase{"NotAWave", "b.wav", nullptr, "RIFF\x10\0\0\0WAVEjunk", nullptr, false, false},
        EffectCase{"Empty", "y.wav", nullptr, "", nullptr, false, false},
        EffectCase{"LinkToAWave", "j.wav", nullptr, nullptr,
                   [](const char* f) { fs::create_symlink(fs::path(NUBILO_SOUNDS_DIR) / "j.wav", f); }, true, false},
        EffectCase{"Fifo", "j.wav", nullptr, nullptr, [](const char* f) { mkfifo(f, 0666); }, false, true},
        EffectCase{"Device", "b.wav", nullptr, nullptr, [](const char* f) { fs::create_symlink("/dev/zero", f); },
                   false, true},
        EffectCase{"Directory", "y.wav", nullptr, nullptr, [](const char* f) { fs::create_directory(f); }, false,
                   true},
        EffectCase{"Oversized", "j.wav", nullptr, nullptr, writeOversizedWave, false, true}),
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
  // One plain line says so, once, however often the device is tried.
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(initMusic());
  EXPECT_FALSE(initMusic());
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("no sound device: playing silently\n"), std::string::npos) << said;
  EXPECT_EQ(said.find("no sound device"), said.rfind("no sound device")) << said;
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
