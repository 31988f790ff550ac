// Small stand-ins for the built-in bitmaps, served by a test findResource, so
// the display tests know every pixel they draw from.
#pragma once
#include <cstdint>

#include "display/draw.h"

// Sprite sheet: pure blue everywhere but the pieces below.
// Coded band: rows 400..439 of columns 0..199, colour codeColour(column);
// its first and last row are white.
constexpr Rect bandFrame = {0, 400, 200, 440};
// Small cloud frame; white from x 180 to 229, y 10 to 49, with a grey patch
// (160, 160, 128) at x 200..209, y 20..29.
constexpr Rect cloudFrame = {170, 1, 240, 60};
// Side panel, green, with a gauge (0, 160, 255) at x 593..619, y 188..345.
constexpr Rect panelFrame = {574, 0, 640, 480};
// Power marker: red square at x 20..45, y 189..209.
constexpr Rect markerFrame = {1, 180, 50, 220};

// Ground: rows 0..29 coded by column (codeColour(x % 200)), rows 30..59 pure
// blue, the rest green hills.
// Title: (0, 192, 255) with a pure-blue block at x 100..199, y 100..199 and a
// green panel from x 528.

Colour codeColour(int column);
// The column a colour read back at 16 bits encodes, or -1.
int decodeColumn(uint8_t r, uint8_t g, uint8_t b);

// How often each bitmap was asked for since the counters were cleared.
extern int kyaraLoads, backLoads, titleLoads;
void clearLoadCounts(void);
// Makes a bitmap unavailable (a missing resource) until cleared.
void hideBitmap(const char* name);
// Serves a bitmap cut short after its header until cleared.
void truncateBitmap(const char* name);
void showAllBitmaps(void);
