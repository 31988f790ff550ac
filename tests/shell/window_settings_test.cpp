// The installed game's remembered window size: the settings file's round
// trip, damaged files, and the first start's scale.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "shell/options.h"
#include "shell/window_settings.h"
#include "tests/support/scratch_dir.h"
#include "tests/shell/temp_stream.h"

namespace {

// RoundTripThroughAWholeFile counts a single entry in ".", so the folder that SetUp enters has to
// start out empty. Tests that share it would break that count.
class Settings : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no settings file is written when
  // the scratch folder could not be entered.
  void SetUp() override { ASSERT_TRUE(enterScratchDir(&dir, "nubilo-settings")); }
  void TearDown() override {
    resetOptions();
    EXPECT_TRUE(leaveScratchDir(&dir));
  }
  ScratchDir dir;
};

TEST_F(Settings, RoundTripThroughAWholeFile) {
  for (int32_t scale = 1; scale <= 6; ++scale)
    for (bool fullscreen : {false, true}) {
      ASSERT_TRUE(saveWindowSettings(WindowSettings{scale, fullscreen}));
      // Both fields start out different from what was saved (0 is no valid scale), so a load that
      // leaves either one alone fails the checks below.
      WindowSettings read = {0, !fullscreen};
      FILE* err = std::tmpfile();
      EXPECT_EQ(loadWindowSettings(&read, err), SETTINGS_READ);
      EXPECT_EQ(drainTempStream(err), "");
      EXPECT_EQ(read.scale, scale);
      EXPECT_EQ(read.fullscreen, fullscreen);
    }
  // Each save replaces the one before, so the file holds the last pair of the loops: scale 6 with
  // fullscreen true.
  std::ifstream in(settingsFile);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "scale 6\nfullscreen 1\n");
  // The temporary is gone once the file is in place.
  EXPECT_EQ(std::count_if(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator(),
                          [](const auto&) { return true; }),
            1);
}

TEST_F(Settings, AMissingFileSaysNothing) {
  // The preset 4 must survive, since a caller keeps its own defaults when there is no file.
  WindowSettings read = {4, true};
  FILE* err = std::tmpfile();
  EXPECT_EQ(loadWindowSettings(&read, err), SETTINGS_MISSING);
  EXPECT_EQ(drainTempStream(err), "");
  EXPECT_EQ(read.scale, 4);
}

TEST_F(Settings, ADamagedFileIsOneLineAndChangesNothing) {
  // The binary case gives its length, 8 + 1 + 13 = 22, because a plain literal would end at the
  // NUL.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"scale out of range", "scale 7\nfullscreen 0\n"},
      {"scale zero", "scale 0\nfullscreen 0\n"},
      {"no fullscreen", "scale 2\n"},
      {"torn last line", "scale 2\nfullscreen 0"},
      {"twice", "scale 2\nscale 3\nfullscreen 0\n"},
      {"fullscreen yes", "scale 2\nfullscreen yes\n"},
      {"carriage returns", "scale 2\r\nfullscreen 0\r\n"},
      {"other text", "hello\n"},
      {"binary", std::string("scale 2\n\0fullscreen 0\n", 22)},
      {"too long", "scale 2\nfullscreen 0\n" + std::string(300, '\n')},
  };
  for (const auto& c : cases) {
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // load. Binary mode keeps the bytes as listed.
    std::ofstream(settingsFile, std::ios::binary) << c.text;
    WindowSettings read = {5, true};
    FILE* err = std::tmpfile();
    EXPECT_EQ(loadWindowSettings(&read, err), SETTINGS_DAMAGED) << c.what;
    std::string said = drainTempStream(err);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
    EXPECT_NE(said.find("settings"), std::string::npos) << said;
    EXPECT_EQ(read.scale, 5) << c.what;
  }
  // No regular file: a folder, and a FIFO that must not hold start-up.
  std::remove(settingsFile);
  ASSERT_EQ(mkfifo(settingsFile, 0600), 0);
  WindowSettings read = {5, true};
  FILE* err = std::tmpfile();
  EXPECT_EQ(loadWindowSettings(&read, err), SETTINGS_DAMAGED);
  EXPECT_NE(drainTempStream(err).find("not a regular file"), std::string::npos);
  // The FIFO has to go first, as mkdir fails on a name that is taken.
  std::remove(settingsFile);
  ASSERT_EQ(mkdir(settingsFile, 0700), 0);
  err = std::tmpfile();
  EXPECT_EQ(loadWindowSettings(&read, err), SETTINGS_DAMAGED);
  drainTempStream(err);
}

TEST(FirstStart, TakesTheLargestScaleInThreeQuartersOfTheScreen) {
  // The cases fit a base size of 320 by 240. 854x640 leaves 640.5x480, just enough for scale 2,
  // while 853 leaves 639.75 and 639 leaves 479.25, so both fall back to 1. 7680x4320 has room for
  // 13 but stops at 6, and 0x0 still gives 1.
  const struct {
    int32_t width, height, scale;
  } cases[] = {
      {1024, 768, 2}, {1280, 1024, 3}, {1920, 1080, 3}, {2560, 1440, 4}, {3840, 2160, 6},
      {7680, 4320, 6}, {800, 600, 1}, {854, 640, 2}, {853, 640, 1}, {854, 639, 1}, {640, 480, 1}, {0, 0, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(scaleThatFits(c.width, c.height), c.scale) << c.width << "x" << c.height;
}

}  // namespace
