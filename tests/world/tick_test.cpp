/*
 * Exercises a whole tick and its parts: the spawn schedule that may start hazards, the stunned
 * tick, the ground scroll, and the fall after a game over. Spawn tests predict results by reading
 * draws from a seed and then seeding again, so the order and number of draws are checked along
 * with the fields. Other tests run ticks and compare counters around the point where they roll
 * over.
 */
#include <algorithm>

#include "tests/world/fixture.h"

using TickTest = WorldTest;

// A seed whose first draw passes (or fails) a chance test "% 100 > above".
static uint32_t seedWhereFirstChance(int32_t above, bool passes) {
  // Tries seeds from 1 upward in a throwaway World, so the world under test keeps its own
  // generator state. The search has no upper limit and relies on a match existing; with 97, just
  // the remainders 98 and 99 pass.
  for (uint32_t s = 1;; ++s) {
    World probe;
    seedRandom(probe, s);
    if ((nextRandom(probe) % 100 > above) == passes) return s;
  }
}

enum class Hazard { Ball, Crow, Kettle, Cow, Hole };

struct SpawnCase {
  const char* name;
  Hazard hazard;
  int32_t threshold, chanceAbove;
  // Draws made by the start itself, after the chance draw: two for the crow, none for the hole.
  uint64_t startDraws;
};

class SpawnSchedule : public WorldTest, public ::testing::WithParamInterface<SpawnCase> {
 protected:
  // Only the hazard under test is eligible.
  void onlyEligible(Hazard h) {
    // A hazard already active is passed over without a draw, so marking the other four active
    // leaves h as the sole candidate. The cloud at 601, 249 sits just inside the hole's limits.
    w.ballActive = h != Hazard::Ball;
    w.crowActive = h != Hazard::Crow;
    w.kettleActive = h != Hazard::Kettle;
    w.cowActive = h != Hazard::Cow;
    w.holeActive = h != Hazard::Hole;
    w.cloudX[0][0] = 601;
    w.cloudY[0][0] = 249;
  }
  int32_t active(Hazard h) {
    switch (h) {
      case Hazard::Ball: return w.ballActive;
      case Hazard::Crow: return w.crowActive;
      case Hazard::Kettle: return w.kettleActive;
      case Hazard::Cow: return w.cowActive;
      case Hazard::Hole: return w.holeActive;
    }
    return -1;
  }
};

TEST_P(SpawnSchedule, StartsOnlyAboveItsThresholdAndWhenTheChancePasses) {
  const SpawnCase c = GetParam();

  onlyEligible(c.hazard);
  w.score = c.threshold;
  uint64_t draws = w.randomDrawCount;
  runSpawnSchedule(w);
  EXPECT_EQ(active(c.hazard), 0) << "at the threshold";
  EXPECT_EQ(w.randomDrawCount, draws) << "no chance draw at the threshold";

  // One point more opens the chance test, and a failed chance still costs its one draw.
  onlyEligible(c.hazard);
  w.score = c.threshold + 1;
  seedRandom(w, seedWhereFirstChance(c.chanceAbove, false));
  draws = w.randomDrawCount;
  runSpawnSchedule(w);
  EXPECT_EQ(active(c.hazard), 0) << "failed chance";
  EXPECT_EQ(w.randomDrawCount - draws, 1u);

  onlyEligible(c.hazard);
  const uint32_t seed = seedWhereFirstChance(c.chanceAbove, true);
  seedRandom(w, seed);
  // Skips the draw that decides the chance; v1 and v2 are then the numbers the start will meet
  // after the same seed is set again.
  nextRandom(w);
  const int32_t v1 = nextRandom(w), v2 = nextRandom(w);
  seedRandom(w, seed);
  draws = w.randomDrawCount;
  runSpawnSchedule(w);
  EXPECT_EQ(active(c.hazard), 1);
  EXPECT_EQ(w.randomDrawCount - draws, 1u + c.startDraws);
  switch (c.hazard) {
    case Hazard::Ball:
      EXPECT_EQ(w.ballVY, -20);
      EXPECT_EQ(w.ballY, 140 + v1 % 340);
      EXPECT_EQ(w.ballX, 640);
      break;
    case Hazard::Crow:
      EXPECT_EQ(w.crowY, v1 % 460);
      EXPECT_EQ(w.crowVY, v2 % 10 - 5);
      EXPECT_EQ(w.crowX, 640);
      break;
    case Hazard::Kettle:
      EXPECT_EQ(w.kettleY, -40);
      EXPECT_EQ(w.kettleVY, 0);
      EXPECT_EQ(w.kettleX, 140 + v1 % 340);
      break;
    case Hazard::Cow:
      EXPECT_EQ(w.cowY, v1 % 440);
      EXPECT_EQ(w.cowX, 640);
      break;
    case Hazard::Hole:
      // 70 right of the cloud's 601 and 40 below its 249, with no draw behind either.
      EXPECT_EQ(w.holeX, 671);
      EXPECT_EQ(w.holeY, 289);
      break;
  }

  // An active hazard is not eligible again.
  draws = w.randomDrawCount;
  runSpawnSchedule(w);
  EXPECT_EQ(w.randomDrawCount, draws);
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
    w.holeActive = 0;
    // Above the hole's 500 but below the other thresholds, the lowest of which is 1000, so a draw
    // counted here belongs to the hole.
    w.score = 501;
    w.cloudX[0][0] = c.x;
    w.cloudY[0][0] = c.y;
    seedRandom(w, seedWhereFirstChance(25, true));
    const uint64_t draws = w.randomDrawCount;
    runSpawnSchedule(w);
    EXPECT_EQ(w.holeActive, c.eligible ? 1 : 0) << c.x << ", " << c.y;
    EXPECT_EQ(w.randomDrawCount - draws, c.eligible ? 1u : 0u) << c.x << ", " << c.y;
  }
}

