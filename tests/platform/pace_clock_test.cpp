// The clock the pacing sleeps on: pauses that end on a given millisecond,
// scripted and real.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/clock_testing.h"

namespace {

struct SleepUntilCase {
  uint32_t start, due, after;
};

class ScriptedSleepUntil : public ::testing::TestWithParam<SleepUntilCase> {
 protected:
  // Runs even when a check in the body fails, so a scripted clock does not leak into the tests
  // that follow in the same program.
  void TearDown() override { clockScriptEnd(); }
};

TEST_P(ScriptedSleepUntil, JumpsToADueTimeAheadAndNeverBack) {
  const SleepUntilCase& c = GetParam();
  clockScriptBegin(c.start);
  clockSleepUntil(c.due);
  EXPECT_EQ(clockNow(), c.after);
}

// Times are 32-bit and wrap, so order comes from the signed difference. From 0xFFFFFFF0 to 0x10 it
// is 0x20, 32 ms ahead, and the clock jumps; the other way round it is 0xFFFFFFE0, or -32, and the
// clock must stay.
INSTANTIATE_TEST_SUITE_P(Cases, ScriptedSleepUntil,
                         ::testing::Values(SleepUntilCase{1'000, 1'050, 1'050},  // ahead
                                           SleepUntilCase{1'000, 1'000, 1'000},  // now
                                           SleepUntilCase{1'000, 990, 1'000},    // passed
                                           SleepUntilCase{0xFFFFFFF0u, 0x10u, 0x10u},   // ahead across the wrap
                                           SleepUntilCase{0x10u, 0xFFFFFFF0u, 0x10u}));  // passed across the wrap

TEST(RealClock, SleepUntilWakesNoEarlierThanTheDueMillisecond) {
  for (uint32_t ahead : {1u, 3u, 17u}) {
    uint32_t due = clockNow() + ahead;
    clockSleepUntil(due);
    // Subtracting first and then reading the result as signed keeps this right if the wrap falls
    // inside the pause. Waking late passes, since a loaded machine may do that.
    EXPECT_GE(static_cast<int32_t>(clockNow() - due), 0) << ahead << " ms ahead";
  }
}

TEST(RealClock, MillisecondsAreTheMicrosecondClockCutTo32Bits) {
  // The millisecond read sits between two microsecond reads, so it must lie between their values
  // divided by 1000.
  uint64_t before = clockNowMicros();
  uint32_t now = clockNow();
  uint64_t after = clockNowMicros();
  EXPECT_GE(static_cast<int32_t>(now - static_cast<uint32_t>(before / 1000)), 0);
  EXPECT_LE(static_cast<int32_t>(now - static_cast<uint32_t>(after / 1000)), 0);
}

TEST(ScriptedClock, MicrosecondsFollowTheScriptedMilliseconds) {
  // The largest 32-bit time makes 4294967295000 microseconds, which a 32-bit multiplication would
  // cut short.
  clockScriptBegin(0xFFFFFFFFu);
  EXPECT_EQ(clockNowMicros(), 0xFFFFFFFFull * 1000u);
  clockScriptEnd();
}

}  // namespace
