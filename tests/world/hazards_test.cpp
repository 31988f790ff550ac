#include "tests/world/fixture.h"

struct HitCase {
  const char* name;
  bool ball, crow, kettle;
  int32_t stunAdded;
  std::vector<std::string> effects;
};

class HazardHits : public WorldTest, public ::testing::WithParamInterface<HitCase> {};

// Each hazard placed to touch the player at (300, 200), who is in a jump.
TEST_P(HazardHits, StunsAddUpPlaySoundsInOrderAndCancelTheJump) {
  const HitCase c = GetParam();
  clearSky();
  playerX = 300;
  playerY = 200;
  standing = 1;
  jumpReady = 0;
  charging = 1;
  power = 9;
  powerMarkerY = 226;
  stunTicks = 3;
  if (c.ball) { ballActive = 1; ballX = 300; ballY = 210; }
  if (c.crow) { crowActive = 1; crowX = 300; crowY = 200; }
  if (c.kettle) { kettleActive = 1; kettleX = 300; kettleY = 210; }
  checkHazardHits();

  EXPECT_EQ(stunTicks, 3 + c.stunAdded);
  EXPECT_EQ(effectsPlayed, c.effects);
  EXPECT_EQ(crowCarry, c.crow ? 1 : 0) << "only the crow catches";
  EXPECT_EQ(hitFlag, 0) << "never outlives the pass";
  const bool hit = c.stunAdded > 0;
  EXPECT_EQ(powerMarkerY, hit ? 316 : 226);
  EXPECT_EQ(power, hit ? 0 : 9);
  EXPECT_EQ(charging, hit ? 0 : 1);
  EXPECT_EQ(jumpReady, hit ? 1 : 0);
  EXPECT_EQ(standing, hit ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Hits, HazardHits,
    ::testing::Values(HitCase{"none", false, false, false, 0, {}},
                      HitCase{"ball", true, false, false, 20, {"b.wav"}},
                      HitCase{"crow_silent", false, true, false, 20, {}},
                      HitCase{"kettle", false, false, true, 25, {"y.wav"}},
                      HitCase{"ball_and_kettle", true, false, true, 45, {"b.wav", "y.wav"}},
                      HitCase{"all_three", true, true, true, 65, {"b.wav", "y.wav"}}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

using HazardTest = WorldTest;

TEST_F(HazardTest, ParkedKettleAboveTheScreenStillHits) {
  kettleActive = 0;
  kettleX = 150;
  kettleY = -40;
  playerX = 150;
  playerY = -60;
  checkHazardHits();
  EXPECT_EQ(stunTicks, 25);
}
