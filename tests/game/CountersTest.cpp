// The two helpers behind every saved counter: a gain that stops at the counter's largest value,
// and the float-to-int conversion that holds a figure inside what an int holds.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "data/Counters.h"

TEST(Counters, AGainStopsAtTheCapAndNeverLowersACounter) {
  struct Case {
    int value, gain, cap, want;
  };
  const Case cases[] = {
      {500, 1500, kMaxMoney, 2000},
      {kMaxMoney - 10, 30000, kMaxMoney, kMaxMoney},
      {kMaxMoney, 1, kMaxMoney, kMaxMoney},
      {kMaxMoney, INT_MAX, kMaxMoney, kMaxMoney},
      {INT_MAX - 20, 1500, INT_MAX, INT_MAX},  // would wrap in plain int arithmetic
      {kMaxMoney + 5, 10, kMaxMoney, kMaxMoney + 5},  // past the cap already: kept, not cut
      {7, -3, kMaxMoney, 7},                          // a gain below zero is none
      {7, INT_MIN, kMaxMoney, 7},
      {-4, 1, kMaxPotions, -3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(addCapped(c.value, c.gain, c.cap), c.want)
        << c.value << " + " << c.gain << " up to " << c.cap;
  }
}

TEST(Counters, AFloatGainStopsAtTheCapToo) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float value, gain, cap, want;
  };
  const Case cases[] = {
      {0, 15, kMaxTaskHurt, 15},
      {30, 15, kMaxTaskHurt, 45},
      {kMaxTaskHurt, 15, kMaxTaskHurt, kMaxTaskHurt},
      {0.3f, 1, kMaxPotionShare, 1.3f},  // the potion upgrade lands exactly on its cap
      {kMaxReviveTokens - 1.0f, 2, kMaxReviveTokens, kMaxReviveTokens},
      {3, inf, kMaxReviveTokens, kMaxReviveTokens},
      {3, nan, kMaxReviveTokens, 3},
      {3, -1, kMaxReviveTokens, 3},
      {60, 15, kMaxTaskHurt, 60},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(addCapped(c.value, c.gain, c.cap), c.want)
        << c.value << " + " << c.gain << " up to " << c.cap;
  }
}

TEST(Counters, AFloatBecomesTheNearestIntToward0WithinRange) {
  struct Case {
    double v;
    int want;
  };
  const Case cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {0.0, 0},
      {2147483520.0, 2147483520},  // the largest float below 2^31 passes unchanged
      {2147483648.0, INT_MAX},     // INT_MAX as a float is 2^31: no int holds it
      {1e30, INT_MAX},
      {-2147483648.0, INT_MIN},
      {-1e30, INT_MIN},
      {std::numeric_limits<double>::infinity(), INT_MAX},
      {-std::numeric_limits<double>::infinity(), INT_MIN},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(truncToInt(c.v), c.want) << c.v;
  EXPECT_EQ(truncToInt(static_cast<float>(INT_MAX)), INT_MAX);
}
