#include "tests/world/fixture.h"

class HazardTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    clearSky();
    playerX = 300;
    playerY = 200;
    // A jump in flight, to see it cancelled.
    standing = 1;
    jumpReady = 0;
    charging = 1;
    power = 9;
    powerMarkerY = 226;
  }
  static void putBall() { ballActive = 1; ballX = 300; ballY = 210; }
  static void putCrow() { crowActive = 1; crowX = 300; crowY = 200; }
  static void putKettle() { kettleActive = 1; kettleX = 300; kettleY = 210; }
  static void expectJumpCancelled() {
    EXPECT_EQ(powerMarkerY, 316);
    EXPECT_EQ(power, 0);
    EXPECT_EQ(charging, 0);
    EXPECT_EQ(jumpReady, 1);
    EXPECT_EQ(hitFlag, 0);
    EXPECT_EQ(standing, 0);
  }
};

TEST_F(HazardTest, BallAndKettleStunFortyFiveWithBothSoundsBallFirst) {
  putBall();
  putKettle();
  checkHazardHits();
  EXPECT_EQ(stunTicks, 45);
  EXPECT_EQ(effectsPlayed, (std::vector<std::string>{"b.wav", "y.wav"}));
  EXPECT_EQ(crowCarry, 0);
  expectJumpCancelled();
}

TEST_F(HazardTest, AllThreeAddUpAndOnlyTheCrowCatches) {
  putBall();
  putCrow();
  putKettle();
  stunTicks = 3;
  checkHazardHits();
  EXPECT_EQ(stunTicks, 68);
  EXPECT_EQ(crowCarry, 1);
  expectJumpCancelled();
}

TEST_F(HazardTest, CrowHitsSilently) {
  putCrow();
  checkHazardHits();
  EXPECT_EQ(stunTicks, 20);
  EXPECT_EQ(crowCarry, 1);
  EXPECT_TRUE(effectsPlayed.empty());
  expectJumpCancelled();
}

TEST_F(HazardTest, KettleAloneCancelsTheJump) {
  putKettle();
  checkHazardHits();
  EXPECT_EQ(stunTicks, 25);
  EXPECT_EQ(effectsPlayed, std::vector<std::string>{"y.wav"});
  expectJumpCancelled();
}

TEST_F(HazardTest, NoHitChangesNothing) {
  ballActive = 1;
  ballX = 300;
  ballY = 100;
  checkHazardHits();
  EXPECT_EQ(stunTicks, 0);
  EXPECT_EQ(power, 9);
  EXPECT_EQ(charging, 1);
  EXPECT_EQ(jumpReady, 0);
  EXPECT_EQ(standing, 1);
  EXPECT_EQ(powerMarkerY, 226);
  EXPECT_TRUE(effectsPlayed.empty());
}

TEST_F(HazardTest, ParkedKettleAboveTheScreenStillHits) {
  kettleActive = 0;
  kettleX = 150;
  kettleY = -40;
  playerX = 150;
  playerY = -60;
  checkHazardHits();
  EXPECT_EQ(stunTicks, 25);
}
