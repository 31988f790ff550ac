// Recording stand-ins for the drawing operations, the sound effects and the
// end of a game, linked into the world tests in place of the real ones.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "display/draw.h"

struct DrawCall {
  enum Kind { Fill, Ground, Sprite, Title, Number, Present } kind;
  int32_t x = 0, y = 0;
  Rect rect = {0, 0, 0, 0};
  int32_t value = 0;
  Colour text = {0, 0, 0}, background = {0, 0, 0};
};

extern std::vector<DrawCall> drawCalls;
extern std::vector<std::string> effectsPlayed;
extern int finishGameCalls;

void clearRecordings(void);
