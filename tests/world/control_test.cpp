/*
 * Drives the player's turn through charging, launch, flight and fall, and compares positions,
 * power, marker and effects with worked numbers. groundedTick() runs a turn with a platform under
 * the player; a plain control() after it runs one without. Holding the button raises power,
 * releasing it launches, and each later turn spends one power until the jump is over. Steps are 2
 * * power * share cut to whole pixels, where the shares aimCos and aimSin are fixed at the launch.
 * From x 220 on, a horizontal step moves the world left and not the player.
 */
#include <cmath>
#include <vector>

#include "tests/world/fixture.h"

using ControlTest = WorldTest;

TEST_F(ControlTest, WorkedExampleJumpRunsTickByTick) {
  clearSky();
  w.cloudX[3][0] = 600;  // far away; shows the world push
  w.playerX = 200;
  w.playerY = 200;
  w.jumpReady = 1;
  w.charging = 1;
  w.power = 8;
  // Matches power 8: a charge tick sets the marker to 316 - 10 * the power before it, here 7.
  w.powerMarkerY = 246;

  // The aim origin is (110, 115), so the cursor is 60 right and 40 up, at length sqrt(5200) =
  // 72.11. Power drops to 7 before the steps: 14 * 0.832 = 11 pixels right and 14 * 0.5547 = 7 up.
  groundedTick(170, 75, false);
  EXPECT_EQ(w.aimRow, -1);
  EXPECT_EQ(w.flightRow, -1);
  EXPECT_EQ(w.flightDirX, 1);
  EXPECT_NEAR(w.aimCos, 0.8320503f, 1e-7);
  EXPECT_NEAR(w.aimSin, 0.5547002f, 1e-7);
  EXPECT_EQ(played, "j");
  EXPECT_EQ(w.jumpReady, 0);
  EXPECT_EQ(w.power, 7);
  EXPECT_EQ(w.playerX, 211);
  EXPECT_EQ(w.playerY, 193);
  EXPECT_EQ(w.playerFrame, flightFrame[rowIndex(-1)]);

  struct Expected {
    int32_t y, x, push;
  };
  // The vertical step uses the power before the tick's decrement, the horizontal one the power
  // after it. First row: 14 * 0.5547 gives 7 up, 12 * 0.832 gives 9 right. That brings x to 220,
  // so later horizontal steps show up as push.
  const Expected airborne[] = {{186, 220, 0}, {180, 220, 8}, {175, 220, 6}, {171, 220, 4},
                               {168, 220, 3}, {166, 220, 1}, {165, 220, 0}};
  int32_t expectedPower = 7;
  for (const Expected& e : airborne) {
    const int32_t cloudBefore = w.cloudX[3][0];
    control();
    expectedPower -= 1;
    EXPECT_EQ(w.playerY, e.y) << "power " << expectedPower;
    EXPECT_EQ(w.playerX, e.x) << "power " << expectedPower;
    EXPECT_EQ(cloudBefore - w.cloudX[3][0], e.push) << "power " << expectedPower;
    EXPECT_EQ(w.power, expectedPower);
  }
  EXPECT_EQ(w.ballX, parkedX) << "a parked hazard is not pushed";
  // The tick that spends the last power ends the jump but not the game; the fall is decided on the
  // next turn.
  EXPECT_EQ(w.jumpReady, 1);
  EXPECT_EQ(w.charging, 0);
  EXPECT_EQ(w.powerMarkerY, 316);
  EXPECT_EQ(w.gameOver, 0);
  EXPECT_EQ(played, "j");

  control();
  EXPECT_EQ(w.gameOver, 1) << "spent jump with no platform falls";
}

// The parameter is the number of turns the button is held before release.
class JumpProfile : public WorldTest, public ::testing::WithParamInterface<int> {};

