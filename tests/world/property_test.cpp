// Many random games through the rules' tick, checking after every tick what
// must always hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "world/world.h"

namespace {

struct Before {
  int32_t score, stunTicks, tickCount;
  int32_t active[5];  // ball, crow, kettle, cow, hole: the schedule's order
  int32_t cloud00X, cloud00Y;
  uint64_t draws;
};

const int32_t thresholds[5] = {2000, 1000, 3000, 4000, 500};
const uint64_t startDraws[5] = {1, 2, 1, 1, 0};

int32_t* activeFlag(World& w, int hazard) {
  int32_t* const flags[5] = {&w.ballActive, &w.crowActive, &w.kettleActive, &w.cowActive, &w.holeActive};
  return flags[hazard];
}

// Clouds at x 640 after a world step have just wrapped in it (a push wraps to
// 640 too, but the step then moves them on).
uint64_t wrappedClouds(const World& w) {
  uint64_t n = 0;
  for (int lane = 0; lane < laneCount; ++lane)
    for (int slot = 0; slot < slotCount; ++slot) n += w.cloudX[lane][slot] == 640 ? 1 : 0;
  return n;
}

// A player who charges and releases at random, aiming near himself and now
// and then at the aim origin; a careful one waits until his cloud has carried
// him near the left edge and then jumps to the right, so games last long
// enough for every hazard.
struct RandomPlayer {
  std::mt19937 rng;
  bool careful;
  int phaseLeft = 0;
  bool holding = false;
  bool onOrigin = false;
  int32_t aimDx = 0, aimDy = 0, carryGuess = 0;

  explicit RandomPlayer(uint32_t seed) : rng(seed), careful(seed % 3 != 0) {}
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

  void nextPhase() {
    holding = !holding;
    onOrigin = pick(0, 6) == 0;
    carryGuess = pick(0, 5);
    if (careful) {
      phaseLeft = holding ? pick(3, 14) : 0;
      aimDx = pick(20, 140);
      aimDy = pick(-80, 60);
    } else {
      phaseLeft = holding ? pick(1, 16) : pick(0, 30);
      aimDx = pick(-90, 120);
      aimDy = pick(-90, 90);
    }
  }

  TickInput feed(const World& w) {
    if (phaseLeft-- <= 0 && (!careful || holding || (w.jumpReady == 1 && w.playerX < 110))) nextPhase();
    // The launch aims from where this tick's carry leaves him.
    if (onOrigin) return TickInput{(w.playerX - carryGuess + 20) / 2, (w.playerY + 30) / 2, holding};
    return TickInput{(w.playerX + 20) / 2 + aimDx, (w.playerY + 30) / 2 + aimDy, holding};
  }
};

}  // namespace

TEST(RandomGames, KeepTheWorldInvariantsAndTheDrawCountEveryTick) {
  const int32_t startScores[] = {0, 480, 990, 1990, 2990, 3990, 4900};
  const int games = 3000;
  int spawned[5] = {}, stunnedTicks = 0, undefinedAims = 0, pushes = 0, longest = 0;

  for (int g = 0; g < games; ++g) {
    const uint32_t seed = 0x9e3779b9u * static_cast<uint32_t>(g + 1);
    World w;
    resetWorld(w, seed);
    w.score = startScores[g % 7];
    RandomPlayer player(seed);
    for (int t = 0; t < 5000; ++t) {
      SCOPED_TRACE(::testing::Message() << "game " << g << " tick " << t + 1);
      const TickInput input = player.feed(w);
      Before b{w.score, w.stunTicks, w.tickCount, {}, w.cloudX[0][0], w.cloudY[0][0], w.randomDrawCount};
      for (int h = 0; h < 5; ++h) b.active[h] = *activeFlag(w, h);
      const int32_t cloudSum = w.cloudX[1][0] + w.cloudX[2][0];
      const TickResult result = stepTick(w, input);
      // A game-over tick makes no step; each fall frame makes one.
      uint64_t expectedDraws = result.gameOver ? 0 : wrappedClouds(w);
      const int32_t cloudSumAfterTick = w.cloudX[1][0] + w.cloudX[2][0];
      int32_t activeAfterTick[5];
      for (int h = 0; h < 5; ++h) activeAfterTick[h] = *activeFlag(w, h);
      if (result.gameOver) {
        for (int32_t frame = 0; frame < fallFrameCount; ++frame) {
          stepFallFrame(w, frame);
          expectedDraws += wrappedClouds(w);
        }
      }

      ASSERT_EQ(w.tickCount, b.tickCount + 1);
      ASSERT_GE(w.power, 0);
      ASSERT_LE(w.power, 14);
      ASSERT_GE(w.groundScroll, 0);
      ASSERT_LE(w.groundScroll, 512);
      ASSERT_GE(w.groundTicks, 0);
      ASSERT_LE(w.groundTicks, 30);
      ASSERT_GE(w.stunFrameTicks, 0);
      ASSERT_LE(w.stunFrameTicks, 2);
      ASSERT_GE(w.crowFrameTicks, 0);
      ASSERT_LE(w.crowFrameTicks, 5);
      ASSERT_TRUE(w.aimRow >= -1 && w.aimRow <= 1);

      const bool stunned = b.stunTicks > 0 || w.stunTicks > 0;
      ASSERT_EQ(w.score, b.score + (stunned ? 0 : 1));
      stunnedTicks += stunned;

      if (!w.holeActive) {
        ASSERT_EQ(w.holeX, 640);
      }
      if (!w.cowActive) {
        ASSERT_EQ(w.cowX, 640);
      }
      if (!w.ballActive) {
        ASSERT_EQ(w.ballX, 640);
      }
      if (!w.crowActive) {
        ASSERT_EQ(w.crowX, 640);
        ASSERT_EQ(w.crowCarry, 0);
      }
      if (!w.kettleActive) {
        ASSERT_EQ(w.kettleY, -40);
        ASSERT_EQ(w.kettleVY, 0);
      }

      for (int h = 0; h < 5; ++h) {
        bool eligible = b.score > thresholds[h] && !b.active[h];
        if (h == 4) eligible = eligible && b.cloud00X > 600 && b.cloud00Y < 250;
        if (!eligible) continue;
        expectedDraws += 1;
        if (activeAfterTick[h]) {
          expectedDraws += startDraws[h];
          ++spawned[h];
        }
      }
      ASSERT_EQ(w.randomDrawCount - b.draws, expectedDraws);

      undefinedAims += std::isnan(w.aimCos) && result.effects != 0;
      // Lanes 1 and 2 together drift 7 a step; more means a world push.
      pushes += cloudSumAfterTick < cloudSum - 7 && !w.gameOver;
      if (result.gameOver) {
        ASSERT_EQ(w.gameOver, 1);
        longest = std::max(longest, t + 1);
        break;
      }
      ASSERT_EQ(w.gameOver, 0);
    }
  }

  // The games must have reached what they are meant to check.
  for (int h = 0; h < 5; ++h) EXPECT_GT(spawned[h], 0) << "hazard " << h;
  EXPECT_GT(stunnedTicks, 0);
  EXPECT_GT(undefinedAims, 0);
  EXPECT_GT(pushes, 0);
  RecordProperty("longestGame", longest);
}
