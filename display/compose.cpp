/*
 * Paints a whole frame from the world, which it only reads. The order of the calls is the depth:
 * each draw covers what lies under it, so moving one changes what hides what.
 */
#include "display/compose.h"

#include "display/draw.h"

static constexpr Colour skyColour = {64, 192, 255};
static constexpr Colour scoreText = {255, 0, 0};
static constexpr Colour scoreBackground = {0, 255, 0};

static void drawLane(const World& w, int lane) {
  for (int slot = 0; slot < slotCount; ++slot) drawSprite(w.cloudX[lane][slot], w.cloudY[lane][slot], laneFrame[lane]);
}

void composeFrame(const World& w) {
  fillFrame(skyColour);
  // The 64 columns from groundScroll on are stretched over the 640 of the band, so one step of
  // scroll moves the ground ten frame pixels.
  drawGroundStrip(Rect{w.groundScroll, 0, w.groundScroll + 64, 119});
  drawLane(w, 0);
  if (w.holeActive) drawSprite(w.holeX, w.holeY, holeFrame);
  if (w.cowActive) drawSprite(w.cowX, w.cowY, w.cowRidden == 1 ? cowRiddenFrame : cowFrame);
  drawLane(w, 1);
  drawLane(w, 2);
  drawLane(w, 3);
  drawSprite(w.playerX, w.playerY, w.playerFrame);
  if (w.ballActive) drawSprite(w.ballX, w.ballY, ballFrame);
  // Any phase other than 1 takes picture 0, which keeps the index within the two.
  if (w.crowActive) drawSprite(w.crowX, w.crowY, crowFrame[w.crowFramePhase == 1 ? 1 : 0]);
  if (w.kettleActive) drawSprite(w.kettleX, w.kettleY, kettleFrame);
  drawSprite(0, 0, panelFrame);
  drawSprite(1, w.powerMarkerY, markerFrame);
  drawNumber(10, 390, w.score, scoreText, scoreBackground);
}
