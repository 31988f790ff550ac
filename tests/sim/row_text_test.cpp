// The rows are written without printf to exactly the bytes the former printf
// rows had: worlds of edge and random values, the same shares row after row
// (their text is kept) and changing ones, the header, and every effect.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tools/sim/sim.h"
#include "world/world.h"

namespace {

// The rows as printf wrote them.
void printfShare(FILE* out, float value) {
  if (std::isnan(value)) {
    std::fputs(" nan", out);
  } else {
    std::fprintf(out, " %.9g", static_cast<double>(value));
  }
}

void printfInts(FILE* out, std::initializer_list<int32_t> values) {
  for (int32_t v : values) std::fprintf(out, " %d", static_cast<int>(v));
}

void printfRow(FILE* out, const World& w, uint8_t effects) {
  std::fprintf(out, "%d", static_cast<int>(w.tickCount));
  printfInts(out, {w.score, w.playerX, w.playerY, w.standing, w.jumpReady, w.charging, w.power, w.powerMarkerY,
                   w.aimRow, w.flightRow, w.flightDirX});
  printfShare(out, w.aimCos);
  printfShare(out, w.aimSin);
  printfInts(out, {w.stunTicks, w.gameOver, w.cowRidden, w.crowCarry, w.playerFrame.left, w.playerFrame.top,
                   w.playerFrame.right, w.playerFrame.bottom, w.holeActive, w.holeX, w.holeY, w.cowActive, w.cowX,
                   w.cowY, w.ballActive, w.ballX, w.ballY, w.ballVY, w.crowActive, w.crowX, w.crowY, w.crowVY,
                   w.crowFrameTicks, w.crowFramePhase, w.kettleActive, w.kettleX, w.kettleY, w.kettleVY,
                   w.kettleFallPhase, w.groundScroll, w.groundTicks, w.stunFrameTicks, w.stunFramePhase});
  for (int lane = 0; lane < laneCount; ++lane)
    for (int slot = 0; slot < slotCount; ++slot) printfInts(out, {w.cloudX[lane][slot], w.cloudY[lane][slot]});
  char letters[4] = "-";
  int n = 0;
  if (effects & effectBall) letters[n++] = 'b';
  if (effects & effectKettle) letters[n++] = 'y';
  if (effects & effectJump) letters[n++] = 'j';
  if (n > 0) letters[n] = '\0';
  std::fprintf(out, " %s\n", letters);
}

std::string written(void (*write)(FILE*, const World&, uint8_t), const World& w, uint8_t effects) {
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  write(out, w, effects);
  std::fclose(out);
  std::string row(text, size);
  std::free(text);
  return row;
}

// Every column of the row, for filling a world with one value.
std::vector<int32_t*> intFields(World& w) {
  std::vector<int32_t*> f = {&w.tickCount, &w.score, &w.playerX, &w.playerY, &w.standing, &w.jumpReady,
                             &w.charging, &w.power, &w.powerMarkerY, &w.aimRow, &w.flightRow, &w.flightDirX,
                             &w.stunTicks, &w.gameOver, &w.cowRidden, &w.crowCarry, &w.playerFrame.left,
                             &w.playerFrame.top, &w.playerFrame.right, &w.playerFrame.bottom, &w.holeActive,
                             &w.holeX, &w.holeY, &w.cowActive, &w.cowX, &w.cowY, &w.ballActive, &w.ballX, &w.ballY,
                             &w.ballVY, &w.crowActive, &w.crowX, &w.crowY, &w.crowVY, &w.crowFrameTicks,
                             &w.crowFramePhase, &w.kettleActive, &w.kettleX, &w.kettleY, &w.kettleVY,
                             &w.kettleFallPhase, &w.groundScroll, &w.groundTicks, &w.stunFrameTicks,
                             &w.stunFramePhase};
  for (int lane = 0; lane < laneCount; ++lane)
    for (int slot = 0; slot < slotCount; ++slot) {
      f.push_back(&w.cloudX[lane][slot]);
      f.push_back(&w.cloudY[lane][slot]);
    }
  return f;
}

TEST(SimRows, AreTheBytesPrintfWrote) {
  const int32_t ints[] = {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min() + 1,
                          -100000, -10000, -9999, -1000, -999, -100, -99, -10, -9, -1, 0, 1, 9, 10, 99, 100,
                          999, 1000, 9999, 10000, 99999, 100000, 123456789, std::numeric_limits<int32_t>::max()};
  const float shares[] = {0.0f,
                          -0.0f,
                          1.0f,
                          -1.0f,
                          0.5f,
                          0.70710677f,
                          1.0f / 3.0f,
                          1e-9f,
                          123456.789f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(),
                          -std::numeric_limits<float>::quiet_NaN()};
  World w;
  std::mt19937 rng(22);
  // Each share a few rows long, as the aim holds; the cosine and sine change apart.
  for (size_t i = 0; i < std::size(ints) * 3; ++i) {
    for (int32_t* field : intFields(w)) *field = ints[i % std::size(ints)];
    w.aimCos = shares[(i / 2) % std::size(shares)];
    w.aimSin = shares[(i / 3 + 5) % std::size(shares)];
    const uint8_t effects = static_cast<uint8_t>(i % 8);
    ASSERT_EQ(written(writeRow, w, effects), written(printfRow, w, effects)) << "row " << i;
  }
  std::uniform_int_distribution<int32_t> any(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  std::uniform_int_distribution<int32_t> small(-1500, 1500);
  std::uniform_real_distribution<float> share(-1.0f, 1.0f);
  for (int i = 0; i < 5000; ++i) {
    for (int32_t* field : intFields(w)) *field = i % 4 == 0 ? any(rng) : small(rng);
    if (i % 5 == 0) w.aimCos = share(rng);
    if (i % 7 == 0) w.aimSin = share(rng);
    ASSERT_EQ(written(writeRow, w, 0), written(printfRow, w, 0)) << "random row " << i;
  }
}

TEST(SimRows, TheHeaderNamesEveryColumnOnce) {
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  writeHeader(out);
  writeHeader(out);
  std::fclose(out);
  std::string header(text, size);
  std::free(text);
  std::string expected = "# tickCount score playerX playerY standing jumpReady charging power powerMarkerY aimRow "
                         "flightRow flightDirX aimCos aimSin stunTicks gameOver cowRidden crowCarry frameLeft "
                         "frameTop frameRight frameBottom holeActive holeX holeY cowActive cowX cowY ballActive "
                         "ballX ballY ballVY crowActive crowX crowY crowVY crowFrameTicks crowFramePhase "
                         "kettleActive kettleX kettleY kettleVY kettleFallPhase groundScroll groundTicks "
                         "stunFrameTicks stunFramePhase";
  for (int lane = 0; lane < laneCount; ++lane)
    for (int slot = 0; slot < slotCount; ++slot) {
      char names[64];
      std::snprintf(names, sizeof names, " cloudX_%d_%d cloudY_%d_%d", lane, slot, lane, slot);
      expected += names;
    }
  expected += " effects\n";
  EXPECT_EQ(header, expected + expected);
}

}  // namespace
