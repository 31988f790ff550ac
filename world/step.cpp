// One world step: clouds and hazards move by themselves, and the whole frame
// is drawn back to front and presented.
#include "display/draw.h"
#include "world/world.h"

static constexpr Colour skyColour = {64, 192, 255};
static constexpr Colour scoreText = {255, 0, 0};
static constexpr Colour scoreBackground = {0, 255, 0};

static void stepLane(int lane) {
  for (int slot = 0; slot < slotCount; ++slot) {
    cloudX[lane][slot] -= laneSpeed[lane];
    if (cloudX[lane][slot] <= laneWrapX[lane]) {
      cloudX[lane][slot] = parkedX;
      cloudY[lane][slot] = nextRandom() % laneRespawnRange[lane];
    }
  }
  for (int slot = 0; slot < slotCount; ++slot) {
    drawSprite(cloudX[lane][slot], cloudY[lane][slot], laneFrame[lane]);
  }
}

static void stepHole(void) {
  if (!holeActive) return;
  holeX -= 2;
  if (holeX < -190) {
    holeActive = 0;
    holeX = parkedX;
    return;
  }
  drawSprite(holeX, holeY, holeFrame);
}

static void stepCow(void) {
  if (!cowActive) return;
  const Rect frame = cowRidden == 1 ? cowRiddenFrame : cowFrame;
  cowX -= 2;
  if (cowX < -80) {
    cowActive = 0;
    cowX = parkedX;
    return;
  }
  drawSprite(cowX, cowY, frame);
}

static void stepBall(void) {
  if (!ballActive) return;
  ballX -= 10;
  if (ballX < -80) {
    ballX = parkedX;
    ballActive = 0;
    return;
  }
  ballVY += 1;
  ballY += ballVY;
  drawSprite(ballX, ballY, ballFrame);
}

static void stepCrow(void) {
  if (!crowActive) return;
  crowX -= 5;
  if (crowX < -80) {
    crowActive = 0;
    crowX = parkedX;
    crowCarry = 0;
    return;
  }
  crowY += crowVY;
  crowFrameTicks += 1;
  if (crowFrameTicks > 5) {
    crowFrameTicks = 0;
    crowFramePhase = 1 - crowFramePhase;
  }
  drawSprite(crowX, crowY, crowFrame[crowFramePhase == 1 ? 1 : 0]);
}

static void stepKettle(void) {
  if (!kettleActive) return;
  kettleX -= 2;
  kettleFallPhase = 1 - kettleFallPhase;
  if (kettleFallPhase == 0) kettleVY += 1;
  kettleY += kettleVY;
  if (kettleY > 520) {
    kettleActive = 0;
    kettleY = kettleParkedY;
    kettleVY = 0;
    return;
  }
  drawSprite(kettleX, kettleY, kettleFrame);
}

void stepWorld(void) {
  fillFrame(skyColour);
  drawGroundStrip(Rect{groundScroll, 0, groundScroll + 64, 119});
  stepLane(0);
  stepHole();
  stepCow();
  stepLane(1);
  stepLane(2);
  stepLane(3);
  drawSprite(playerX, playerY, playerFrame);
  stepBall();
  stepCrow();
  stepKettle();
  drawSprite(0, 0, panelFrame);
  drawSprite(1, powerMarkerY, markerFrame);
  drawNumber(10, 390, score, scoreText, scoreBackground);
  presentFrame();
}
