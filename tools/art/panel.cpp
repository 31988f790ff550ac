// The side panel the game lays over the left edge of every frame, and the
// power marker that slides up its gauge.
#include "tools/art/art.h"
#include "tools/art/font.h"

namespace {

// Red words centred on the panel, top row at `top`.
void panelWord(Canvas& sheet, const char* word, int top) {
  const Frame& p = frames::panel;
  int w = textWidth(Font::Small, word, 2);
  drawText(sheet, Font::Small, word, p.left + (p.right - p.left - w) / 2, top, 2, Red);
}

void drawLogo(Canvas& sheet) {
  // A little cloud carrying the game's initial.
  blit(sheet, cloudArt(28, 18, 11), 579, 78, cellSize, Key);
  Canvas big = makeCanvas(16, 22, Key);
  drawText(big, Font::Big, "N", 2, 2, 2, Red);
  outline(big, Key, Ink);
  Box b = contentBox(big, Key);
  int w = (b.right - b.left) * cellSize;
  blit(sheet, big, 579 + (57 - w) / 2 - b.left * cellSize, 62 - b.top * cellSize, cellSize, Key);
}

}  // namespace

bool drawPanel(Canvas& sheet) {
  const Frame& p = frames::panel;
  fillRect(sheet, p.left, p.top, p.right, p.bottom, PanelGreen);
  // a darker seam where the panel meets the sky
  fillRect(sheet, p.right - 2, p.top, p.right, p.bottom, PanelDark);
  drawLogo(sheet);
  panelWord(sheet, "POWER", 167);
  panelWord(sheet, "SCORE", 373);
  // the gauge in a dark green frame
  fillRect(sheet, 590, 185, 623, 349, PanelDark);
  fillRect(sheet, 593, 188, 620, 346, GaugeBlue);

  // The marker: only its red square shows; it sits on the gauge's columns.
  fillRect(sheet, 20, 189, 46, 210, Red);
  return true;
}
