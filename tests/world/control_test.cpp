#include <cmath>
#include <vector>

#include "shell/tick.h"
#include "tests/world/fixture.h"

using ControlTest = WorldTest;

// One control tick on a platform that does not move the player.
static void groundedTick(int32_t relX, int32_t relY, bool button) {
  standing = 1;
  inputScriptSetCursor(relX, relY);
  inputScriptSetButton(button);
  controlPlayer(readTickInput(true));
}

TEST_F(ControlTest, WorkedExampleJumpRunsTickByTick) {
  clearSky();
  cloudX[3][0] = 600;  // far away; shows the world push
  playerX = 200;
  playerY = 200;
  jumpReady = 1;
  charging = 1;
  power = 8;
  powerMarkerY = 246;

  groundedTick(170, 75, false);
  EXPECT_EQ(aimRow, -1);
  EXPECT_EQ(flightRow, -1);
  EXPECT_EQ(flightDirX, 1);
  EXPECT_NEAR(aimCos, 0.8320503f, 1e-7);
  EXPECT_NEAR(aimSin, 0.5547002f, 1e-7);
  EXPECT_EQ(effectsPlayed, std::vector<std::string>{"j.wav"});
  EXPECT_EQ(jumpReady, 0);
  EXPECT_EQ(power, 7);
  EXPECT_EQ(playerX, 211);
  EXPECT_EQ(playerY, 193);
  EXPECT_EQ(playerFrame, flightFrame[rowIndex(-1)]);

  struct Expected {
    int32_t y, x, push;
  };
  const Expected airborne[] = {{186, 220, 0}, {180, 220, 8}, {175, 220, 6}, {171, 220, 4},
                               {168, 220, 3}, {166, 220, 1}, {165, 220, 0}};
  int32_t expectedPower = 7;
  for (const Expected& e : airborne) {
    const int32_t cloudBefore = cloudX[3][0];
    controlPlayer(readTickInput(true));
    expectedPower -= 1;
    EXPECT_EQ(playerY, e.y) << "power " << expectedPower;
    EXPECT_EQ(playerX, e.x) << "power " << expectedPower;
    EXPECT_EQ(cloudBefore - cloudX[3][0], e.push) << "power " << expectedPower;
    EXPECT_EQ(power, expectedPower);
  }
  EXPECT_EQ(ballX, parkedX) << "a parked hazard is not pushed";
  EXPECT_EQ(jumpReady, 1);
  EXPECT_EQ(charging, 0);
  EXPECT_EQ(powerMarkerY, 316);
  EXPECT_EQ(gameOver, 0);
  EXPECT_EQ(effectsPlayed.size(), 1u);

  controlPlayer(readTickInput(true));
  EXPECT_EQ(gameOver, 1) << "spent jump with no platform falls";
}

class JumpProfile : public WorldTest, public ::testing::WithParamInterface<int> {};

TEST_P(JumpProfile, StepsShrinkWithPowerAndLastTickHasNoHorizontalStep) {
  const int chargeTicks = GetParam();
  const int32_t p = std::min(chargeTicks, 14) - 1;
  clearSky();
  playerX = 30;
  playerY = 200;
  for (int i = 0; i < chargeTicks; ++i) groundedTick(200, 200, true);
  EXPECT_EQ(power, std::min(chargeTicks, 14));

  groundedTick(200, 200, false);  // launch
  ASSERT_EQ(jumpReady, 0);
  ASSERT_EQ(flightRow, 1);
  const auto step = [](int32_t k, float share) { return static_cast<int32_t>(2.0 * k * share); };
  EXPECT_EQ(playerX, 30 + step(p, aimCos));
  EXPECT_EQ(playerY, 200 + step(p, aimSin));

  for (int32_t k = 1; k <= p; ++k) {
    const int32_t x0 = playerX, y0 = playerY;
    setInput(0, 0, true);  // a held button does nothing in the air
    controlPlayer(readTickInput(true));
    EXPECT_EQ(playerY - y0, step(p - k + 1, aimSin)) << "airborne tick " << k;
    EXPECT_EQ(playerX - x0, k < p ? step(p - k, aimCos) : 0) << "airborne tick " << k;
    EXPECT_EQ(jumpReady, k == p ? 1 : 0) << "airborne tick " << k;
  }
  EXPECT_EQ(power, 0);
  EXPECT_EQ(gameOver, 0);
  controlPlayer(readTickInput(true));
  EXPECT_EQ(gameOver, 1);
}

