// The tables fixed in code: enemy, hero and skill figures, and the picture names of every item.
#include <algorithm>
#include <string>

#include "data/Counters.h"
#include "data/Data.h"
#include "engine/base/Log.h"

namespace {

// Answers lookups from constant tables and closed formulas. Enemy figures also depend on
// m_CurLevel, m_CurWushen and isWushen, so those must be set before getEnemyInfo is called; the
// hero, skill and picture lookups depend on their arguments, or on the goods record behind an
// index. Nothing here writes to Data. An enemy kind or skill without figures is logged, while a
// picture request outside the tables quietly gives an empty string.
const char* const kBossNames[12] = {
    "战术咒术师提亚拉", "莫卓克",     "侦查队长鲁米安",     "贝斯提拉",
    "贪婪的安杜哈",     "金喙贝雷芬", "堕落执行官内瑟斯",   "军团长罗安",
    "哈加拉",           "女王纽泰伦", "堕落审判官克罗梅内", "深渊领主彼列",
};

struct SkillTiming {
  int cd;
  int duration;
  bool isBuff;
};

// Five rows per class, in skill id order; getSkillInfo finds a row by position, so a row inserted
// or moved shifts the skills after it.
const SkillTiming kSkillTimings[15] = {
    {8, 0, false}, {30, 8, true},  {25, 0, false}, {20, 0, false}, {30, 0, false},  // dagger
    {8, 0, false}, {30, 10, true}, {25, 0, false}, {30, 5, false}, {40, 0, false},  // blade
    {7, 0, false}, {18, 8, true},  {25, 5, false}, {30, 0, false}, {30, 0, false},  // sword
};

// By goods type (weapon, armour) and class.
const char* const kClassWords[2][3] = {{"bishou", "dao", "jian"}, {"yifu", "tou", "xie"}};
const char kClassLetters[2][3] = {{'b', 'd', 'j'}, {'y', 't', 'x'}};
// The weapon name labels are numbered out of id order.
const int kWeaponLabelTier[6] = {1, 6, 2, 3, 4, 5};

// The tower multiplies in single precision and truncates toward zero.
int towerScaled(int value) { return static_cast<int>(static_cast<float>(value) * 1.3f); }

}  // namespace

// Kinds 0..14 are ordinary enemies and 20..31 bosses; any other kind returns with only its id set.
EnemyInfo Data::getEnemyInfo(int kind) {
  EnemyInfo info;
  info.id = kind;
  const int L = m_CurLevel;
  const int W = m_CurWushen;
  if (kind >= 0 && kind <= 14) {
    info.exp = 10 * (kind + 1);
    if (isWushen) {
      info.damage = 3 * kind + 14 + 18 * W;
      info.blood = 70 * kind + 240 + 230 * W;
    } else {
      info.damage = 3 * kind + 23 + 9 * L;
      // The step applies to the whole product, so blood jumps at L = 12: the level's part goes
      // from 50 * 12 = 600 to 115 * 13 = 1495.
      info.blood = 70 * kind + 240 + (L > 11 ? 115 : 50) * (L + 1);
    }
  } else if (kind >= 20 && kind <= 31) {
    info.name = kBossNames[kind - 20];
    info.damage = 20 * kind - 330;
    info.blood = 800 * kind - 14100;
    info.exp = 200 * kind - 3800;
  } else {
    ENGINE_WARN("getEnemyInfo: enemy kind %d has no figures", kind);
    return info;
  }
  // From here the additions apply to ordinary enemies and bosses alike.
  if (isWushen) {
    info.defense = towerScaled(info.defense) + 80 * W;
    // Scaling comes before the floor's addition, so the 1000 * W is not multiplied. Single
    // precision shows here: kind 2 at W = 0 has 380 blood, which becomes 493, not 494.
    info.blood = towerScaled(info.blood) + 1000 * W;
    info.exp = 0;
    info.damage += 50 * W;
  } else {
    if (L > 21) info.blood += 100 * L;
    if (L > 6) {
      info.damage += 5 * L;
      info.defense += 20 * L;
    }
  }
  return info;
}

HeroInfo Data::getHeroInfo(int level) {
  // The table ends at the top level; no figure of it may run past what an int holds.
  level = std::clamp(level, 0, kMaxHeroLevel);
  return {level, level + 30, 100 * level, 80 * level + 300, 4 * level + 10};
}

SkillInfo Data::getSkillInfo(int cls, int id) {
  if (cls < 0 || cls > 2 || id < 0 || id > 4) {
    ENGINE_WARN("getSkillInfo: no skill %d of class %d", id, cls);
    return {};
  }
  // Class 1, skill 3 gives row 8: cooldown 30, duration 5, no buff.
  const int index = 5 * cls + id;
  const SkillTiming& t = kSkillTimings[index];
  return {index, t.cd, 0, t.duration, t.isBuff};
}

std::string Data::getGoodsStr(int type, int cls, int id, int kind) {
  // Skills have five ids per class, weapons and armour six.
  const int maxId = type == 2 ? 4 : 5;
  if (type < 0 || type > 2 || cls < 0 || cls > 2 || id < 0 || id > maxId) return {};
  const std::string n = std::to_string(id + 1);
  if (type == 2) {
    // Skills borrow the weapon row of letters, as kClassLetters has no row for type 2.
    const char letter = kClassLetters[0][cls];
    switch (kind) {
      case 0:
        return std::string("skill/") + letter + n + "skill.png";
      case 1:
        return std::string("title_s") + letter + n + ".png";
      case 2:
        return std::string("agt_s") + letter + n + ".png";
      default:
        return {};
    }
  }
  const std::string word = kClassWords[type][cls];
  switch (kind) {
    case 0:
      return "agt_" + word + n + ".png";
    case 1:
      return std::string("title_") + kClassLetters[type][cls] + n + ".png";
    case 2: {
      // Weapon id 1 of class 0 gives "agt_bishou6_txt.png".
      const int tier = type == 0 ? kWeaponLabelTier[id] : id + 1;
      return "agt_" + word + std::to_string(tier) + "_txt.png";
    }
    default:
      return {};
  }
}

std::string Data::getGoodsStr(int goodsIndex, int kind) {
  const GoodsInfo goods = getGoodsInfo(goodsIndex);
  return getGoodsStr(goods.goodsType, goods.goodsClass, goods.goodsId, kind);
}
