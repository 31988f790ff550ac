// The simulator's output: a header naming the columns, then one line per tick.
#include <cmath>
#include <cstdio>

#include "tools/sim/sim.h"
#include "world/world.h"

static const char* const fixedColumns =
    "tickCount score playerX playerY standing jumpReady charging power powerMarkerY aimRow "
    "flightRow flightDirX aimCos aimSin stunTicks gameOver cowRidden crowCarry frameLeft frameTop "
    "frameRight frameBottom holeActive holeX holeY cowActive cowX cowY ballActive ballX ballY "
    "ballVY crowActive crowX crowY crowVY crowFrameTicks crowFramePhase kettleActive kettleX "
    "kettleY kettleVY kettleFallPhase groundScroll groundTicks stunFrameTicks stunFramePhase";

void writeHeader(FILE* out) {
  std::fprintf(out, "# %s", fixedColumns);
  for (int lane = 0; lane < laneCount; ++lane) {
    for (int slot = 0; slot < slotCount; ++slot) {
      std::fprintf(out, " cloudX_%d_%d cloudY_%d_%d", lane, slot, lane, slot);
    }
  }
  std::fputs(" effects\n", out);
}

static void writeShare(FILE* out, float value) {
  // glibc would print the sign of a NaN; an undefined share is just "nan".
  if (std::isnan(value)) {
    std::fputs(" nan", out);
  } else {
    std::fprintf(out, " %.9g", static_cast<double>(value));
  }
}

static void writeInts(FILE* out, std::initializer_list<int32_t> values) {
  for (int32_t v : values) std::fprintf(out, " %d", static_cast<int>(v));
}

void writeRow(FILE* out, const World& w, uint8_t effects) {
  std::fprintf(out, "%d", static_cast<int>(w.tickCount));
  writeInts(out, {w.score, w.playerX, w.playerY, w.standing, w.jumpReady, w.charging, w.power, w.powerMarkerY,
                  w.aimRow, w.flightRow, w.flightDirX});
  writeShare(out, w.aimCos);
  writeShare(out, w.aimSin);
  writeInts(out, {w.stunTicks, w.gameOver, w.cowRidden, w.crowCarry, w.playerFrame.left, w.playerFrame.top,
                  w.playerFrame.right, w.playerFrame.bottom, w.holeActive, w.holeX, w.holeY, w.cowActive,
                  w.cowX, w.cowY, w.ballActive, w.ballX, w.ballY, w.ballVY, w.crowActive, w.crowX, w.crowY, w.crowVY,
                  w.crowFrameTicks, w.crowFramePhase, w.kettleActive, w.kettleX, w.kettleY, w.kettleVY,
                  w.kettleFallPhase, w.groundScroll, w.groundTicks, w.stunFrameTicks, w.stunFramePhase});
  for (int lane = 0; lane < laneCount; ++lane) {
    for (int slot = 0; slot < slotCount; ++slot) {
      writeInts(out, {w.cloudX[lane][slot], w.cloudY[lane][slot]});
    }
  }
  // The first letters of the sounds, in the order the game plays them.
  char letters[4] = "-";
  int n = 0;
  if (effects & effectBall) letters[n++] = 'b';
  if (effects & effectKettle) letters[n++] = 'y';
  if (effects & effectJump) letters[n++] = 'j';
  if (n > 0) letters[n] = '\0';
  std::fprintf(out, " %s\n", letters);
}
