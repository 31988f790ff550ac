/*
 * Checks the embedded icon image and the group directory that points to it, byte by byte, with the
 * shared size of 744 bytes and the id 1 tying the two tests together.
 */
#include <gtest/gtest.h>

#include "tests/resources/dib_view.h"

TEST(Icon, IsA32By32SixteenColourImageWithMask) {
  ResourceData r{};
  ASSERT_TRUE(findResource("ICON", "#1", &r));
  // 40 header bytes, 64 of palette, 512 of 4-bit pixels and 128 of mask.
  ASSERT_EQ(r.size, 744u);
  const unsigned char* h = r.data;
  EXPECT_EQ(le32(h), 40u);
  EXPECT_EQ(le32(h + 4), 32u);
  EXPECT_EQ(le32(h + 8), 64u) << "height counts the XOR and the AND image";
  EXPECT_EQ(le16(h + 12), 1);
  EXPECT_EQ(le16(h + 14), 4);
  EXPECT_EQ(le32(h + 16), 0u);
  const unsigned char* xorRows = h + 40 + 16 * 4;
  const unsigned char* andRows = xorRows + 32 * 16;
  // Some pixels shown, some clear, and clear pixels carry colour 0 in the XOR image.
  int clear = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      bool masked = andRows[y * 4 + x / 8] & (0x80 >> (x % 8));
      // The left pixel of a pair is in the high four bits: x 5 reads the low half of byte 2. Both
      // images use the same stored row y, so no flip is needed.
      int colour = xorRows[y * 16 + x / 2] >> (x % 2 ? 0 : 4) & 15;
      if (masked) {
        ++clear;
        // Colour 0 leaves the screen unchanged when XORed; another value would tint it.
        EXPECT_EQ(colour, 0) << x << "," << y;
      }
    }
  EXPECT_GT(clear, 32 * 32 / 10);
  EXPECT_LT(clear, 32 * 32 * 9 / 10);
}

TEST(Icon, GroupIconNamesIconOne) {
  ResourceData r{};
  ASSERT_TRUE(findResource("GROUP_ICON", "#147", &r));
  // A 6-byte directory header plus one 14-byte entry.
  ASSERT_EQ(r.size, 20u);
  const unsigned char* d = r.data;
  EXPECT_EQ(le16(d), 0) << "reserved";
  EXPECT_EQ(le16(d + 2), 1) << "icon, not cursor";
  EXPECT_EQ(le16(d + 4), 1) << "one entry";
  EXPECT_EQ(d[6], 32);
  EXPECT_EQ(d[7], 32);
  EXPECT_EQ(d[8], 16) << "colours";
  EXPECT_EQ(d[9], 0);
  EXPECT_EQ(le16(d + 10), 1) << "planes";
  EXPECT_EQ(le16(d + 12), 4) << "bits per pixel";
  EXPECT_EQ(le32(d + 14), 744u) << "size of icon 1";
  EXPECT_EQ(le16(d + 18), 1) << "nID";
}
