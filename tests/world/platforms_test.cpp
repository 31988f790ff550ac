/*
 * Runs resolvePlatforms on hand-placed platforms and checks which one holds the player and how he
 * is moved. The first match in a fixed order decides, and the x he ends at tells which one it was,
 * since most carries differ in size. The pass tests platforms only if standing is 0 on entry, so
 * tests that want a search clear it first. Stun, a crow's carry and the left edge each change the
 * move that follows.
 */
#include "tests/world/fixture.h"

using PlatformTest = WorldTest;

// Bits, so that one case can place several platforms at once.
enum Platform : unsigned { Small = 1, Medium = 2, Large = 4, Cow = 8, Hole = 16, Huge = 32 };

struct PriorityCase {
  const char* name;
  unsigned platforms;
  int32_t jumpReadyBefore, stunned;
  int32_t standingAfter, xAfter, gameOverAfter, cowRiddenAfter;
};

class PlatformPriority : public WorldTest, public ::testing::WithParamInterface<PriorityCase> {};

// Every platform placed so that the player at (300, 200) touches it.
TEST_P(PlatformPriority, FirstPlatformInOrderWinsAndSetsTheCarry) {
  const PriorityCase c = GetParam();
  clearSky();
  // At y 210 the offset is -10, inside every platform's range and the last that touches the hole;
  // 209 would already miss it.
  if (c.platforms & Small) { w.cloudX[3][1] = 300; w.cloudY[3][1] = 210; }
  if (c.platforms & Medium) { w.cloudX[2][3] = 300; w.cloudY[2][3] = 210; }
  if (c.platforms & Large) { w.cloudX[1][0] = 300; w.cloudY[1][0] = 210; }
  if (c.platforms & Cow) { w.cowActive = 1; w.cowX = 300; w.cowY = 210; }
  if (c.platforms & Hole) { w.holeActive = 1; w.holeX = 300; w.holeY = 210; }
  if (c.platforms & Huge) { w.cloudX[0][2] = 300; w.cloudY[0][2] = 210; }
  w.playerX = 300;
  w.playerY = 200;
  w.standing = 0;
  w.jumpReady = c.jumpReadyBefore;
  w.stunTicks = c.stunned;
  resolvePlatforms(w);
  EXPECT_EQ(w.standing, c.standingAfter);
  EXPECT_EQ(w.playerX, c.xAfter);
  EXPECT_EQ(w.playerY, 200);
  EXPECT_EQ(w.gameOver, c.gameOverAfter);
  EXPECT_EQ(w.cowRidden, c.cowRiddenAfter);
}

// From x 300 the carries are small 5, medium 4, large 3, cow and huge 2, hole 0, all to the left.
// A stunned player whom no platform carries drifts 3, also over a hole. With jumpReady 0 the hole
// does not end the game and the cow is not marked as ridden.
INSTANTIATE_TEST_SUITE_P(
    Platforms, PlatformPriority,
    ::testing::Values(
        PriorityCase{"small_over_all", Small | Medium | Large | Cow | Hole | Huge, 1, 0, 1, 295, 0, 0},
        PriorityCase{"small_saves_from_hole", Small | Hole, 1, 0, 1, 295, 0, 0},
        PriorityCase{"medium_over_large", Medium | Large | Cow | Hole | Huge, 1, 0, 1, 296, 0, 0},
        PriorityCase{"large_over_cow", Large | Cow | Hole | Huge, 1, 0, 1, 297, 0, 0},
        PriorityCase{"cow_over_hole_ridden", Cow | Hole | Huge, 1, 0, 1, 298, 0, 1},
        PriorityCase{"cow_in_a_jump_not_ridden", Cow, 0, 0, 1, 298, 0, 0},
        PriorityCase{"hole_over_huge_ends_game", Hole | Huge, 1, 0, 1, 300, 1, 0},
        PriorityCase{"hole_in_a_jump_no_carry", Hole | Huge, 0, 0, 1, 300, 0, 0},
        PriorityCase{"hole_while_stunned_drifts", Hole, 1, 5, 1, 297, 1, 0},
        PriorityCase{"huge", Huge, 1, 0, 1, 298, 0, 0},
        PriorityCase{"stunned_on_small_carried_not_drifting", Small, 1, 5, 1, 295, 0, 0},
        PriorityCase{"nothing", 0, 1, 0, 0, 300, 0, 0},
        PriorityCase{"stunned_over_nothing_drifts", 0, 1, 5, 0, 297, 0, 0}),
    [](const ::testing::TestParamInfo<PriorityCase>& info) { return std::string(info.param.name); });

