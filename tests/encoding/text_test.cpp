// Code page 932 text as the fields hold it.
#include <gtest/gtest.h>

#include <string>

#include "encoding/text.h"

namespace {

std::string toCp932(const std::string& utf8, size_t capacity) {
  char buf[256];
  size_t n = utf8ToCp932(utf8.c_str(), buf, capacity);
  EXPECT_EQ(n, std::string(buf).size());
  return std::string(buf, n);
}

TEST(Cp932Text, ConvertsAndCutsOnCharacterBoundaries) {
  const struct {
    const char* utf8;
    size_t capacity;
    const char* cp932;
  } cases[] = {
      {"abc", 20, "abc"},
      {"名前", 20, "\x96\xBC\x91\x4F"},
      {"ｱｲ", 20, "\xB1\xB2"},                 // half-width katakana: one byte each
      {"a~\\", 20, "a~\\"},                    // ASCII stays ASCII
      {"abc名", 5, "abc"},                     // 4 bytes of room: the 2-byte character would split
      {"abc名", 6, "abc\x96\xBC"},             // exactly fits with the terminator
      {"abcd", 3, "ab"},
      {"a😀b€c", 20, "abc"},                   // no code page 932 form: dropped
      {"a\xC3(b\xFF" "c", 20, "a(bc"},         // malformed UTF-8: dropped
      {"abc", 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(toCp932(c.utf8, c.capacity), c.cp932) << c.utf8 << " / " << c.capacity;
}

TEST(Cp932Text, ReadsBackToUtf8DroppingBrokenBytes) {
  const struct {
    const char* cp932;
    const char* utf8;
  } cases[] = {
      {"\x96\xBC\x91\x4F", "名前"},
      {"http://x", "http://x"},
      {"\xB1", "ｱ"},
      {"a\x96", "a"},      // a lead byte without its trail
      {"a\x80" "b", "ab"},  // not a character in code page 932
  };
  for (const auto& c : cases) {
    char buf[64];
    cp932ToUtf8(c.cp932, buf, sizeof buf);
    EXPECT_STREQ(buf, c.utf8) << c.utf8;
  }
}

TEST(Cp932Text, NothingIsWrittenWithoutRoom) {
  char buf[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(utf8ToCp932("abc", buf, 0), 0u);
  EXPECT_EQ(buf[0], 'x');
  EXPECT_EQ(utf8ToCp932(nullptr, buf, sizeof buf), 0u);
  EXPECT_EQ(buf[0], '\0');
}

}  // namespace
