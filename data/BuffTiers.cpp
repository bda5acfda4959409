/*
 * Holds the multiplier's price and threshold table and answers which tier is offered, sold or in
 * force.
 */
#include "data/BuffTiers.h"

#include "data/Counters.h"

namespace {

const BuffTier kTiers[kBuffTiers] = {
    {100, 1.1f, 1.1f, 1.1f, "buff_title1.png", "buff_icond1.png", -178},
    {200, 1.3f, 1.3f, 1.2f, "buff_title2.png", "buff_icond2.png", 12},
    {400, kMaxArt, kMaxArt, kMaxArt, "buff_title3.png", "buff_icond3.png", 192},  // the top
};

}  // namespace

const BuffTier* buffTier(int tier) {
  // Tiers count from 1, the table from 0.
  if (tier < 1 || tier > kBuffTiers) return nullptr;
  return &kTiers[tier - 1];
}

bool isTierOffered(int tier, float curArt) {
  const BuffTier* t = buffTier(tier);
  // At 1.1 tier 1 is no longer offered, while tier 2 is.
  return t != nullptr && curArt < t->offerBelow;
}

bool isTierSold(int tier, float curArt) {
  const BuffTier* t = buffTier(tier);
  return t != nullptr && curArt >= t->soldFrom;
}

int tierOfArt(float curArt) {
  for (int i = 1; i <= kBuffTiers; ++i) {
    // Exact comparison: a multiplier lying between two tiers gives 0.
    if (curArt == kTiers[i - 1].art) return i;
  }
  return 0;
}
