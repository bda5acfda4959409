/*
 * Works out figures, prices and picture names for the hero's gear and skills, and makes the
 * changes to Data when a cell is bought or an item is worn, taken off, upgraded or placed. Goods
 * go by their index in goodsInfos, and -1 marks an empty slot. The six entries of equiment_used
 * are weapons in 0 to 2 and armour in 3 to 5, the numbering slotFor gives. Each change runs its
 * checks first, so a refusal is reported before money or slots are touched. Levels are copied from
 * the goods table into the slot arrays when something is put on or placed.
 */
#include "screens/ProgressionRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

#include "data/SkillRules.h"
#include "data/SkillTable.h"
#include "engine/base/Log.h"

namespace progression {

namespace {
constexpr int kFirstCells = 8;
constexpr int kCellStep = 4;
constexpr int kCellBase = 1000;
constexpr int kCellRise = 400;
constexpr int kCheapKind = 1;  // this goods id costs a tenth to upgrade
constexpr int kFixedPriceSkill = 4;
constexpr int kWeaponSlots = 3;

// Rejects -1 as well as indexes past the end, so it must come before goodsAt, which does no check.
bool inTable(const Data& data, int index) {
  return index >= 0 && static_cast<size_t>(index) < data.goodsInfos.size();
}
const GoodsInfo& goodsAt(const Data& data, int index) {
  return data.goodsInfos[static_cast<size_t>(index)];
}
// The worn weapon or armour piece's figures at its current level, 0 for an empty slot.
const GoodsFigures* wornFigures(const Data& data, int slot) {
  const int id = data.equiment_used[slot];
  return inTable(data, id) ? &goodsAt(data, id).current() : nullptr;
}
// The stored count is held between 0 and the list's real size, so loops up to it cannot read
// outside myGoods.
int heldCount(const Data& data) {
  return std::min(std::max(data.myGoodsCount, 0), static_cast<int>(data.myGoods.size()));
}
}  // namespace

// The division drops the remainder before the multiplication, which makes the steps: 8 to 11 cells
// give 1000, 12 give 1400, 47 give 9 * 400 + 1000 = 4600.
int cellPrice(int pageSize) { return (pageSize - kFirstCells) / kCellStep * kCellRise + kCellBase; }

bool canBuyCell(const Data& data) { return data.myPageSize < kMaxCells; }

// Money equal to the price is enough.
bool buyCell(Data& data) {
  const int price = cellPrice(data.myPageSize);
  if (!canBuyCell(data) || data.m_CurMoney < price) return false;
  data.m_CurMoney -= price;
  data.myPageSize += 1;
  data.setDate();
  return true;
}

// Only the weapon of the class in weapon_id counts, not the other two worn. With base 100, weapon
// 50, m_CurAll 10, one buff_hurt and m_CurHurt 5 the figure is 205.
int heroDamage(Data& data) {
  const float a = static_cast<float>(data.getHeroInfo(data.m_HeroLevel - 1).damage);
  const int w = data.weapon_id;
  const GoodsFigures* weapon = w >= 0 && w < kWeaponSlots ? wornFigures(data, w) : nullptr;
  const float sum = (a + static_cast<float>(weapon ? weapon->attack : 0)) +
                    (data.m_CurAll + 40 * data.buff_hurt + data.m_CurHurt);
  return truncToInt(sum);
}

// Each buff_defense adds 50, and the fraction is cut off only after the whole sum.
int heroDefense(Data& data) {
  const float d = static_cast<float>(data.getHeroInfo(data.m_HeroLevel - 1).defense);
  // The clothes (slot 3) add blood in battle, not defence.
  const GoodsFigures* helmet = wornFigures(data, 4);
  const GoodsFigures* shoes = wornFigures(data, 5);
  const float sum = (d + static_cast<float>(helmet ? helmet->defense : 0) +
                     static_cast<float>(shoes ? shoes->defense : 0)) +
                    (data.m_CurAll + 50 * data.buff_defense);
  return truncToInt(sum);
}

// The class check keeps the result within 0 to 5: armour of class 1 gives 3 + 1 = 4, the helmet's
// slot.
int slotFor(Data& data, int goodsIndex) {
  if (!inTable(data, goodsIndex)) return -1;
  const GoodsInfo& g = goodsAt(data, goodsIndex);
  if (g.goodsClass < 0 || g.goodsClass > 2) return -1;
  if (g.goodsType == kWeapon) return g.goodsClass;
  if (g.goodsType == kArmour) return kWeaponSlots + g.goodsClass;
  return -1;
}

bool isCarried(const Data& data, int goodsIndex) {
  for (int i = 0; i < heldCount(data); ++i) {
    if (data.myGoods[static_cast<size_t>(i)].id == goodsIndex) return true;
  }
  return false;
}

// An empty slot holds -1, so a goodsIndex of -1 would match it; upgradeItem therefore tests
// inTable first.
bool isOwned(const Data& data, int goodsIndex) {
  if (isCarried(data, goodsIndex)) return true;
  for (int id : data.equiment_used) {
    if (id == goodsIndex) return true;
  }
  return false;
}

namespace {
// Puts the item worn in `slot` back into the bag. A kind can be worn and carried at once (bought
// again while worn): then the worn one joins the carried entry as a second copy, at the higher of
// the two levels, so no copy is lost or made and no cell is taken. False when the bag would not
// take it (then nothing changed).
bool backToBag(Data& data, int slot) {
  const int id = data.equiment_used[slot];
  for (int i = 0; i < heldCount(data); ++i) {
    MyGoodsInfo& entry = data.myGoods[static_cast<size_t>(i)];
    if (entry.id != id) continue;
    // A count that cannot grow without overflow leaves the loop; the kind is still carried, so
    // putGoods is skipped below and the call fails.
    if (entry.number >= std::numeric_limits<int>::max()) break;
    entry.number += 1;
    // The entry's `type` holds the level here. The goods table is then set to the same level, so
    // the two agree.
    entry.type = std::max(entry.type, data.equiment_level[slot]);
    data.setGoodsInfohold(id, 1);
    data.setGoodsInfolevel(id, entry.type);
    return true;
  }
  if (!isCarried(data, id) && data.putGoods(id)) return true;
  ENGINE_WARN("progression: goods %d could not go back to the bag; nothing changed", id);
  return false;
}
}  // namespace

WearResult wearItem(Data& data, int goodsIndex) {
  const int s = slotFor(data, goodsIndex);
  if (s < 0) return WearResult::refused;
  if (data.equiment_used[s] == goodsIndex) return WearResult::alreadyWorn;
  if (!isCarried(data, goodsIndex)) {
    ENGINE_WARN("progression: goods %d is not in the bag; not worn", goodsIndex);
    return WearResult::refused;
  }
  // The old piece back, the new one on and out of the bag: one save of all of it.
  const Data::SaveScope oneSave(data);
  // The old piece goes back while the slot still names it, because backToBag reads its id and
  // level from there.
  if (data.equiment_used[s] != -1 && !backToBag(data, s)) return WearResult::refused;
  data.equiment_used[s] = goodsIndex;
  data.equiment_level[s] = goodsAt(data, goodsIndex).level;
  data.subGoods(goodsIndex, false);
  data.setDate();
  return WearResult::worn;
}

TakeOffResult takeOff(Data& data, int slot) {
  // The range check must stand first, as it guards the array read after it.
  if (slot < 0 || slot >= 6 || data.equiment_used[slot] == -1) return TakeOffResult::refused;
  // A carried copy of the kind takes it onto its entry: no new cell is needed.
  if (!isCarried(data, data.equiment_used[slot]) && data.isPageMax()) {
    return TakeOffResult::bagFull;
  }
  if (!backToBag(data, slot)) return TakeOffResult::refused;
  // Cleared only once the bag has the item, so a refusal leaves it worn.
  data.equiment_used[slot] = -1;
  data.equiment_level[slot] = 0;
  data.setDate();
  return TakeOffResult::done;
}

// The cheap kind's tenth is cut to a whole number: 255 becomes 25. The -1 also covers a negative
// level.
int upgradePrice(const GoodsInfo& goods) {
  if (goods.level < 0 || goods.level >= kMaxLevel) return -1;
  const int price = goods.figuresAt(goods.level + 1).gold;
  return goods.goodsId == kCheapKind ? static_cast<int>(price * 0.1) : price;
}

// Never gives -1, so it is for display only: level 3 shows the price of level 4, and level 4 wraps
// to that of level 0.
int shownUpgradePrice(const GoodsInfo& goods) {
  const int price = goods.figuresAt((goods.level + 1) % 5).gold;
  return goods.goodsId == kCheapKind ? price / 10 : price;
}

// The fixed-price skill at level 2 costs 600 + 200 = 800 and does not read its figures.
int skillUpgradePrice(const GoodsInfo& goods) {
  if (goods.level < 0 || goods.level >= kMaxLevel) return -1;
  if (goods.goodsId == kFixedPriceSkill) return 600 + 100 * goods.level;
  return goods.figuresAt(goods.level + 1).gold;
}

// The fixed price does not wrap at the top level, unlike the others: at level 4 it shows 1000.
int shownSkillPrice(const GoodsInfo& goods) {
  if (goods.goodsId == kFixedPriceSkill) return 600 + 100 * goods.level;
  return goods.figuresAt((goods.level + 1) % 5).gold;
}

UpgradeResult upgradeItem(Data& data, int goodsIndex, int type) {
  if (!inTable(data, goodsIndex) || goodsAt(data, goodsIndex).goodsType != type ||
      !isOwned(data, goodsIndex)) {
    ENGINE_WARN("progression: goods %d is not an owned item of type %d; no upgrade", goodsIndex,
                type);
    return UpgradeResult::refused;
  }
  const GoodsInfo& g = goodsAt(data, goodsIndex);
  const int price = type == kSkill ? skillUpgradePrice(g) : upgradePrice(g);
  // Must come before the money test: a price of -1 would pass that test and then add 1 to the
  // money.
  if (price < 0) return UpgradeResult::atMax;
  if (data.m_CurMoney < price) return UpgradeResult::tooPoor;
  // `g` refers into the table that updateGoods is about to change, so the price and the new level
  // are both worked out beforehand.
  const int level = g.level + 1;
  data.m_CurMoney -= price;
  data.updateGoods(goodsIndex, level);
  return UpgradeResult::upgraded;
}

// A skill without a record, or with any other kind of work, keeps the default caption.
SkillFigure skillFigure(int w, int s, int level) {
  const float bonus = skillBonus(w, s, level);
  const SkillRecord* r = skillRecord(w, s);
  const char* label = "Util/txt_mofa.png";
  if (r != nullptr && r->work == SkillWork::heal) label = "Util/txt_hp.png";
  if (r != nullptr && r->work == SkillWork::defenseBuff) label = "Util/txt_fangyu.png";
  if (r != nullptr && r->work == SkillWork::attackBuff) label = "Util/txt_gongji.png";
  return {label, truncToInt(bonus)};
}

// Class 1, skill 2 gives "skill/d3skill.png": files count skills from 1.
std::string skillPicture(int w, int s) {
  static constexpr char kLetters[] = {'b', 'd', 'j'};
  if (w < 0 || w > 2 || s < 0 || s >= kSkillsPerClass) return {};
  char name[32];
  std::snprintf(name, sizeof name, "skill/%c%dskill.png", kLetters[w], s + 1);
  return name;
}

std::vector<std::string> heroFigure(Data& data) {
  // The shoes go under the clothes' hem, the helmet over the head.
  struct Layer {
    int armourClass;
    const char* word;
  };
  static constexpr Layer kLayers[] = {{2, "xie"}, {0, "yifu"}, {1, "tou"}};
  // One more than the table, for the hero's own picture; a new layer must raise kFigureLayers too.
  static_assert(std::size(kLayers) + 1 == kFigureLayers);
  std::vector<std::string> out{"bg/hero_fig.png"};
  for (const Layer& layer : kLayers) {
    const int id = data.equiment_used[3 + layer.armourClass];
    if (id < 0) continue;
    const GoodsInfo g = data.getGoodsInfo(id);
    // A piece that does not fit its slot, or has no picture in range, is left out, so the list
    // holds one to four names.
    if (g.goodsType != kArmour || g.goodsClass != layer.armourClass || g.goodsId < 0 ||
        g.goodsId >= kKindsPerClass) {
      continue;
    }
    char name[40];
    std::snprintf(name, sizeof name, "bg/hero_fig_%s%d.png", layer.word, g.goodsId + 1);
    out.emplace_back(name);
  }
  return out;
}

std::string levelPicture(int level) {
  char name[32];
  // The remainder of a negative number is negative in C++, hence the added 5: level -1 gives
  // picture 5, level 7 gives picture 3.
  const int n = ((level % 5) + 5) % 5 + 1;
  std::snprintf(name, sizeof name, "Util/txt_level%d.png", n);
  return name;
}

PlaceResult placeSkill(Data& data, int w, int s, int targetSlot) {
  if (w < 0 || w > 2 || s < 0 || s >= kSkillsPerClass) return PlaceResult::refused;
  int* slots = data.skill_used[w];
  if (slots[0] == s || slots[1] == s) return PlaceResult::alreadyPlaced;
  const int index = data.getOnlyId(kSkill, w, s);
  // A class change selects skill 0 even when it is not owned: it cannot be cast, so no slot.
  if (!inTable(data, index) || goodsAt(data, index).hold == 0) return PlaceResult::refused;
  // With slots {2, -1} the skill goes second whatever targetSlot says; with {2, 3} a targetSlot of
  // 1 replaces 3, and any other value replaces 2.
  int j = slots[0] == -1 ? 0 : slots[1] == -1 ? 1 : (targetSlot == 1 ? 1 : 0);
  slots[j] = s;
  data.skill_level[w][j] = inTable(data, index) ? goodsAt(data, index).level : 0;
  data.setDate();
  return PlaceResult::placed;
}

// Levels move along with their skills, since skill_level is matched to skill_used by position.
void swapSkillSlots(Data& data, int w) {
  if (w < 0 || w > 2) return;
  std::swap(data.skill_used[w][0], data.skill_used[w][1]);
  std::swap(data.skill_level[w][0], data.skill_level[w][1]);
  data.setDate();
}

}  // namespace progression
