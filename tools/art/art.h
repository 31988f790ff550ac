// The generated artwork: each piece draws itself onto a sheet, and the
// shared pieces (boy, clouds) can be drawn anywhere on their coarse grid.
#pragma once
#include "tools/art/canvas.h"
#include "tools/art/formats.h"
#include "tools/art/frames.h"

// Sprites are drawn on a grid of 2x2 sheet pixels.
constexpr int cellSize = 2;

// Scales `art` by `scale` into `frame` of the sheet: centred across, and with
// its bottom `baseline` pixels below the frame's top (0: centred down as well).
// Fails when the picture would touch the frame's edge or leave it.
bool placeInFrame(Canvas& sheet, const Canvas& art, const Frame& frame, int baseline, int scale = cellSize);

// The boy on the coarse grid: seated (the title's boy on his cloud), his head
// alone, and all his frames on the sprite sheet.
Canvas seatedBoyArt();
Canvas boyHeadArt(float scale = 1);  // face on, for the icons
bool drawBoy(Canvas& sheet);

// A cloud of about w x h cells; `seed` varies the puffs within the family.
Canvas cloudArt(int w, int h, unsigned seed);
bool drawClouds(Canvas& sheet);

bool drawHazards(Canvas& sheet);
bool drawPanel(Canvas& sheet);

// Whole bitmaps: sprite sheet, title picture, ground strip; icon files.
bool drawSpriteSheet(Canvas& sheet);
Canvas drawTitle();
Canvas drawGround();
// The 32x32 icon picture in the shared palette (at most 16 colours, Key clear).
Canvas iconArt();
// The desktop icon at `size` pixels: whole multiples of 32 scale iconArt up,
// other sizes are drawn anew at their own size.
Canvas desktopIcon(int size);
Bytes iconFile();
Bytes groupIconFile();
