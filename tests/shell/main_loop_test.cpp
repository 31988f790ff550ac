// Pacing of the main loop on a scripted clock. The clock moves only when the
// loop sleeps, so a loop that polled instead of sleeping would never finish.
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/clock_testing.h"
#include "platform/events.h"
#include "platform/events_testing.h"
#include "shell/main_loop.h"
#include "shell/main_loop_testing.h"
#include "shell/tick.h"
#include "shell/window_proc.h"

namespace {

std::vector<uint32_t> tickStarts;
int quitAfter = 0;
int slowTick = -1;        // index of a tick that takes slowMs
uint32_t slowMs = 0;
int gameOverTick = -1;    // index of a tick that plays a game over (title for gameOverMs, then a reset)
uint32_t gameOverMs = 0;
int escapeAtTick = -1;
int otherKeyAtTick = -1;

// What a new game does to the pacing and the tick count.
void zeroTickClock() {
  restartPacing();
  gameWorld.tickCount = 0;
}

void scriptedTick() {
  int index = static_cast<int>(tickStarts.size());
  tickStarts.push_back(clockNow());
  gameWorld.tickCount += 1;
  if (index == slowTick) clockScriptAdvance(slowMs);
  if (index == gameOverTick) {
    clockScriptAdvance(gameOverMs);
    zeroTickClock();
  }
  if (index == escapeAtTick) postMessage(MSG_KEYDOWN, keyEscape);
  if (index == otherKeyAtTick) postMessage(MSG_KEYDOWN, 'A');
  if (index + 1 == quitAfter) postQuitMessage(0);
}

class MainLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    tickStarts.clear();
    quitAfter = 0;
    slowTick = gameOverTick = escapeAtTick = otherKeyAtTick = -1;
    slowMs = gameOverMs = 0;
    zeroTickClock();
    clearMessages();
    shutDownDone = false;
    setWindowProc(windowProc);
    setTickProc(scriptedTick);
  }
  void TearDown() override {
    setTickProc(nullptr);
    clockScriptEnd();
    clearMessages();
  }
  int run(uint32_t start, int ticks) {
    clockScriptBegin(start);
    quitAfter = ticks;
    return runMainLoop();
  }
};

