#pragma once
// The plain records the game passes by value: levels and goods from the JSON tables, inventory
// entries, and the fixed figures of enemies, the hero and skills.
#include <array>
#include <string>

// One level of the story.
struct MapInfo {
  int mapId = -1;
  std::string mapName;
  int monster1 = 0;
  int number1 = 0;
  int monster2 = 0;
  int number2 = 0;
  int monster3 = 0;  // the boss group
  int number3 = 0;   // > 0 makes a boss level
};

// An item's figures at one upgrade level.
struct GoodsFigures {
  int attack = 0;
  int defense = 0;
  int speed = 0;
  int circle = 0;
  int gold = 0;
};

// One item kind: weapon (type 0), armour piece (type 1) or skill (type 2).
struct GoodsInfo {
  static constexpr int kLevels = 6;

  int goodsId = -1;
  std::string goodsName;
  int goodsType = -1;
  int goodsClass = -1;
  std::array<GoodsFigures, kLevels> figures{};  // figures[L - 1] for upgrade level L = 1..6
  int limit = 0;                                // hero level needed to buy
  int level = 0;                                // current upgrade level of the owned item, 0-based
  int hold = 0;                                 // 1 while the player owns it
  std::array<float, 5> skills{};

  // Figures for a 0-based upgrade level. A save can hold any level, so out-of-range levels are
  // held to the nearest group instead of reading past the six.
  const GoodsFigures& figuresAt(int upgradeLevel) const {
    if (upgradeLevel < 0) upgradeLevel = 0;
    if (upgradeLevel >= kLevels) upgradeLevel = kLevels - 1;
    return figures[static_cast<size_t>(upgradeLevel)];
  }
  // The figures of the item's current level.
  const GoodsFigures& current() const { return figuresAt(level); }
};

// One inventory entry.
struct MyGoodsInfo {
  int id = -1;     // goods index
  int number = 0;  // 1 when added
  int type = 0;    // the item's upgrade level
};

struct EnemyInfo {
  int id = 0;
  std::string name;  // bosses only
  int exp = 0;
  int blood = 0;
  int damage = 0;
  int defense = 0;
};

struct HeroInfo {
  int level = 0;
  int damage = 0;
  int expToNext = 0;
  int blood = 0;
  int defense = 0;
};

struct SkillInfo {
  int index = -1;  // weapon class * 5 + skill id
  int cd = 0;      // seconds
  int cdLeft = 0;
  int duration = 0;  // seconds, 0 for instant skills
  bool isBuff = false;
};
