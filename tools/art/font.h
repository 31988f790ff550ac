// Two blocky bitmap fonts for the words on the panel and the title picture:
// Small glyphs are 7 rows high, Big glyphs 9. Letters are drawn with an
// integer scale and one glyph cell between letters.
#pragma once
#include "tools/art/canvas.h"

enum class Font { Small, Big };

int glyphRows(Font f);
// Width in pixels at the given scale; unknown characters count as spaces.
int textWidth(Font f, const char* text, int scale);
void drawText(Canvas& c, Font f, const char* text, int x, int y, int scale, uint8_t colour);
// Calls cell(x, y) for every lit glyph cell, in glyph cells from (0, 0).
void forEachTextCell(Font f, const char* text, void (*cell)(int x, int y, void* ctx), void* ctx);
