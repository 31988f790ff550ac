// The simulator's output: a header naming the columns, then one line per tick.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/sim/sim.h"
#include "world/world.h"

static const char* const fixedColumns =
    "tickCount score playerX playerY standing jumpReady charging power powerMarkerY aimRow "
    "flightRow flightDirX aimCos aimSin stunTicks gameOver cowRidden crowCarry frameLeft frameTop "
    "frameRight frameBottom holeActive holeX holeY cowActive cowX cowY ballActive ballX ballY "
    "ballVY crowActive crowX crowY crowVY crowFrameTicks crowFramePhase kettleActive kettleX "
    "kettleY kettleVY kettleFallPhase groundScroll groundTicks stunFrameTicks stunFramePhase";

void writeHeader(FILE* out) {
  // The same line every game: made once.
  static const std::string header = [] {
    std::string text = std::string("# ") + fixedColumns;
    for (int lane = 0; lane < laneCount; ++lane) {
      for (int slot = 0; slot < slotCount; ++slot) {
        const std::string at = std::to_string(lane) + "_" + std::to_string(slot);
        text += " cloudX_" + at + " cloudY_" + at;
      }
    }
    return text + " effects\n";
  }();
  std::fwrite(header.data(), 1, header.size(), out);
}

namespace {

// "00" to "99", two digits for each number.
constexpr struct DigitPairs {
  char text[200];
  constexpr DigitPairs() : text() {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = static_cast<char>('0' + i / 10);
      text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
} digitPairs;

// The text of the last value written of one share: the aim's shares stay
// the same for many ticks, and shortest-form formatting of a double is
// dear.
struct ShareText {
  bool made = false;
  uint32_t bits = 0;
  char text[40];
  size_t length = 0;
};
ShareText cosText, sinText;

// A row is made in one buffer and goes out in one write: formatting with
// printf was most of a game's time. Numbers are written as printf's "%d"
// and "%.9g" would write them.
struct RowText {
  char text[2048];
  char* at = text;
  void add(char c) { *at++ = c; }
  void addInt(int32_t v) {
    *at++ = ' ';
    uint32_t u = static_cast<uint32_t>(v);
    if (v < 0) {
      *at++ = '-';
      u = 0u - u;
    }
    // Most values are positions and counts of under four digits.
    if (u < 10) {
      *at++ = static_cast<char>('0' + u);
    } else if (u < 100) {
      std::memcpy(at, digitPairs.text + 2 * u, 2);
      at += 2;
    } else if (u < 1000) {
      *at++ = static_cast<char>('0' + u / 100);
      std::memcpy(at, digitPairs.text + 2 * (u % 100), 2);
      at += 2;
    } else if (u < 10000) {
      std::memcpy(at, digitPairs.text + 2 * (u / 100), 2);
      std::memcpy(at + 2, digitPairs.text + 2 * (u % 100), 2);
      at += 4;
    } else {
      at = std::to_chars(at, text + sizeof text, u).ptr;
    }
  }
  void addShare(float value, ShareText* last) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (!last->made || last->bits != bits) {
      char* end = last->text;
      // glibc would print the sign of a NaN; an undefined share is just "nan".
      if (std::isnan(value)) {
        std::memcpy(end, " nan", 4);
        end += 4;
      } else {
        *end++ = ' ';
        end = std::to_chars(end, last->text + sizeof last->text, static_cast<double>(value),
                            std::chars_format::general, 9)
                  .ptr;
      }
      last->length = static_cast<size_t>(end - last->text);
      last->bits = bits;
      last->made = true;
    }
    std::memcpy(at, last->text, last->length);
    at += last->length;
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
  row.addShare(w.aimCos, &cosText);
  row.addShare(w.aimSin, &sinText);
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
