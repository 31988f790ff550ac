/*
 * Exercises findResource with names that should and should not match. The parameterised test looks
 * each resource up twice, once in the table's spelling and once in another case, and compares the
 * two results. The plain tests cover what a lookup must keep apart and what a failed one must
 * leave untouched.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "resources/resources.h"

struct Lookup {
  const char* type;
  const char* name;
  const char* storedType;  // as the table spells it
  const char* storedName;
};

void PrintTo(const Lookup& l, std::ostream* os) { *os << l.type << " " << l.name; }

class ResourceLookup : public testing::TestWithParam<Lookup> {};

TEST_P(ResourceLookup, FindsArtworkWhateverTheCase) {
  Lookup l = GetParam();
  ResourceData stored{}, asked{};
  ASSERT_TRUE(findResource(l.storedType, l.storedName, &stored));
  ASSERT_TRUE(findResource(l.type, l.name, &asked));
  // Equal pointers prove that both spellings reach the same stored bytes, not merely equal copies.
  EXPECT_EQ(asked.data, stored.data);
  EXPECT_EQ(asked.size, stored.size);
  EXPECT_GT(asked.size, 0u);
}

INSTANTIATE_TEST_SUITE_P(Names, ResourceLookup,
                         testing::Values(Lookup{"BITMAP", "kyara", "BITMAP", "KYARA"},
                                         Lookup{"bitmap", "Kyara", "BITMAP", "KYARA"},
                                         Lookup{"Bitmap", "title", "BITMAP", "TITLE"},
                                         Lookup{"BITMAP", "Back", "BITMAP", "BACK"},
                                         Lookup{"icon", "#1", "ICON", "#1"},
                                         Lookup{"group_icon", "#147", "GROUP_ICON", "#147"}));

TEST(ResourceLookup, DifferentNamesAreDifferentPictures) {
  ResourceData kyara{}, title{};
  ASSERT_TRUE(findResource("BITMAP", "KYARA", &kyara));
  ASSERT_TRUE(findResource("BITMAP", "TITLE", &title));
  // Only the pointers can tell these apart, as both sheets are 308264 bytes long.
  EXPECT_NE(kyara.data, title.data);
}

TEST(ResourceLookup, MissingNameIsReportedAndLeavesResultAlone) {
  const unsigned char marker = 7;
  // Filled with a recognisable pointer and size, so that any write by a failed lookup shows up at
  // the end.
  ResourceData out{&marker, 1};
  EXPECT_FALSE(findResource("BITMAP", "NOPE", &out));
  // One letter longer than a real name: a prefix comparison would wrongly accept it.
  EXPECT_FALSE(findResource("BITMAP", "KYARAX", &out));
  EXPECT_FALSE(findResource("ICON", "KYARA", &out));  // right name, wrong type
  EXPECT_FALSE(findResource("GROUP_ICON", "#1", &out));
  EXPECT_EQ(out.data, &marker);
  EXPECT_EQ(out.size, 1u);
}