TEST_F(MainLoop, FirstTwoTicksRunBackToBackThenOnePerSlot) {
  const uint32_t start = 10'020;
  EXPECT_EQ(run(start, 5), 0);
  ASSERT_EQ(tickStarts.size(), 5u);
  EXPECT_EQ(tickStarts[0], start);
  EXPECT_EQ(tickStarts[1], start);
  EXPECT_EQ(tickStarts[2], 10'050u);
  EXPECT_EQ(tickStarts[3], 10'100u);
  EXPECT_EQ(tickStarts[4], 10'150u);
}

TEST_F(MainLoop, HundredTicksTakeAboutHundredSlots) {
  EXPECT_EQ(run(1'007, 100), 0);
  ASSERT_EQ(tickStarts.size(), 100u);
  // Ticks 3..100 start on consecutive slot boundaries.
  for (size_t i = 2; i < tickStarts.size(); ++i) {
    EXPECT_EQ(tickStarts[i] % paceSlotMs, 0u) << "tick " << i;
    EXPECT_EQ(tickStarts[i] - tickStarts[i - 1], i == 2 ? 43u : paceSlotMs) << "tick " << i;
  }
  EXPECT_EQ(tickStarts.back() - tickStarts.front(), 43 + 97 * paceSlotMs);
}

TEST_F(MainLoop, LongTickIsFollowedAtOnceAndMissedSlotsAreNotMadeUp) {
  slowTick = 4;
  slowMs = 170;
  EXPECT_EQ(run(1'000, 10), 0);
  ASSERT_EQ(tickStarts.size(), 10u);
  EXPECT_EQ(tickStarts[4], 1'150u);
  // The next tick starts as soon as the loop sees a later slot...
  EXPECT_EQ(tickStarts[5], 1'150u + 170u);
  // ...and then one per slot again, with no extra ticks for the slots missed.
  for (size_t i = 6; i < tickStarts.size(); ++i) EXPECT_EQ(tickStarts[i], 1'350u + (i - 6) * paceSlotMs);
}

TEST_F(MainLoop, NewGameAfterGameOverStartsWithTwoTicksBackToBack) {
  gameOverTick = 3;
  gameOverMs = 2'345;
  EXPECT_EQ(run(5'000, 8), 0);
  ASSERT_EQ(tickStarts.size(), 8u);
  uint32_t titleLeft = tickStarts[3] + gameOverMs;
  EXPECT_EQ(tickStarts[4], titleLeft);
  EXPECT_EQ(tickStarts[5], titleLeft);
  EXPECT_EQ(tickStarts[6], (titleLeft / paceSlotMs + 1) * paceSlotMs);
  EXPECT_EQ(tickStarts[7], tickStarts[6] + paceSlotMs);
}

// Starting near the 32-bit wrap: the loop must keep one tick per slot across it.
class MainLoopWrap : public MainLoop, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(MainLoopWrap, PacingGoesOnAcrossTheClockWrap) {
  const uint32_t start = GetParam();
  EXPECT_EQ(run(start, 12), 0);
  ASSERT_EQ(tickStarts.size(), 12u);
  EXPECT_EQ(tickStarts[1], start);
  bool crossed = false;
  for (size_t i = 2; i < tickStarts.size(); ++i) {
    uint32_t gap = tickStarts[i] - tickStarts[i - 1];  // modular
    EXPECT_GT(gap, 0u) << "tick " << i;
    EXPECT_LE(gap, paceSlotMs) << "tick " << i;
    // Each tick starts on a slot of its own, right at its beginning.
    EXPECT_NE(tickStarts[i] / paceSlotMs, tickStarts[i - 1] / paceSlotMs) << "tick " << i;
    EXPECT_EQ(tickStarts[i] % paceSlotMs, 0u) << "tick " << i;
    if (tickStarts[i] < tickStarts[i - 1]) crossed = true;
  }
  EXPECT_TRUE(crossed);
}

INSTANTIATE_TEST_SUITE_P(NearTheWrap, MainLoopWrap,
                         ::testing::Values(0xFFFFFFFFu - 130u, 0xFFFFFFFFu - 46u, 0xFFFFFFFFu - 45u,
                                           0xFFFFFFFFu - 2u, 0xFFFFFFFFu));

TEST_F(MainLoop, EscapeEndsTheProgramInTheNextPumpWithNoFurtherTick) {
  escapeAtTick = 2;
  quitAfter = 1'000;
  clockScriptBegin(400);
  EXPECT_EQ(runMainLoop(), 0);
  EXPECT_EQ(tickStarts.size(), 3u);
  EXPECT_TRUE(shutDownDone);
}

TEST_F(MainLoop, OtherKeysDoNothing) {
  otherKeyAtTick = 1;
  EXPECT_EQ(run(400, 4), 0);
  EXPECT_EQ(tickStarts.size(), 4u);
  EXPECT_FALSE(shutDownDone);
}

TEST_F(MainLoop, QuitWaitingFromTheTitleScreenEndsBeforeAnyTick) {
  postQuitMessage(0);
  clockScriptBegin(400);
  EXPECT_EQ(runMainLoop(), 0);
  EXPECT_TRUE(tickStarts.empty());
}

TEST(SlotWait, MillisecondsUntilTheNextSlot) {
  struct Case {
    int32_t slot;
    uint32_t now;
    uint32_t wait;
  };
  const int32_t lastSlot = static_cast<int32_t>(0xFFFFFFFFu / paceSlotMs);
  const Case cases[] = {
      {20, 1'000, 50}, {20, 1'049, 1}, {20, 1'050, 0}, {20, 1'170, 0},
      // The slot before the wrap is 46 ms long and the next begins at 0.
      {lastSlot, 0xFFFFFFD2u, 46}, {lastSlot, 0xFFFFFFFFu, 1}, {lastSlot, 3, 0},
      {0, 0, 50},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(msUntilSlotAfter(c.slot, c.now), c.wait) << "slot " << c.slot << " now " << c.now;
  }
}

}  // namespace