TEST_F(TickTest, SpawnDrawsFollowTheTableOrder) {
  // A seed where the ball and the crow both start, so their draws interleave.
  uint32_t seed = 1;
  for (;; ++seed) {
    seedRandom(w, seed);
    // The draws run ball chance, ball height, crow chance; the middle one is discarded because it
    // has no say in whether the crow starts.
    const int32_t ballChance = nextRandom(w);
    nextRandom(w);
    if (ballChance % 100 > 97 && nextRandom(w) % 100 > 97) break;
  }
  seedRandom(w, seed);
  // Ten at most are read back: two for the ball, three for the crow, up to two each for kettle and
  // cow, and one for the hole.
  int32_t d[16];
  for (int32_t& v : d) v = nextRandom(w);
  w.score = 5000;
  w.cloudX[0][0] = 610;
  w.cloudY[0][0] = 100;
  seedRandom(w, seed);
  const uint64_t before = w.randomDrawCount;
  runSpawnSchedule(w);

  EXPECT_EQ(w.ballY, 140 + d[1] % 340);
  EXPECT_EQ(w.crowY, d[3] % 460);
  EXPECT_EQ(w.crowVY, d[4] % 10 - 5);
  // The ball and crow have taken d[0] to d[4]. From here i moves past a start draw just when that
  // hazard's chance passed, so at the end it equals the number of draws expected.
  int i = 5;
  const bool kettle = d[i++] % 100 > 97;
  if (kettle) {
    EXPECT_EQ(w.kettleX, 140 + d[i++] % 340);
  }
  EXPECT_EQ(w.kettleActive, kettle ? 1 : 0);
  const bool cow = d[i++] % 100 > 97;
  if (cow) {
    EXPECT_EQ(w.cowY, d[i++] % 440);
  }
  EXPECT_EQ(w.cowActive, cow ? 1 : 0);
  EXPECT_EQ(w.holeActive, d[i++] % 100 > 25 ? 1 : 0);
  EXPECT_EQ(w.randomDrawCount - before, static_cast<uint64_t>(i));
}

TEST_F(TickTest, KnockBackFrameCountsAcrossStuns) {
  w.playerFrame = aimFrame[1];
  w.stunTicks = 4;
  struct Expected {
    int32_t frameTicks, phase;
    Rect frame;
  };
  // Every third stunned tick resets the counter, flips the phase and changes the picture; until
  // the first flip the aim frame stays. Four ticks leave the counter at 1, so the next stun flips
  // on its second tick.
  const Expected first[] = {{1, 0, aimFrame[1]}, {2, 0, aimFrame[1]}, {0, 1, knockBackFrame1},
                            {1, 1, knockBackFrame1}};
  for (const Expected& e : first) {
    runStunnedTick(w);
    EXPECT_EQ(w.stunFrameTicks, e.frameTicks);
    EXPECT_EQ(w.stunFramePhase, e.phase);
    EXPECT_EQ(w.playerFrame, e.frame);
  }
  EXPECT_EQ(w.stunTicks, 0);
  w.stunTicks = 3;  // a new stun carries the counter on
  const Expected second[] = {{2, 1, knockBackFrame1}, {0, 0, knockBackFrame2}, {1, 0, knockBackFrame2}};
  for (const Expected& e : second) {
    runStunnedTick(w);
    EXPECT_EQ(w.stunFrameTicks, e.frameTicks);
    EXPECT_EQ(w.stunFramePhase, e.phase);
    EXPECT_EQ(w.playerFrame, e.frame);
  }
}