// At 25 he is still clear of the edge, so the cloud carries him to 23; the second call finds him
// past the edge, ends the game and leaves x alone.
TEST_F(PlatformTest, LeftEdgeIsTestedOnThePositionBeforeTheCarry) {
  clearSky();
  w.cloudX[0][0] = 20;
  w.cloudY[0][0] = 210;
  w.playerX = 25;
  w.playerY = 200;
  w.standing = 0;
  resolvePlatforms(w);
  EXPECT_EQ(w.gameOver, 0);
  EXPECT_EQ(w.playerX, 23);
  w.standing = 0;
  resolvePlatforms(w);
  EXPECT_EQ(w.gameOver, 1);
  EXPECT_EQ(w.playerX, 23) << "not moved once at the edge";
}

// The crow moves him 5 left and by crowVY, once, and uses up the carry. Adding the small cloud's
// own 5 would give 290. The cloud still counts as standing.
TEST_F(PlatformTest, CrowCarryDragsThePlayerInsteadOfThePlatform) {
  clearSky();
  w.cloudX[3][0] = 300;
  w.cloudY[3][0] = 210;
  w.playerX = 300;
  w.playerY = 200;
  w.standing = 0;
  w.crowCarry = 1;
  w.crowVY = -4;
  resolvePlatforms(w);
  EXPECT_EQ(w.playerX, 295);
  EXPECT_EQ(w.playerY, 196);
  EXPECT_EQ(w.crowCarry, 0);
  EXPECT_EQ(w.standing, 1);
}

// The edge test comes before the drag, so neither x nor y changes and crowCarry is not used up.
TEST_F(PlatformTest, CrowCarryAtTheLeftEdgeEndsTheGameAndStaysPending) {
  clearSky();
  w.playerX = 24;
  w.playerY = 200;
  w.standing = 0;
  w.crowCarry = 1;
  w.crowVY = 3;
  resolvePlatforms(w);
  EXPECT_EQ(w.gameOver, 1);
  EXPECT_EQ(w.playerX, 24);
  EXPECT_EQ(w.playerY, 200);
  EXPECT_EQ(w.crowCarry, 1);
}

// The cow is within touch, yet x stays at 200. cowRidden is cleared on every pass and set again
// only by a search that finds the cow.
TEST_F(PlatformTest, AlreadyStandingSkipsTheTestsAndIsNotCarried) {
  w.cowActive = 1;
  w.cowX = w.playerX;
  w.cowY = w.playerY + 10;
  w.cowRidden = 1;
  ASSERT_EQ(w.standing, 1);  // as after the reset
  resolvePlatforms(w);
  EXPECT_EQ(w.playerX, 200);
  EXPECT_EQ(w.cowRidden, 0);
  EXPECT_EQ(w.standing, 1);
}

// Parked at x 640, they could touch only a player at x 620 or beyond.
TEST_F(PlatformTest, ParkedCowAndHoleAreNeverUnderThePlayer) {
  clearSky();
  for (int32_t x : {0, 219, 247}) {
    w.playerX = x;
    w.playerY = 0;
    w.standing = 0;
    resolvePlatforms(w);
    EXPECT_EQ(w.standing, 0) << x;
  }
}
