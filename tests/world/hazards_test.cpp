/*
 * Runs checkHazardHits by itself on hand-placed hazards and checks what a hit does to the player.
 * Stun from several hazards adds up in one pass, while the jump or charge is cancelled once,
 * whatever the number of hits. Sounds come back as effect bits, which noteEffects() turns into
 * letters for comparison.
 */
#include "tests/world/fixture.h"

struct HitCase {
  const char* name;
  bool ball, crow, kettle;
  int32_t stunAdded;
  const char* effects;  // first letters, in playing order
};

class HazardHits : public WorldTest, public ::testing::WithParamInterface<HitCase> {};

// Each hazard placed to touch the player at (300, 200), who is in a jump.
TEST_P(HazardHits, StunsAddUpPlaySoundsInOrderAndCancelTheJump) {
  const HitCase c = GetParam();
  clearSky();
  w.playerX = 300;
  w.playerY = 200;
  w.standing = 1;
  w.jumpReady = 0;
  w.charging = 1;
  w.power = 9;
  w.powerMarkerY = 226;
  // Starts above zero to show that hits add to the stun left: a ball gives 23, not 20.
  w.stunTicks = 3;
  // An offset of -10 lies inside the ball and kettle ranges; the crow's range reaches 5, so it can
  // share the player's height.
  if (c.ball) { w.ballActive = 1; w.ballX = 300; w.ballY = 210; }
  if (c.crow) { w.crowActive = 1; w.crowX = 300; w.crowY = 200; }
  if (c.kettle) { w.kettleActive = 1; w.kettleX = 300; w.kettleY = 210; }
  noteEffects(checkHazardHits(w));

  EXPECT_EQ(w.stunTicks, 3 + c.stunAdded);
  EXPECT_EQ(played, c.effects);
  EXPECT_EQ(w.crowCarry, c.crow ? 1 : 0) << "only the crow catches";
  EXPECT_EQ(w.hitFlag, 0) << "never outlives the pass";
  // A hit puts back the state of a player ready to jump but without a platform; a pass with no hit
  // must leave the running jump untouched.
  const bool hit = c.stunAdded > 0;
  EXPECT_EQ(w.powerMarkerY, hit ? 316 : 226);
  EXPECT_EQ(w.power, hit ? 0 : 9);
  EXPECT_EQ(w.charging, hit ? 0 : 1);
  EXPECT_EQ(w.jumpReady, hit ? 1 : 0);
  EXPECT_EQ(w.standing, hit ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Hits, HazardHits,
    ::testing::Values(HitCase{"none", false, false, false, 0, ""},
                      HitCase{"ball", true, false, false, 20, "b"},
                      HitCase{"crow_silent", false, true, false, 20, ""},
                      HitCase{"kettle", false, false, true, 25, "y"},
                      HitCase{"ball_and_kettle", true, false, true, 45, "by"},
                      HitCase{"all_three", true, true, true, 65, "by"}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

using HazardTest = WorldTest;

// A parked kettle keeps its x and waits at y -40, and the pass does not look at kettleActive. A
// player at y -60 is 20 above it, inside -25 to -5.
TEST_F(HazardTest, ParkedKettleAboveTheScreenStillHits) {
  w.kettleActive = 0;
  w.kettleX = 150;
  w.kettleY = -40;
  w.playerX = 150;
  w.playerY = -60;
  noteEffects(checkHazardHits(w));
  EXPECT_EQ(w.stunTicks, 25);
}
