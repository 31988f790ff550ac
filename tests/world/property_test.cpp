// Many random games through the tick work, checking after every tick what
// must always hold.
#include <algorithm>
#include <cmath>
#include <random>

#include "shell/tick.h"
#include "tests/world/fixture.h"

namespace {

struct Before {
  int32_t score, stunTicks, tickCount;
  int32_t active[5];  // ball, crow, kettle, cow, hole: the schedule's order
  int32_t cloud00X, cloud00Y;
  uint64_t draws;
};

const int32_t thresholds[5] = {2000, 1000, 3000, 4000, 500};
const uint64_t startDraws[5] = {1, 2, 1, 1, 0};

int32_t* const activeFlags[5] = {&ballActive, &crowActive, &kettleActive, &cowActive, &holeActive};

bool drawnThisTick(int hazard) {
  return std::any_of(drawCalls.begin(), drawCalls.end(), [&](const DrawCall& c) {
    if (c.kind != DrawCall::Sprite) return false;
    switch (hazard) {
      case 0: return c.rect == ballFrame;
      case 1: return c.rect == crowFrame[0] || c.rect == crowFrame[1];
      case 2: return c.rect == kettleFrame;
      case 3: return c.rect == cowFrame || c.rect == cowRiddenFrame;
      default: return c.rect == holeFrame;
    }
  });
}

// Clouds drawn at x 640 have just wrapped in a world step (a push wraps to
// 640 too, but the step then moves them on before drawing).
uint64_t wrappedClouds() {
  uint64_t n = 0;
  for (const DrawCall& c : drawCalls) {
    if (c.kind != DrawCall::Sprite || c.x != 640) continue;
    for (const Rect& f : laneFrame) n += c.rect == f ? 1 : 0;
  }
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

  void feed() {
    if (phaseLeft-- <= 0 && (!careful || holding || (jumpReady == 1 && playerX < 110))) nextPhase();
    if (onOrigin) {
      // The launch aims from where this tick's carry leaves him.
      inputScriptSetCursor((playerX - carryGuess + 20) / 2, (playerY + 30) / 2);
    } else {
      inputScriptSetCursor((playerX + 20) / 2 + aimDx, (playerY + 30) / 2 + aimDy);
    }
    inputScriptSetButton(holding);
  }
};

}  // namespace

TEST(RandomGames, KeepTheWorldInvariantsAndTheDrawCountEveryTick) {
  const int32_t startScores[] = {0, 480, 990, 1990, 2990, 3990, 4900};
  const int games = 3000;
  int spawned[5] = {}, stunnedTicks = 0, undefinedAims = 0, pushes = 0, longest = 0;

  clockScriptBegin(0);
  inputScriptBegin();
  clientOrigin = PlatformPoint{0, 0};
  for (int g = 0; g < games; ++g) {
    const uint32_t seed = 0x9e3779b9u * static_cast<uint32_t>(g + 1);
    resetWorld();
    seedRandom(seed);
    score = startScores[g % 7];
    ballVY = crowVY = kettleVY = 0;  // as in a fresh process
    RandomPlayer player(seed);
    for (int t = 0; t < 5000; ++t) {
      SCOPED_TRACE(::testing::Message() << "game " << g << " tick " << t + 1);
      player.feed();
      Before b{score, stunTicks, tickCount, {}, cloudX[0][0], cloudY[0][0], randomDrawCount};
      for (int h = 0; h < 5; ++h) b.active[h] = *activeFlags[h];
      const int32_t cloudSum = cloudX[1][0] + cloudX[2][0];
      clearRecordings();
      runTick();

      ASSERT_EQ(tickCount, b.tickCount + 1);
      ASSERT_GE(power, 0);
      ASSERT_LE(power, 14);
      ASSERT_GE(groundScroll, 0);
      ASSERT_LE(groundScroll, 512);
      ASSERT_GE(groundTicks, 0);
      ASSERT_LE(groundTicks, 30);
      ASSERT_GE(stunFrameTicks, 0);
      ASSERT_LE(stunFrameTicks, 2);
      ASSERT_GE(crowFrameTicks, 0);
      ASSERT_LE(crowFrameTicks, 5);
      ASSERT_TRUE(aimRow >= -1 && aimRow <= 1);

      const bool stunned = b.stunTicks > 0 || stunTicks > 0;
      ASSERT_EQ(score, b.score + (stunned ? 0 : 1));
      stunnedTicks += stunned;

      if (!holeActive) {
        ASSERT_EQ(holeX, 640);
      }
      if (!cowActive) {
        ASSERT_EQ(cowX, 640);
      }
      if (!ballActive) {
        ASSERT_EQ(ballX, 640);
      }
      if (!crowActive) {
        ASSERT_EQ(crowX, 640);
        ASSERT_EQ(crowCarry, 0);
      }
      if (!kettleActive) {
        ASSERT_EQ(kettleY, -40);
        ASSERT_EQ(kettleVY, 0);
      }

      uint64_t expectedDraws = wrappedClouds();
      for (int h = 0; h < 5; ++h) {
        bool eligible = b.score > thresholds[h] && !b.active[h];
        if (h == 4) eligible = eligible && b.cloud00X > 600 && b.cloud00Y < 250;
        if (!eligible) continue;
        expectedDraws += 1;
        if (drawnThisTick(h)) {
          expectedDraws += startDraws[h];
          ++spawned[h];
        }
      }
      ASSERT_EQ(randomDrawCount - b.draws, expectedDraws);

      undefinedAims += std::isnan(aimCos) && effectsPlayed.size() > 0;
      // Lanes 1 and 2 together drift 7 a step; more means a world push.
      pushes += cloudX[1][0] + cloudX[2][0] < cloudSum - 7 && !gameOver;
      if (finishGameCalls > 0) {
        ASSERT_EQ(gameOver, 1);
        longest = std::max(longest, t + 1);
        break;
      }
      ASSERT_EQ(gameOver, 0);
    }
  }
  inputScriptEnd();
  clockScriptEnd();

  // The games must have reached what they are meant to check.
  for (int h = 0; h < 5; ++h) EXPECT_GT(spawned[h], 0) << "hazard " << h;
  EXPECT_GT(stunnedTicks, 0);
  EXPECT_GT(undefinedAims, 0);
  EXPECT_GT(pushes, 0);
  RecordProperty("longestGame", longest);
}
