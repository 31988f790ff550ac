/*
 * Checks what stepWorld does to clouds and hazards: how far they move, where they retire or wrap,
 * and how speeds and animation counters change. The tests place actors by hand, step the world and
 * compare fields. Where a result depends on random numbers, the test seeds the world, reads the
 * coming draws, then seeds it again so the step meets those same values. Clouds are first put
 * mid-screen, which keeps stray wraps from using up draws.
 */
#include "tests/world/fixture.h"

using StepTest = WorldTest;

// Every cloud in the middle of the screen, where no step wraps it.
static void cloudsMidScreen(World& w) {
  for (int lane = 0; lane < laneCount; ++lane) {
    for (int slot = 0; slot < slotCount; ++slot) {
      w.cloudX[lane][slot] = 300;
      w.cloudY[lane][slot] = 100;
    }
  }
}

struct WrapCase {
  int lane;
  int32_t xBefore;
  bool wraps;
};

class CloudWrap : public WorldTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(CloudWrap, WrapsAtItsLaneThresholdWithOneDrawForTheNewHeight) {
  const WrapCase c = GetParam();
  cloudsMidScreen(w);
  // Slot 2 alone starts near the limit; slot 1 stays at 300 to show that a neighbour takes its
  // ordinary move even when this cloud wraps.
  w.cloudX[c.lane][2] = c.xBefore;
  w.cloudY[c.lane][2] = 55;
  seedRandom(w, 5);
  const int32_t firstDraw = nextRandom(w);
  seedRandom(w, 5);
  // Read after the second seeding, so the probing draw above is not counted.
  const uint64_t draws = w.randomDrawCount;
  stepWorld(w);
  if (c.wraps) {
    EXPECT_EQ(w.cloudX[c.lane][2], 640);
    EXPECT_EQ(w.cloudY[c.lane][2], firstDraw % laneRespawnRange[c.lane]);
    EXPECT_EQ(w.randomDrawCount - draws, 1u);
  } else {
    EXPECT_EQ(w.cloudX[c.lane][2], c.xBefore - laneSpeed[c.lane]);
    EXPECT_EQ(w.cloudY[c.lane][2], 55);
    EXPECT_EQ(w.randomDrawCount, draws);
  }
  EXPECT_EQ(w.cloudX[c.lane][1], 300 - laneSpeed[c.lane]);
}

// Each lane is tried on both sides of its limit: in lane 0 a cloud at -118 reappears at 640, while
// one at -117 just moves on. The limit shifts by 21 from lane to lane.
INSTANTIATE_TEST_SUITE_P(Lanes, CloudWrap,
                         ::testing::Values(WrapCase{0, -118, true}, WrapCase{0, -117, false},
                                           WrapCase{1, -97, true}, WrapCase{1, -96, false},
                                           WrapCase{2, -76, true}, WrapCase{2, -75, false},
                                           WrapCase{3, -55, true}, WrapCase{3, -54, false}));

TEST_F(StepTest, WrappedCloudsDrawInLaneThenSlotOrder) {
  cloudsMidScreen(w);
  // Set in reverse of the expected order, to show that the draws follow the walk through the
  // clouds: lane 0 slot 1, lane 0 slot 3, then lane 3 slot 0.
  w.cloudX[3][0] = -55;
  w.cloudX[0][3] = -118;
  w.cloudX[0][1] = -119;
  seedRandom(w, 9);
  const int32_t r1 = nextRandom(w), r2 = nextRandom(w), r3 = nextRandom(w);
  seedRandom(w, 9);
  stepWorld(w);
  EXPECT_EQ(w.cloudY[0][1], r1 % 400);
  EXPECT_EQ(w.cloudY[0][3], r2 % 400);
  EXPECT_EQ(w.cloudY[3][0], r3 % 460);
}

struct RetireCase {
  const char* name;
  int32_t before;
  bool retired;
};

class HazardRetire : public WorldTest, public ::testing::WithParamInterface<RetireCase> {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    cloudsMidScreen(w);
  }
};

