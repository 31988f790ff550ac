// The title screen presents only when its picture changed or the window needs
// it again, and draws the numbers only when they changed; its own drawing
// operations count what the passes do.
#include <gtest/gtest.h>

#include <cstdlib>

#include "display/draw.h"
#include "display/surfaces.h"
#include "platform/events.h"
#include "platform/events_testing.h"
#include "platform/video_testing.h"
#include "shell/best_score.h"
#include "shell/tick.h"
#include "shell/title.h"
#include "tests/title/title_fixture.h"

namespace {

int presents = 0, numbers = 0;

class TitlePresents : public TitleFixture {
 protected:
  void SetUp() override {
    TitleFixture::SetUp();
    // A headless display, so that surfaces can be lost and restored.
    ASSERT_TRUE(initDisplay(nullptr, 640, 480));
    ASSERT_TRUE(loadBitmaps(640, 480));
    gameWorld.score = 12;
    bestScore = 345;
    enterTitle();
  }
  void TearDown() override {
    releaseDisplay();
    TitleFixture::TearDown();
  }
  // Passes made; the counts since the last call.
  void passes(int n, int* shown, int* drawn) {
    presents = numbers = 0;
    bool start = false;
    for (int i = 0; i < n; ++i) ASSERT_TRUE(runTitlePass(shellTitleLinks(), &start));
    *shown = presents;
    *drawn = numbers;
  }
};

TEST_F(TitlePresents, AnUnchangedScreenIsShownOnceWithoutAndOnceWithItsNumbers) {
  int shown = 0, drawn = 0;
  passes(1, &shown, &drawn);
  EXPECT_EQ(shown, 1) << "the first pass shows the picture without numbers";
  EXPECT_EQ(drawn, 2);
  passes(30, &shown, &drawn);
  EXPECT_EQ(shown, 1) << "then once with them, and no more";
  EXPECT_EQ(drawn, 0);
}

TEST_F(TitlePresents, ChangedNumbersAreDrawnAndShownOnce) {
  int shown = 0, drawn = 0;
  passes(5, &shown, &drawn);
  bestScore = 346;
  passes(5, &shown, &drawn);
  EXPECT_EQ(drawn, 2);
  EXPECT_EQ(shown, 1);
}

TEST_F(TitlePresents, WindowChangesAndLostSurfacesAreShownAgain) {
  struct Case {
    const char* what;
    void (*cause)(void);
  };
  const Case cases[] = {
      {"moved", [] { postMessage(MSG_MOVE, 0); }},
      {"resized or fullscreen", [] { postMessage(MSG_SIZE, 0); }},
      {"uncovered", [] { postMessage(MSG_PAINT, 0); }},
      {"new size or fullscreen, told by no message", [] { viewChanges += 1; }},
      {"surfaces lost", [] { videoMarkAllLost(); }},
      {"lost, then activated", [] {
         videoMarkAllLost();
         postMessage(MSG_ACTIVATEAPP, 1);
       }},
  };
  int shown = 0, drawn = 0;
  passes(3, &shown, &drawn);
  for (const Case& c : cases) {
    c.cause();
    passes(4, &shown, &drawn);
    EXPECT_EQ(shown, 1) << c.what;
    EXPECT_EQ(drawn, 0) << c.what << ": the numbers are still there";
  }
  postMessage(MSG_ACTIVATEAPP, 1);  // nothing lost: nothing to show again
  passes(4, &shown, &drawn);
  EXPECT_EQ(shown, 0);
}

}  // namespace

// The drawing operations, replaced: presents and numbers are counted.
void fillFrame(Colour) {}
void drawGroundStrip(Rect) {}
void drawSprite(int32_t, int32_t, Rect) {}
void drawTitle(Rect) {}
void drawNumber(int32_t, int32_t, int32_t, Colour, Colour) { ++numbers; }
void presentFrame(void) { ++presents; }
