// The sprite sheet "KYARA": everything on the key colour.
#include "tools/art/art.h"

bool drawSpriteSheet(Canvas& sheet) {
  sheet = makeCanvas(640, 480, Key);
  bool ok = drawBoy(sheet);
  ok = drawClouds(sheet) && ok;
  ok = drawHazards(sheet) && ok;
  ok = drawPanel(sheet) && ok;
  return ok;
}
