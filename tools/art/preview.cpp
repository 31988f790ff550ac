/*
 * Composes a 640x480 picture by copying frames out of the sprite sheet onto a sky-coloured canvas,
 * leaving out Key pixels. Nothing stores depth: a later sprite covers an earlier one, so the order
 * of the calls decides what is in front. A smaller function sets the icon on a plain backdrop.
 */
#include "tools/art/preview.h"

#include "tools/art/art.h"

namespace {

void sprite(Canvas& dst, const Canvas& sheet, const Frame& f, int x, int y) {
  for (int sy = f.top; sy < f.bottom; ++sy)
    for (int sx = f.left; sx < f.right; ++sx) {
      uint8_t v = pixelAt(sheet, sx, sy);
      if (v != Key) putPixel(dst, x + sx - f.left, y + sy - f.top, v);
    }
}

}  // namespace

Canvas composeGameFrame(const Canvas& kyara, const Canvas& ground) {
  Canvas c = makeCanvas(640, 480, HoleSky);
  const int scroll = 100;
  // Each ground column is stretched over ten pixels, so x 0..639 reads columns 100..163. The 120
  // rows read source rows 0..118: y 479 gives 119 * 119 / 120 = 118.
  for (int y = 360; y < 480; ++y)
    for (int x = 0; x < 640; ++x) putPixel(c, x, y, pixelAt(ground, scroll + x / 10, (y - 360) * 119 / 120));
  struct Cloud {
    Frame f;
    int x, y;
  } clouds[] = {
      {frames::cloudHuge, 400, 190}, {frames::cloudHuge, 200, 170},  {frames::cloudHuge, 20, 220},
      {frames::cloudLarge, 100, 60}, {frames::cloudLarge, 540, 220}, {frames::cloudLarge, 440, 180},
      {frames::cloudMedium, 20, 50}, {frames::cloudMedium, 430, 130}, {frames::cloudMedium, 540, 280},
      {frames::cloudSmall, 70, 100}, {frames::cloudSmall, 600, 20},  {frames::cloudSmall, 380, 290},
  };
  // The three huge clouds go behind the hole and the cow; the other nine are drawn after these and
  // may cover them.
  for (int i = 0; i < 3; ++i) sprite(c, kyara, clouds[i].f, clouds[i].x, clouds[i].y);
  sprite(c, kyara, frames::hole, 90, 260);
  sprite(c, kyara, frames::cowRidden, 300, 40);
  for (int i = 3; i < 12; ++i) sprite(c, kyara, clouds[i].f, clouds[i].x, clouds[i].y);
  sprite(c, kyara, frames::standSide, 200, 200);
  sprite(c, kyara, frames::crouchFront, 470, 150);
  sprite(c, kyara, frames::flySide, 330, 0);
  sprite(c, kyara, frames::tumble1, 330, 250);
  sprite(c, kyara, frames::fall1, 250, 330);
  sprite(c, kyara, frames::ball, 560, 120);
  sprite(c, kyara, frames::crowUp, 280, 150);
  sprite(c, kyara, frames::crowDown, 150, 20);
  sprite(c, kyara, frames::kettle, 600, 60);
  sprite(c, kyara, frames::cow, 520, 380);
  sprite(c, kyara, frames::panel, 0, 0);
  sprite(c, kyara, frames::marker, 1, 316 - 60);
  return c;
}

Canvas iconPreview() {
  Canvas c = makeCanvas(40, 40, CloudShade);
  Canvas icon = iconArt();
  blit(c, icon, 4, 4, 1, Key);
  return c;
}
