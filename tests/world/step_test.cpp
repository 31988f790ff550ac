#include <algorithm>

#include "tests/world/fixture.h"

using StepTest = WorldTest;

static bool spriteDrawn(Rect frame, int32_t x, int32_t y) {
  return std::any_of(drawCalls.begin(), drawCalls.end(), [&](const DrawCall& c) {
    return c.kind == DrawCall::Sprite && c.rect == frame && c.x == x && c.y == y;
  });
}

static bool frameDrawn(Rect frame) {
  return std::any_of(drawCalls.begin(), drawCalls.end(), [&](const DrawCall& c) {
    return c.kind == DrawCall::Sprite && c.rect == frame;
  });
}

// Every cloud in the middle of the screen, where no step wraps it.
static void cloudsMidScreen() {
  for (int lane = 0; lane < laneCount; ++lane) {
    for (int slot = 0; slot < slotCount; ++slot) {
      cloudX[lane][slot] = 300;
      cloudY[lane][slot] = 100;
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
  cloudsMidScreen();
  cloudX[c.lane][2] = c.xBefore;
  cloudY[c.lane][2] = 55;
  seedRandom(5);
  const int32_t firstDraw = nextRandom();
  seedRandom(5);
  const uint64_t draws = randomDrawCount;
  stepWorld();
  if (c.wraps) {
    EXPECT_EQ(cloudX[c.lane][2], 640);
    EXPECT_EQ(cloudY[c.lane][2], firstDraw % laneRespawnRange[c.lane]);
    EXPECT_EQ(randomDrawCount - draws, 1u);
  } else {
    EXPECT_EQ(cloudX[c.lane][2], c.xBefore - laneSpeed[c.lane]);
    EXPECT_EQ(cloudY[c.lane][2], 55);
    EXPECT_EQ(randomDrawCount, draws);
  }
  EXPECT_TRUE(spriteDrawn(laneFrame[c.lane], cloudX[c.lane][2], cloudY[c.lane][2]));
  EXPECT_EQ(cloudX[c.lane][1], 300 - laneSpeed[c.lane]);
}

INSTANTIATE_TEST_SUITE_P(Lanes, CloudWrap,
                         ::testing::Values(WrapCase{0, -118, true}, WrapCase{0, -117, false},
                                           WrapCase{1, -97, true}, WrapCase{1, -96, false},
                                           WrapCase{2, -76, true}, WrapCase{2, -75, false},
                                           WrapCase{3, -55, true}, WrapCase{3, -54, false}));

TEST_F(StepTest, WrappedCloudsDrawInLaneThenSlotOrder) {
  cloudsMidScreen();
  cloudX[3][0] = -55;
  cloudX[0][3] = -118;
  cloudX[0][1] = -119;
  seedRandom(9);
  const int32_t r1 = nextRandom(), r2 = nextRandom(), r3 = nextRandom();
  seedRandom(9);
  stepWorld();
  EXPECT_EQ(cloudY[0][1], r1 % 400);
  EXPECT_EQ(cloudY[0][3], r2 % 400);
  EXPECT_EQ(cloudY[3][0], r3 % 460);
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
    cloudsMidScreen();
  }
};

TEST_P(HazardRetire, RetiresPastItsThresholdAndIsThenNotDrawn) {
  const RetireCase c = GetParam();
  const std::string name = c.name;
  if (name == "ball") {
    ballActive = 1; ballX = c.before; ballY = 200; ballVY = 3;
    stepWorld();
    EXPECT_EQ(ballActive, c.retired ? 0 : 1);
    EXPECT_EQ(ballX, c.retired ? 640 : c.before - 10);
    EXPECT_EQ(ballY, c.retired ? 200 : 204) << "a retired ball skips its vertical move";
    EXPECT_EQ(frameDrawn(ballFrame), !c.retired);
  } else if (name == "crow") {
    crowActive = 1; crowX = c.before; crowY = 200; crowVY = -2; crowCarry = 1;
    stepWorld();
    EXPECT_EQ(crowActive, c.retired ? 0 : 1);
    EXPECT_EQ(crowX, c.retired ? 640 : c.before - 5);
    EXPECT_EQ(crowY, c.retired ? 200 : 198);
    EXPECT_EQ(crowCarry, c.retired ? 0 : 1) << "parking the crow ends its catch";
    EXPECT_EQ(frameDrawn(crowFrame[0]) || frameDrawn(crowFrame[1]), !c.retired);
  } else if (name == "cow") {
    cowActive = 1; cowX = c.before; cowY = 200;
    stepWorld();
    EXPECT_EQ(cowActive, c.retired ? 0 : 1);
    EXPECT_EQ(cowX, c.retired ? 640 : c.before - 2);
    EXPECT_EQ(frameDrawn(cowFrame), !c.retired);
  } else if (name == "hole") {
    holeActive = 1; holeX = c.before; holeY = 200;
    stepWorld();
    EXPECT_EQ(holeActive, c.retired ? 0 : 1);
    EXPECT_EQ(holeX, c.retired ? 640 : c.before - 2);
    EXPECT_EQ(frameDrawn(holeFrame), !c.retired);
  } else if (name == "kettle") {
    kettleActive = 1; kettleX = 100; kettleY = c.before; kettleVY = 10; kettleFallPhase = 0;
    stepWorld();
    EXPECT_EQ(kettleActive, c.retired ? 0 : 1);
    EXPECT_EQ(kettleX, 98) << "the kettle keeps the x where it fell out";
    EXPECT_EQ(kettleY, c.retired ? -40 : c.before + 10);
    EXPECT_EQ(kettleVY, c.retired ? 0 : 10);
    EXPECT_EQ(frameDrawn(kettleFrame), !c.retired);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, HazardRetire,
    ::testing::Values(RetireCase{"ball", -70, false}, RetireCase{"ball", -71, true},
                      RetireCase{"crow", -75, false}, RetireCase{"crow", -76, true},
                      RetireCase{"cow", -78, false}, RetireCase{"cow", -79, true},
                      RetireCase{"hole", -188, false}, RetireCase{"hole", -189, true},
                      RetireCase{"kettle", 510, false}, RetireCase{"kettle", 511, true}));

TEST_F(StepTest, InactiveHazardsNeitherMoveNorDraw) {
  cloudsMidScreen();
  kettleX = 123;
  stepWorld();
  EXPECT_EQ(ballX, 640);
  EXPECT_EQ(crowX, 640);
  EXPECT_EQ(cowX, 640);
  EXPECT_EQ(holeX, 640);
  EXPECT_EQ(kettleX, 123);
  EXPECT_EQ(kettleY, -40);
  EXPECT_EQ(drawCalls.size(), 2u + 16u + 1u + 2u + 2u);
}

TEST_F(StepTest, BallClimbsNineteenStepsThenFalls) {
  cloudsMidScreen();
  ballActive = 1;
  ballX = 640;
  ballY = 400;
  ballVY = -20;
  stepWorld();
  EXPECT_EQ(ballY, 381);
  for (int i = 2; i <= 19; ++i) stepWorld();
  EXPECT_EQ(ballVY, -1);
  const int32_t top = ballY;
  stepWorld();
  EXPECT_EQ(ballY, top) << "level on the 20th step";
  stepWorld();
  EXPECT_EQ(ballY, top + 1);
}

TEST_F(StepTest, KettleSpeedsUpEverySecondStepFollowingItsPhase) {
  cloudsMidScreen();
  kettleActive = 1;
  kettleX = 300;
  kettleY = -40;
  kettleVY = 0;
  kettleFallPhase = 0;
  const int32_t speeds[] = {0, 1, 1, 2, 2, 3};
  int32_t y = -40;
  for (int32_t v : speeds) {
    stepWorld();
    y += v;
    EXPECT_EQ(kettleVY, v);
    EXPECT_EQ(kettleY, y);
  }
  kettleFallPhase = 1;  // as left by an earlier kettle
  kettleVY = 0;
  stepWorld();
  EXPECT_EQ(kettleVY, 1);
}

TEST_F(StepTest, CrowFlapsOnEverySixthStepCarryingOverItsCounter) {
  cloudsMidScreen();
  crowActive = 1;
  crowX = 600;
  crowY = 100;
  crowVY = 0;
  for (int step = 1; step <= 12; ++step) {
    clearRecordings();
    stepWorld();
    const int expectedPhase = step >= 6 && step < 12 ? 1 : 0;
    EXPECT_EQ(crowFramePhase, expectedPhase) << step;
    EXPECT_TRUE(frameDrawn(crowFrame[expectedPhase])) << step;
  }
}

TEST_F(StepTest, DrawsTheWholeFrameBackToFront) {
  cloudsMidScreen();
  for (int lane = 0; lane < laneCount; ++lane)
    for (int slot = 0; slot < slotCount; ++slot) cloudX[lane][slot] = 100 * slot + lane;
  holeActive = 1; holeX = 300; holeY = 150;
  cowActive = 1; cowX = 400; cowY = 160; cowRidden = 1;
  ballActive = 1; ballX = 500; ballY = 170; ballVY = 0;
  crowActive = 1; crowX = 450; crowY = 180; crowVY = 1;
  kettleActive = 1; kettleX = 350; kettleY = 190; kettleVY = 2; kettleFallPhase = 1;
  playerX = 210; playerY = 220; playerFrame = chargeFrame[0];
  groundScroll = 7;
  powerMarkerY = 286;
  score = 12345;
  stepWorld();

  std::vector<DrawCall> expected;
  auto sprite = [&](int32_t x, int32_t y, Rect r) {
    DrawCall c{DrawCall::Sprite};
    c.x = x; c.y = y; c.rect = r;
    expected.push_back(c);
  };
  DrawCall fill{DrawCall::Fill};
  fill.text = {64, 192, 255};
  expected.push_back(fill);
  DrawCall ground{DrawCall::Ground};
  ground.rect = {7, 0, 71, 119};
  expected.push_back(ground);
  for (int slot = 0; slot < 4; ++slot) sprite(100 * slot - 2, 100, laneFrame[0]);
  sprite(298, 150, holeFrame);
  sprite(398, 160, cowRiddenFrame);
  for (int lane = 1; lane < 4; ++lane)
    for (int slot = 0; slot < 4; ++slot) sprite(100 * slot + lane - laneSpeed[lane], 100, laneFrame[lane]);
  sprite(210, 220, chargeFrame[0]);
  sprite(490, 171, ballFrame);
  sprite(445, 181, crowFrame[0]);
  sprite(348, 193, kettleFrame);
  sprite(0, 0, panelFrame);
  sprite(1, 286, markerFrame);
  DrawCall number{DrawCall::Number};
  number.x = 10; number.y = 390; number.value = 12345;
  number.text = {255, 0, 0}; number.background = {0, 255, 0};
  expected.push_back(number);
  expected.push_back(DrawCall{DrawCall::Present});

  ASSERT_EQ(drawCalls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const DrawCall& a = drawCalls[i];
    const DrawCall& e = expected[i];
    EXPECT_EQ(a.kind, e.kind) << "call " << i;
    EXPECT_EQ(a.x, e.x) << "call " << i;
    EXPECT_EQ(a.y, e.y) << "call " << i;
    EXPECT_EQ(a.rect, e.rect) << "call " << i;
    EXPECT_EQ(a.value, e.value) << "call " << i;
    EXPECT_TRUE(a.text.r == e.text.r && a.text.g == e.text.g && a.text.b == e.text.b) << "call " << i;
    EXPECT_TRUE(a.background.r == e.background.r && a.background.g == e.background.g &&
                a.background.b == e.background.b)
        << "call " << i;
  }
}