TEST_P(JumpProfile, StepsShrinkWithPowerAndLastTickHasNoHorizontalStep) {
  const int chargeTicks = GetParam();
  // Power at the launch step: charging stops at 14 and the release takes one off, so 20 charge
  // ticks still give 13.
  const int32_t p = std::min(chargeTicks, 14) - 1;
  clearSky();
  // Far enough left that no step becomes a world push: with p = 13 all horizontal steps add up to
  // less than 164, so x stays below 220. It is also clear of the left edge at 24.
  w.playerX = 30;
  w.playerY = 200;
  for (int i = 0; i < chargeTicks; ++i) groundedTick(200, 200, true);
  EXPECT_EQ(w.power, std::min(chargeTicks, 14));

  groundedTick(200, 200, false);  // launch
  ASSERT_EQ(w.jumpReady, 0);
  ASSERT_EQ(w.flightRow, 1);
  // Multiplies in double and then truncates, so a small share can give no step at all: power 1
  // with a share of 0.44 gives 0.
  const auto step = [](int32_t k, float share) { return static_cast<int32_t>(2.0 * k * share); };
  EXPECT_EQ(w.playerX, 30 + step(p, w.aimCos));
  EXPECT_EQ(w.playerY, 200 + step(p, w.aimSin));

  for (int32_t k = 1; k <= p; ++k) {
    const int32_t x0 = w.playerX, y0 = w.playerY;
    setInput(0, 0, true);  // a held button does nothing in the air
    control();
    EXPECT_EQ(w.playerY - y0, step(p - k + 1, w.aimSin)) << "airborne tick " << k;
    // Power is already 0 after the decrement of tick p, so only the vertical step is left.
    EXPECT_EQ(w.playerX - x0, k < p ? step(p - k, w.aimCos) : 0) << "airborne tick " << k;
    EXPECT_EQ(w.jumpReady, k == p ? 1 : 0) << "airborne tick " << k;
  }
  EXPECT_EQ(w.power, 0);
  EXPECT_EQ(w.gameOver, 0);
  control();
  EXPECT_EQ(w.gameOver, 1);
}

// 2 is the shortest charge that launches, 14 just reaches full power and 20 holds on past it.
INSTANTIATE_TEST_SUITE_P(ChargeTicks, JumpProfile, ::testing::Values(2, 3, 8, 14, 20));

// The release lowers power from 1 to 0, which leaves nothing to jump with, so no jump starts and
// no sound is asked for.
TEST_F(ControlTest, ReleaseAfterOneChargeTickDropsTheCharge) {
  groundedTick(0, 0, true);
  EXPECT_EQ(w.power, 1);
  groundedTick(0, 0, false);
  EXPECT_EQ(w.power, 0);
  EXPECT_EQ(w.powerMarkerY, 316);
  EXPECT_EQ(w.jumpReady, 1);
  EXPECT_EQ(w.charging, 0);
  EXPECT_EQ(played, "");
  EXPECT_EQ(w.playerFrame, aimFrame[rowIndex(w.aimRow)]);
}

TEST_F(ControlTest, MarkerShowsPowerOfThePreviousChargeTickAndPowerStopsAtFourteen) {
  struct Expected {
    int tick;
    int32_t power, marker;
  };
  // Tick 14 brings power to 14 but draws the marker from 13, 316 - 130 = 186; the marker reaches
  // its top, 176, one tick later.
  const Expected table[] = {{1, 1, 316}, {2, 2, 306}, {14, 14, 186}, {15, 14, 176}, {16, 14, 176}};
  int tick = 0;
  for (const Expected& e : table) {
    // Rows skip ticks, so this runs the charge ticks between one row and the next on the same
    // world.
    while (tick < e.tick) {
      groundedTick(0, 0, true);
      ++tick;
    }
    EXPECT_EQ(w.power, e.power) << "charge tick " << e.tick;
    EXPECT_EQ(w.powerMarkerY, e.marker) << "charge tick " << e.tick;
    EXPECT_EQ(w.charging, 1);
  }
}

TEST_F(ControlTest, StandingStillKeepsPowerAtZeroAndMarkerAtRest) {
  for (int i = 0; i < 3; ++i) {
    groundedTick(0, 0, false);
    EXPECT_EQ(w.power, 0);
    EXPECT_EQ(w.powerMarkerY, 316);
    EXPECT_EQ(w.jumpReady, 1);
    EXPECT_EQ(w.playerX, 200);
    EXPECT_EQ(w.playerY, 200);
  }
  // Every turn without stun scores one point, whether or not the player does anything.
  EXPECT_EQ(w.score, 3);
}

// relY is a window pixel while playerY is in world pixels, two to a window pixel; row is -1 for
// up, 0 for level and 1 for down.
struct AimCase {
  int32_t playerY, relY, row;
};

