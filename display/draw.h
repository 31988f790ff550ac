// The drawing operations every picture goes through: five onto the back
// buffer and the presentation into the window. All skip while the display
// objects they need do not exist.
#pragma once
#include <cstdint>

#include "world/rect.h"

struct Colour {
  uint8_t r, g, b;
};

void fillFrame(Colour colour);
void drawGroundStrip(Rect source);
void drawSprite(int32_t x, int32_t y, Rect frame);
void drawTitle(Rect source);
void drawNumber(int32_t x, int32_t y, int32_t value, Colour text, Colour background);
void presentFrame(void);
