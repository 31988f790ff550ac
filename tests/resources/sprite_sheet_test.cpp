/*
 * Loads the KYARA sheet through DibView before each test and checks its pixels against the
 * rectangles in spriteFrames, the panel rectangle and fixed coordinates. Pure blue is the
 * transparent key, so the frame tests ask that pictures stay inside their frames, that the
 * surround is exactly that blue, and that no drawn colour collapses into it on a display with
 * fewer colours. Coordinates count y from the top, and DibView turns them into stored rows. Moving
 * a picture means changing its rectangle to match.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/resources/dib_view.h"

namespace {

struct Rect {
  const char* what;
  int left, top, right, bottom;  // right and bottom exclusive
};

// Every picture the game blits from the sheet, except the side panel.
const Rect spriteFrames[] = {
    {"stand side", 1, 1, 40, 55},       {"stand front", 1, 57, 40, 115},     {"stand back", 1, 115, 40, 170},
    {"crouch side", 55, 1, 95, 55},     {"crouch front", 55, 57, 95, 115},   {"crouch back", 55, 115, 95, 170},
    {"fly side", 105, 1, 145, 55},      {"fly front", 105, 60, 145, 118},    {"fly back", 105, 115, 145, 170},
    {"tumble 1", 10, 300, 55, 350},     {"tumble 2", 10, 350, 55, 400},      {"fall 1", 1, 216, 60, 250},
    {"fall 2", 1, 250, 60, 290},        {"huge cloud", 170, 240, 360, 360},  {"large cloud", 170, 140, 300, 240},
    {"medium cloud", 170, 65, 260, 130}, {"small cloud", 170, 1, 240, 60},   {"hole", 410, 250, 460, 290},
    {"cow", 380, 170, 470, 240},        {"cow ridden", 480, 170, 570, 240},  {"ball", 400, 1, 450, 50},
    {"crow up", 400, 60, 450, 100},     {"crow down", 470, 60, 520, 100},    {"kettle", 400, 120, 450, 170},
    {"marker", 1, 180, 50, 220},
};
// Kept out of spriteFrames because its green fills it to the edges, which would fail the
// blue-surround test.
const Rect panel = {"panel", 574, 0, 640, 480};

// A name that matches no frame gives the panel rather than an error, so the strings used in the
// tests must match the table exactly.
const Rect& frameNamed(const std::string& what) {
  for (const Rect& f : spriteFrames)
    if (what == f.what) return f;
  return panel;
}

bool inside(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

class SpriteSheet : public testing::Test {
 protected:
  // A failed assertion in SetUp makes the framework skip the test body, so no test reads pixels
  // through an unopened view.
  void SetUp() override { ASSERT_TRUE(sheet.open("KYARA")); }
  DibView sheet;
};

// Nearest of the 20 static colours of an 8-bit display (index, as the system numbers them).
int nearestStatic(Colour c) {
  static const struct {
    int index, r, g, b;
  } statics[] = {{0, 0, 0, 0},         {1, 128, 0, 0},       {2, 0, 128, 0},       {3, 128, 128, 0},
                 {4, 0, 0, 128},       {5, 128, 0, 128},     {6, 0, 128, 128},     {7, 192, 192, 192},
                 {8, 192, 220, 192},   {9, 166, 202, 240},   {246, 255, 251, 240}, {247, 160, 160, 164},
                 {248, 128, 128, 128}, {249, 255, 0, 0},     {250, 0, 255, 0},     {251, 255, 255, 0},
                 {252, 0, 0, 255},     {253, 255, 0, 255},   {254, 0, 255, 255},   {255, 255, 255, 255}};
  int best = -1;
  long bestDistance = 0;
  for (const auto& s : statics) {
    // Squared distance in RGB, at most 3 * 255 * 255 = 195075. The strict comparison below keeps
    // the earlier table entry on a tie.
    long d = (c.r - s.r) * (c.r - s.r) + (c.g - s.g) * (c.g - s.g) + (c.b - s.b) * (c.b - s.b);
    if (best < 0 || d < bestDistance) {
      best = s.index;
      bestDistance = d;
    }
  }
  return best;
}

// Keeps the top 5, 6 and 5 bits, as such a display does. Red below 8, green below 4 and blue from
// 248 up all become the key.
bool keyAt16Bits565(Colour c) { return (c.r >> 3) == 0 && (c.g >> 2) == 0 && (c.b >> 3) == 31; }
// Green loses one more bit here, so {0, 5, 250} matches the key in this format but not in 565.
bool keyAt16Bits555(Colour c) { return (c.r >> 3) == 0 && (c.g >> 3) == 0 && (c.b >> 3) == 31; }

}  // namespace

TEST_F(SpriteSheet, PureBlueIsExactlyOnePaletteEntry) {
  int blues = 0;
  for (int i = 0; i < 256; ++i) blues += sheet.paletteEntry(i) == pureBlue;
  EXPECT_EQ(blues, 1);
  EXPECT_EQ(sheet.at(639 - 100, 470), pureBlue) << "background";
}

TEST_F(SpriteSheet, EveryFrameHoldsAPictureOnAPureBlueSurround) {
  for (const Rect& f : spriteFrames) {
    SCOPED_TRACE(f.what);
    // Checked before any pixel is read, since DibView::index does no bounds check.
    ASSERT_TRUE(f.left >= 0 && f.top >= 0 && f.right <= 640 && f.bottom <= 480) << "inside the sheet";
    int picture = 0;
    for (int y = f.top; y < f.bottom; ++y)
      for (int x = f.left; x < f.right; ++x) {
        // The outermost ring of pixels must be blue, so a picture cut off by its frame is noticed.
        bool edge = x == f.left || x == f.right - 1 || y == f.top || y == f.bottom - 1;
        if (sheet.at(x, y) == pureBlue) continue;
        if (edge) ADD_FAILURE() << "picture touches the frame's edge at " << x << "," << y;
        ++picture;
      }
    int area = (f.right - f.left) * (f.bottom - f.top);
    // For "stand side" the area is 39 * 54 = 2106, so at least 211 pixels must be drawn.
    EXPECT_GT(picture, area / 10) << "too little picture in the frame";
  }
}

TEST_F(SpriteSheet, OverlappingFramesShareOnlyBlue) {
  // Where two frames overlap, a picture of one would show in the other.
  int overlaps = 0;
  for (const Rect& a : spriteFrames)
    for (const Rect& b : spriteFrames) {
      // Both references point into the same array, so comparing addresses skips a frame against
      // itself and visits each pair once.
      if (&a >= &b) continue;
      int left = std::max(a.left, b.left), right = std::min(a.right, b.right);
      int top = std::max(a.top, b.top), bottom = std::min(a.bottom, b.bottom);
      // Edges are exclusive, so frames that merely touch do not overlap: "stand front" ends at
      // 115, where "stand back" begins.
      if (left >= right || top >= bottom) continue;
      ++overlaps;
      for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
          EXPECT_EQ(sheet.at(x, y), pureBlue) << a.what << " and " << b.what << " at " << x << "," << y;
    }
  // "fly front" and "fly back" share rows 115 to 117; "marker" and "fall 1" share rows 216 to 219.
  // A new overlap must be added to this count deliberately.
  EXPECT_EQ(overlaps, 2) << "the flight frames and the marker with the first fall frame";
}

TEST_F(SpriteSheet, PosesAndAnimationFramesAreDistinctPictures) {
  auto differing = [&](const Rect& a, const Rect& b) {
    // Frames may differ in size, so only the common part is compared, aligned at the top left
    // corners. The two fall frames, 59 by 34 and 59 by 40, are compared over 59 * 34 = 2006 pixels
    // and need 101 differences.
    int w = std::min(a.right - a.left, b.right - b.left), h = std::min(a.bottom - a.top, b.bottom - b.top);
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += !(sheet.at(a.left + x, a.top + y) == sheet.at(b.left + x, b.top + y));
    return n * 20 > w * h;  // more than a twentieth of the picture
  };
  const char* poses[] = {"stand side", "stand front", "stand back",  "crouch side", "crouch front",
                         "crouch back", "fly side",   "fly front",   "fly back"};
  for (const char* a : poses)
    for (const char* b : poses)
      if (std::string(a) < b) {
        EXPECT_TRUE(differing(frameNamed(a), frameNamed(b))) << a << " vs " << b;
      }
  for (auto [a, b] : {std::pair{"crow up", "crow down"}, {"fall 1", "fall 2"}, {"tumble 1", "tumble 2"},
                      {"cow", "cow ridden"}})
    EXPECT_TRUE(differing(frameNamed(a), frameNamed(b))) << a << " vs " << b;
}

TEST_F(SpriteSheet, NothingIsDrawnOutsideTheFrames) {
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (inside(panel, x, y)) continue;
      bool framed = false;
      for (const Rect& f : spriteFrames) framed = framed || inside(f, x, y);
      if (!framed && sheet.at(x, y) != pureBlue) {
        ADD_FAILURE() << "stray pixel at " << x << "," << y;
        // One stray pixel is enough to fail; going on could report a whole misplaced picture pixel
        // by pixel.
        return;
      }
    }
}

TEST_F(SpriteSheet, NoPictureColourTurnsIntoTheKeyOnA16Or8BitDisplay) {
  EXPECT_TRUE(keyAt16Bits565(pureBlue));
  EXPECT_EQ(nearestStatic(pureBlue), 252);
  std::vector<bool> seen(256);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) seen[sheet.index(x, y)] = true;
  for (int i = 0; i < 256; ++i) {
    Colour c = sheet.paletteEntry(i);
    // Palette entries that no pixel uses cannot harm the picture, so they may be close to the key.
    if (!seen[i] || c == pureBlue) continue;
    SCOPED_TRACE("palette entry " + std::to_string(i) + " = " + std::to_string(c.r) + "," + std::to_string(c.g) +
                 "," + std::to_string(c.b));
    EXPECT_FALSE(keyAt16Bits565(c));
    EXPECT_FALSE(keyAt16Bits555(c));
    // 252 is the static entry for pure blue. A picture colour nearest to it would turn transparent
    // on a 256-colour display.
    EXPECT_NE(nearestStatic(c), 252);
  }
}

TEST_F(SpriteSheet, SidePanelIsGreenWithGaugeAndRedWords) {
  const Colour green{0, 255, 0}, red{255, 0, 0}, gauge{0, 160, 255};
  for (int y = 188; y <= 345; ++y)
    for (int x = 593; x <= 619; ++x) ASSERT_EQ(sheet.at(x, y), gauge) << x << "," << y;
  // green where the score number is written, and at the panel's corners
  for (auto [x, y] : {std::pair{584, 392}, {600, 420}, {630, 470}, {575, 2}, {620, 140}, {576, 300}})
    EXPECT_EQ(sheet.at(x, y), green) << x << "," << y;
  // red only in the rows of the two words (the logo above them aside)
  int powerRed = 0, scoreRed = 0;
  // Starts below the logo, which ends at row 113 and may contain red.
  for (int y = 120; y < 480; ++y)
    for (int x = 574; x < 640; ++x) {
      if (!(sheet.at(x, y) == red)) continue;
      if (y >= 167 && y <= 180) ++powerRed;
      else if (y >= 373 && y <= 386) ++scoreRed;
      else ADD_FAILURE() << "red outside the words at " << x << "," << y;
    }
  EXPECT_GT(powerRed, 60);
  EXPECT_GT(scoreRed, 60);
  for (int x = 574; x < 640; ++x) {
    EXPECT_NE(sheet.at(x, 166), red);
    EXPECT_NE(sheet.at(x, 387), red);
  }
  // each word fills its rows from first to last
  auto rowHasRed = [&](int y) {
    for (int x = 574; x < 640; ++x)
      if (sheet.at(x, y) == red) return true;
    return false;
  };
  // Together with the row limits above, this fixes each word at exactly 14 rows, from its first to
  // its last.
  for (int y : {167, 180, 373, 386}) EXPECT_TRUE(rowHasRed(y)) << "row " << y;
  // the logo: something other than green in its place
  int logo = 0;
  for (int y = 62; y <= 113; ++y)
    for (int x = 579; x <= 635; ++x) logo += !(sheet.at(x, y) == green);
  // At least a quarter of the 57 by 52 logo area must be something other than green.
  EXPECT_GT(logo, 57 * 52 / 4);
}

TEST_F(SpriteSheet, MarkerIsJustItsRedSquare) {
  const Rect& marker = frameNamed("marker");
  for (int y = marker.top; y < marker.bottom; ++y)
    for (int x = marker.left; x < marker.right; ++x) {
      // Both ends are inclusive, giving a square 26 wide and 21 high; the rest of the frame must
      // be the key.
      bool square = x >= 20 && x <= 45 && y >= 189 && y <= 209;
      ASSERT_EQ(sheet.at(x, y), square ? (Colour{255, 0, 0}) : pureBlue) << x << "," << y;
    }
}

TEST_F(SpriteSheet, CloudsAreWhiteWithGreyShading) {
  for (const char* cloud : {"small cloud", "medium cloud", "large cloud", "huge cloud"}) {
    const Rect& f = frameNamed(cloud);
    SCOPED_TRACE(f.what);
    int white = 0, shade = 0;
    for (int y = f.top; y < f.bottom; ++y)
      for (int x = f.left; x < f.right; ++x) {
        white += sheet.at(x, y) == (Colour{255, 255, 255});
        shade += sheet.at(x, y) == (Colour{160, 160, 128});
      }
    int area = (f.right - f.left) * (f.bottom - f.top);
    // For the small cloud, 70 * 59 = 4130 pixels, this asks for more than 1032 white ones, and the
    // next line for more than 137 shaded ones.
    EXPECT_GT(white, area / 4);
    EXPECT_GT(shade, area / 30);
  }
}

TEST_F(SpriteSheet, CloudsAreBehindThePanelOnTheirLastStepBeforeTheyWrap) {
  // A lane's cloud is last drawn at up to wrap + speed; the panel hides x 0..65.
  const struct {
    const char* cloud;
    int wrapX, speed;
  } lanes[] = {{"huge cloud", -120, 2}, {"large cloud", -100, 3}, {"medium cloud", -80, 4}, {"small cloud", -60, 5}};
  for (const auto& lane : lanes) {
    const Rect& f = frameNamed(lane.cloud);
    int lastX = lane.wrapX + lane.speed;
    for (int y = f.top; y < f.bottom; ++y)
      for (int x = f.left; x < f.right; ++x)
        if (lastX + (x - f.left) > 65) {
          ASSERT_EQ(sheet.at(x, y), pureBlue) << lane.cloud << " still shows at screen x " << lastX + (x - f.left);
        }
  }
}

TEST_F(SpriteSheet, HoleShowsTheSkyColour) {
  const Rect& hole = frameNamed("hole");
  int sky = 0, rim = 0;
  for (int y = hole.top; y < hole.bottom; ++y)
    for (int x = hole.left; x < hole.right; ++x) {
      Colour c = sheet.at(x, y);
      sky += c == (Colour{64, 192, 255});
      // White, or a tone with equal red and green between 101 and 254. Blue is not compared, so a
      // yellowish grey such as {160, 160, 128} counts too.
      rim += c == (Colour{255, 255, 255}) || (c.r == c.g && c.r > 100 && c.r < 255);
    }
  EXPECT_GT(sky, 50 * 40 / 5);
  EXPECT_GT(rim, 50);
}
