#pragma once
// The rules behind the hero screen, the upgrade screen and the skill tree: figures, prices, which
// slot an item is worn in, and the changes to saved state they make. Plain functions over Data,
// so they are tested without a screen.
#include <string>
#include <vector>

#include "data/Counters.h"
#include "data/Data.h"

namespace progression {

constexpr int kPageCells = 16;  // inventory cells on one page
constexpr int kPages = 3;
constexpr int kMaxCells = kMaxInventoryCells;
static_assert(kPageCells * kPages == kMaxCells, "the bag's pages hold every cell");
constexpr int kMaxLevel = kMaxGoodsLevel;  // upgrades stop here (the fifth level picture)
constexpr int kSkillsPerClass = 5;
constexpr int kKindsPerClass = 6;

enum GoodsType { kWeapon = 0, kArmour = 1, kSkill = 2 };

// The next inventory cell's price with `pageSize` cells usable: 1000, rising 400 every 4 cells.
int cellPrice(int pageSize);
// Whether one more cell can be bought at all (three pages of 16 at most).
bool canBuyCell(const Data& data);
// Buys the next cell when the money suffices; saves. False when refused.
bool buyCell(Data& data);

// The hero screen's damage and defence figures.
int heroDamage(Data& data);
int heroDefense(Data& data);

// The equipment slot an item is worn in: its class for a weapon, 3 + class for armour; -1 for a
// skill or a goods index outside the table.
int slotFor(Data& data, int goodsIndex);
// Carried in the bag (among the counted entries).
bool isCarried(const Data& data, int goodsIndex);
// Carried or worn: what an upgrade may act on.
bool isOwned(const Data& data, int goodsIndex);

enum class WearResult { worn, alreadyWorn, refused };
// Wears a carried item in its slot; the slot's item goes back to the bag first (onto the carried
// copy when its kind is carried too). Saves once. Refused (and nothing changes or is saved) when
// the item is neither carried nor wearable, or the old item cannot go back.
WearResult wearItem(Data& data, int goodsIndex);

enum class TakeOffResult { done, bagFull, refused };
// Takes the item in `slot` off into the bag (onto the carried copy when its kind is carried too,
// which needs no free cell). Saves once. Nothing changes or is saved when the bag is full or
// refuses it.
TakeOffResult takeOff(Data& data, int slot);

// The price paid to raise a weapon or armour piece from level L to L + 1 (goodsId 1 costs a
// tenth); -1 at the top level.
int upgradePrice(const GoodsInfo& goods);
// The price the upgrade screen shows: the next level's, wrapping to the first group at the top.
int shownUpgradePrice(const GoodsInfo& goods);
// The same two for a skill; the fifth skill has a fixed price of 600 + 100 L.
int skillUpgradePrice(const GoodsInfo& goods);
int shownSkillPrice(const GoodsInfo& goods);

enum class UpgradeResult { upgraded, atMax, tooPoor, refused };
// Pays and raises the level of the item `goodsIndex` by one, checked at the moment it runs: the
// index must be in the table, owned, and of `type` (a skill pays the skill price). Nothing is
// charged unless the level changes.
UpgradeResult upgradeItem(Data& data, int goodsIndex, int type);

// What the skill tree shows for skill s of class w at level L: the battle's own figure.
struct SkillFigure {
  const char* label;  // caption picture
  int value;
};
SkillFigure skillFigure(int w, int s, int level);

// The picture of skill s (0..4) of weapon class w (0..2), or "" outside those.
std::string skillPicture(int w, int s);
// The hero screen's figure, bottom first: the hero, then the picture of each armour piece worn
// ("bg/hero_fig_yifu3.png": its kind and tier), drawn to lie over one another.
constexpr int kFigureLayers = 4;
std::vector<std::string> heroFigure(Data& data);
// "Util/txt_level1.png" .. "Util/txt_level5.png" for levels 0..4 (wrapping past them).
std::string levelPicture(int level);

enum class PlaceResult { placed, alreadyPlaced, refused };
// Puts skill s of class w into the first empty slot, or into `targetSlot` when both are full;
// saves.
PlaceResult placeSkill(Data& data, int w, int s, int targetSlot);
// Exchanges the two slots of class w; saves.
void swapSkillSlots(Data& data, int w);

}  // namespace progression
