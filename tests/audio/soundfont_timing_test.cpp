// The soundfont is read only once the title screen's first frame is shown
// (or, with no title screen first, while the jingle plays), and reading it
// starts no threads.
#include <dirent.h>
#include <gtest/gtest.h>

#include "audio/music.h"
#include "display/draw.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/clock_testing.h"
#include "platform/events.h"
#include "platform/events_testing.h"
#include "shell/title.h"
#include "view/game_window.h"

namespace {

int presents = 0;
bool loadedAtFirstPresent = true;

int threadCount(void) {
  DIR* d = opendir("/proc/self/task");
  if (!d) return -1;
  int n = 0;
  while (dirent* e = readdir(d))
    if (e->d_name[0] != '.') ++n;
  closedir(d);
  return n;
}

TEST(SoundfontTiming, TheTitleShowsItsFirstFrameBeforeTheSoundfontIsRead) {
  mainWindow = nullptr;
  clearMessages();
  clockScriptBegin(1000);
  ASSERT_TRUE(initMusic());
  ASSERT_TRUE(loadMusic());
  EXPECT_FALSE(audioSoundfontLoaded(musicPerformance)) << "start-up leaves the soundfont for later";
  int threads = threadCount();

  enterTitle();
  bool start = false;
  ASSERT_TRUE(runTitlePass(shellTitleLinks(), &start));
  EXPECT_EQ(presents, 1);
  EXPECT_FALSE(loadedAtFirstPresent);
  EXPECT_TRUE(audioSoundfontLoaded(musicPerformance)) << "read during the first pass, after its frame";
  // The device's opener thread may still be on its way out, so fewer is fine.
  EXPECT_LE(threadCount(), threads) << "the samples are read on this thread alone";

  releaseSegments();
  releaseMusic();
  clockScriptEnd();
}

TEST(SoundfontTiming, AGameWithoutATitleScreenBeforeItReadsItWhileTheJinglePlays) {
  clockScriptBegin(1000);
  ASSERT_TRUE(initMusic());
  ASSERT_TRUE(loadMusic());
  ASSERT_FALSE(audioSoundfontLoaded(musicPerformance));
  startGameMusic();  // as a recording shown at start-up does
  EXPECT_TRUE(audioSoundfontLoaded(musicPerformance));
  EXPECT_TRUE(audioSegmentPlaying(musicPerformance, musicSegment));
  EXPECT_EQ(clockNow(), 1600u) << "the music still follows the jingle by 500 ms, then 100 ms more";
  releaseSegments();
  releaseMusic();
  clockScriptEnd();
}

}  // namespace

// The drawing operations, replaced: only the presentation is watched.
void fillFrame(Colour) {}
void drawGroundStrip(Rect) {}
void drawSprite(int32_t, int32_t, Rect) {}
void drawTitle(Rect) {}
void drawNumber(int32_t, int32_t, int32_t, Colour, Colour) {}
void presentFrame(void) {
  if (presents++ == 0) loadedAtFirstPresent = audioSoundfontLoaded(musicPerformance);
}