INSTANTIATE_TEST_SUITE_P(ChargeTicks, JumpProfile, ::testing::Values(2, 3, 8, 14, 20));

TEST_F(ControlTest, ReleaseAfterOneChargeTickDropsTheCharge) {
  groundedTick(0, 0, true);
  EXPECT_EQ(power, 1);
  groundedTick(0, 0, false);
  EXPECT_EQ(power, 0);
  EXPECT_EQ(powerMarkerY, 316);
  EXPECT_EQ(jumpReady, 1);
  EXPECT_EQ(charging, 0);
  EXPECT_TRUE(effectsPlayed.empty());
  EXPECT_EQ(playerFrame, aimFrame[rowIndex(aimRow)]);
}

TEST_F(ControlTest, MarkerShowsPowerOfThePreviousChargeTickAndPowerStopsAtFourteen) {
  struct Expected {
    int tick;
    int32_t power, marker;
  };
  const Expected table[] = {{1, 1, 316}, {2, 2, 306}, {14, 14, 186}, {15, 14, 176}, {16, 14, 176}};
  int tick = 0;
  for (const Expected& e : table) {
    while (tick < e.tick) {
      groundedTick(0, 0, true);
      ++tick;
    }
    EXPECT_EQ(power, e.power) << "charge tick " << e.tick;
    EXPECT_EQ(powerMarkerY, e.marker) << "charge tick " << e.tick;
    EXPECT_EQ(charging, 1);
  }
}

TEST_F(ControlTest, StandingStillKeepsPowerAtZeroAndMarkerAtRest) {
  for (int i = 0; i < 3; ++i) {
    groundedTick(0, 0, false);
    EXPECT_EQ(power, 0);
    EXPECT_EQ(powerMarkerY, 316);
    EXPECT_EQ(jumpReady, 1);
    EXPECT_EQ(playerX, 200);
    EXPECT_EQ(playerY, 200);
  }
  EXPECT_EQ(score, 3);
}

struct AimCase {
  int32_t playerY, relY, row;
};

class AimRow : public WorldTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AimRow, FollowsTheCursorWithSignedHalving) {
  const AimCase c = GetParam();
  clearSky();
  playerY = c.playerY;
  groundedTick(0, c.relY, false);
  EXPECT_EQ(aimRow, c.row);
  EXPECT_EQ(playerFrame, aimFrame[rowIndex(c.row)]);

  playerY = c.playerY;
  groundedTick(0, c.relY, true);
  EXPECT_EQ(playerFrame, chargeFrame[rowIndex(c.row)]);
}

INSTANTIATE_TEST_SUITE_P(Rows, AimRow,
                         ::testing::Values(AimCase{200, 125, 0}, AimCase{200, 126, 1},
                                           AimCase{200, 101, 0}, AimCase{200, 100, -1},
                                           // (-1) / 2 and (-3) / 2 truncate toward zero
                                           AimCase{-51, 0, 0}, AimCase{-5, -2, -1}));

TEST_F(ControlTest, FlightFrameOfTheDownRowStartsLower) {
  EXPECT_EQ(flightFrame[rowIndex(1)], (Rect{105, 60, 145, 118}));
  EXPECT_EQ(aimFrame[rowIndex(1)], (Rect{1, 57, 40, 115}));
  EXPECT_EQ(chargeFrame[rowIndex(-1)], (Rect{55, 115, 95, 170}));
}

TEST_F(ControlTest, ZeroLengthAimMakesEveryStepZero) {
  clearSky();
  // Aim origin of (200, 200) is window pixel (110, 115).
  for (int i = 0; i < 5; ++i) groundedTick(110, 115, true);
  groundedTick(110, 115, false);
  EXPECT_EQ(jumpReady, 0);
  EXPECT_EQ(flightDirX, -1);
  EXPECT_TRUE(std::isnan(aimCos));
  EXPECT_TRUE(std::isnan(aimSin));
  EXPECT_EQ(effectsPlayed.size(), 1u);
  EXPECT_EQ(playerX, 200);
  EXPECT_EQ(playerY, 200);

  // From x 220 the push subtracts 0, but its wrap test still applies.
  playerX = 220;
  cloudX[0][0] = -100;
  cloudX[1][0] = -99;
  controlPlayer(readTickInput(true));
  EXPECT_EQ(cloudX[0][0], 640);
  EXPECT_EQ(cloudX[1][0], -99);
  while (jumpReady == 0) {
    controlPlayer(readTickInput(true));
    EXPECT_EQ(playerX, 220);
    EXPECT_EQ(playerY, 200);
  }
  EXPECT_EQ(power, 0);
}

