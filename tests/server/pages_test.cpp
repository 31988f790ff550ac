// The ranking page and array from stored rows: shared ranks and a header a
// reader can read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "server/ranking_pages.h"

namespace {

// Only id, score and name vary between rows; the other fields are fixed, as the tests here do not
// look at them.
StoredEntry row(int64_t id, int32_t score, const char* name) {
  return StoredEntry{id, score, name, "", "", 1766000000, "127.0.0.1", false};
}

TEST(RankingPages, EqualScoresShareARank) {
  const std::vector<StoredEntry> rows = {row(1, 50, "a"), row(2, 40, "b"), row(3, 40, "c"), row(4, 30, "d"),
                                         row(5, 30, "e"), row(6, 30, "f"), row(7, -1, "g")};
  // A rank is one more than the number of higher scores: both 40s are 2, the three 30s are 4, and
  // -1 comes after six rows, so 7.
  const int want[] = {1, 2, 2, 4, 4, 4, 7};
  std::string html = rankingHtml(rows), json = rankingJson(rows);
  for (size_t i = 0; i < rows.size(); ++i) {
    // Rank, score and name are matched as one string, so a right rank on the wrong row does not
    // pass.
    std::string cell = "<td class=\"rank\">" + std::to_string(want[i]) + "</td><td class=\"score\">" +
                       std::to_string(rows[i].score) + "</td><td>" + rows[i].name + "</td>";
    EXPECT_NE(html.find(cell), std::string::npos) << cell;
    std::string item = "{\"rank\":" + std::to_string(want[i]) + ",\"score\":" + std::to_string(rows[i].score) +
                       ",\"name\":\"" + rows[i].name + "\"";
    EXPECT_NE(json.find(item), std::string::npos) << item;
  }
  EXPECT_EQ(rankingJson({}), "[]\n");
}

// Relative luminance as WCAG defines it, from 0 for black to 1 for white; the shift takes red,
// green and blue in turn from 0xRRGGBB.
double luminance(unsigned rgb) {
  double sum = 0;
  const double weights[] = {0.2126, 0.7152, 0.0722};
  for (int k = 0; k < 3; ++k) {
    double c = ((rgb >> (16 - 8 * k)) & 0xFF) / 255.0;
    c = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    sum += weights[k] * c;
  }
  return sum;
}

// The header's white text on its background: at least 4.5:1, as WCAG asks of text.
TEST(RankingPages, TheHeaderRowIsReadable) {
  std::string html = rankingHtml({row(1, 5, "a")});
  size_t at = html.find("th { background: #");
  ASSERT_NE(at, std::string::npos);
  unsigned background = 0;
  ASSERT_EQ(std::sscanf(html.c_str() + at, "th { background: #%6x; color: #fff; }", &background), 1);
  // White has luminance 1.0, so 4.5 is reached only while the background's stays at or below about
  // 0.183.
  double contrast = (1.0 + 0.05) / (luminance(background) + 0.05);
  EXPECT_GE(contrast, 4.5) << std::hex << background;
}

}  // namespace
