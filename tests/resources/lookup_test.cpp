#include <gtest/gtest.h>

#include "resources/resources.h"

struct Lookup {
  const char* type;
  const char* name;
};

class ResourceLookup : public testing::TestWithParam<Lookup> {};

TEST_P(ResourceLookup, FindsArtworkWhateverTheCase) {
  ResourceData upper{}, asked{};
  ASSERT_TRUE(findResource("BITMAP", "KYARA", &upper));
  Lookup l = GetParam();
  ASSERT_TRUE(findResource(l.type, l.name, &asked)) << l.type << " " << l.name;
  if (std::string(l.name) == "kyara" || std::string(l.name) == "Kyara") {
    EXPECT_EQ(asked.data, upper.data);
    EXPECT_EQ(asked.size, upper.size);
  }
  EXPECT_GT(asked.size, 0u);
}

INSTANTIATE_TEST_SUITE_P(Names, ResourceLookup,
                         testing::Values(Lookup{"BITMAP", "kyara"}, Lookup{"bitmap", "Kyara"},
                                         Lookup{"Bitmap", "title"}, Lookup{"BITMAP", "Back"},
                                         Lookup{"icon", "#1"}, Lookup{"GROUP_ICON", "#147"}));

TEST(ResourceLookup, MissingNameIsReportedAndLeavesResultAlone) {
  const unsigned char marker = 7;
  ResourceData out{&marker, 1};
  EXPECT_FALSE(findResource("BITMAP", "NOPE", &out));
  EXPECT_FALSE(findResource("BITMAP", "KYARAX", &out));
  EXPECT_FALSE(findResource("ICON", "KYARA", &out));  // right name, wrong type
  EXPECT_FALSE(findResource("GROUP_ICON", "#1", &out));
  EXPECT_EQ(out.data, &marker);
  EXPECT_EQ(out.size, 1u);
}

TEST(ResourceLookup, ArtworkCarriesTheJapaneseLanguage) { EXPECT_EQ(resourceLanguage, 0x0411); }