TEST_F(ControlTest, CursorStraightAboveJumpsLeftWithNoHorizontalStep) {
  clearSky();
  for (int i = 0; i < 4; ++i) groundedTick(110, 10, true);
  groundedTick(110, 10, false);
  EXPECT_EQ(flightDirX, -1);
  EXPECT_EQ(aimCos, 0.0f);
  EXPECT_EQ(aimSin, 1.0f);
  EXPECT_EQ(playerX, 200);
  EXPECT_EQ(playerY, 200 - 6);
}

TEST_F(ControlTest, JumpAimedLeftFromTheScrollLinePushesTheWorldLeft) {
  clearSky();
  cloudX[2][1] = 300;
  playerX = 230;
  for (int i = 0; i < 4; ++i) groundedTick(0, 115, true);  // far left, level
  groundedTick(0, 115, false);
  EXPECT_EQ(flightDirX, -1);
  EXPECT_EQ(playerX, 230);
  EXPECT_LT(cloudX[2][1], 300);
}

TEST_F(ControlTest, StepFromJustLeftOfTheScrollLineMovesThePlayerPastIt) {
  playerX = 219;
  power = 10;
  flightDirX = 1;
  cloudX[0][0] = 300;
  stepHorizontal(1.0f);
  EXPECT_EQ(playerX, 239);
  EXPECT_EQ(cloudX[0][0], 300);
  stepHorizontal(1.0f);
  EXPECT_EQ(playerX, 239);
  EXPECT_EQ(cloudX[0][0], 280);
}

TEST_F(ControlTest, WorldPushMovesActiveHazardsAndWrapsEveryLaneAtMinusHundred) {
  playerX = 220;
  power = 5;
  ballActive = crowActive = kettleActive = cowActive = 1;
  ballX = crowX = kettleX = cowX = 300;
  holeActive = 0;
  holeX = 300;
  cloudX[0][0] = -91;  // huge cloud: wraps here though its own wrap is at -120
  cloudY[0][0] = 77;
  cloudX[3][3] = -90;
  cloudX[2][2] = -89;
  const uint64_t draws = randomDrawCount;
  stepHorizontal(1.0f);
  EXPECT_EQ(ballX, 290);
  EXPECT_EQ(crowX, 290);
  EXPECT_EQ(kettleX, 290);
  EXPECT_EQ(cowX, 290);
  EXPECT_EQ(holeX, 300) << "inactive hole is not pushed";
  EXPECT_EQ(cloudX[0][0], 640);
  EXPECT_EQ(cloudY[0][0], 77) << "a pushed cloud keeps its height";
  EXPECT_EQ(cloudX[3][3], 640);
  EXPECT_EQ(cloudX[2][2], -99);
  EXPECT_EQ(randomDrawCount, draws) << "the push draws no random number";
}

