/*
 * Decides what the shop sells, which tower floors can be picked and what a day pays, working on
 * the Data it is given and on constant tables. Purchases go through buyRefusal before anything
 * changes, and offers through offerExhausted. Functions that pay write their changes to Data first
 * and save once at the end, so a payment and its effect land in the same save. A refusal, a false
 * or a null result means nothing was paid or applied.
 */
#include "shop/ShopRules.h"

#include <algorithm>
#include <cmath>

#include "data/Counters.h"
#include "data/Data.h"
#include "data/EndRules.h"
#include "engine/base/Log.h"

namespace {

constexpr double kPriceShare = 0.8;
constexpr int kSkillType = 2;
constexpr int kWeaponType = 0;
constexpr int kGrantedWeaponTier = 1;
constexpr int kGrantedSkillTier = 4;
// A potion share up to and including this value still leaves the offer open; anything above it
// counts as bought.
constexpr float kFirstPotionShare = 0.3f;

// In the order of their dialog tags.
constexpr ShopOffer kOffers[] = {
    {"shop_art_title.png", "bg/shop_art_icon.png", "shop_art_txt.png", &Data::buff_hurt,
     OfferLimit::steps, kMaxBuffSteps},
    {"shop_defense_title.png", "bg/shop_defense_icon.png", "shop_defense_txt.png",
     &Data::buff_defense, OfferLimit::steps, kMaxBuffSteps},
    {"shop_tili_title.png", "bg/shop_tili_icon.png", "shop_tili_txt.png", &Data::buff_hp,
     OfferLimit::steps, kMaxBuffSteps},
    {"shop_yao_title.png", "bg/shop_yao_icon.png", "shop_yaoshui_txt.png", &Data::buff_yao,
     OfferLimit::once, kMaxPotionShare},
    {"shop_relife_title.png", "bg/every_life_icon.png", "shop_relife_title.png",
     &Data::buff_relife, OfferLimit::none, kMaxReviveTokens},
};
// Splits kOffers between the two pages, so the sum must equal the number of offers. The first
// entry is also where the second page starts.
constexpr int kOffersOnPage[] = {3, 2};

// One row per cycle day, holding money, potions, revive tokens and picture. Day 3 is the third
// row: 3 potions and 2 tokens. todayCard takes the length of the cycle from the number of rows.
constexpr DailyReward kDailyRewards[] = {
    {200, 0, 2, "bg/e_d_1.png"}, {500, 0, 2, "bg/e_d_2.png"}, {0, 3, 2, "bg/e_d_3.png"},
    {800, 0, 2, "bg/e_d_4.png"}, {0, 0, 4, "bg/e_d_5.png"},
};

constexpr DayBonus kArt{"every_art_title.png", "every_art_icon.png", "every_art_txt.png",
                        kDayDamage};
constexpr DayBonus kDefense{"every_defense_title.png", "every_defense_icon.png",
                            "every_defense_txt.png", kDayDefense};
constexpr DayBonus kTili{"every_tili_title.png", "every_tili_icon.png", "every_tili_txt.png",
                         kDayBoth};
// A day that was never claimed shows the defense pictures and keeps the bonus in force.
constexpr DayBonus kNoBonus{kDefense.title, kDefense.icon, kDefense.text, kNoDayBonus};

}  // namespace

int shopGoodsIndex(Data& data, int tag, int slot) {
  // The tag splits into goods type and tier: 14 gives type 2, the skills, and tier 2. This holds
  // for item pages only, as an offer page's 20 would read as type 3.
  return data.getOnlyId(tag / 6, slot, tag % 6);
}

// A price below zero (a damaged item file) would pay the buyer: it costs nothing instead.
double shopPrice(const GoodsInfo& goods) {
  return std::max(0.0, goods.figures[0].gold * kPriceShare);
}

bool isDirectGrant(const GoodsInfo& goods) {
  return (goods.goodsType == kWeaponType && goods.goodsId == kGrantedWeaponTier) ||
         (goods.goodsType == kSkillType && goods.goodsId == kGrantedSkillTier);
}

