// Edges of every box test, written as ranges of the player's position
// relative to the object's, checked through the passes that use them.
#include "tests/world/fixture.h"

// Each case puts one object at a fixed spot and moves the player to the last touching and first
// missing offset on each side. place() sets the object; touchesAt() sets the player and runs the
// pass that uses that box, so a touch is read from the pass's effect on the world. The world is
// shared by all probes of a case, so touchesAt() first clears what an earlier pass may have left.
// The last test calls boxTouches directly with extreme coordinates.
enum class Kind { Small, Medium, Large, Huge, Cow, Hole, Ball, Crow, Kettle };

struct BoxRange {
  Kind kind;
  const char* name;
  int32_t pLow, pHigh, qLow, qHigh;
};

class BoxEdges : public WorldTest, public ::testing::WithParamInterface<BoxRange> {
 protected:
  static constexpr int32_t X = 300, Y = 200;

  void place(Kind kind) {
    switch (kind) {
      case Kind::Small: w.cloudX[3][2] = X; w.cloudY[3][2] = Y; break;
      case Kind::Medium: w.cloudX[2][1] = X; w.cloudY[2][1] = Y; break;
      case Kind::Large: w.cloudX[1][3] = X; w.cloudY[1][3] = Y; break;
      case Kind::Huge: w.cloudX[0][0] = X; w.cloudY[0][0] = Y; break;
      case Kind::Cow: w.cowActive = 1; w.cowX = X; w.cowY = Y; break;
      case Kind::Hole: w.holeActive = 1; w.holeX = X; w.holeY = Y; break;
      case Kind::Ball: w.ballActive = 1; w.ballX = X; w.ballY = Y; break;
      case Kind::Crow: w.crowActive = 1; w.crowX = X; w.crowY = Y; break;
      case Kind::Kettle: w.kettleActive = 1; w.kettleX = X; w.kettleY = Y; break;
    }
  }

  bool touchesAt(Kind kind, int32_t dp, int32_t dq) {
    w.playerX = X + dp;
    w.playerY = Y + dq;
    // Ball, crow and kettle show a touch only as added stun, so the counter must start at zero. A
    // crow hit also sets crowCarry, which must not reach the next probe.
    if (kind == Kind::Ball || kind == Kind::Crow || kind == Kind::Kettle) {
      w.stunTicks = 0;
      w.crowCarry = 0;
      noteEffects(checkHazardHits(w));
      return w.stunTicks > 0;
    }
    // resolvePlatforms skips its tests when standing is already 1, so a 1 left by the last probe
    // would read as a touch.
    w.standing = 0;
    w.jumpReady = 0;  // so the hole only counts as w.standing
    w.stunTicks = 0;
    resolvePlatforms(w);
    return w.standing == 1;
  }
};

TEST_P(BoxEdges, TouchExactlyWithinTheInclusiveRanges) {
  const BoxRange r = GetParam();
  clearSky();
  place(r.kind);
  // The midpoints truncate toward zero but stay in range: medium gives 37 / 2 = 18 and -25 / 2 =
  // -12.
  const int32_t pMid = (r.pLow + r.pHigh) / 2, qMid = (r.qLow + r.qHigh) / 2;
  struct Probe {
    int32_t dp, dq;
    bool touching;
  };
  const Probe probes[] = {
      {r.pLow, qMid, true},      {r.pLow - 1, qMid, false}, {r.pHigh, qMid, true},
      {r.pHigh + 1, qMid, false}, {pMid, r.qLow, true},      {pMid, r.qLow - 1, false},
      {pMid, r.qHigh, true},      {pMid, r.qHigh + 1, false}, {r.pLow, r.qHigh, true},
  };
  for (const Probe& probe : probes) {
    EXPECT_EQ(touchesAt(r.kind, probe.dp, probe.dq), probe.touching)
        << r.name << " at P = X + " << probe.dp << ", Q = Y + " << probe.dq;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Objects, BoxEdges,
    ::testing::Values(BoxRange{Kind::Small, "small", -20, 30, -25, -5},
                      BoxRange{Kind::Medium, "medium", -18, 55, -35, 10},
                      BoxRange{Kind::Large, "large", -15, 85, -30, 30},
                      BoxRange{Kind::Huge, "huge", -20, 140, -25, 65},
                      BoxRange{Kind::Cow, "cow", -20, 62, -28, 15},
                      BoxRange{Kind::Hole, "hole", -20, 15, -35, -10},
                      BoxRange{Kind::Ball, "ball", -20, 30, -25, -5},
                      BoxRange{Kind::Crow, "crow", -10, 30, -15, 5},
                      BoxRange{Kind::Kettle, "kettle", -20, 30, -25, -5}),
    [](const ::testing::TestParamInfo<BoxRange>& info) { return std::string(info.param.name); });

TEST(BoxTouches, FarOffPositionsDoNotOverflow) {
  // The true differences are 2^32 - 1 in size. Wrapped to 32 bits they would be 1 or -1, inside
  // both ranges of the huge box, and count as a touch.
  EXPECT_FALSE(boxTouches(laneBox[0], INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN));
  // Read as player then object, the offsets are 0 and 65, the last q that touches the huge box.
  EXPECT_TRUE(boxTouches(laneBox[0], INT32_MAX - 140, INT32_MAX - 65, INT32_MAX - 140, INT32_MAX - 130));
}