class AimRow : public WorldTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AimRow, FollowsTheCursorWithSignedHalving) {
  const AimCase c = GetParam();
  clearSky();
  w.playerY = c.playerY;
  groundedTick(0, c.relY, false);
  EXPECT_EQ(w.aimRow, c.row);
  EXPECT_EQ(w.playerFrame, aimFrame[rowIndex(c.row)]);

  // The same position and cursor again with the button held: the row must stay the same and only
  // the set of frames change.
  w.playerY = c.playerY;
  groundedTick(0, c.relY, true);
  EXPECT_EQ(w.playerFrame, chargeFrame[rowIndex(c.row)]);
}

// For playerY 200, row 0 spans relY 101 to 125. With playerY -51 the lower limit is (-1) / 2 = 0,
// so relY 0 is still level; rounding down would make the limit -1 and the row 1.
INSTANTIATE_TEST_SUITE_P(Rows, AimRow,
                         ::testing::Values(AimCase{200, 125, 0}, AimCase{200, 126, 1},
                                           AimCase{200, 101, 0}, AimCase{200, 100, -1},
                                           // (-1) / 2 and (-3) / 2 truncate toward zero
                                           AimCase{-51, 0, 0}, AimCase{-5, -2, -1}));

TEST_F(ControlTest, FlightFrameOfTheDownRowStartsLower) {
  // The second and fourth numbers are 60 and 118, against 57 and 115 in the aim frame of the same
  // row, so the two tables cannot share one set of rows.
  EXPECT_EQ(flightFrame[rowIndex(1)], (Rect{105, 60, 145, 118}));
  EXPECT_EQ(aimFrame[rowIndex(1)], (Rect{1, 57, 40, 115}));
  EXPECT_EQ(chargeFrame[rowIndex(-1)], (Rect{55, 115, 95, 170}));
}

TEST_F(ControlTest, ZeroLengthAimMakesEveryStepZero) {
  clearSky();
  // Aim origin of (200, 200) is window pixel (110, 115).
  for (int i = 0; i < 5; ++i) groundedTick(110, 115, true);
  groundedTick(110, 115, false);
  EXPECT_EQ(w.jumpReady, 0);
  // A horizontal distance of 0 does not count as right, so the direction falls to -1.
  EXPECT_EQ(w.flightDirX, -1);
  // 0 / 0 gives NaN, and C++ leaves converting NaN to an integer undefined, so steps from such an
  // aim need their own rule: they are zero.
  EXPECT_TRUE(std::isnan(w.aimCos));
  EXPECT_TRUE(std::isnan(w.aimSin));
  EXPECT_EQ(played, "j");
  EXPECT_EQ(w.playerX, 200);
  EXPECT_EQ(w.playerY, 200);

  // From x 220 the push subtracts 0, but its wrap test still applies.
  w.playerX = 220;
  // -100 is the last x that wraps and -99 the first that does not, even when the push is 0.
  w.cloudX[0][0] = -100;
  w.cloudX[1][0] = -99;
  control();
  EXPECT_EQ(w.cloudX[0][0], 640);
  EXPECT_EQ(w.cloudX[1][0], -99);
  // Ends because each turn still spends one power, though nothing moves.
  while (w.jumpReady == 0) {
    control();
    EXPECT_EQ(w.playerX, 220);
    EXPECT_EQ(w.playerY, 200);
  }
  EXPECT_EQ(w.power, 0);
}

TEST_F(ControlTest, CursorStraightAboveJumpsLeftWithNoHorizontalStep) {
  clearSky();
  // Four charge ticks and the release leave power 3, so a sine of 1 moves him 6 pixels up.
  for (int i = 0; i < 4; ++i) groundedTick(110, 10, true);
  groundedTick(110, 10, false);
  EXPECT_EQ(w.flightDirX, -1);
  EXPECT_EQ(w.aimCos, 0.0f);
  EXPECT_EQ(w.aimSin, 1.0f);
  EXPECT_EQ(w.playerX, 200);
  EXPECT_EQ(w.playerY, 200 - 6);
}

// The push takes only the size of the step, not flightDirX: from x 220 on, even a jump to the left
// moves the clouds left.
TEST_F(ControlTest, JumpAimedLeftFromTheScrollLinePushesTheWorldLeft) {
  clearSky();
  w.cloudX[2][1] = 300;
  w.playerX = 230;
  for (int i = 0; i < 4; ++i) groundedTick(0, 115, true);  // far left, level
  groundedTick(0, 115, false);
  EXPECT_EQ(w.flightDirX, -1);
  EXPECT_EQ(w.playerX, 230);
  EXPECT_LT(w.cloudX[2][1], 300);
}

