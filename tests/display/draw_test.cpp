// The drawing operations on a headless display with the test sheets.
#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>

#include "display/draw.h"
#include "display/surfaces.h"
#include "tests/display/display_fixture.h"
#include "view/game_window.h"

namespace {

constexpr Colour backdrop = {10, 20, 30};

// Bounding box of the pixels that differ from the backdrop.
Rect changedArea(VideoSurface* s, Colour shownBackdrop) {
  // The box starts inside out, so the first differing pixel sets all four edges. Right and bottom
  // are exclusive, hence the + 1 below.
  Rect box = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      // Compared with the backdrop as it reads back, not as it was asked for, since the depth may
      // round it. A drawn pixel that happens to equal the backdrop goes uncounted.
      Colour c = pixelAt(s, x, y);
      if (c == shownBackdrop) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  // left keeps its start value only when no pixel differed; the zero rectangle returned then
  // equals nothing.
  if (box.left == INT32_MAX) return Rect{0, 0, 0, 0};
  return box;
}

struct ClipCase {
  const char* name;
  int32_t x, y;
  Rect frame;
  Rect expected;      // where pixels change; empty when nothing is drawn
  int firstColumn;    // band column shown at the left edge of expected
  bool topRowWhite;   // the band's white first row is still shown
  bool bottomRowWhite;
};

constexpr Rect band70 = {0, 400, 70, 440};
constexpr Rect nothing = {0, 0, 0, 0};

// Frame sizes give the expected edges. The wide frame has 190 columns, so at x -50 it ends at 140
// and starts with its column 50. In the corner case a 70x40 band at (-30, -10) leaves 40 columns
// and 30 rows. In the last case y + 40 would pass INT32_MAX, so a bottom edge worked out in 32
// bits would overflow.
const ClipCase clipCases[] = {
    {"WideFrameAtMinus50ShowsColumns50On", -50, 100, {0, 400, 190, 440}, {0, 100, 140, 140}, 50, true, true},
    {"FrameAt600ShowsFirst40Columns", 600, 100, band70, {600, 100, 640, 140}, 0, true, true},
    {"RightEdgeOn640IsWhole", 570, 100, band70, {570, 100, 640, 140}, 0, true, true},
    {"LeftEdgeOn0IsWhole", 0, 100, band70, {0, 100, 70, 140}, 0, true, true},
    {"TopOvershootDropsTopRows", 100, -15, band70, {100, 0, 170, 25}, 0, false, true},
    {"BottomOvershootDropsBottomRows", 100, 460, band70, {100, 460, 170, 480}, 0, true, false},
    {"CornerClipsBothWays", -30, -10, band70, {0, 0, 40, 30}, 30, false, true},
    {"WhollyLeftDrawsNothing", -70, 100, band70, nothing, 0, false, false},
    {"FarLeftDrawsNothing", -71, 100, band70, nothing, 0, false, false},
    {"WhollyRightDrawsNothing", 640, 100, band70, nothing, 0, false, false},
    {"WhollyAboveDrawsNothing", 100, -40, band70, nothing, 0, false, false},
    {"WhollyBelowDrawsNothing", 100, 480, band70, nothing, 0, false, false},
    {"ExtremePositionsDrawNothing", INT32_MIN + 5, INT32_MAX - 5, band70, nothing, 0, false, false},
};

class SpriteClipping : public HeadlessDisplay, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(SpriteClipping, DrawsOnlyTheVisiblePartFromTheRightColumns) {
  const ClipCase& c = GetParam();
  fillFrame(backdrop);
  // Draws from a copy, so that a change made through the argument shows up against the case's own
  // frame.
  Rect frame = c.frame;
  drawSprite(c.x, c.y, frame);
  EXPECT_EQ(frame, c.frame) << "the caller's frame changed";
  Rect changed = changedArea(backBuffer, shown(backdrop));
  // Must hold before the loop below, which takes its positions from the expected rectangle.
  ASSERT_EQ(changed, c.expected);
  if (c.expected == nothing) return;
  // The middle row stays clear of the white first and last rows, so its pixels can be decoded to
  // column numbers.
  int midRow = (c.expected.top + c.expected.bottom) / 2;
  for (int x = c.expected.left; x < c.expected.right; ++x) {
    Colour p = at(x, midRow);
    // With the wide frame, x 0 must show column 50 and x 139 column 189; a sprite that was shifted
    // instead of clipped would start at column 0.
    ASSERT_EQ(decodeColumn(p.r, p.g, p.b), c.firstColumn + (x - c.expected.left)) << "at x " << x;
  }
  Colour white = {255, 255, 255};
  EXPECT_EQ(at(c.expected.left, c.expected.top) == white, c.topRowWhite);
  EXPECT_EQ(at(c.expected.left, c.expected.bottom - 1) == white, c.bottomRowWhite);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteClipping, ::testing::ValuesIn(clipCases),
                         [](const auto& info) { return std::string(info.param.name); });

class KeyTransparency : public HeadlessDisplay, public ::testing::WithParamInterface<const char*> {
 protected:
  // Replaces the base SetUp rather than calling it, so the display is opened once, at the depth
  // under test.
  void SetUp() override { open(GetParam()); }
};

TEST_P(KeyTransparency, OnlyPureBlueOfTheSpriteSheetIsTransparent) {
  int depth = videoDisplayDepth();
  uint32_t key = 0;
  ASSERT_EQ(SDL_GetColorKey(videoPixels(spriteSheet), &key), 0);
  // SDL gives the key as a raw pixel value of the surface: at 16 bits the low five bits set, which
  // is full blue, and at 8 bits a palette index.
  EXPECT_EQ(key, depth == 16 ? 31u : 252u);

  const Colour sky = {64, 192, 255};
  fillFrame(sky);
  drawSprite(300, 200, cloudFrame);  // sheet x 170 lands on 300
  // The cloud's white run on this row is 50 pixels wide, x 310 to 359, which is sheet columns 180
  // to 229. The pixels on both sides of each edge are checked, so a key that is off by one column
  // fails.
  EXPECT_EQ(at(309, 220), shown(sky)) << "key edge left of the cloud";
  EXPECT_EQ(at(310, 220), shown({255, 255, 255}));
  EXPECT_EQ(at(359, 220), shown({255, 255, 255}));
  EXPECT_EQ(at(360, 220), shown(sky)) << "key edge right of the cloud";
  EXPECT_EQ(at(335, 225), shown({160, 160, 128}));
  EXPECT_EQ(at(300, 200), shown(sky));
}

TEST_P(KeyTransparency, GroundAndTitleKeepTheirPureBlue) {
  const Colour blue = {0, 0, 255};
  // Black underneath makes a wrongly transparent blue visible: the pixel would read black.
  fillFrame({0, 0, 0});
  drawGroundStrip(Rect{0, 0, 64, 119});
  // Row 45 of the band is halfway through the blue rows, so the slight vertical stretch cannot
  // move it out of them.
  EXPECT_EQ(at(320, 360 + 45), blue);  // ground rows 30..59 are pure blue
  drawTitle(Rect{0, 0, 639, 479});
  EXPECT_EQ(at(150, 150), blue);
}

INSTANTIATE_TEST_SUITE_P(Depths, KeyTransparency, ::testing::Values("16", "8"),
                         [](const auto& info) { return std::string("Depth") + info.param; });

using GroundStrip = HeadlessDisplay;

TEST_F(GroundStrip, StretchesSixtyFourColumnsTenfoldIntoTheBottomBand) {
  fillFrame(backdrop);
  const int scroll = 37;
  drawGroundStrip(Rect{scroll, 0, scroll + 64, 119});
  EXPECT_EQ(changedArea(backBuffer, shown(backdrop)), (Rect{0, 360, 640, 480}));
  // Both ends of a tenfold step are sampled: x 9 still shows column 37, x 10 shows 38, and x 639
  // shows 37 + 63 = 100.
  for (int x : {0, 9, 10, 19, 320, 639}) {
    Colour p = at(x, 365);
    EXPECT_EQ(decodeColumn(p.r, p.g, p.b), scroll + x / 10) << "at x " << x;
  }
  // The source has 119 rows and the band 120, so this also checks that the stretch reaches the
  // last one.
  EXPECT_EQ(at(5, 479), shown({0, 200, 0})) << "last row shows the hills";
}

using TitleBlit = HeadlessDisplay;

TEST_F(TitleBlit, CopiesAllButTheLastColumnAndRow) {
  fillFrame(backdrop);
  // Right and bottom are exclusive: columns 0 to 638 and rows 0 to 478 are copied, and the
  // backdrop must survive in column 639 and row 479.
  drawTitle(Rect{0, 0, 639, 479});
  EXPECT_EQ(at(0, 0), shown({0, 192, 255}));
  EXPECT_EQ(at(638, 478), shown({0, 255, 0}));
  EXPECT_EQ(at(639, 100), shown(backdrop));
  EXPECT_EQ(at(100, 479), shown(backdrop));
}

TEST_F(TitleBlit, SourceOutsideTheSheetIsRefused) {
  // All six calls draw onto one frame that is checked once at the end, so a failure shows the
  // changed area but not which call made it.
  fillFrame(backdrop);
  drawTitle(Rect{1, 2, 640, 481});         // below the sheet
  drawTitle(Rect{0, -1, 639, 478});        // above it
  drawTitle(Rect{-1, 0, 638, 479});        // left of it
  drawTitle(Rect{2, 0, 641, 479});         // right of it
  drawGroundStrip(Rect{-1, 0, 63, 119});   // stretched, left of it
  drawGroundStrip(Rect{64, 0, 0, 119});    // inverted
  EXPECT_EQ(changedArea(backBuffer, shown(backdrop)), nothing);
}

// drawNumber with the real score font.
class NumberCell : public HeadlessDisplay {
 protected:
  void SetUp() override {
    HeadlessDisplay::SetUp();
    scoreFont = createFont(scoreFontPattern, 30, 10);
    ASSERT_NE(scoreFont, nullptr) << "fonts-liberation (or another serif) is needed";
  }
  // scoreFont is shared beyond this fixture, so it is cleared after the release to keep a later
  // test from drawing with a dead font.
  void TearDown() override {
    releaseFont(scoreFont);
    scoreFont = nullptr;
    HeadlessDisplay::TearDown();
  }
};

struct NumberCase {
  // The text drawNumber should produce: padded with spaces on the left to four characters, and
  // longer values in full.
  int32_t value;
  const char* text;
};

class NumberCells : public NumberCell, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberCells, FillsTheWholePaddedCellOpaquely) {
  const NumberCase& c = GetParam();
  const Colour red = {255, 0, 0}, green = {0, 255, 0};
  int w = 0, h = 0;
  ASSERT_TRUE(fontTextSize(scoreFont, c.text, &w, &h));
  EXPECT_EQ(h, 30);
  fillFrame(backdrop);
  drawNumber(10, 390, c.value, red, green);
  // The cell is as wide as the measured text and 30 high, from y 390 to 420. An exact match shows
  // that nothing spills outside it.
  EXPECT_EQ(changedArea(backBuffer, shown(backdrop)), (Rect{10, 390, 10 + w, 420}));
  // The leading spaces are background only; the digits hold full red.
  int spaces = 0;
  while (c.text[spaces] == ' ') ++spaces;
  // Measured with the font rather than assumed; it stays 0 for values that need no padding.
  int spaceWidth = 0;
  if (spaces > 0) {
    std::string pad(spaces, ' ');
    ASSERT_TRUE(fontTextSize(scoreFont, pad.c_str(), &spaceWidth, nullptr));
  }
  bool red_seen = false;
  for (int y = 390; y < 420; ++y)
    for (int x = 10; x < 10 + w; ++x) {
      Colour p = at(x, y);
      if (x < 10 + spaceWidth) {
        ASSERT_EQ(p, green) << "space at " << x << "," << y;
      }
      // Glyph edges may be blends of red and green, so one pure red pixel is enough; what no pixel
      // may show is the backdrop.
      red_seen |= p == red;
      ASSERT_FALSE(p == shown(backdrop)) << "hole in the cell at " << x << "," << y;
    }
  EXPECT_TRUE(red_seen);
}

