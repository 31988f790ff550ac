// The scripted clock and input that the world's tests and the simulator use,
// and the "pressed since the last query" latch of the button.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/clock_testing.h"
#include "platform/input.h"
#include "platform/input_testing.h"

// Reading twice in a row shows that a query does not move the time. A sleep of 10 then gives 1010
// without waiting for real time, and an advance of 40 gives 1050.
TEST(ScriptedClock, MovesOnlyWhenAdvancedOrPausedOn) {
  clockScriptBegin(1000);
  EXPECT_TRUE(clockScripted());
  EXPECT_EQ(clockNow(), 1000u);
  EXPECT_EQ(clockNow(), 1000u);
  clockSleep(10);
  EXPECT_EQ(clockNow(), 1010u);
  clockScriptAdvance(40);
  EXPECT_EQ(clockNow(), 1050u);
  clockScriptEnd();
  EXPECT_FALSE(clockScripted());
}

TEST(ScriptedInput, ReportsTheScriptedCursorAndButton) {
  inputScriptBegin();
  inputScriptSetCursor(-7, 12345);
  EXPECT_EQ(inputCursorScreen().x, -7);
  EXPECT_EQ(inputCursorScreen().y, 12345);
  EXPECT_FALSE(inputButtonHeld());
  inputScriptSetButton(true);
  EXPECT_TRUE(inputButtonHeld());
  // The repeated query tells a held button from a latched press, which the first query would have
  // used up.
  EXPECT_TRUE(inputButtonHeld()) << "a held button stays held";
  EXPECT_TRUE(inputButtonDownNow());
  inputScriptEnd();
}

// The steps depend on their order: each starts with an empty latch because the query before it
// cleared it. A leftover press would make the later expectations fail.
TEST(ButtonLatch, PressSinceTheLastQueryCountsOnceForEitherQuery) {
  inputScriptBegin();
  inputNotePress();
  EXPECT_TRUE(inputButtonHeld());
  EXPECT_FALSE(inputButtonHeld()) << "the latch is used up";

  inputNotePress();
  EXPECT_FALSE(inputButtonDownNow()) << "down-now ignores the latch";
  EXPECT_FALSE(inputButtonHeld()) << "but clears it";

  inputScriptPress();
  EXPECT_TRUE(inputButtonHeld());
  inputScriptEnd();
}
