#include <algorithm>

#include "shell/tick.h"
#include "tests/world/fixture.h"

using TickTest = WorldTest;

// A seed whose first draw passes (or fails) a chance test "% 100 > above".
static uint32_t seedWhereFirstChance(int32_t above, bool passes) {
  for (uint32_t s = 1;; ++s) {
    seedRandom(s);
    if ((nextRandom() % 100 > above) == passes) return s;
  }
}

enum class Hazard { Ball, Crow, Kettle, Cow, Hole };

struct SpawnCase {
  const char* name;
  Hazard hazard;
  int32_t threshold, chanceAbove;
  uint64_t startDraws;
};

class SpawnSchedule : public WorldTest, public ::testing::WithParamInterface<SpawnCase> {
 protected:
  // Only the hazard under test is eligible.
  static void onlyEligible(Hazard h) {
    ballActive = h != Hazard::Ball;
    crowActive = h != Hazard::Crow;
    kettleActive = h != Hazard::Kettle;
    cowActive = h != Hazard::Cow;
    holeActive = h != Hazard::Hole;
    cloudX[0][0] = 601;
    cloudY[0][0] = 249;
  }
  static int32_t active(Hazard h) {
    switch (h) {
      case Hazard::Ball: return ballActive;
      case Hazard::Crow: return crowActive;
      case Hazard::Kettle: return kettleActive;
      case Hazard::Cow: return cowActive;
      case Hazard::Hole: return holeActive;
    }
    return -1;
  }
};

TEST_P(SpawnSchedule, StartsOnlyAboveItsThresholdAndWhenTheChancePasses) {
  const SpawnCase c = GetParam();

  onlyEligible(c.hazard);
  score = c.threshold;
  uint64_t draws = randomDrawCount;
  runSpawnSchedule();
  EXPECT_EQ(active(c.hazard), 0) << "at the threshold";
  EXPECT_EQ(randomDrawCount, draws) << "no chance draw at the threshold";

  onlyEligible(c.hazard);
  score = c.threshold + 1;
  seedRandom(seedWhereFirstChance(c.chanceAbove, false));
  draws = randomDrawCount;
  runSpawnSchedule();
  EXPECT_EQ(active(c.hazard), 0) << "failed chance";
  EXPECT_EQ(randomDrawCount - draws, 1u);

  onlyEligible(c.hazard);
  const uint32_t seed = seedWhereFirstChance(c.chanceAbove, true);
  seedRandom(seed);
  nextRandom();
  const int32_t v1 = nextRandom(), v2 = nextRandom();
  seedRandom(seed);
  draws = randomDrawCount;
  runSpawnSchedule();
  EXPECT_EQ(active(c.hazard), 1);
  EXPECT_EQ(randomDrawCount - draws, 1u + c.startDraws);
  switch (c.hazard) {
    case Hazard::Ball:
      EXPECT_EQ(ballVY, -20);
      EXPECT_EQ(ballY, 140 + v1 % 340);
      EXPECT_EQ(ballX, 640);
      break;
    case Hazard::Crow:
      EXPECT_EQ(crowY, v1 % 460);
      EXPECT_EQ(crowVY, v2 % 10 - 5);
      EXPECT_EQ(crowX, 640);
      break;
    case Hazard::Kettle:
      EXPECT_EQ(kettleY, -40);
      EXPECT_EQ(kettleVY, 0);
      EXPECT_EQ(kettleX, 140 + v1 % 340);
      break;
    case Hazard::Cow:
      EXPECT_EQ(cowY, v1 % 440);
      EXPECT_EQ(cowX, 640);
      break;
    case Hazard::Hole:
      EXPECT_EQ(holeX, 671);
      EXPECT_EQ(holeY, 289);
      break;
  }

  // An active hazard is not eligible again.
  draws = randomDrawCount;
  runSpawnSchedule();
  EXPECT_EQ(randomDrawCount, draws);
}

INSTANTIATE_TEST_SUITE_P(
    Hazards, SpawnSchedule,
    ::testing::Values(SpawnCase{"ball", Hazard::Ball, 2000, 97, 1},
                      SpawnCase{"crow", Hazard::Crow, 1000, 97, 2},
                      SpawnCase{"kettle", Hazard::Kettle, 3000, 97, 1},
                      SpawnCase{"cow", Hazard::Cow, 4000, 97, 1},
                      SpawnCase{"hole", Hazard::Hole, 500, 25, 0}),
    [](const ::testing::TestParamInfo<SpawnCase>& info) { return std::string(info.param.name); });

TEST_F(TickTest, HoleNeedsItsCloudRightOfSixHundredAndAboveTwoFifty) {
  struct Case {
    int32_t x, y;
    bool eligible;
  };
  const Case cases[] = {{600, 100, false}, {601, 249, true}, {601, 250, false}, {640, -5, true}};
  for (const Case& c : cases) {
    holeActive = 0;
    score = 501;
    cloudX[0][0] = c.x;
    cloudY[0][0] = c.y;
    seedRandom(seedWhereFirstChance(25, true));
    const uint64_t draws = randomDrawCount;
    runSpawnSchedule();
    EXPECT_EQ(holeActive, c.eligible ? 1 : 0) << c.x << ", " << c.y;
    EXPECT_EQ(randomDrawCount - draws, c.eligible ? 1u : 0u) << c.x << ", " << c.y;
  }
}

