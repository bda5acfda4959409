#include "autoplay/Shopping.h"

#include <cmath>

#include "data/BattleRules.h"
#include "data/Data.h"
#include "screens/ProgressionRules.h"

namespace autoplay {
namespace {

constexpr int kWeapon = 0;
constexpr int kArmour = 1;
constexpr int kSkill = 2;
constexpr int kGiftWeapon = 1;  // the kinds the shop gives away
constexpr int kGiftSkill = 4;
constexpr int kWeaponSlots = 3;  // equiment_used: a weapon per class, then three armour pieces

const GoodsInfo* goods(const Data& data, int index) {
  if (index < 0 || index >= static_cast<int>(data.goodsInfos.size())) return nullptr;
  return &data.goodsInfos[static_cast<size_t>(index)];
}

int onlyId(const Data& data, int type, int cls, int id) {
  if (type < 0 || type > 2 || cls < 0 || cls > 2 || id < 0 || id > 5) return -1;
  return data.onlyId[type][cls][id];
}

bool isGift(const GoodsInfo& g) {
  return (g.goodsType == kWeapon && g.goodsId == kGiftWeapon) ||
         (g.goodsType == kSkill && g.goodsId == kGiftSkill);
}

// What a kind does for the hero: attack for weapons, defense (or blood) for armour.
int strength(const GoodsInfo& g) {
  const GoodsFigures& f = g.current();
  return g.goodsType == kWeapon ? f.attack : f.defense;
}

int worn(const Data& data, int slot) { return data.equiment_used[slot]; }

bool bagFull(const Data& data) {
  int count = 0;
  for (int i = 0; i < data.myGoodsCount && i < static_cast<int>(data.myGoods.size()); ++i) {
    const GoodsInfo* g = goods(data, data.myGoods[static_cast<size_t>(i)].id);
    if (g != nullptr && g->goodsType != kSkill) ++count;
  }
  return count >= data.myPageSize;
}

bool carried(const Data& data, int index) {
  for (int i = 0; i < data.myGoodsCount && i < static_cast<int>(data.myGoods.size()); ++i) {
    if (data.myGoods[static_cast<size_t>(i)].id == index) return true;
  }
  return false;
}

// The strongest kind of one type and class the bot may buy now, stronger than `than`, or -1.
int bestBuy(const Data& data, int type, int cls, int than) {
  int best = -1;
  for (int id = 0; id < 6; ++id) {
    const int index = onlyId(data, type, cls, id);
    const GoodsInfo* g = goods(data, index);
    if (g == nullptr || owns(data, index) || g->limit > data.m_HeroLevel) continue;
    if (shopPrice(data, index) > data.m_CurMoney) continue;
    if (type != kSkill && strength(*g) <= than) continue;
    best = index;
  }
  return best;
}

}  // namespace

int gearGoal(const Data& data) {
  // The weapon in hand first, since it shortens every fight: the strongest kind the hero's level
  // opens, when it beats the worn one. Then the armour piece whose worn kind lags most tiers
  // behind the strongest open to the hero.
  const int w = clampWeapon(data.weapon_id);
  struct Piece {
    int type, cls, slot;
  };
  const Piece pieces[] = {{kWeapon, w, w},
                          {kArmour, 0, kWeaponSlots},
                          {kArmour, 1, kWeaponSlots + 1},
                          {kArmour, 2, kWeaponSlots + 2}};
  int goal = -1, lag = 0;
  for (const Piece& p : pieces) {
    const GoodsInfo* on = goods(data, worn(data, p.slot));
    const int have = on != nullptr ? strength(*on) : 0;
    const int tier = on != nullptr ? on->goodsId : -1;
    for (int id = 5; id >= 0; --id) {
      const int index = onlyId(data, p.type, p.cls, id);
      const GoodsInfo* g = goods(data, index);
      if (g == nullptr || g->limit > data.m_HeroLevel || owns(data, index)) continue;
      if (strength(*g) <= have) break;
      if (p.type == kWeapon) return index;
      if (id - tier > lag) {
        lag = id - tier;
        goal = index;
      }
      break;
    }
  }
  return goal;
}

int shopPrice(const Data& data, int goodsIndex) {
  const GoodsInfo* g = goods(data, goodsIndex);
  if (g == nullptr) return -1;
  if (isGift(*g)) return 0;
  return static_cast<int>(std::trunc(g->figuresAt(0).gold * 0.8));
}

bool owns(const Data& data, int goodsIndex) {
  const GoodsInfo* g = goods(data, goodsIndex);
  if (g == nullptr) return false;
  if (g->hold != 0) return true;
  for (int slot = 0; slot < 6; ++slot) {
    if (worn(data, slot) == goodsIndex) return true;
  }
  return carried(data, goodsIndex);
}

namespace {

// nextPurchase, as if the bag had room when `room` is set.
int purchase(const Data& data, bool room) {
  const int w = clampWeapon(data.weapon_id);
  // The gifts of the class in hand.
  for (const int index : {onlyId(data, kWeapon, w, kGiftWeapon), onlyId(data, kSkill, w, kGiftSkill)}) {
    const GoodsInfo* g = goods(data, index);
    if (g != nullptr && !owns(data, index) && g->limit <= data.m_HeroLevel &&
        (g->goodsType == kSkill || room)) {
      return index;
    }
  }
  if (const int goal = gearGoal(data); room && goal >= 0) {
    // The money is kept for the goal until it pays.
    return shopPrice(data, goal) <= data.m_CurMoney ? goal : -1;
  }
  return bestBuy(data, kSkill, w, 0);
}

}  // namespace

int nextPurchase(const Data& data) { return purchase(data, !bagFull(data)); }

int nextDiscard(const Data& data) {
  if (!bagFull(data)) return -1;
  const GoodsInfo* wanted = goods(data, purchase(data, true));
  if (wanted == nullptr || wanted->goodsType == kSkill) return -1;
  int weakest = -1;
  for (int i = 0; i < data.myGoodsCount && i < static_cast<int>(data.myGoods.size()); ++i) {
    const int index = data.myGoods[static_cast<size_t>(i)].id;
    const GoodsInfo* g = goods(data, index);
    if (g == nullptr || g->goodsType == kSkill || g->goodsClass < 0 || g->goodsClass > 2) continue;
    const int slot = g->goodsType == kWeapon ? g->goodsClass : kWeaponSlots + g->goodsClass;
    const GoodsInfo* on = goods(data, worn(data, slot));
    if (on == nullptr || strength(*g) > strength(*on)) continue;  // still worth wearing
    if (weakest < 0 || strength(*g) < strength(*goods(data, weakest))) weakest = index;
  }
  return weakest;
}

int nextWear(const Data& data) {
  for (int i = 0; i < data.myGoodsCount && i < static_cast<int>(data.myGoods.size()); ++i) {
    const int index = data.myGoods[static_cast<size_t>(i)].id;
    const GoodsInfo* g = goods(data, index);
    if (g == nullptr || g->goodsType == kSkill || g->goodsClass < 0 || g->goodsClass > 2) continue;
    const int slot = g->goodsType == kWeapon ? g->goodsClass : kWeaponSlots + g->goodsClass;
    const GoodsInfo* on = goods(data, worn(data, slot));
    if (on == nullptr || strength(*g) > strength(*on)) return index;
  }
  return -1;
}

int nextUpgrade(const Data& data) {
  const int index = worn(data, clampWeapon(data.weapon_id));
  const GoodsInfo* g = goods(data, index);
  // Upgrades wait while the money is kept for better gear.
  if (g == nullptr || gearGoal(data) >= 0) return -1;
  const int price = progression::upgradePrice(*g);
  return price >= 0 && price <= data.m_CurMoney ? index : -1;
}

int nextSkill(const Data& data, int& slot) {
  const int w = clampWeapon(data.weapon_id);
  const int* used = data.skill_used[w];
  // Later kinds hit harder; the best owned ones belong in the slots.
  for (int s = 4; s >= 0; --s) {
    const GoodsInfo* g = goods(data, onlyId(data, kSkill, w, s));
    if (g == nullptr || g->hold == 0 || used[0] == s || used[1] == s) continue;
    if (used[0] < 0) {
      slot = 0;
    } else if (used[1] < 0) {
      slot = 1;
    } else if (std::min(used[0], used[1]) < s) {
      slot = used[0] < used[1] ? 0 : 1;
    } else {
      continue;
    }
    return s;
  }
  return -1;
}

}  // namespace autoplay