TEST_P(HazardRetire, RetiresPastItsThreshold) {
  const RetireCase c = GetParam();
  const std::string name = c.name;
  if (name == "ball") {
    // Speed grows by one before the move, so a ball at 200 with speed 3 lands on 204, not 203.
    w.ballActive = 1; w.ballX = c.before; w.ballY = 200; w.ballVY = 3;
    stepWorld(w);
    EXPECT_EQ(w.ballActive, c.retired ? 0 : 1);
    EXPECT_EQ(w.ballX, c.retired ? 640 : c.before - 10);
    EXPECT_EQ(w.ballY, c.retired ? 200 : 204) << "a retired ball skips its vertical move";
  } else if (name == "crow") {
    w.crowActive = 1; w.crowX = c.before; w.crowY = 200; w.crowVY = -2; w.crowCarry = 1;
    stepWorld(w);
    EXPECT_EQ(w.crowActive, c.retired ? 0 : 1);
    EXPECT_EQ(w.crowX, c.retired ? 640 : c.before - 5);
    EXPECT_EQ(w.crowY, c.retired ? 200 : 198);
    EXPECT_EQ(w.crowCarry, c.retired ? 0 : 1) << "parking the crow ends its catch";
  } else if (name == "cow") {
    w.cowActive = 1; w.cowX = c.before; w.cowY = 200;
    stepWorld(w);
    EXPECT_EQ(w.cowActive, c.retired ? 0 : 1);
    EXPECT_EQ(w.cowX, c.retired ? 640 : c.before - 2);
  } else if (name == "hole") {
    w.holeActive = 1; w.holeX = c.before; w.holeY = 200;
    stepWorld(w);
    EXPECT_EQ(w.holeActive, c.retired ? 0 : 1);
    EXPECT_EQ(w.holeX, c.retired ? 640 : c.before - 2);
  } else if (name == "kettle") {
    // Phase 0 means no speed gain in this step, so a kettle at 510 moves the full 10 to 520 and
    // stays active; from 511 it is parked at -40 with its speed cleared.
    w.kettleActive = 1; w.kettleX = 100; w.kettleY = c.before; w.kettleVY = 10; w.kettleFallPhase = 0;
    stepWorld(w);
    EXPECT_EQ(w.kettleActive, c.retired ? 0 : 1);
    EXPECT_EQ(w.kettleX, 98) << "the kettle keeps the x where it fell out";
    EXPECT_EQ(w.kettleY, c.retired ? -40 : c.before + 10);
    EXPECT_EQ(w.kettleVY, c.retired ? 0 : 10);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, HazardRetire,
    ::testing::Values(RetireCase{"ball", -70, false}, RetireCase{"ball", -71, true},
                      RetireCase{"crow", -75, false}, RetireCase{"crow", -76, true},
                      RetireCase{"cow", -78, false}, RetireCase{"cow", -79, true},
                      RetireCase{"hole", -188, false}, RetireCase{"hole", -189, true},
                      RetireCase{"kettle", 510, false}, RetireCase{"kettle", 511, true}));

TEST_F(StepTest, InactiveHazardsDoNotMove) {
  cloudsMidScreen(w);
  // An x unlike the parking values shows that an inactive kettle is left where it is.
  w.kettleX = 123;
  stepWorld(w);
  EXPECT_EQ(w.ballX, 640);
  EXPECT_EQ(w.crowX, 640);
  EXPECT_EQ(w.cowX, 640);
  EXPECT_EQ(w.holeX, 640);
  EXPECT_EQ(w.kettleX, 123);
  EXPECT_EQ(w.kettleY, -40);
}

TEST_F(StepTest, BallClimbsNineteenStepsThenFalls) {
  cloudsMidScreen(w);
  w.ballActive = 1;
  w.ballX = 640;
  w.ballY = 400;
  // The speed rises to -19 before the first move, hence 400 - 19 = 381. Nineteen steps climb 19 +
  // 18 + ... + 1 = 190, so the top is at 210.
  w.ballVY = -20;
  stepWorld(w);
  EXPECT_EQ(w.ballY, 381);
  for (int i = 2; i <= 19; ++i) stepWorld(w);
  EXPECT_EQ(w.ballVY, -1);
  const int32_t top = w.ballY;
  stepWorld(w);
  EXPECT_EQ(w.ballY, top) << "level on the 20th step";
  stepWorld(w);
  EXPECT_EQ(w.ballY, top + 1);
}

TEST_F(StepTest, KettleSpeedsUpEverySecondStepFollowingItsPhase) {
  cloudsMidScreen(w);
  w.kettleActive = 1;
  w.kettleX = 300;
  w.kettleY = -40;
  w.kettleVY = 0;
  w.kettleFallPhase = 0;
  // Starting in phase 0, the gain falls on the second, fourth and sixth steps, taking y through
  // -40, -39, -38, -36, -34 and -31.
  const int32_t speeds[] = {0, 1, 1, 2, 2, 3};
  int32_t y = -40;
  for (int32_t v : speeds) {
    stepWorld(w);
    y += v;
    EXPECT_EQ(w.kettleVY, v);
    EXPECT_EQ(w.kettleY, y);
  }
  w.kettleFallPhase = 1;  // as left by an earlier kettle
  w.kettleVY = 0;
  stepWorld(w);
  EXPECT_EQ(w.kettleVY, 1);
}

TEST_F(StepTest, CrowFlapsOnEverySixthStepCarryingOverItsCounter) {
  cloudsMidScreen(w);
  w.crowActive = 1;
  w.crowX = 600;
  w.crowY = 100;
  w.crowVY = 0;
  for (int step = 1; step <= 12; ++step) {
    stepWorld(w);
    // The phase flips at step 6 and back at step 12, so it reads 1 for steps 6 to 11.
    const int expectedPhase = step >= 6 && step < 12 ? 1 : 0;
    EXPECT_EQ(w.crowFramePhase, expectedPhase) << step;
  }
}

TEST_F(StepTest, MovesEveryActorOnceAndLeavesThePlayerAndPanelAlone) {
  cloudsMidScreen(w);
  // Different positions per slot and lane make a mixed-up or doubly moved cloud show; each is zero
  // or more, well short of a wrap.
  for (int lane = 0; lane < laneCount; ++lane)
    for (int slot = 0; slot < slotCount; ++slot) w.cloudX[lane][slot] = 100 * slot + lane;
  w.holeActive = 1; w.holeX = 300; w.holeY = 150;
  w.cowActive = 1; w.cowX = 400; w.cowY = 160; w.cowRidden = 1;
  // The ball's speed goes from 0 to 1 and the kettle's, in phase 1, from 2 to 3 before they move,
  // which gives 171 and 193 below.
  w.ballActive = 1; w.ballX = 500; w.ballY = 170; w.ballVY = 0;
  w.crowActive = 1; w.crowX = 450; w.crowY = 180; w.crowVY = 1;
  w.kettleActive = 1; w.kettleX = 350; w.kettleY = 190; w.kettleVY = 2; w.kettleFallPhase = 1;
  w.playerX = 210; w.playerY = 220; w.playerFrame = chargeFrame[0];
  w.groundScroll = 7;
  w.powerMarkerY = 286;
  w.score = 12345;
  const World before = w;
  stepWorld(w);

  for (int lane = 0; lane < laneCount; ++lane)
    for (int slot = 0; slot < slotCount; ++slot)
      EXPECT_EQ(w.cloudX[lane][slot], 100 * slot + lane - laneSpeed[lane]) << lane << " " << slot;
  EXPECT_EQ(w.holeX, 298);
  EXPECT_EQ(w.cowX, 398);
  EXPECT_EQ(w.cowRidden, 1);
  EXPECT_EQ(w.ballX, 490);
  EXPECT_EQ(w.ballY, 171);
  EXPECT_EQ(w.crowX, 445);
  EXPECT_EQ(w.crowY, 181);
  EXPECT_EQ(w.kettleX, 348);
  EXPECT_EQ(w.kettleY, 193);
  EXPECT_EQ(w.playerX, before.playerX);
  EXPECT_EQ(w.playerY, before.playerY);
  EXPECT_EQ(w.playerFrame, before.playerFrame);
  EXPECT_EQ(w.groundScroll, 7);
  EXPECT_EQ(w.powerMarkerY, 286);
  EXPECT_EQ(w.score, 12345);
}
