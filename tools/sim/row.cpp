// The simulator's output: a header naming the columns, then one line per tick.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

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

namespace {

// A row is made in one buffer by to_chars, which writes what printf's "%d"
// and "%.9g" would, and goes out in one write: formatting with printf was
// most of a game's time.
struct RowText {
  char text[2048];
  char* at = text;
  void add(char c) { *at++ = c; }
  void addInt(int32_t v) {
    *at++ = ' ';
    at = std::to_chars(at, text + sizeof text, v).ptr;
  }
  void addShare(float value) {
    // glibc would print the sign of a NaN; an undefined share is just "nan".
    if (std::isnan(value)) {
      std::memcpy(at, " nan", 4);
      at += 4;
      return;
    }
    *at++ = ' ';
    at = std::to_chars(at, text + sizeof text, static_cast<double>(value), std::chars_format::general, 9).ptr;
  }
  void addInts(std::initializer_list<int32_t> values) {
    for (int32_t v : values) addInt(v);
  }
};

}  // namespace

void writeRow(FILE* out, const World& w, uint8_t effects) {
  RowText row;
  row.at = std::to_chars(row.at, row.text + sizeof row.text, w.tickCount).ptr;
  row.addInts({w.score, w.playerX, w.playerY, w.standing, w.jumpReady, w.charging, w.power, w.powerMarkerY,
               w.aimRow, w.flightRow, w.flightDirX});
  row.addShare(w.aimCos);
  row.addShare(w.aimSin);
  row.addInts({w.stunTicks, w.gameOver, w.cowRidden, w.crowCarry, w.playerFrame.left, w.playerFrame.top,
               w.playerFrame.right, w.playerFrame.bottom, w.holeActive, w.holeX, w.holeY, w.cowActive, w.cowX,
               w.cowY, w.ballActive, w.ballX, w.ballY, w.ballVY, w.crowActive, w.crowX, w.crowY, w.crowVY,
               w.crowFrameTicks, w.crowFramePhase, w.kettleActive, w.kettleX, w.kettleY, w.kettleVY,
               w.kettleFallPhase, w.groundScroll, w.groundTicks, w.stunFrameTicks, w.stunFramePhase});
  for (int lane = 0; lane < laneCount; ++lane) {
    for (int slot = 0; slot < slotCount; ++slot) row.addInts({w.cloudX[lane][slot], w.cloudY[lane][slot]});
  }
  // The first letters of the sounds, in the order the game plays them.
  row.add(' ');
  char* letters = row.at;
  if (effects & effectBall) row.add('b');
  if (effects & effectKettle) row.add('y');
  if (effects & effectJump) row.add('j');
  if (row.at == letters) row.add('-');
  row.add('\n');
  std::fwrite(row.text, 1, static_cast<size_t>(row.at - row.text), out);
}
