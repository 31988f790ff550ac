/*
 * Reads the TITLE picture and the BACK strip through DibView and compares pixels with fixed
 * coordinates. The title tests work outwards from a few sample points to the boxes in titleBoxes,
 * then to the fields where scores are drawn over the picture. The strip is checked pixel by pixel,
 * since its two blues and its hills have no table of rectangles. Each test opens its own view.
 */
#include <gtest/gtest.h>

#include "tests/resources/dib_view.h"

namespace {

// This sky has red 0, unlike the {64, 192, 255} expected in the sprite sheet's hole, so the two
// cannot be exchanged.
const Colour sky{0, 192, 255}, green{0, 255, 0}, lightGreen{160, 255, 128}, red{255, 0, 0};

struct Box {
  const char* what;
  // Unlike the sprite sheet's rectangles, right and bottom belong to the box, so loops over it use
  // <=.
  int left, top, right, bottom;  // inclusive
  int wordTop, wordBottom;       // rows of the red letters; -1: anywhere inside
};

const Box titleBoxes[] = {
    {"START", 539, 70, 630, 110, 82, 99},
    {"SEND", 539, 144, 630, 184, 155, 172},
    {"score label", 540, 220, 629, 249, -1, -1},
    {"score box", 539, 251, 630, 389, 309, 322},
};

}  // namespace

TEST(TitlePicture, PanelIsGreenAndSkyFillsTheRest) {
  DibView t;
  ASSERT_TRUE(t.open("TITLE"));
  // The columns lie to the left and right of the boxes, which span x 539 to 630, so each sampled
  // row must be plain green.
  for (int y : {0, 30, 130, 200, 420, 479})
    for (int x : {528, 533, 636, 639}) EXPECT_EQ(t.at(x, y), green) << x << "," << y;
  // sky at the picture's edges and between its drawings
  for (auto [x, y] : {std::pair{0, 0}, {527, 0}, {0, 479}, {527, 479}, {500, 200}, {300, 470}, {20, 320}})
    EXPECT_EQ(t.at(x, y), sky) << x << "," << y;
  EXPECT_NE(t.at(526, 240), green) << "the panel starts at x 528";
}

TEST(TitlePicture, BoxesAreLightGreenWithRedWordsInTheirRows) {
  DibView t;
  ASSERT_TRUE(t.open("TITLE"));
  for (const Box& b : titleBoxes) {
    SCOPED_TRACE(b.what);
    int firstRed = -1, lastRed = -1;
    for (int y = b.top; y <= b.bottom; ++y)
      for (int x = b.left; x <= b.right; ++x) {
        Colour c = t.at(x, y);
        if (c == red) {
          // Rows are visited from the top, so the first red pixel sets firstRed and the latest one
          // leaves the bottom row in lastRed.
          if (firstRed < 0) firstRed = y;
          lastRed = y;
        } else {
          ASSERT_EQ(c, lightGreen) << x << "," << y;
        }
      }
    ASSERT_GE(firstRed, 0) << "no word";
    if (b.wordTop >= 0) {
      EXPECT_EQ(firstRed, b.wordTop);
      EXPECT_EQ(lastRed, b.wordBottom);
    }
    // the boxes stand on the green panel
    EXPECT_EQ(t.at(b.left - 1, (b.top + b.bottom) / 2), green);
    // Just outside the box at half height: for START, x 538 and 631 at y 90.
    EXPECT_EQ(t.at(b.right + 1, (b.top + b.bottom) / 2), green);
  }
}

TEST(TitlePicture, NumberFieldsAreLeftPlain) {
  // the title screen writes the scores at (560, 250) and (560, 330)
  DibView t;
  ASSERT_TRUE(t.open("TITLE"));
  // Rows 252 to 299 and 330 to 379 lie above and below the red word in rows 309 to 322, so numbers
  // drawn there do not run into it.
  for (int y = 252; y < 300; ++y)
    for (int x = 560; x < 620; ++x) ASSERT_EQ(t.at(x, y), lightGreen) << x << "," << y;
  for (int y = 330; y < 380; ++y)
    for (int x = 560; x < 620; ++x) ASSERT_EQ(t.at(x, y), lightGreen) << x << "," << y;
}

TEST(TitlePicture, NameIsWrittenInWhiteOnTheSky) {
  DibView t;
  ASSERT_TRUE(t.open("TITLE"));
  int white = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 528; ++x) white += t.at(x, y) == (Colour{255, 255, 255});
  EXPECT_GT(white, 10000);
}

TEST(GroundStrip, IsDitheredFromTwoBluesWithGreenHillsBelow) {
  DibView g;
  ASSERT_TRUE(g.open("BACK"));
  const Colour lightBlue{0, 128, 255};
  for (int y = 0; y < 119; ++y)
    for (int x = 0; x < 640; ++x) {
      Colour c = g.at(x, y);
      bool blue = c == lightBlue || c == pureBlue;
      // Only here may something other than the two blues appear; the 35 rows above and both sides
      // must be pure dither.
      bool hillArea = y >= 35 && x >= 70 && x <= 480;
      if (!hillArea) {
        ASSERT_TRUE(blue) << x << "," << y;
      } else if (!blue) {
        ASSERT_TRUE(c.g > c.r && c.g > c.b) << "hills are green at " << x << "," << y;
      }
    }
  // both blues in every row above the hills, so it is a dither and not a fill
  for (int y = 0; y < 35; ++y) {
    int light = 0, dark = 0;
    // Anything that is not light blue counts as dark. That is exact here, because the loop above
    // has already shown these rows to hold only the two blues.
    for (int x = 0; x < 640; ++x) (g.at(x, y) == lightBlue ? light : dark)++;
    EXPECT_GT(light, 40) << "row " << y;
    EXPECT_GT(dark, 40) << "row " << y;
  }
  int hill = 0;
  for (int y = 100; y < 119; ++y)
    for (int x = 70; x <= 480; ++x) hill += !(g.at(x, y) == lightBlue || g.at(x, y) == pureBlue);
  // At least three quarters of the 411 by 19 pixels in the bottom rows: more than 5856 of 7809.
  EXPECT_GT(hill, 411 * 19 * 3 / 4) << "a line of hills reaching the bottom";
}