// The line is tested before the step, so the full 20 pixels from 219 go to the player; the next
// step starts at 239 and goes to the world.
TEST_F(ControlTest, StepFromJustLeftOfTheScrollLineMovesThePlayerPastIt) {
  w.playerX = 219;
  w.power = 10;
  w.flightDirX = 1;
  w.cloudX[0][0] = 300;
  stepHorizontal(w, 1.0f);
  EXPECT_EQ(w.playerX, 239);
  EXPECT_EQ(w.cloudX[0][0], 300);
  stepHorizontal(w, 1.0f);
  EXPECT_EQ(w.playerX, 239);
  EXPECT_EQ(w.cloudX[0][0], 280);
}

TEST_F(ControlTest, WorldPushMovesActiveHazardsAndWrapsEveryLaneAtMinusHundred) {
  w.playerX = 220;
  w.power = 5;
  w.ballActive = w.crowActive = w.kettleActive = w.cowActive = 1;
  w.ballX = w.crowX = w.kettleX = w.cowX = 300;
  w.holeActive = 0;
  w.holeX = 300;
  // The push is 2 * 5 = 10: -91 and -90 end at -101 and -100 and wrap, while -89 ends at -99 and
  // stays.
  w.cloudX[0][0] = -91;  // huge cloud: wraps here though its own wrap is at -120
  w.cloudY[0][0] = 77;
  w.cloudX[3][3] = -90;
  w.cloudX[2][2] = -89;
  const uint64_t draws = w.randomDrawCount;
  stepHorizontal(w, 1.0f);
  EXPECT_EQ(w.ballX, 290);
  EXPECT_EQ(w.crowX, 290);
  EXPECT_EQ(w.kettleX, 290);
  EXPECT_EQ(w.cowX, 290);
  EXPECT_EQ(w.holeX, 300) << "inactive hole is not pushed";
  EXPECT_EQ(w.cloudX[0][0], 640);
  EXPECT_EQ(w.cloudY[0][0], 77) << "a pushed cloud keeps its height";
  EXPECT_EQ(w.cloudX[3][3], 640);
  EXPECT_EQ(w.cloudX[2][2], -99);
  EXPECT_EQ(w.randomDrawCount, draws) << "the push draws no random number";
}

