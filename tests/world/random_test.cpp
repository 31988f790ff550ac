/*
 * Pins the random generator to known behaviour: three seeds must yield five fixed values each, ten
 * thousand draws must stay within 0 to 32767, and a repeated seed must restart its sequence. Every
 * test seeds its own World before drawing from it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "world/world.h"

struct SeedCase {
  uint32_t seed;
  std::vector<int32_t> first;
};

class GeneratorFirstValues : public ::testing::TestWithParam<SeedCase> {};

TEST_P(GeneratorFirstValues, MatchKnownSequence) {
  World w;
  seedRandom(w, GetParam().seed);
  for (int32_t expected : GetParam().first) EXPECT_EQ(nextRandom(w), expected);
}

INSTANTIATE_TEST_SUITE_P(KnownSeeds, GeneratorFirstValues,
                         ::testing::Values(SeedCase{1, {41, 18467, 6334, 26500, 19169}},
                                           SeedCase{0, {38, 7719, 21238, 2437, 8855}},
                                           SeedCase{0x12345678u, {13289, 23359, 19469, 24737, 23446}}));

TEST(Generator, StaysWithinFifteenBitsAndCountsDraws) {
  World w;
  seedRandom(w, 0xffffffffu);
  // Taken after seeding and compared as a difference, so the count left by seedRandom does not
  // matter.
  const uint64_t before = w.randomDrawCount;
  for (int i = 0; i < 10000; ++i) {
    const int32_t v = nextRandom(w);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
  }
  EXPECT_EQ(w.randomDrawCount - before, 10000u);
}

TEST(Generator, SameSeedGivesSameSequence) {
  World w;
  seedRandom(w, 777);
  std::vector<int32_t> a;
  for (int i = 0; i < 50; ++i) a.push_back(nextRandom(w));
  seedRandom(w, 777);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(nextRandom(w), a[i]);
}
