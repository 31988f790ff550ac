/*
 * Checks the raw bytes of three embedded bitmaps against the packed 8-bit DIB layout: a 40-byte
 * header, 256 four-byte palette entries, then one byte per pixel. A parameterised test checks size
 * and header once for each sheet. A separate test reads pixels by hand to prove the row order,
 * without the flip that DibView::index applies.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/resources/dib_view.h"

struct BitmapShape {
  const char* name;
  int height;
  // Header, palette and pixels together: 40 + 1024 + 640 * 480 = 308264, or 40 + 1024 + 640 * 119
  // = 77224 for the short strip.
  size_t bytes;
};

void PrintTo(const BitmapShape& s, std::ostream* os) { *os << s.name; }

class BitmapFormat : public testing::TestWithParam<BitmapShape> {};

TEST_P(BitmapFormat, IsPackedEightBitDibOfExactSize) {
  BitmapShape s = GetParam();
  ResourceData r{};
  ASSERT_TRUE(findResource("BITMAP", s.name, &r));
  // A wrong size ends the test here, because the reads below reach byte 1063.
  ASSERT_EQ(r.size, s.bytes);
  const unsigned char* h = r.data;
  EXPECT_EQ(le32(h), 40u) << "BITMAPINFOHEADER size";
  EXPECT_EQ(le32(h + 4), 640u);
  EXPECT_EQ(static_cast<int32_t>(le32(h + 8)), s.height) << "positive height: rows run bottom-up";
  EXPECT_EQ(le16(h + 12), 1) << "planes";
  EXPECT_EQ(le16(h + 14), 8) << "bits per pixel";
  EXPECT_EQ(le32(h + 16), 0u) << "uncompressed";
  EXPECT_EQ(le32(h + 32), 0u) << "colours used: 0 means all 256";
  for (int i = 0; i < 256; ++i) EXPECT_EQ(h[40 + 4 * i + 3], 0) << "palette entry " << i << " is BGR0";
}

INSTANTIATE_TEST_SUITE_P(Sheets, BitmapFormat,
                         testing::Values(BitmapShape{"KYARA", 480, 308264}, BitmapShape{"TITLE", 480, 308264},
                                         BitmapShape{"BACK", 119, 77224}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapFormat, RowsAreStoredBottomUp) {
  // The marker's red square is at y 189..209 of the sheet; stored bottom-up
  // it is found 479 - y rows into the pixel data, and not at row y.
  ResourceData r{};
  ASSERT_TRUE(findResource("BITMAP", "KYARA", &r));
  const unsigned char* rows = r.data + 40 + 1024;
  // Takes a row as stored, not as seen. A 640-byte row is already a multiple of four, so no
  // padding enters the offset.
  auto colourAt = [&](int storedRow, int x) {
    const unsigned char* p = r.data + 40 + 4 * rows[storedRow * 640 + x];
    return Colour{p[2], p[1], p[0]};
  };
  EXPECT_EQ(colourAt(479 - 195, 30), (Colour{255, 0, 0}));
  EXPECT_NE(colourAt(195, 30), (Colour{255, 0, 0}));
}
