// The shell's tick around the rules: the mouse read relative to the client,
// the press latch taken only by a control tick, and the fall's pauses.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/clock_testing.h"
#include "platform/input.h"
#include "platform/input_testing.h"
#include "shell/tick.h"
#include "view/game_window.h"

namespace {

class ShellTick : public ::testing::Test {
 protected:
  void SetUp() override {
    clockScriptBegin(0);
    inputScriptBegin();
    clientOrigin = PlatformPoint{0, 0};
    gameWorld = World{};
    resetWorld(gameWorld, 1);
  }
  void TearDown() override {
    clientOrigin = PlatformPoint{0, 0};
    inputScriptEnd();
    clockScriptEnd();
  }
};

TEST_F(ShellTick, CursorIsReadRelativeToTheClientOrigin) {
  clientOrigin = PlatformPoint{1000, 500};
  inputScriptSetCursor(1000, 500 + 126);
  runTick();
  EXPECT_EQ(gameWorld.aimRow, 1);
  inputScriptSetCursor(1000, 500 + 100);
  runTick();
  EXPECT_EQ(gameWorld.aimRow, -1);
}

TEST_F(ShellTick, OnlyAControlTickTakesThePress) {
  gameWorld.stunTicks = 3;
  inputScriptPress();  // a click that came and went before the tick
  for (int t = 1; t <= 3; ++t) {
    runTick();
    EXPECT_TRUE(inputPressLatched()) << "a stunned tick leaves it waiting, tick " << t;
  }
  runTick();
  EXPECT_EQ(gameWorld.power, 1) << "the first control tick charges on it";
  EXPECT_FALSE(inputPressLatched());
  runTick();
  EXPECT_EQ(gameWorld.power, 0) << "used up: the button is up";
}

TEST_F(ShellTick, FallShowsSixtyFramesTenMillisecondsApart) {
  gameWorld.playerY = 200;
  const uint32_t start = clockNow();
  runGameOverFall();
  EXPECT_EQ(clockNow() - start, 600u);
  EXPECT_EQ(gameWorld.playerY, 800);
  EXPECT_EQ(gameWorld.playerFrame, fallingFrame2);
}

}  // namespace
