// Every column of nubilo-sim reports the field it is named after: random
// games replayed in this process, field by field against the printed rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <random>

#include "platform/clock.h"
#include "platform/input.h"
#include "shell/app.h"
#include "shell/tick.h"
#include "tests/sim/sim_runner.h"
#include "tests/world/recording.h"
#include "world/world.h"

static std::string shareText(float v) {
  if (std::isnan(v)) return "nan";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

static std::map<std::string, std::function<std::string()>> fieldsByName() {
  std::map<std::string, std::function<std::string()>> m;
  auto num = [&m](const std::string& name, const int32_t* field) {
    m[name] = [field] { return std::to_string(*field); };
  };
  num("tickCount", &tickCount); num("score", &score); num("playerX", &playerX);
  num("playerY", &playerY); num("standing", &standing); num("jumpReady", &jumpReady);
  num("charging", &charging); num("power", &power); num("powerMarkerY", &powerMarkerY);
  num("aimRow", &aimRow); num("flightRow", &flightRow); num("flightDirX", &flightDirX);
  num("stunTicks", &stunTicks); num("gameOver", &gameOver); num("cowRidden", &cowRidden);
  num("crowCarry", &crowCarry); num("frameLeft", &playerFrame.left);
  num("frameTop", &playerFrame.top); num("frameRight", &playerFrame.right);
  num("frameBottom", &playerFrame.bottom); num("holeActive", &holeActive); num("holeX", &holeX);
  num("holeY", &holeY); num("cowActive", &cowActive); num("cowX", &cowX); num("cowY", &cowY);
  num("ballActive", &ballActive); num("ballX", &ballX); num("ballY", &ballY); num("ballVY", &ballVY);
  num("crowActive", &crowActive); num("crowX", &crowX); num("crowY", &crowY); num("crowVY", &crowVY);
  num("crowFrameTicks", &crowFrameTicks); num("crowFramePhase", &crowFramePhase);
  num("kettleActive", &kettleActive); num("kettleX", &kettleX); num("kettleY", &kettleY);
  num("kettleVY", &kettleVY); num("kettleFallPhase", &kettleFallPhase);
  num("groundScroll", &groundScroll); num("groundTicks", &groundTicks);
  num("stunFrameTicks", &stunFrameTicks); num("stunFramePhase", &stunFramePhase);
  for (int lane = 0; lane < laneCount; ++lane) {
    for (int slot = 0; slot < slotCount; ++slot) {
      const std::string at = std::to_string(lane) + "_" + std::to_string(slot);
      num("cloudX_" + at, &cloudX[lane][slot]);
      num("cloudY_" + at, &cloudY[lane][slot]);
    }
  }
  m["aimCos"] = [] { return shareText(aimCos); };
  m["aimSin"] = [] { return shareText(aimSin); };
  m["effects"] = [] {
    std::string s;
    for (const std::string& e : effectsPlayed) s += e.substr(0, 1);
    return s.empty() ? std::string("-") : s;
  };
  return m;
}

TEST(SimColumns, EveryColumnMatchesTheNamedFieldInRandomGames) {
  const auto fields = fieldsByName();
  const int32_t startScores[] = {0, 1500, 2500, 3500, 4500};
  for (int game = 0; game < 15; ++game) {
    const uint32_t seed = 1000u + 17u * static_cast<uint32_t>(game);
    const int32_t startScore = startScores[game % 5];
    std::mt19937 rng(seed);
    std::string input;
    for (int t = 0; t < 400; ++t) {
      const bool held = (t / 9 + static_cast<int>(rng() % 3)) % 3 == 0;
      input += std::to_string(static_cast<int>(rng() % 200)) + " " +
               std::to_string(static_cast<int>(rng() % 200)) + (held ? " 1\n" : " 0\n");
    }
    const SimRun run = runSim({"--seed", std::to_string(seed), "--score", std::to_string(startScore)}, input);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> rows = splitLines(run.out);
    ASSERT_GE(rows.size(), 2u);
    const std::vector<std::string> names = splitFields(rows[0].substr(2));
    ASSERT_EQ(names.size(), fields.size()) << "every column has a field and no field is printed twice";

    clockScriptBegin(0);
    inputScriptBegin();
    clientOrigin = PlatformPoint{0, 0};
    resetWorld();
    ballVY = crowVY = kettleVY = crowCarry = flightDirX = 0;  // as in a fresh process
    seedRandom(seed);
    score = startScore;
    const std::vector<std::string> lines = splitLines(input);
    for (size_t r = 1; r < rows.size(); ++r) {
      const std::vector<std::string> in = splitFields(lines[r - 1]);
      inputScriptSetCursor(std::stoi(in[0]), std::stoi(in[1]));
      inputScriptSetButton(in[2] == "1");
      clearRecordings();
      runTick();
      const std::vector<std::string> values = splitFields(rows[r]);
      ASSERT_EQ(values.size(), names.size());
      for (size_t c = 0; c < names.size(); ++c) {
        ASSERT_EQ(values[c], fields.at(names[c])()) << "game " << game << " tick " << r << " " << names[c];
      }
    }
    EXPECT_TRUE(gameOver == 1 || rows.size() == lines.size() + 1) << "stops only at a game over";
    inputScriptEnd();
    clockScriptEnd();
  }
}