bool isWorn(const Data& data, int index) {
  return std::find(std::begin(data.equiment_used), std::end(data.equiment_used), index) !=
         std::end(data.equiment_used);
}

BuyRefusal buyRefusal(Data& data, const GoodsInfo& goods) {
  // Compared before truncation, so 101 gold costs 80.8: the label shows 80, yet 80 money is
  // refused.
  if (shopPrice(goods) > data.m_CurMoney) return BuyRefusal::money;
  if (data.m_HeroLevel < goods.limit) return BuyRefusal::level;
  if (goods.hold != 0) return BuyRefusal::held;
  // Skills skip the test for a full page; weapons and armour must have room.
  if (goods.goodsType != kSkillType && data.isPageMax()) {
    return BuyRefusal::full;
  }
  return BuyRefusal::none;
}

BuyRefusal buyGoods(Data& data, int index) {
  // A bad index is reported as held, so the caller sees a refusal and not a purchase.
  if (index < 0 || static_cast<size_t>(index) >= data.goodsInfos.size()) {
    ENGINE_WARN("shop: no goods %d to buy", index);
    return BuyRefusal::held;
  }
  // A copy, so the price taken below is the one buyRefusal checked, whatever putGoods does to the
  // list.
  const GoodsInfo goods = data.goodsInfos[static_cast<size_t>(index)];
  const BuyRefusal refusal = buyRefusal(data, goods);
  if (refusal != BuyRefusal::none) return refusal;
  ENGINE_LOG("shop_tag=%d", index);
  // The item and its price go into one save: a game cut off between two saves would keep the
  // item unpaid.
  if (!data.putGoods(index)) return BuyRefusal::held;
  // Truncation rounds the remainder down: 100 money less 80.8 leaves 19. The result cannot be
  // negative, because buyRefusal has already turned away a price above the money.
  data.m_CurMoney = static_cast<int>(std::trunc(data.m_CurMoney - shopPrice(goods)));
  data.setDate();
  data.toLog();
  return BuyRefusal::none;
}

void grantGoods(Data& data, int index) { data.addGoods(index); }

StatLine statLine(const GoodsInfo& g) {
  const GoodsFigures& first = g.figures[0];
  if (g.goodsType == 0) return {first.attack, "Util/txt_gongji.png"};
  if (g.goodsType == 1) {
    // Class 0 armour shows its defense figure under the hp label.
    return {first.defense, g.goodsClass == 0 ? "Util/txt_hp.png" : "Util/txt_fangyu.png"};
  }
  // From here the figure comes from the level and not from the goods table. With goodsId 1 and
  // class 0, level 3 gives 3 x 100 + 200 = 500.
  if (g.goodsId == 1) {
    if (g.goodsClass == 1) return {g.level * 10 + 20, "Util/txt_fangyu.png"};
    if (g.goodsClass == 0) return {g.level * 100 + 200, "Util/txt_hp.png"};
    if (g.goodsClass == 2) return {g.level * 10 + 20, "Util/txt_gongji.png"};
  }
  // Everything else lands here, including an unexpected class: level 3 with goodsId 2 gives 15 +
  // 34 + 90 = 139.
  return {g.level * 5 + g.goodsId * 17 + 90, "Util/txt_mofa.png"};
}

int offerCount(int tag) {
  const int page = tag - kFirstOfferPage;
  // A tag that is no offer page counts 0 offers, which makes shopOffer return null for every slot.
  return page == 0 || page == 1 ? kOffersOnPage[page] : 0;
}

const ShopOffer* shopOffer(int tag, int slot) {
  if (slot < 0 || slot >= offerCount(tag)) return nullptr;
  // The second page continues after the first page's three entries: tag 21, slot 1 is entry 4, the
  // revive tokens.
  return &kOffers[tag == kFirstOfferPage ? slot : kOffersOnPage[0] + slot];
}

int offerDialogTag(int tag, int slot) {
  // Follows the same order as shopOffer, so tag 21, slot 0 gives 203. Neither argument is checked
  // here.
  return kDamageOfferTag + (tag == kFirstOfferPage ? 0 : kOffersOnPage[0]) + slot;
}

