// A fresh world for each test, its input for the next tick, and the first
// letters of the effects the rules have asked for so far.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "world/world.h"

class WorldTest : public ::testing::Test {
 protected:
  World w;
  TickInput input = {0, 0, false};
  std::string played;

  void SetUp() override { resetWorld(w, 1); }

  // Moves every cloud out of reach, so no platform is under the player.
  void clearSky() {
    for (int lane = 0; lane < laneCount; ++lane) {
      for (int slot = 0; slot < slotCount; ++slot) {
        w.cloudX[lane][slot] = 500;
        w.cloudY[lane][slot] = 2000;
      }
    }
  }

  void setInput(int32_t relX, int32_t relY, bool button) { input = TickInput{relX, relY, button}; }

  void noteEffects(uint8_t effects) {
    if (effects & effectBall) played += 'b';
    if (effects & effectKettle) played += 'y';
    if (effects & effectJump) played += 'j';
  }

  // The player's turn with the input set.
  void control() { noteEffects(controlPlayer(w, input)); }
  // One control turn on a platform that does not move the player.
  void groundedTick(int32_t relX, int32_t relY, bool button) {
    w.standing = 1;
    setInput(relX, relY, button);
    control();
  }
  TickResult tick() {
    const TickResult result = stepTick(w, input);
    noteEffects(result.effects);
    return result;
  }
};