TEST_F(ControlTest, ChargeThatLosesItsPlatformFollowsTheLastJump) {
  struct Case {
    int32_t row, dirX;
    float cosShare, sinShare;
  };
  // After a reset the latched jump is all zero: the player stays put.
  const Case cases[] = {{0, 0, 0.0f, 0.0f}, {1, 1, 0.6f, 0.8f}, {-1, -1, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    resetWorld();
    clearSky();
    flightRow = c.row;
    flightDirX = c.dirX;
    aimCos = c.cosShare;
    aimSin = c.sinShare;
    playerX = 100;
    for (int i = 0; i < 4; ++i) groundedTick(0, 0, true);
    int32_t x = 100, y = 200;
    const int32_t markers[] = {296, 306, 316, 316};
    for (int32_t p = 4; p >= 1; --p) {
      setInput(0, 0, true);
      controlPlayer(readTickInput(true));  // no platform now
      y += static_cast<int32_t>(2.0 * p * c.sinShare) * c.row;
      if (p > 1) x += static_cast<int32_t>(2.0 * (p - 1) * c.cosShare) * c.dirX;
      EXPECT_EQ(playerX, x);
      EXPECT_EQ(playerY, y);
      EXPECT_EQ(power, p - 1);
      EXPECT_EQ(powerMarkerY, markers[4 - p]);
      EXPECT_EQ(gameOver, 0);
    }
    EXPECT_EQ(charging, 0);
    controlPlayer(readTickInput(true));
    EXPECT_EQ(gameOver, 1);
  }
}

TEST_F(ControlTest, PassingOverAPlatformMidJumpUsesLoweredPowerForBothSteps) {
  jumpReady = 0;
  charging = 1;
  power = 6;
  powerMarkerY = 250;
  flightRow = 1;
  flightDirX = 1;
  aimCos = 0.6f;
  aimSin = 0.8f;
  playerX = 100;
  playerY = 100;
  groundedTick(0, 0, true);  // held button has no effect during a jump
  EXPECT_EQ(power, 5);
  EXPECT_EQ(powerMarkerY, 260);
  EXPECT_EQ(playerX, 106);
  EXPECT_EQ(playerY, 108);
  EXPECT_EQ(playerFrame, flightFrame[rowIndex(1)]);
  EXPECT_TRUE(effectsPlayed.empty());
}

TEST_F(ControlTest, GameOverFromThePlatformPassStillRunsTheRestOfTheTurn) {
  clearSky();
  holeActive = 1;
  holeX = 300;
  holeY = 210;
  playerX = 300;
  playerY = 200;
  standing = 0;
  jumpReady = 1;
  charging = 1;
  power = 5;
  setInput(200, 115, false);  // level, to the right
  controlPlayer(readTickInput(true));
  EXPECT_EQ(gameOver, 1);
  EXPECT_EQ(effectsPlayed, std::vector<std::string>{"j.wav"});
  EXPECT_EQ(jumpReady, 0);
  EXPECT_EQ(power, 4);
  EXPECT_EQ(playerX, 300);
  EXPECT_EQ(holeX, 292) << "the launch pushed the world";
  EXPECT_EQ(score, 1);
}

TEST_F(ControlTest, LeftEdgeEndsTheGameButAChargeTickStillRuns) {
  clearSky();
  cloudX[0][0] = 20;
  cloudY[0][0] = 210;
  playerX = 24;
  standing = 0;
  setInput(0, 0, true);
  controlPlayer(readTickInput(true));
  EXPECT_EQ(gameOver, 1);
  EXPECT_EQ(playerX, 24);
  EXPECT_EQ(power, 1);
  EXPECT_EQ(charging, 1);
}

TEST_F(ControlTest, NoPlatformNoJumpNoChargeFallsAndStillScores) {
  clearSky();
  standing = 0;
  powerMarkerY = 200;
  controlPlayer(readTickInput(true));
  EXPECT_EQ(gameOver, 1);
  EXPECT_EQ(powerMarkerY, 316);
  EXPECT_EQ(score, 1);
}

TEST_F(ControlTest, CursorIsReadRelativeToTheClientOrigin) {
  clientOrigin = PlatformPoint{1000, 500};
  groundedTick(1000, 500 + 126, false);
  EXPECT_EQ(aimRow, 1);
  groundedTick(1000, 500 + 100, false);
  EXPECT_EQ(aimRow, -1);
}

TEST_F(ControlTest, PressSinceThePreviousQueryCountsAsHeld) {
  standing = 1;
  inputScriptSetButton(false);
  inputScriptPress();
  controlPlayer(readTickInput(true));
  EXPECT_EQ(power, 1);
  groundedTick(0, 0, false);  // the latch was used up
  EXPECT_EQ(power, 0);
}

TEST_F(ControlTest, FarCursorSharesFollowTheExactMixOfPrecisions) {
  // Far enough that storing dx and dy as floats rounds them: the shares then
  // depend on squaring the unrounded dy by the stored one, in double precision.
  struct Case {
    int32_t relX, relY;
    float cosShare, sinShare;
  };
  const Case cases[] = {{30000113, 16777332, 0.872788429f, 0.488098621f},
                        {7777887, 100000001, 0.077543661f, 0.996988893f},
                        {1000113, 33554548, 0.0297891833f, 0.999556184f}};
  for (const Case& c : cases) {
    resetWorld();
    clearSky();
    for (int i = 0; i < 3; ++i) groundedTick(c.relX, c.relY, true);
    groundedTick(c.relX, c.relY, false);
    EXPECT_EQ(aimCos, c.cosShare) << c.relX << ", " << c.relY;
    EXPECT_EQ(aimSin, c.sinShare) << c.relX << ", " << c.relY;
  }
}
