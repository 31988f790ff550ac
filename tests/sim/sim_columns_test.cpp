// Every column of nubilo-sim reports the field it is named after: random
// games replayed in this process, field by field against the printed rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <random>

#include "tests/sim/sim_runner.h"
#include "world/world.h"

// Nine significant digits tell any two different floats apart, so equal text means equal values.
// NaN is spelled out by hand because printf may put a sign before it.
static std::string shareText(float v) {
  if (std::isnan(v)) return "nan";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

// Each column read from the world and the effects of its last tick.
static std::map<std::string, std::function<std::string()>> fieldsByName(const World& w, const uint8_t& effects) {
  // The functions hold addresses, not values, and read the field when called. One map therefore
  // serves all ticks and games, as long as the world and the effects byte it was built from stay
  // where they are.
  std::map<std::string, std::function<std::string()>> m;
  // The stored function copies the pointer alone. The reference to m is used just while the map is
  // being filled, so returning m is fine.
  auto num = [&m](const std::string& name, const int32_t* field) {
    m[name] = [field] { return std::to_string(*field); };
  };
  num("tickCount", &w.tickCount); num("score", &w.score); num("playerX", &w.playerX);
  num("playerY", &w.playerY); num("standing", &w.standing); num("jumpReady", &w.jumpReady);
  num("charging", &w.charging); num("power", &w.power); num("powerMarkerY", &w.powerMarkerY);
  num("aimRow", &w.aimRow); num("flightRow", &w.flightRow); num("flightDirX", &w.flightDirX);
  num("stunTicks", &w.stunTicks); num("gameOver", &w.gameOver); num("cowRidden", &w.cowRidden);
  num("crowCarry", &w.crowCarry); num("frameLeft", &w.playerFrame.left);
  num("frameTop", &w.playerFrame.top); num("frameRight", &w.playerFrame.right);
  num("frameBottom", &w.playerFrame.bottom); num("holeActive", &w.holeActive); num("holeX", &w.holeX);
  num("holeY", &w.holeY); num("cowActive", &w.cowActive); num("cowX", &w.cowX); num("cowY", &w.cowY);
  num("ballActive", &w.ballActive); num("ballX", &w.ballX); num("ballY", &w.ballY); num("ballVY", &w.ballVY);
  num("crowActive", &w.crowActive); num("crowX", &w.crowX); num("crowY", &w.crowY); num("crowVY", &w.crowVY);
  num("crowFrameTicks", &w.crowFrameTicks); num("crowFramePhase", &w.crowFramePhase);
  num("kettleActive", &w.kettleActive); num("kettleX", &w.kettleX); num("kettleY", &w.kettleY);
  num("kettleVY", &w.kettleVY); num("kettleFallPhase", &w.kettleFallPhase);
  num("groundScroll", &w.groundScroll); num("groundTicks", &w.groundTicks);
  num("stunFrameTicks", &w.stunFrameTicks); num("stunFramePhase", &w.stunFramePhase);
  for (int lane = 0; lane < laneCount; ++lane) {
    for (int slot = 0; slot < slotCount; ++slot) {
      // Lane comes first, then slot: lane 2, slot 3 becomes cloudX_2_3.
      const std::string at = std::to_string(lane) + "_" + std::to_string(slot);
      num("cloudX_" + at, &w.cloudX[lane][slot]);
      num("cloudY_" + at, &w.cloudY[lane][slot]);
    }
  }
  m["aimCos"] = [&w] { return shareText(w.aimCos); };
  m["aimSin"] = [&w] { return shareText(w.aimSin); };
  // The letters come in a fixed order, so a ball and a jump in one tick give "bj". The "-" keeps
  // the column from being empty when there is no effect.
  m["effects"] = [&effects] {
    std::string s;
    if (effects & effectBall) s += 'b';
    if (effects & effectKettle) s += 'y';
    if (effects & effectJump) s += 'j';
    return s.empty() ? std::string("-") : s;
  };
  return m;
}

TEST(SimColumns, EveryColumnMatchesTheNamedFieldInRandomGames) {
  World w;
  uint8_t effects = 0;
  const auto fields = fieldsByName(w, effects);
  // Fifteen games go through the five scores three times, with a different seed each time, so that
  // ranges a game from 0 would not reach in 400 ticks are compared too.
  const int32_t startScores[] = {0, 1500, 2500, 3500, 4500};
  for (int game = 0; game < 15; ++game) {
    const uint32_t seed = 1000u + 17u * static_cast<uint32_t>(game);
    const int32_t startScore = startScores[game % 5];
    std::mt19937 rng(seed);
    std::string input;
    for (int t = 0; t < 400; ++t) {
      // The random term is drawn anew for each tick, so the button is down in about one tick of
      // three, in short and irregular presses.
      const bool held = (t / 9 + static_cast<int>(rng() % 3)) % 3 == 0;
      input += std::to_string(static_cast<int>(rng() % 200)) + " " +
               std::to_string(static_cast<int>(rng() % 200)) + (held ? " 1\n" : " 0\n");
    }
    // The same input text drives the process here and the world in this test below, so any
    // difference comes from the printing or from the state the two start with.
    const SimRun run = runSim({"--seed", std::to_string(seed), "--score", std::to_string(startScore)}, input);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> rows = splitLines(run.out);
    ASSERT_GE(rows.size(), 2u);
    // Drops the "# " in front of the first column name.
    const std::vector<std::string> names = splitFields(rows[0].substr(2));
    ASSERT_EQ(names.size(), fields.size()) << "every column has a field and no field is printed twice";

    // Assigning to w keeps its address, which the functions in fields rely on. A new World object
    // here would leave them reading the old one.
    w = World{};  // as in a fresh process
    resetWorld(w, seed);
    w.score = startScore;
    const std::vector<std::string> lines = splitLines(input);
    for (size_t r = 1; r < rows.size(); ++r) {
      // Row 0 is the header, so row r shows the world after input line r - 1.
      const std::vector<std::string> in = splitFields(lines[r - 1]);
      const TickResult result = stepTick(w, TickInput{std::stoi(in[0]), std::stoi(in[1]), in[2] == "1"});
      effects = result.effects;
      // The row of the final tick is printed after the fall has been played, so the fall frames
      // must run here before the fields are compared.
      if (result.gameOver) {
        for (int32_t frame = 0; frame < fallFrameCount; ++frame) stepFallFrame(w, frame);
      }
      const std::vector<std::string> values = splitFields(rows[r]);
      ASSERT_EQ(values.size(), names.size());
      for (size_t c = 0; c < names.size(); ++c) {
        // at() throws on a name that is not in the map, so a renamed or added column fails the
        // test instead of being passed over.
        ASSERT_EQ(values[c], fields.at(names[c])()) << "game " << game << " tick " << r << " " << names[c];
      }
    }
    // Without a game over, 400 input lines must give 401 rows, header included.
    EXPECT_TRUE(w.gameOver == 1 || rows.size() == lines.size() + 1) << "stops only at a game over";
  }
}
