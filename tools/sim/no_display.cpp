// The simulator draws nothing without --snapshot; so that it loads no
// display library at all, its drawing operations are these, which do nothing.
#include "display/draw.h"

void fillFrame(Colour) {}
void drawGroundStrip(Rect) {}
void drawSprite(int32_t, int32_t, Rect) {}
void drawTitle(Rect) {}
void drawNumber(int32_t, int32_t, int32_t, Colour, Colour) {}
void presentFrame(void) {}
