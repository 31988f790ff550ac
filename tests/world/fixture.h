// A fresh world for each test, with scripted clock and input and nothing
// recorded yet.
#pragma once
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/input.h"
#include "shell/app.h"
#include "tests/world/recording.h"
#include "world/world.h"

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clockScriptBegin(0);
    inputScriptBegin();
    clientOrigin = PlatformPoint{0, 0};
    resetWorld();
    // Fields the reset leaves alone, so one test cannot leak into the next.
    crowCarry = 0;
    flightDirX = 0;
    ballVY = crowVY = kettleVY = 0;
    seedRandom(1);
    clearRecordings();
  }
  void TearDown() override {
    inputScriptEnd();
    clockScriptEnd();
  }

  // Moves every cloud out of reach, so no platform is under the player.
  static void clearSky() {
    for (int lane = 0; lane < laneCount; ++lane) {
      for (int slot = 0; slot < slotCount; ++slot) {
        cloudX[lane][slot] = 500;
        cloudY[lane][slot] = 2000;
      }
    }
  }

  static void setInput(int32_t relX, int32_t relY, bool button) {
    inputScriptSetCursor(relX, relY);
    inputScriptSetButton(button);
  }
};
