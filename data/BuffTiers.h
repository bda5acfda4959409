#pragma once
// The damage multiplier's three tiers (m_CurArt), sold by the buff panel and shown by the
// battle's HUD: one table both read.
//
//   BuffTier, kBuffTiers, buffTier, isTierOffered, isTierSold, tierOfArt

// One tier of the multiplier.
struct BuffTier {
  int price;
  float art;         // m_CurArt after buying
  float offerBelow;  // offered while m_CurArt is below this
  float soldFrom;    // shown as sold once m_CurArt is at least this
  const char* title;
  const char* icon;  // the battle's artIcon frame
  float x;           // button column, design units from the centre
};
constexpr int kBuffTiers = 3;
// Tier 1..3; null outside.
const BuffTier* buffTier(int tier);
// Compared in single precision, as m_CurArt is kept, so a tier once bought is not offered again
// and a lower tier is never offered over a higher one.
bool isTierOffered(int tier, float curArt);
bool isTierSold(int tier, float curArt);
// The tier whose multiplier curArt is, 0 for none.
int tierOfArt(float curArt);
