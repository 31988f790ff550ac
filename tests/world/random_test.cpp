#include <gtest/gtest.h>

#include <vector>

#include "world/world.h"

struct SeedCase {
  uint32_t seed;
  std::vector<int32_t> first;
};

class GeneratorFirstValues : public ::testing::TestWithParam<SeedCase> {};

TEST_P(GeneratorFirstValues, MatchKnownSequence) {
  seedRandom(GetParam().seed);
  for (int32_t expected : GetParam().first) EXPECT_EQ(nextRandom(), expected);
}

INSTANTIATE_TEST_SUITE_P(KnownSeeds, GeneratorFirstValues,
                         ::testing::Values(SeedCase{1, {41, 18467, 6334, 26500, 19169}},
                                           SeedCase{0, {38, 7719, 21238, 2437, 8855}},
                                           SeedCase{0x12345678u, {13289, 23359, 19469, 24737, 23446}}));

TEST(Generator, StaysWithinFifteenBitsAndCountsDraws) {
  seedRandom(0xffffffffu);
  const uint64_t before = randomDrawCount;
  for (int i = 0; i < 10000; ++i) {
    const int32_t v = nextRandom();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
  }
  EXPECT_EQ(randomDrawCount - before, 10000u);
}

TEST(Generator, SameSeedGivesSameSequence) {
  seedRandom(777);
  std::vector<int32_t> a;
  for (int i = 0; i < 50; ++i) a.push_back(nextRandom());
  seedRandom(777);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(nextRandom(), a[i]);
}
