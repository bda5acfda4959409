/*
 * Holds two seeded generators to sequences known from outside, the C library's lrand48 and a list
 * of fixed outputs, then checks that one call reseeds the shared pair.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/base/Random.h"

namespace {

TEST(Rand48, FollowsTheCLibrarysSequence) {
  // Negative and wide seeds too: srand48 keeps only the low 32 bits.
  for (long seed : {0L, 1L, 42L, 20131118L, -7L, 0x1234567890L}) {
    SCOPED_TRACE(seed);
    // The cast wraps -7 to a large unsigned value with the same low 32 bits, so both generators
    // start alike.
    engine::Rand48 ours(static_cast<uint64_t>(seed));
    srand48(seed);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(static_cast<long>(ours.next31()), lrand48()) << i;
  }
}

TEST(Random32, GivesPcg32sPublishedOutputs) {
  // The reference demo's first outputs for seed 42 on stream 54.
  engine::Random32 r(42);
  for (uint32_t expected :
       {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu}) {
    EXPECT_EQ(r.next(), expected);
  }
}

TEST(Random, SeedRandomRestartsBothSharedGenerators) {
  engine::seedRandom(99);
  std::vector<uint32_t> first;
  for (int i = 0; i < 5; ++i) {
    first.push_back(engine::random32().next());
    first.push_back(engine::rand48().next31());
  }
  engine::seedRandom(99);
  engine::Random32 fresh32(99);
  engine::Rand48 fresh48(99);
  // first alternates between the generators, Random32 at even places and Rand48 at odd ones, hence
  // the step of two.
  for (size_t i = 0; i < first.size(); i += 2) {
    EXPECT_EQ(engine::random32().next(), first[i]);
    EXPECT_EQ(engine::rand48().next31(), first[i + 1]);
    EXPECT_EQ(fresh32.next(), first[i]);
    EXPECT_EQ(fresh48.next31(), first[i + 1]);
  }
  engine::seedRandom(100);
  EXPECT_NE(engine::random32().next(), first[0]);
}

}  // namespace
