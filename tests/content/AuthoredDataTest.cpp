// Checks the hand-written tables in assets/ before the generator copies them into the content
// tree: the game's parser silently drops values of the wrong JSON type, so a stray "2" for 2.0
// or a missing record only shows up as a wrong figure deep inside a battle.
#include <gtest/gtest.h>
#include <json/json.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "battle/EnemyKinds.h"
#include "data/EndRules.h"

namespace {

std::string sourceDir() {
  if (const char* env = std::getenv("AB_SOURCE_DIR"); env && *env) return env;
#ifdef AB_SOURCE_DIR
  return AB_SOURCE_DIR;
#else
  return {};
#endif
}

Json::Value load(const std::string& name) {
  const std::string dir = sourceDir();
  EXPECT_FALSE(dir.empty()) << "set AB_SOURCE_DIR to the project folder";
  std::ifstream in(dir + "/assets/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot open assets/" << name;
  Json::CharReaderBuilder builder;
  Json::Value root;
  std::string errors;
  EXPECT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << name << ": " << errors;
  return root;
}

// isInt() alone also accepts 2.0; the game only takes numbers written as integers.
bool isJsonInt(const Json::Value& v) {
  return (v.type() == Json::intValue || v.type() == Json::uintValue) && v.isInt();
}

int intAt(const Json::Value& obj, const std::string& key) {
  const Json::Value& v = obj[key];
  EXPECT_TRUE(isJsonInt(v)) << key << " must be a JSON integer";
  return isJsonInt(v) ? v.asInt() : -1;
}

constexpr int kLevels = 36;
constexpr std::array<int, kLevels> kLinesPerLevel = {7, 4, 2, 2, 4, 3, 4, 2, 2, 4, 1, 2,
                                                    4, 2, 4, 3, 2, 2, 4, 2, 2, 4, 3, 4,
                                                    3, 4, 1, 4, 1, 3, 1, 4, 2, 1, 2, 3};

bool isBossLevel(int level) { return (level + 1) % 3 == 0; }

TEST(AuthoredData, LevelsFollowTheWaveAndBossRules) {
  const Json::Value levels = load("data.json");
  ASSERT_TRUE(levels.isArray());
  ASSERT_EQ(levels.size(), static_cast<unsigned>(kLevels));
  int previousChapterEnemies = 0;
  int chapterEnemies = 0;
  for (int i = 0; i < kLevels; ++i) {
    SCOPED_TRACE("level index " + std::to_string(i));
    const Json::Value& lv = levels[i];
    EXPECT_EQ(intAt(lv, "mapId"), i);
    EXPECT_TRUE(lv["mapName"].isString() && !lv["mapName"].asString().empty());
    const int regular = intAt(lv, "number1") + intAt(lv, "number2");
    for (const char* kind : {"monster1", "monster2"}) {
      const int k = intAt(lv, kind);
      EXPECT_TRUE(k >= 0 && k <= 14) << kind << " = " << k;
    }
    // The spawner picks a group at random and wastes the second when it is empty.
    EXPECT_GE(intAt(lv, "number1"), 1);
    EXPECT_GE(intAt(lv, "number2"), 1);
    if (isBossLevel(i)) {
      EXPECT_EQ(intAt(lv, "number3"), 1);
      EXPECT_EQ(intAt(lv, "monster3"), 20 + i / 3);
      // The boss only comes after six kills; with fewer the level could never be won.
      EXPECT_GE(regular, 6);
    } else {
      EXPECT_EQ(intAt(lv, "number3"), 0);
    }
    chapterEnemies += regular;
    if (i % 3 == 2) {
      EXPECT_GE(chapterEnemies, previousChapterEnemies) << "chapter ending at index " << i;
      previousChapterEnemies = chapterEnemies;
      chapterEnemies = 0;
    }
  }
}

TEST(AuthoredData, GoodsAreInIndexOrderWithTypedFigures) {
  const Json::Value goods = load("itemsdata.json");
  ASSERT_TRUE(goods.isArray());
  ASSERT_EQ(goods.size(), 51u);
  const char* groups[] = {"attack", "defense", "speed", "circle", "gold"};
  unsigned index = 0;
  for (int type = 0; type < 3; ++type) {
    const int ids = type == 2 ? 5 : 6;
    for (int cls = 0; cls < 3; ++cls) {
      int previousFigure = -1;
      int previousLimit = 0;
      for (int id = 0; id < ids; ++id, ++index) {
        SCOPED_TRACE("goods index " + std::to_string(index));
        const Json::Value& g = goods[index];
        EXPECT_EQ(intAt(g, "goodsType"), type);
        EXPECT_EQ(intAt(g, "goodsClass"), cls);
        EXPECT_EQ(intAt(g, "goodsId"), id);
        EXPECT_TRUE(g["goodsName"].isString() && !g["goodsName"].asString().empty());
        for (const char* group : groups) {
          for (int level = 1; level <= 6; ++level) intAt(g, group + std::to_string(level));
        }
        for (int n = 1; n <= 5; ++n) {
          const std::string key = "skills" + std::to_string(n);
          EXPECT_EQ(g[key].type(), Json::realValue) << key << " must be written as a real";
        }
        // Ownership comes from the save; a 1 here would show the item as owned on every start.
        EXPECT_EQ(intAt(g, "hold"), 0);
        // An upgrade never makes an item worse.
        const char* figure = type == 1 ? "defense" : "attack";
        for (int level = 2; level <= 6; ++level) {
          EXPECT_GE(intAt(g, figure + std::to_string(level)),
                    intAt(g, figure + std::to_string(level - 1)));
        }
        // A higher tier of weapon or armour is a better item and needs at least the same level.
        if (type < 2) {
          const int base = intAt(g, std::string(figure) + "1");
          EXPECT_GT(base, previousFigure);
          previousFigure = base;
          const int limit = intAt(g, "limit");
          EXPECT_GE(limit, previousLimit);
          previousLimit = limit;
        }
      }
    }
  }
}

TEST(AuthoredData, DialogueHasEveryLevelsLinesAndKnownSpeakers) {
  const Json::Value script = load("dialogue.json");
  const Json::Value& speakers = script["speakers"];
  ASSERT_TRUE(speakers.isArray());
  ASSERT_EQ(speakers.size(), 13u);
  for (const Json::Value& s : speakers) {
    EXPECT_TRUE(s["portrait"].isString() && s["portrait"].asString().rfind("Util/", 0) == 0);
    EXPECT_TRUE(s["name"].isString() && !s["name"].asString().empty());
  }
  // Names the game shows exactly as written, quirks included.
  EXPECT_EQ(speakers[0]["name"].asString(), "艾伦:");
  EXPECT_EQ(speakers[9]["name"].asString(), " 军团长罗安:");
  EXPECT_EQ(speakers[12]["name"].asString(), "女王纽泰伦");

  const Json::Value& levels = script["levels"];
  ASSERT_TRUE(levels.isArray());
  ASSERT_EQ(levels.size(), static_cast<unsigned>(kLevels));
  int total = 0;
  for (int i = 0; i < kLevels; ++i) {
    SCOPED_TRACE("level index " + std::to_string(i));
    ASSERT_TRUE(levels[i].isArray());
    EXPECT_EQ(levels[i].size(), static_cast<unsigned>(kLinesPerLevel[i]));
    for (const Json::Value& line : levels[i]) {
      const int speaker = intAt(line, "speaker");
      EXPECT_TRUE(speaker >= 0 && speaker <= 12) << "speaker " << speaker;
      ASSERT_TRUE(line["text"].isString());
      const std::string text = line["text"].asString();
      EXPECT_FALSE(text.empty());
      int rows = 1;
      for (char c : text) rows += c == '\n';
      EXPECT_LE(rows, 3) << text;
      ++total;
    }
  }
  EXPECT_EQ(total, 102);
  // Leading and trailing spaces are part of the line; editors like to strip them.
  EXPECT_EQ(levels[0][0]["text"].asString(), "   天空这是怎么了？ \n             ");
}

TEST(AuthoredData, BossLevelsTalkWithTheirBoss) {
  const Json::Value levels = load("data.json");
  const Json::Value script = load("dialogue.json");
  ASSERT_EQ(levels.size(), static_cast<unsigned>(kLevels));
  ASSERT_EQ(script["levels"].size(), static_cast<unsigned>(kLevels));
  // Boss kinds that have a speaker of their own.
  const struct {
    int kind, speaker;
  } voiced[] = {{20, 2}, {22, 5}, {24, 8}, {27, 9}, {29, 12}, {30, 7}, {31, 1}};
  for (const auto& [kind, speaker] : voiced) {
    SCOPED_TRACE("boss kind " + std::to_string(kind));
    const int level = (kind - 20) * 3 + 2;
    ASSERT_EQ(levels[level]["monster3"].asInt(), kind);
    std::set<int> present;
    for (const Json::Value& line : script["levels"][level]) present.insert(line["speaker"].asInt());
    EXPECT_TRUE(present.count(speaker)) << "level index " << level;
  }
}

// The tower's floor cards are drawn from the look of the boss fought on the floor, as the battle's
// own tables name it: the boss kind of the floor and the sheet that kind is drawn from.
TEST(AuthoredData, EveryTowerCardShowsTheBossFoughtOnItsFloor) {
  const Json::Value tower = load("manifest/tower.json");
  const Json::Value* cards = nullptr;
  for (const Json::Value& entry : tower["entries"]) {
    if (entry["name"].asString() == "wushenT2_enemy%da.png") cards = &entry;
  }
  ASSERT_NE(cards, nullptr) << "no entry for the unlocked floor cards";
  EXPECT_EQ((*cards)["kind"].asString(), "fighterPortrait");
  ASSERT_EQ((*cards)["each"].size(), static_cast<unsigned>(kTowerFloors));
  for (int floor = 0; floor < kTowerFloors; ++floor) {
    SCOPED_TRACE("floor " + std::to_string(floor + 1));
    const EnemyKind& boss = enemyKind(towerBossType(floor));
    ASSERT_NE(boss.sheets[0], nullptr);
    EXPECT_EQ((*cards)["each"][floor]["fighter"].asString() + ".plist", boss.sheets[0]);
  }
}

}  // namespace