INSTANTIATE_TEST_SUITE_P(Values, NumberCells,
                         ::testing::Values(NumberCase{5, "   5"}, NumberCase{12345, "12345"}, NumberCase{-7, "  -7"},
                                           NumberCase{INT32_MIN, "-2147483648"}),
                         [](const auto& info) {
                           int v = info.param.value;
                           // Test names cannot hold a minus sign, so -7 becomes Minus7. The value
                           // is widened before negation because -INT32_MIN does not fit in an int.
                           return v < 0 ? "Minus" + std::to_string(-(int64_t)v) : std::to_string(v);
                         });

TEST_F(NumberCell, DigitsAreTenPixelsWide) {
  int one = 0, four = 0;
  ASSERT_TRUE(fontTextSize(scoreFont, "0", &one, nullptr));
  ASSERT_TRUE(fontTextSize(scoreFont, "8888", &four, nullptr));
  EXPECT_EQ(one, 10);
  // One pixel of slack allows for rounding in the width of the whole string.
  EXPECT_NEAR(four, 40, 1);
}

TEST_F(HeadlessDisplay, NumberWithoutFontDrawsNothing) {
  scoreFont = nullptr;
  fillFrame(backdrop);
  drawNumber(10, 390, 42, {255, 0, 0}, {0, 255, 0});
  EXPECT_EQ(changedArea(backBuffer, shown(backdrop)), nothing);
}

