// Dialog template 107 as the build made it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dialog/dialog_template.h"
#include "resources/resources.h"

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// lookup the caller gets whatever r holds, at first a null pointer and size 0, so callers check
// further before reading.
ResourceData sendScoreTemplate() {
  ResourceData r{nullptr, 0};
  EXPECT_TRUE(findResource("DIALOG", "#107", &r));
  return r;
}

// Builds little-endian values byte by byte, so neither the host's byte order nor the alignment of
// p matters: the bytes C0 00 give 0x00C0.
unsigned word(const unsigned char* p) { return p[0] | (p[1] << 8); }
unsigned dword(const unsigned char* p) { return word(p) | (word(p + 2) << 16); }

// Stops at the first zero word and has no length limit, so p must point at a terminated string
// inside the template.
std::u16string utf16At(const unsigned char* p) {
  std::u16string s;
  for (; word(p); p += 2) s += static_cast<char16_t>(word(p));
  return s;
}

TEST(DialogTemplate, HeaderBytesAreTheClassicLayout) {
  ResourceData r = sendScoreTemplate();
  // Must stop the test on a mismatch, as the reads below use fixed offsets up to the last byte,
  // 437.
  ASSERT_EQ(r.size, 438u);
  const unsigned char* d = r.data;
  EXPECT_EQ(dword(d + 0), 0x80C000C0u);  // popup, caption, modal frame, set font
  EXPECT_EQ(dword(d + 4), 0u);
  EXPECT_EQ(word(d + 8), 11u);
  EXPECT_EQ(word(d + 10), 20u);
  EXPECT_EQ(word(d + 12), 20u);
  EXPECT_EQ(word(d + 14), 203u);
  EXPECT_EQ(word(d + 16), 127u);
  EXPECT_EQ(word(d + 18), 0u);  // no menu
  EXPECT_EQ(word(d + 20), 0u);  // standard class
  // Ten characters and a terminator take 22 bytes, which puts the point size at 44 and the face at
  // 46. The face's eight characters and terminator take 18 more and end at 64, already a multiple
  // of 4.
  EXPECT_EQ(utf16At(d + 22), u"Send Score");
  EXPECT_EQ(word(d + 44), 9u);
  EXPECT_EQ(utf16At(d + 46), u"ＭＳ Ｐゴシック");
  // The first item starts on the 4-byte boundary after the face, the last
  // item's empty creation data ends the template.
  EXPECT_EQ(dword(d + 64), 0x50030001u);
  // The last text starts at 426 and fills 10 bytes with its terminator, so this word at 436 is the
  // final one of the 438 bytes.
  EXPECT_EQ(word(d + 436), 0u);
  EXPECT_EQ(utf16At(d + 426), u"（必須）");
}

TEST(DialogTemplate, EveryControlParsesBackInTemplateOrder) {
  struct Row {
    int id;
    uint16_t atom;
    uint32_t style;
    int x, y, w, h;
    const char* text;
  };
  const Row rows[] = {
      {1, classButton, 0x50030001, 124, 108, 50, 14, "CANSEL"},
      {2, classButton, 0x50010000, 34, 108, 50, 14, "SEND"},
      {1000, classEdit, 0x50810080, 45, 83, 128, 14, ""},
      {1001, classEdit, 0x50810080, 45, 33, 60, 14, ""},
      {0xFFFF, classStatic, 0x50020000, 19, 35, 15, 8, "名前"},
      {0xFFFF, classStatic, 0x50020000, 19, 85, 15, 8, "一言"},
      {1003, classEdit, 0x50810880, 45, 9, 40, 14, ""},
      {0xFFFF, classStatic, 0x50020000, 17, 8, 23, 19, "BEST\nSCORE"},
      {1004, classEdit, 0x50810080, 45, 57, 127, 14, ""},
      {0xFFFF, classStatic, 0x50020000, 11, 60, 32, 13, "HPアドレス"},
      {0xFFFF, classStatic, 0x50020000, 113, 37, 22, 8, "（必須）"},
  };
  ResourceData r = sendScoreTemplate();
  static DialogTemplate t;
  ASSERT_TRUE(parseDialogTemplate(r.data, r.size, &t));
  EXPECT_STREQ(t.title, "Send Score");
  EXPECT_STREQ(t.face, "ＭＳ Ｐゴシック");
  EXPECT_EQ(t.pointSize, 9);
  // Stops here on a wrong count, because the loop indexes both arrays by the same i and would
  // compare items that were not parsed.
  ASSERT_EQ(t.itemCount, 11);
  for (int i = 0; i < 11; ++i) {
    const DialogItemTemplate& item = t.items[i];
    const Row& row = rows[i];
    EXPECT_EQ(item.id, row.id) << i;
    EXPECT_EQ(item.classAtom, row.atom) << i;
    EXPECT_EQ(item.style, row.style) << i;
    EXPECT_EQ(item.exStyle, 0u) << i;
    EXPECT_EQ(item.x, row.x) << i;
    EXPECT_EQ(item.y, row.y) << i;
    EXPECT_EQ(item.width, row.w) << i;
    EXPECT_EQ(item.height, row.h) << i;
    EXPECT_STREQ(item.text, row.text) << i;
  }
}

// The sizes cut at different depths: nothing at all, half of the height word at 16, half of the
// face's terminator, somewhere among the items, and one byte short of the end.
TEST(DialogTemplate, ACutShortTemplateIsRefused) {
  ResourceData r = sendScoreTemplate();
  static DialogTemplate t;
  for (size_t size : {size_t{0}, size_t{17}, size_t{63}, size_t{200}, size_t{437}})
    EXPECT_FALSE(parseDialogTemplate(r.data, size, &t)) << size;
}

}  // namespace