const ShopOffer* offerByDialogTag(int dialogTag) {
  // Undoes offerDialogTag: 204 leads back to entry 4.
  const int i = dialogTag - kDamageOfferTag;
  if (i < 0 || i >= static_cast<int>(std::size(kOffers))) return nullptr;
  return &kOffers[i];
}

int offerRemaining(const Data& data, const ShopOffer& offer) {
  // offer.value is a pointer to a member of Data, which lets one function serve all five offers.
  const float v = data.*offer.value;
  switch (offer.limit) {
    case OfferLimit::steps: return truncToInt(kMaxBuffSteps - v);
    case OfferLimit::once: return v <= kFirstPotionShare ? 1 : 0;
    case OfferLimit::none: return -1;
  }
  return -1;
}

bool offerExhausted(const Data& data, const ShopOffer& offer) {
  const float v = data.*offer.value;
  // Must agree with offerRemaining: a share of exactly 0.3 is still on sale in both.
  switch (offer.limit) {
    case OfferLimit::steps: return v >= kMaxBuffSteps;
    case OfferLimit::once: return v > kFirstPotionShare;
    case OfferLimit::none: return false;
  }
  return false;
}

bool applyOffer(Data& data, const ShopOffer& offer) {
  if (offerExhausted(data, offer)) return false;
  // The revive tokens are never sold out, but stop at their largest count.
  const float after = addCapped(data.*offer.value, 1.0f, offer.cap);
  if (after == data.*offer.value) return false;
  data.*offer.value = after;
  data.setDate();
  return true;
}

bool floorUnlocked(const Data& data, int floor) {
  // m_MaxWushen is a count, so 3 opens floors 0 to 2. The test against kTowerFloors holds even if
  // the saved count is larger.
  return floor >= 0 && floor < kTowerFloors && floor < data.m_MaxWushen;
}

engine::Point floorPictureOffset(int floor) {
  if (floor == 0) return {-50, -20};
  if (floor == 4) return {0, 20};
  return {0, 0};
}

bool selectFloor(Data& data, int floor) {
  if (!floorUnlocked(data, floor)) return false;
  // Changes the choice in memory only; nothing is saved here.
  data.m_CurWushen = floor;
  return true;
}

int todayCard(const Data& data) {
  const int day = data.day_count;
  return day >= 1 && day <= static_cast<int>(std::size(kDailyRewards)) ? day - 1 : 0;
}

const DailyReward* claimDay(Data& data) {
  // Equal values mean the day is already claimed. The payment below makes them equal, so a second
  // call pays nothing.
  if (data.day_index == data.day_count) return nullptr;
  const int card = todayCard(data);
  // These differ only when todayCard fell back to the first card, as it does for day 0 or day 6.
  if (card != data.day_count - 1) {
    ENGINE_WARN("daily: cycle day %d is outside 1..5; paid as day 1", data.day_count);
  }
  const DailyReward& r = kDailyRewards[card];
  data.day_index = data.day_count;
  data.m_CurMoney = addCapped(data.m_CurMoney, r.money, kMaxMoney);
  data.m_xue = addCapped(data.m_xue, r.potions, kMaxPotions);
  data.buff_relife = addCapped(data.buff_relife, static_cast<float>(r.relife),
                               static_cast<float>(kMaxReviveTokens));
  ENGINE_LOG("daily: day %d paid, money=%d", card + 1, data.m_CurMoney);
  data.setDate();
  // Points into the constant table, so it stays valid and the caller must not free it.
  return &r;
}

const DayBonus& dayBonus(int dayIndex) {
  switch (dayIndex) {
    case 1:
    case 3: return kArt;
    case 2:
    case 4: return kDefense;
    case 5: return kTili;
    default: return kNoBonus;
  }
}

void startDailyChallenge(Data& data) {
  // Step 2 is raised to 4, while step 7 stays 7.
  data.view_story_index = std::max(data.view_story_index, kChallengeStoryStep);
  data.setDate();
  data.isWushen = true;
}