// Losing the platform while charging starts a flight without a launch, so no new aim is taken and
// the shares and directions stored earlier steer it.
TEST_F(ControlTest, ChargeThatLosesItsPlatformFollowsTheLastJump) {
  struct Case {
    int32_t row, dirX;
    float cosShare, sinShare;
  };
  // After a reset the latched jump is all zero: the player stays put.
  const Case cases[] = {{0, 0, 0.0f, 0.0f}, {1, 1, 0.6f, 0.8f}, {-1, -1, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    resetWorld(w, 1);
    clearSky();
    w.flightRow = c.row;
    w.flightDirX = c.dirX;
    w.aimCos = c.cosShare;
    w.aimSin = c.sinShare;
    w.playerX = 100;
    for (int i = 0; i < 4; ++i) groundedTick(0, 0, true);
    int32_t x = 100, y = 200;
    // Four charge ticks leave the marker at 286; it moves 10 a tick toward 316 and stops there.
    const int32_t markers[] = {296, 306, 316, 316};
    for (int32_t p = 4; p >= 1; --p) {
      setInput(0, 0, true);
      control();  // no platform now
      // With power 4 and shares 0.6 and 0.8, the first tick moves y by 6 (from 6.4) and x by 3
      // (from 3.6).
      y += static_cast<int32_t>(2.0 * p * c.sinShare) * c.row;
      if (p > 1) x += static_cast<int32_t>(2.0 * (p - 1) * c.cosShare) * c.dirX;
      EXPECT_EQ(w.playerX, x);
      EXPECT_EQ(w.playerY, y);
      EXPECT_EQ(w.power, p - 1);
      EXPECT_EQ(w.powerMarkerY, markers[4 - p]);
      EXPECT_EQ(w.gameOver, 0);
    }
    EXPECT_EQ(w.charging, 0);
    control();
    EXPECT_EQ(w.gameOver, 1);
  }
}

TEST_F(ControlTest, PassingOverAPlatformMidJumpUsesLoweredPowerForBothSteps) {
  w.jumpReady = 0;
  w.charging = 1;
  w.power = 6;
  w.powerMarkerY = 250;
  w.flightRow = 1;
  w.flightDirX = 1;
  w.aimCos = 0.6f;
  w.aimSin = 0.8f;
  w.playerX = 100;
  w.playerY = 100;
  // Power drops to 5 before both steps: 10 * 0.6 = 6 and 10 * 0.8 = 8. In the air the vertical
  // step would still use 6 and give 9.
  groundedTick(0, 0, true);  // held button has no effect during a jump
  EXPECT_EQ(w.power, 5);
  EXPECT_EQ(w.powerMarkerY, 260);
  EXPECT_EQ(w.playerX, 106);
  EXPECT_EQ(w.playerY, 108);
  EXPECT_EQ(w.playerFrame, flightFrame[rowIndex(1)]);
  EXPECT_EQ(played, "");
}

TEST_F(ControlTest, GameOverFromThePlatformPassStillRunsTheRestOfTheTurn) {
  clearSky();
  w.holeActive = 1;
  w.holeX = 300;
  // Puts the player 10 above the hole, the last offset that still touches it; with jumpReady 1
  // that ends the game.
  w.holeY = 210;
  w.playerX = 300;
  w.playerY = 200;
  w.standing = 0;
  w.jumpReady = 1;
  w.charging = 1;
  w.power = 5;
  setInput(200, 115, false);  // level, to the right
  control();
  EXPECT_EQ(w.gameOver, 1);
  EXPECT_EQ(played, "j");
  EXPECT_EQ(w.jumpReady, 0);
  EXPECT_EQ(w.power, 4);
  EXPECT_EQ(w.playerX, 300);
  // The launch leaves power 4 and a level aim has a cosine of 1, so the push is 8.
  EXPECT_EQ(w.holeX, 292) << "the launch pushed the world";
  EXPECT_EQ(w.score, 1);
}

TEST_F(ControlTest, LeftEdgeEndsTheGameButAChargeTickStillRuns) {
  clearSky();
  w.cloudX[0][0] = 20;
  w.cloudY[0][0] = 210;
  // 24 is the largest x that counts as the left edge. The cloud under him still sets standing,
  // which is why the charge tick can run.
  w.playerX = 24;
  w.standing = 0;
  setInput(0, 0, true);
  control();
  EXPECT_EQ(w.gameOver, 1);
  EXPECT_EQ(w.playerX, 24);
  EXPECT_EQ(w.power, 1);
  EXPECT_EQ(w.charging, 1);
}

// With standing, an open jump and a charge all absent, nothing holds him up; the marker goes back
// to rest on the same turn.
TEST_F(ControlTest, NoPlatformNoJumpNoChargeFallsAndStillScores) {
  clearSky();
  w.standing = 0;
  w.powerMarkerY = 200;
  control();
  EXPECT_EQ(w.gameOver, 1);
  EXPECT_EQ(w.powerMarkerY, 316);
  EXPECT_EQ(w.score, 1);
}

TEST_F(ControlTest, FarCursorSharesFollowTheExactMixOfPrecisions) {
  // Far enough that storing dx and dy as floats rounds them: the shares then
  // depend on squaring the unrounded dy by the stored one, in double precision.
  struct Case {
    int32_t relX, relY;
    float cosShare, sinShare;
  };
  // Less the origin (110, 115), the first row is 30000003 across and 16777217 down. The second is
  // 2^24 + 1, which a float stores as 16777216.
  const Case cases[] = {{30000113, 16777332, 0.872788429f, 0.488098621f},
                        {7777887, 100000001, 0.077543661f, 0.996988893f},
                        {1000113, 33554548, 0.0297891833f, 0.999556184f}};
  for (const Case& c : cases) {
    resetWorld(w, 1);
    clearSky();
    for (int i = 0; i < 3; ++i) groundedTick(c.relX, c.relY, true);
    groundedTick(c.relX, c.relY, false);
    // Compared exactly, since a tolerance would hide the last-bit differences between ways of
    // mixing float and double.
    EXPECT_EQ(w.aimCos, c.cosShare) << c.relX << ", " << c.relY;
    EXPECT_EQ(w.aimSin, c.sinShare) << c.relX << ", " << c.relY;
  }
}
