#pragma once
// The rules of the shop, the tower and the daily reward as plain functions on Data: prices and
// the order of refusals, the enhancement offers, the floors a player may pick, the daily rewards
// and the day's battle bonus. The screens only show what these decide.
//
//   Shop     shopGoodsIndex, shopPrice, isDirectGrant, buyRefusal, buyGoods, grantGoods,
//            statLine, ShopOffer, shopOffer, offerRemaining, offerExhausted, applyOffer
//   Tower    floorUnlocked, floorPictureOffset, selectFloor
//   Daily    DailyReward, claimDay, todayCard, DayBonus, dayBonus, startDailyChallenge
#include <string>

#include "data/Records.h"
#include "engine/base/Geometry.h"

class Data;

// --- shop ---------------------------------------------------------------------------------------

// Page tags (store's tag, and Data::shopPage = page tag x kSlotsPerPage + slot). An item page
// is goods type x 6 + tier: the weapons' pages start at kWeaponPages, the armour's at
// kArmourPages, the skills' at kSkillPages (tiers 0..4); the enhancement offers have two pages.
enum ShopPageTag : int {
  kWeaponPages = 0,
  kArmourPages = 6,
  kSkillPages = 12,
  kFirstOfferPage = 20,   // damage, defense, blood
  kSecondOfferPage = 21,  // the potion, revive tokens
};
constexpr int kSlotsPerPage = 3;

// The goods index shown in slot k of item page `tag`.
int shopGoodsIndex(Data& data, int tag, int slot);
// The price: level-1 gold x 0.8, exact. The label shows it truncated.
double shopPrice(const GoodsInfo& goods);
// The second weapon tier and the fifth skill tier are given, not sold.
bool isDirectGrant(const GoodsInfo& goods);

// Why a purchase is refused, in the order the shop tests it.
enum class BuyRefusal { none = 0, money, level, held, full };
BuyRefusal buyRefusal(Data& data, const GoodsInfo& goods);
// Buys goods `index`: on no refusal the item is added, the money taken and both saved in one
// write. Returns the refusal (none when bought).
BuyRefusal buyGoods(Data& data, int index);
// Adds a direct-grant item at once (no money, level or room is asked); saves.
void grantGoods(Data& data, int index);
// Whether goods `index` is worn in one of the six equipment slots.
bool isWorn(const Data& data, int index);

// The information card's stat line: the figure and its label picture.
struct StatLine {
  int value = 0;
  std::string label;
};
StatLine statLine(const GoodsInfo& goods);

// The enhancement offers of the two offer pages.
enum class OfferLimit { steps, once, none };
struct ShopOffer {
  const char* title;
  const char* icon;   // a picture file
  const char* text;   // the information card's picture
  float Data::*value;
  OfferLimit limit;
  float cap;  // the value's largest (data/Counters.h)
};
// The tag of an offer's information card (Store_Dialog's tag; an item's card carries its goods
// index, always below these).
enum OfferDialogTag : int {
  kDamageOfferTag = 200,
  kDefenseOfferTag = 201,
  kBloodOfferTag = 202,
  kPotionOfferTag = 203,
  kReviveOfferTag = 204,
};
// Offer k of an enhancement page, or null when the page has no such offer.
const ShopOffer* shopOffer(int tag, int slot);
int offerCount(int tag);
// The dialog tag of offer k of an enhancement page.
int offerDialogTag(int tag, int slot);
const ShopOffer* offerByDialogTag(int dialogTag);
// What the page shows as "remaining"; -1 when the offer has no count.
int offerRemaining(const Data& data, const ShopOffer& offer);
bool offerExhausted(const Data& data, const ShopOffer& offer);
// Applies one step of the offer unless it is exhausted or at its cap; saves. Returns whether it
// changed.
bool applyOffer(Data& data, const ShopOffer& offer);

// --- tower --------------------------------------------------------------------------------------

bool floorUnlocked(const Data& data, int floor);
// Where a floor's picture sits off its card's centre, in design units.
engine::Point floorPictureOffset(int floor);
// Picks an unlocked floor; a locked or missing one changes nothing. Returns whether it did.
bool selectFloor(Data& data, int floor);

// --- daily reward -------------------------------------------------------------------------------

struct DailyReward {
  int money = 0;
  int potions = 0;
  int relife = 0;  // revive tokens, the 2 of every claim included
  const char* picture = "";
};
// Claims today's reward when it is still open: pays, sets day_index and saves. Returns the
// reward paid, or null when there was nothing to claim.
const DailyReward* claimDay(Data& data);
// The card (0..4) of the day a claim pays, or paid today: cycle day day_count, a day outside
// the cycle counting as day 1, as claimDay pays it.
int todayCard(const Data& data);

// The daily challenge's bonus for a claimed day: its pictures and the battle bonus (a BuffState;
// kNoDayBonus keeps the one in force).
struct DayBonus {
  const char* title;
  const char* icon;
  const char* text;
  int buffState;
};
const DayBonus& dayBonus(int dayIndex);
// The tutorial step the daily challenge starts at; a player further on keeps the step.
constexpr int kChallengeStoryStep = 4;
// Sets the story step (never backwards) and the tower mode, and saves; the caller loads.
void startDailyChallenge(Data& data);