TEST_F(HeadlessDisplay, PresentWithoutWindowDoesNothing) {
  EXPECT_EQ(primarySurface, nullptr);
  // There is nothing to compare here: the test passes if the call returns.
  presentFrame();
}

// A frame composed as the world step does, checked where it matters.
TEST_F(NumberCell, ComposedGameFrameShowsSkyPanelCloudsAndScore) {
  const Colour sky = {64, 192, 255}, green = {0, 255, 0}, red = {255, 0, 0};
  // Later draws cover earlier ones, so the order matters: the panel must follow the cloud at x -30
  // to hide it, and the marker and the score must follow the panel.
  fillFrame(sky);
  drawGroundStrip(Rect{0, 0, 64, 119});
  for (int i = 0; i < 4; ++i) drawSprite(100 + 120 * i, 40 + 50 * i, cloudFrame);
  drawSprite(-30, 100, cloudFrame);  // under the panel
  drawSprite(0, 0, panelFrame);
  drawSprite(1, 316, markerFrame);
  drawNumber(10, 390, 1, red, green);

  // Red 64 keeps five bits, 8 of 31, and expands to 65; green 192 keeps six, 48 of 63, and expands
  // to 194.
  EXPECT_EQ(at(300, 20), (Colour{65, 194, 255})) << "sky as the 16-bit value expands";
  // x 65 is the panel's last column; the check at x 66 below must find sky.
  for (int x : {0, 30, 65})
    for (int y : {0, 50, 150, 450, 479}) EXPECT_EQ(at(x, y), green) << "panel at " << x << "," << y;
  EXPECT_EQ(at(66, 50), (Colour{65, 194, 255})) << "sky right of the panel";
  EXPECT_EQ(at(19, 200), (Colour{0, 161, 255})) << "gauge";
  EXPECT_EQ(at(20, 330), red) << "marker on the gauge";
  // The first cloud is at (100, 40), so this is its pixel (9, 20), the last transparent one before
  // the white starts at 110.
  EXPECT_EQ(at(109, 60), (Colour{65, 194, 255})) << "key edge of a cloud";
  EXPECT_EQ(at(110, 60), (Colour{255, 255, 255}));
  EXPECT_EQ(at(70, 360 + 45), (Colour{0, 0, 255})) << "ground strip";
}

}  // namespace
