// The simulator's output: a header naming the columns, then one line per tick.
#include <cmath>
#include <cstdio>

#include "shell/tick.h"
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

void writeRow(FILE* out) {
  std::fprintf(out, "%d", static_cast<int>(tickCount));
  writeInts(out, {score, playerX, playerY, standing, jumpReady, charging, power, powerMarkerY,
                  aimRow, flightRow, flightDirX});
  writeShare(out, aimCos);
  writeShare(out, aimSin);
  writeInts(out, {stunTicks, gameOver, cowRidden, crowCarry, playerFrame.left, playerFrame.top,
                  playerFrame.right, playerFrame.bottom, holeActive, holeX, holeY, cowActive,
                  cowX, cowY, ballActive, ballX, ballY, ballVY, crowActive, crowX, crowY, crowVY,
                  crowFrameTicks, crowFramePhase, kettleActive, kettleX, kettleY, kettleVY,
                  kettleFallPhase, groundScroll, groundTicks, stunFrameTicks, stunFramePhase});
  for (int lane = 0; lane < laneCount; ++lane) {
    for (int slot = 0; slot < slotCount; ++slot) {
      writeInts(out, {cloudX[lane][slot], cloudY[lane][slot]});
    }
  }
  std::fprintf(out, " %s\n", tickEffects.empty() ? "-" : tickEffects.c_str());
}