TEST_F(TickTest, StunnedTicksNeitherScoreNorReadInput) {
  w.stunTicks = 20;
  // Held from the start, so the first power gain shows exactly when input begins to count: on tick
  // 21.
  setInput(0, 0, true);
  for (int t = 1; t <= 20; ++t) {
    EXPECT_FALSE(tick().controlTick) << t;
    EXPECT_EQ(w.score, 0) << t;
    EXPECT_EQ(w.power, 0) << "the held button waits for the first control tick";
    EXPECT_EQ(w.stunTicks, 20 - t) << t;
    EXPECT_EQ(w.standing, 1) << "carried by his cloud while stunned";
  }
  EXPECT_TRUE(tick().controlTick);
  EXPECT_EQ(w.score, 1);
  EXPECT_EQ(w.power, 1);
  EXPECT_EQ(w.tickCount, 21);
}

TEST_F(TickTest, StunnedPlayerWithNoPlatformDriftsThree) {
  clearSky();
  w.playerX = 100;
  w.stunTicks = 2;
  tick();
  EXPECT_EQ(w.playerX, 97);
  EXPECT_EQ(w.standing, 0);
}

TEST_F(TickTest, GroundAdvancesEveryThirtyFirstTickAndWrapsAfter512) {
  for (int t = 1; t <= 30; ++t) {
    tick();
    EXPECT_EQ(w.groundScroll, 0);
    EXPECT_EQ(w.groundTicks, t);
  }
  tick();
  EXPECT_EQ(w.groundScroll, 1);
  EXPECT_EQ(w.groundTicks, 0);
  // The scroll passes through 512 before it returns to 0: 511 is followed by 512, and the advance
  // after that wraps.
  w.groundScroll = 511;
  w.groundTicks = 30;
  tick();
  EXPECT_EQ(w.groundScroll, 512);
  w.groundTicks = 30;
  tick();
  EXPECT_EQ(w.groundScroll, 0);
}

TEST_F(TickTest, GameOverTickStopsBeforeTheStepAndTheFallMovesOn) {
  clearSky();
  w.standing = 0;
  // One tick short of a ground advance, so a ground step in the falling tick or the fall would
  // show.
  w.groundTicks = 30;
  const TickResult result = tick();
  EXPECT_TRUE(result.gameOver);
  EXPECT_TRUE(result.controlTick);
  EXPECT_EQ(w.gameOver, 1);
  EXPECT_EQ(w.cloudX[0][0], 500) << "no world step in the falling tick";
  EXPECT_EQ(w.groundTicks, 30) << "and no ground advance";
  for (int32_t frame = 0; frame < fallFrameCount; ++frame) {
    stepFallFrame(w, frame);
    EXPECT_EQ(w.playerFrame, frame % 2 == 0 ? fallingFrame1 : fallingFrame2) << frame;
    EXPECT_EQ(w.playerY, 200 + 10 * (frame + 1)) << frame;
  }
  // The last frame is 59: 59 / 2 = 29 and 59 % 2 = 1. Sixty frames at 10 each carry him from 200
  // to 800, while lane 0's cloud covers 120, two a frame.
  EXPECT_EQ(w.fallCycle, 29);
  EXPECT_EQ(w.fallFrame, 1);
  EXPECT_EQ(w.playerY, 800);
  EXPECT_EQ(w.cloudX[0][0], 500 - 120) << "clouds go on moving";
  EXPECT_EQ(w.groundTicks, 30) << "no ground advance in the fall";
  EXPECT_EQ(w.groundScroll, 0);
  EXPECT_EQ(w.score, 1) << "the falling tick was a control tick";
}

TEST_F(TickTest, EffectsOfATickComeBackInPlayingOrder) {
  // Ball and kettle hit in the hazard pass, then a stunned tick: no jump.
  w.ballActive = 1, w.ballX = 200, w.ballY = 210;
  w.kettleActive = 1, w.kettleX = 200, w.kettleY = 210;
  const TickResult hit = tick();
  EXPECT_EQ(hit.effects, effectBall | effectKettle);
  EXPECT_FALSE(hit.controlTick);
  EXPECT_EQ(played, "by");
}
