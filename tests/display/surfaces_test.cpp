// Display depth, bitmap loading, the depth refusal and lost surfaces.
#include <SDL.h>
#include <gtest/gtest.h>

#include "display/draw.h"
#include "display/surfaces.h"
#include "platform/dialog/msgbox.h"
#include "platform/dialog/msgbox_testing.h"
#include "platform/events.h"
#include "platform/video_testing.h"
#include "tests/display/display_fixture.h"

namespace {

struct DepthCase {
  const char* setting;
  int depth;
};

class DisplayDepth : public ::testing::TestWithParam<DepthCase> {
 protected:
  // Clears the setting again, so that the last case's depth does not carry over into later tests.
  void TearDown() override { setDepth(nullptr); }
};

TEST_P(DisplayDepth, ComesFromTheSetting) {
  setDepth(GetParam().setting);
  EXPECT_EQ(videoDisplayDepth(), GetParam().depth);
}

// A whole number from 1 to 32 is taken as the depth; the rest gives 16: nothing set, an empty
// string, words, 0, negatives, 33 and above, and digits followed by text. The two long numbers
// overflow 32 and 64 bits and must not wrap round into the range.
INSTANTIATE_TEST_SUITE_P(Settings, DisplayDepth,
                         ::testing::Values(DepthCase{nullptr, 16}, DepthCase{"", 16}, DepthCase{"16", 16},
                                           DepthCase{"8", 8}, DepthCase{"24", 24}, DepthCase{"32", 32},
                                           DepthCase{"15", 15}, DepthCase{"1", 1}, DepthCase{"lots", 16},
                                           DepthCase{"0", 16}, DepthCase{"-1", 16}, DepthCase{"33", 16},
                                           DepthCase{"65", 16}, DepthCase{"9999999999", 16},
                                           DepthCase{"99999999999999999999999", 16}, DepthCase{"24bits", 16}));

TEST(HeadlessInit, MakesSurfacesWithoutAWindow) {
  ASSERT_TRUE(initDisplay(nullptr, 640, 480));
  EXPECT_TRUE(displayExists());
  EXPECT_EQ(primarySurface, nullptr);
  ASSERT_NE(backBuffer, nullptr);
  EXPECT_EQ(videoPixels(backBuffer)->format->format, SDL_PIXELFORMAT_RGB565);
  releaseDisplay();
  EXPECT_FALSE(displayExists());
  EXPECT_EQ(backBuffer, nullptr);
  // Drawing after the release is skipped, not a crash.
  fillFrame({1, 2, 3});
  drawSprite(0, 0, Rect{0, 0, 10, 10});
  presentFrame();
}

TEST_F(HeadlessDisplay, EightBitSurfacesHoldStaticPaletteIndices) {
  releaseDisplay();
  open("8");
  SDL_Surface* s = videoPixels(backBuffer);
  ASSERT_EQ(s->format->format, SDL_PIXELFORMAT_INDEX8);
  fillFrame({0, 0, 255});
  // At 8 bits a pixel is a palette index: 252 is pure blue. For the next fill, cyan (0, 255, 255)
  // is 64 off in red and 63 in green, while blue is 192 off in green, so the index is 254.
  EXPECT_EQ(static_cast<uint8_t*>(videoPixels(backBuffer)->pixels)[0], 252);
  fillFrame({64, 192, 255});  // nearest static colour: cyan
  EXPECT_EQ(static_cast<uint8_t*>(videoPixels(backBuffer)->pixels)[0], 254);
}

TEST_F(HeadlessDisplay, MissingBitmapStopsTheLoadThere) {
  releaseDisplay();
  open(nullptr, false);
  hideBitmap("BACK");
  EXPECT_FALSE(loadBitmaps(640, 480));
  // findResource turns a hidden name away before counting it, so BACK's own counter would say
  // nothing here. One request for KYARA and none for TITLE show that the load stopped between
  // them.
  EXPECT_EQ(kyaraLoads, 1);
  EXPECT_EQ(titleLoads, 0);
  EXPECT_EQ(pixelAt(titleSheet, 0, 0), (Colour{0, 0, 0}));
}

TEST_F(HeadlessDisplay, UnreadableBitmapStopsTheLoadThere) {
  releaseDisplay();
  open(nullptr, false);
  // The resource is still found, but its data ends 100 pixels into a 640 by 480 picture, so the
  // load fails on reading and not on lookup.
  truncateBitmap("KYARA");
  EXPECT_FALSE(loadBitmaps(640, 480));
  EXPECT_EQ(backLoads, 0);
  EXPECT_EQ(titleLoads, 0);
}

TEST_F(HeadlessDisplay, BitmapsStillLoadWhileASheetIsLost) {
  videoMarkLost(groundSheet);
  EXPECT_TRUE(loadBitmaps(640, 480)) << "a failed copy is not a failed load";
  // One load from the fixture's set-up and one from this call.
  EXPECT_EQ(titleLoads, 2);
}

class DepthRefusal : public HeadlessDisplay, public ::testing::WithParamInterface<const char*> {
 protected:
  // Replaces the base SetUp, so that the test itself makes the first load. The message box script
  // starts before the display opens and ends before the base TearDown.
  void SetUp() override {
    messageBoxScriptBegin();
    open(GetParam(), false);
  }
  void TearDown() override {
    messageBoxScriptEnd();
    HeadlessDisplay::TearDown();
  }
};

TEST_P(DepthRefusal, AsksForFewerColoursAndQuits) {
  EXPECT_FALSE(loadBitmaps(640, 480));
  EXPECT_EQ(messageBoxScriptShown(), 1);
  EXPECT_STREQ(messageBoxScriptText(), "ディスプレイの色数を16ビット以下に変えて下さい。");
  EXPECT_STREQ(messageBoxScriptCaption(), "");
  Message m = {};
  ASSERT_TRUE(peekMessage(&m));
  EXPECT_EQ(m.type, MSG_QUIT);
  EXPECT_EQ(m.wParam, 0);
  // The sprite sheet was filled first; the other two never were.
  EXPECT_EQ(pixelAt(spriteSheet, 600, 10), (Colour{0, 255, 0}));
  EXPECT_EQ(backLoads, 0);
  EXPECT_EQ(titleLoads, 0);
  EXPECT_EQ(pixelAt(titleSheet, 0, 0), (Colour{0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Depths, DepthRefusal, ::testing::Values("24", "32"),
                         [](const auto& info) { return std::string("Depth") + info.param; });

using LostSurfaces = HeadlessDisplay;

TEST_F(LostSurfaces, NothingLostMeansNoReload) {
  clearLoadCounts();
  restoreSurfaces();
  EXPECT_EQ(kyaraLoads + backLoads + titleLoads, 0);
}

TEST_F(LostSurfaces, LostSheetRefusesDrawingUntilRestoredAndReloaded) {
  const Colour sky = {64, 192, 255};
  videoMarkLost(spriteSheet);
  fillFrame(sky);
  drawSprite(0, 0, panelFrame);
  EXPECT_EQ(at(10, 10), shown(sky)) << "a lost sheet draws nothing";

  clearLoadCounts();
  // One lost sheet is enough to load all three bitmaps again.
  restoreSurfaces();
  EXPECT_EQ(kyaraLoads, 1);
  EXPECT_EQ(backLoads, 1);
  EXPECT_EQ(titleLoads, 1);
  uint32_t key = 0;
  ASSERT_EQ(SDL_GetColorKey(videoPixels(spriteSheet), &key), 0) << "the reload sets the key again";
  // Pure blue in RGB565 is the low five bits all set, which is 31.
  EXPECT_EQ(key, 31u);
  drawSprite(0, 0, panelFrame);
  drawSprite(300, 200, cloudFrame);
  EXPECT_EQ(at(10, 10), shown({0, 255, 0}));
  // With the frame's corner at (170, 1), this point is sheet pixel (175, 20), left of the white
  // cloud that starts at x 180, so the sheet is blue there.
  EXPECT_EQ(at(305, 220), shown(sky)) << "pure blue is transparent again";
}

TEST_F(LostSurfaces, BackBufferComesBackWithItsPicture) {
  drawTitle(Rect{0, 0, 639, 479});
  videoMarkAllLost();
  fillFrame({1, 2, 3});  // refused while lost
  restoreSurfaces();
  EXPECT_FALSE(videoIsLost(backBuffer));
  // Both colours come from the title picture, its blue block and its green panel, so the restore
  // brought back what was drawn before the loss.
  EXPECT_EQ(at(150, 150), (Colour{0, 0, 255}));
  EXPECT_EQ(at(600, 10), (Colour{0, 255, 0}));
}

TEST_F(LostSurfaces, DepthChangeToEightBitsRekeysOnReload) {
  fillFrame({255, 255, 255});
  setDepth("8");
  videoMarkAllLost();
  // The restore makes the lost surfaces at the depth set by now, and the blue key moves with it,
  // from 31 at 16 bits to palette index 252.
  restoreSurfaces();
  EXPECT_EQ(videoSurfaceDepth(spriteSheet), 8);
  EXPECT_EQ(videoSurfaceDepth(backBuffer), 8);
  EXPECT_EQ(at(5, 5), (Colour{255, 255, 255})) << "the back buffer's picture survives the change";
  uint32_t key = 0;
  ASSERT_EQ(SDL_GetColorKey(videoPixels(spriteSheet), &key), 0);
  EXPECT_EQ(key, 252u);
  fillFrame({255, 255, 255});
  drawSprite(300, 200, cloudFrame);
  EXPECT_EQ(at(305, 220), (Colour{255, 255, 255}));
}

TEST_F(LostSurfaces, DepthChangeToThirtyTwoBitsEndsTheProgram) {
  messageBoxScriptBegin();
  setDepth("32");
  videoMarkAllLost();
  // The restore loads the bitmaps again, and that load refuses 32 bits just as the first one does:
  // one message box, then a quit message.
  restoreSurfaces();
  messageBoxScriptEnd();
  EXPECT_EQ(messageBoxScriptShown(), 1);
  Message m = {};
  ASSERT_TRUE(peekMessage(&m));
  EXPECT_EQ(m.type, MSG_QUIT);
}

TEST_F(LostSurfaces, RenderResetLosesEverySurface) {
  videoRenderReset();
  EXPECT_TRUE(videoIsLost(spriteSheet));
  EXPECT_TRUE(videoIsLost(groundSheet));
  EXPECT_TRUE(videoIsLost(titleSheet));
  EXPECT_TRUE(videoIsLost(backBuffer));
  restoreSurfaces();
  EXPECT_FALSE(videoIsLost(spriteSheet));
  EXPECT_FALSE(videoIsLost(backBuffer));
}

}  // namespace