TEST_F(TickTest, SpawnDrawsFollowTheTableOrder) {
  // A seed where the ball and the crow both start, so their draws interleave.
  uint32_t seed = 1;
  for (;; ++seed) {
    seedRandom(seed);
    const int32_t ballChance = nextRandom();
    nextRandom();
    if (ballChance % 100 > 97 && nextRandom() % 100 > 97) break;
  }
  seedRandom(seed);
  int32_t d[16];
  for (int32_t& v : d) v = nextRandom();
  score = 5000;
  cloudX[0][0] = 610;
  cloudY[0][0] = 100;
  seedRandom(seed);
  const uint64_t before = randomDrawCount;
  runSpawnSchedule();

  EXPECT_EQ(ballY, 140 + d[1] % 340);
  EXPECT_EQ(crowY, d[3] % 460);
  EXPECT_EQ(crowVY, d[4] % 10 - 5);
  int i = 5;
  const bool kettle = d[i++] % 100 > 97;
  if (kettle) {
    EXPECT_EQ(kettleX, 140 + d[i++] % 340);
  }
  EXPECT_EQ(kettleActive, kettle ? 1 : 0);
  const bool cow = d[i++] % 100 > 97;
  if (cow) {
    EXPECT_EQ(cowY, d[i++] % 440);
  }
  EXPECT_EQ(cowActive, cow ? 1 : 0);
  EXPECT_EQ(holeActive, d[i++] % 100 > 25 ? 1 : 0);
  EXPECT_EQ(randomDrawCount - before, static_cast<uint64_t>(i));
}

TEST_F(TickTest, KnockBackFrameCountsAcrossStuns) {
  playerFrame = aimFrame[1];
  stunTicks = 4;
  struct Expected {
    int32_t frameTicks, phase;
    Rect frame;
  };
  const Expected first[] = {{1, 0, aimFrame[1]}, {2, 0, aimFrame[1]}, {0, 1, knockBackFrame1},
                            {1, 1, knockBackFrame1}};
  for (const Expected& e : first) {
    runStunnedTick();
    EXPECT_EQ(stunFrameTicks, e.frameTicks);
    EXPECT_EQ(stunFramePhase, e.phase);
    EXPECT_EQ(playerFrame, e.frame);
  }
  EXPECT_EQ(stunTicks, 0);
  stunTicks = 3;  // a new stun carries the counter on
  const Expected second[] = {{2, 1, knockBackFrame1}, {0, 0, knockBackFrame2}, {1, 0, knockBackFrame2}};
  for (const Expected& e : second) {
    runStunnedTick();
    EXPECT_EQ(stunFrameTicks, e.frameTicks);
    EXPECT_EQ(stunFramePhase, e.phase);
    EXPECT_EQ(playerFrame, e.frame);
  }
}

TEST_F(TickTest, StunnedTicksNeitherScoreNorReadInput) {
  stunTicks = 20;
  inputScriptPress();  // waits for the first control tick
  for (int t = 1; t <= 20; ++t) {
    runTick();
    EXPECT_EQ(score, 0) << t;
    EXPECT_EQ(stunTicks, 20 - t) << t;
    EXPECT_EQ(standing, 1) << "carried by his cloud while stunned";
  }
  runTick();
  EXPECT_EQ(score, 1);
  EXPECT_EQ(power, 1) << "the press was still latched";
  EXPECT_EQ(tickCount, 21);
}

TEST_F(TickTest, StunnedPlayerWithNoPlatformDriftsThree) {
  clearSky();
  playerX = 100;
  stunTicks = 2;
  runTick();
  EXPECT_EQ(playerX, 97);
  EXPECT_EQ(standing, 0);
}

TEST_F(TickTest, GroundAdvancesEveryThirtyFirstTickAndWrapsAfter512) {
  for (int t = 1; t <= 30; ++t) {
    runTick();
    EXPECT_EQ(groundScroll, 0);
    EXPECT_EQ(groundTicks, t);
  }
  runTick();
  EXPECT_EQ(groundScroll, 1);
  EXPECT_EQ(groundTicks, 0);
  groundScroll = 511;
  groundTicks = 30;
  runTick();
  EXPECT_EQ(groundScroll, 512);
  groundTicks = 30;
  runTick();
  EXPECT_EQ(groundScroll, 0);
}

TEST_F(TickTest, GameOverRunsSixtyFallFramesWithPausesThenFinishes) {
  clearSky();
  standing = 0;
  groundTicks = 30;
  const uint32_t start = clockNow();
  runTick();
  EXPECT_EQ(gameOver, 1);
  EXPECT_EQ(finishGameCalls, 1);
  EXPECT_EQ(clockNow() - start, 600u) << "sixty pauses of 10 ms";
  EXPECT_EQ(std::count_if(drawCalls.begin(), drawCalls.end(),
                          [](const DrawCall& c) { return c.kind == DrawCall::Present; }),
            60);
  std::vector<DrawCall> fallFrames;
  for (const DrawCall& c : drawCalls) {
    if (c.kind == DrawCall::Sprite && (c.rect == fallingFrame1 || c.rect == fallingFrame2)) {
      fallFrames.push_back(c);
    }
  }
  ASSERT_EQ(fallFrames.size(), 60u);
  for (size_t i = 0; i < 60; ++i) {
    EXPECT_EQ(fallFrames[i].rect, i % 2 == 0 ? fallingFrame1 : fallingFrame2) << i;
    EXPECT_EQ(fallFrames[i].y, 200 + 10 * static_cast<int32_t>(i + 1)) << i;
  }
  EXPECT_EQ(playerY, 800);
  EXPECT_EQ(cloudX[0][0], 500 - 120) << "clouds go on moving";
  EXPECT_EQ(groundTicks, 30) << "no ground advance in the fall";
  EXPECT_EQ(groundScroll, 0);
  EXPECT_EQ(score, 1) << "the falling tick was a control tick";
}
