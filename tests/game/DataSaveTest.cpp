// Saving and loading the progress through the engine's store.
#include <json/json.h>

#include <filesystem>
#include <climits>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "data/Counters.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "tests/game/DataFixture.h"
#include "tests/game/SavedState.h"
#include "tests/support/LogLines.h"

namespace {

// Gives every saved field a value other than its default.
void fillProgress(Data& d) {
  // Each entry reads id, number, type, and type is the level the goods are carried at. The ids are
  // used below as unchecked indices into goodsInfos, so the table must already be loaded and hold
  // every id named here.
  d.myGoods = {{3, 1, 2}, {40, 1, 0}, {7, 2, 4}};
  // Must equal the length of myGoods, because the saved count tells a later load how many entries
  // to look for.
  d.myGoodsCount = 3;
  for (int k = 0; k < 6; ++k) {
    // Gives ids 20 to 25, apart from the carried 3, 40 and 7, so the two loops that set the
    // mirrors at the end never write to the same record.
    d.equiment_used[k] = 20 + k;
    // Levels come out as 0, 1, 2, 3, 0, 1; the new-game test relies on slot 4 being 0 and slot 5
    // being 1.
    d.equiment_level[k] = k % 4;
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Rows become 0 1 2, 1 2 3 and 2 3 4, all within the ids 0..4 that loading accepts, so none
      // is turned into an empty slot on the way back.
      d.skill_used[i][j] = (i + j) % 5;
      // The remainder keeps the level at or below kMaxGoodsLevel; a higher one would be capped on
      // load and the round trip would no longer compare equal.
      d.skill_level[i][j] = (i * 3 + j) % (kMaxGoodsLevel + 1);
    }
  }
  d.weapon_id = 2;
  d.isMusic = false;
  d.isPool = false;
  d.isVibration = false;
  d.view_story_index = 6;
  d.isOneShop = true;
  d.isOneGame = true;
  d.view_equip_index = 3;
  d.m_xue = 9;
  d.m_CurArt = 1.35f;
  d.m_CurAll = 12.5f;
  d.m_CurHurt = 0.1f;
  d.m_CurMoney = 123456;
  d.m_Maxlevel = 12;
  d.m_MaxWushen = 4;
  d.m_CurEx = 77;
  d.m_HeroLevel = 9;
  d.myPageSize = 16;
  d.isTask = true;
  for (int i = 0; i < 10; ++i) d.ach_enemys[i] = i % 2;
  // Agrees with the flags set above: i % 2 over ten entries gives five ones. Loading works the
  // total out from the flags, so another number here would not survive a restart.
  d.enemyKillTotal = 5;
  d.ach_enemycount = 33;
  d.ach_level20 = 1;
  d.ach_level40 = 2;
  d.ach_money15 = 1;
  d.ach_end = 2;
  d.day_year = 2024;
  d.day_mon = 2;
  d.day_day = 29;
  d.day_count = 4;
  d.day_index = 3;
  d.buff_yao = 0.45f;
  d.buff_hurt = 2;
  d.buff_defense = 5;
  d.buff_hp = 1;
  d.buff_relife = 3;
  // The mirrors readDate rebuilds: carried goods are held at their level, worn ones only levelled.
  for (GoodsInfo& g : d.goodsInfos) g.hold = g.level = 0;
  for (const MyGoodsInfo& g : d.myGoods) {
    d.goodsInfos[static_cast<size_t>(g.id)].hold = 1;
    d.goodsInfos[static_cast<size_t>(g.id)].level = g.type;
  }
  for (int k = 0; k < 6; ++k) {
    d.goodsInfos[static_cast<size_t>(d.equiment_used[k])].level = d.equiment_level[k];
  }
}

// Uses sharedData and readDate directly instead of loadedData, so the defaults are seen with
// neither a save nor any tables present.
TEST_F(DataTest, AnEmptyStoreGivesANewPlayersState) {
  Data* d = Data::sharedData();
  d->readDate();
  EXPECT_EQ(d->m_CurMoney, 500);
  EXPECT_EQ(d->m_xue, 3);
  EXPECT_EQ(d->buff_yao, 0.3f);
  EXPECT_EQ(d->myPageSize, 8);
  EXPECT_EQ(d->m_Maxlevel, 1);
  // m_CurLevel counts from zero while m_Maxlevel counts from one, so a highest level of 1 selects
  // index 0.
  EXPECT_EQ(d->m_CurLevel, 0);
  EXPECT_EQ(d->m_MaxWushen, 1);
  EXPECT_EQ(d->m_HeroLevel, 1);
  EXPECT_EQ(d->m_CurArt, 1.0f);
  EXPECT_TRUE(d->isMusic);
  EXPECT_TRUE(d->isPool);
  EXPECT_TRUE(d->isVibration);
  EXPECT_FALSE(d->isOneGame);
  EXPECT_EQ(d->day_year, 2013);
  EXPECT_EQ(d->day_mon, 11);
  EXPECT_EQ(d->day_day, 18);
  EXPECT_EQ(d->day_count, 1);
  EXPECT_EQ(d->myGoodsCount, 0);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(d->equiment_used[k], -1);
  for (auto& row : d->skill_used) {
    for (int id : row) EXPECT_EQ(id, -1);
  }
  // No tables in the asset root: the lists stay empty.
  EXPECT_TRUE(d->goodsInfos.empty());
  EXPECT_TRUE(d->mapInfos.empty());
}

// Compares a text snapshot taken before the save with one taken after the restart, then checks
// apart from it the fields that are not carried over.
TEST_F(DataTest, AFullSaveComesBackAfterARestart) {
  Data* d = loadedData();
  fillProgress(*d);
  d->m_CurLevel = 30;  // not saved: a restart starts at the highest level unlocked
  d->m_CurWushen = 3;
  // Taken after m_CurLevel and m_CurWushen were changed. Both come back different, so the two
  // snapshots can match only if savedState leaves these fields out.
  const std::string before = savedState(*d);
  d->setDate();

  Data* loaded = restarted();
  EXPECT_NE(loaded, nullptr);
  EXPECT_EQ(savedState(*loaded), before);
  // The saved m_Maxlevel is 12, and the index of that level is 12 - 1 = 11.
  EXPECT_EQ(loaded->m_CurLevel, 11);
  EXPECT_EQ(loaded->m_CurWushen, 0);

  // The file holds the store's typed values.
  std::ifstream in(saveDir() + "/save.json");
  Json::Value root;
  // Parsed with JsonCpp rather than through the store, so the types seen are those in the file and
  // not ones converted by a getter.
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr));
  EXPECT_EQ(root["m_CurArt"].type(), Json::realValue);
  EXPECT_EQ(root["buff_yao"].type(), Json::realValue);
  // buff_hurt is a fractional field in Data but goes into the file as a whole number, unlike
  // buff_yao, which keeps its fraction.
  EXPECT_EQ(root["buff_hurt"].type(), Json::intValue);
  EXPECT_EQ(root["isMusic"].type(), Json::booleanValue);
  // The digits are row and column: row 2, column 1 was filled with (2 + 1) % 5 = 3.
  EXPECT_EQ(root["skill_used21"].asInt(), 3);
  // The third bag entry, {7, 2, 4}, has type 4.
  EXPECT_EQ(root["MyGoodsType2"].asInt(), 4);
}

TEST_F(DataTest, BuffCountsAreSavedTruncated) {
  Data* d = Data::sharedData();
  d->buff_hurt = 2.9f;
  d->buff_defense = -1.7f;
  d->buff_hp = 0.99f;
  d->buff_relife = 4.0f;
  d->setDate();
  Data* loaded = restarted();
  EXPECT_EQ(loaded->buff_hurt, 2.0f);
  // Truncated toward zero in the file; loading then holds the step to its range 0..5.
  EXPECT_EQ(engine::KeyValueStore::shared().getIntegerForKey("buff_defense"), -1);
  EXPECT_EQ(loaded->buff_defense, 0.0f);
  EXPECT_EQ(loaded->buff_hp, 0.0f);
  EXPECT_EQ(loaded->buff_relife, 4.0f);
}

// Never calls setDate: the store's contents checked below come from addGoods and subGoods, which
// save the bag themselves.
TEST_F(DataTest, AShorterInventorySavesFewerEntries) {
  Data* d = loadedData();
  for (int id : {1, 2, 3, 4, 5}) d->addGoods(id);
  d->subGoods(3, false);
  d->subGoods(5, false);
  d->subGoods(1, false);
  // Stops the test here if the removals went wrong. Taking 3, 5 and 1 out of 1 to 5 leaves 2 and
  // 4, in their old order.
  ASSERT_EQ(d->myGoodsCount, 2);

  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  EXPECT_EQ(store.getIntegerForKey("myGoodsCount"), 2);
  EXPECT_EQ(store.getIntegerForKey("MyGoodsId0"), 2);
  EXPECT_EQ(store.getIntegerForKey("MyGoodsId1"), 4);
  // Written while the bag held five entries. Saving a shorter bag does not erase the higher keys,
  // so the count alone marks where the list ends.
  EXPECT_TRUE(store.hasKey("MyGoodsId4"));  // left behind, and ignored

  Data* loaded = restarted();
  ASSERT_EQ(loaded->myGoods.size(), 2u);
  EXPECT_EQ(loaded->myGoods[0].id, 2);
  EXPECT_EQ(loaded->myGoods[1].id, 4);
  // Id 5 was the fifth entry; reading past the count into the leftover key would mark it as held
  // again.
  EXPECT_EQ(loaded->goodsInfos[5].hold, 0);
}

TEST_F(DataTest, ReadingTwiceEqualsReadingOnce) {
  Data* d = loadedData();
  fillProgress(*d);
  d->setDate();
  d->readDate();
  // The reference is the state after a first read, so the second read is compared with a load and
  // not with the hand-filled values.
  const std::string once = savedState(*d);
  const int lastGoodsIndex = d->getOnlyId(2, 2, 4);
  d->readDate();
  EXPECT_EQ(savedState(*d), once);
  EXPECT_EQ(d->getOnlyId(2, 2, 4), lastGoodsIndex);
  // A read that appended to the lists instead of replacing them would give 102 records here and 6
  // maps below.
  EXPECT_EQ(d->goodsInfos.size(), 51u);
  EXPECT_EQ(d->mapInfos.size(), 3u);
}

TEST_F(DataTest, ANewGameResetsProgressAndKeepsTheSettings) {
  Data* d = loadedData();
  fillProgress(*d);
  d->isWushen = true;
  d->m_CurLevel = 2;  // a level past the first, so the reset shows
  d->m_CurWushen = 3;
  // Works on the filled state in memory; no restart follows, so the checks below look at what
  // clearDate itself leaves in Data.
  d->clearDate();

  EXPECT_EQ(d->m_CurMoney, 500);
  EXPECT_EQ(d->m_Maxlevel, 1);
  EXPECT_EQ(d->m_CurLevel, 0);
  EXPECT_EQ(d->m_CurWushen, 0);
  EXPECT_EQ(d->m_HeroLevel, 1);
  EXPECT_EQ(d->myPageSize, 8);
  EXPECT_EQ(d->weapon_id, 0);
  EXPECT_FALSE(d->isWushen);
  EXPECT_FALSE(d->isOneShop);
  EXPECT_EQ(d->m_CurArt, 1.0f);
  EXPECT_EQ(d->enemyKillTotal, 0);
  EXPECT_TRUE(d->myGoods.empty());
  EXPECT_EQ(d->myGoodsCount, 0);
  // The goods carried before are let go; the first weapon of each class is worn.
  EXPECT_EQ(d->goodsInfos[3].hold, 0);
  EXPECT_EQ(d->goodsInfos[7].level, 0);
  // The filled state wore ids 20 to 22 here, with slots 1 and 2 at levels 1 and 2, so both the ids
  // and the zero levels show the reset.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(d->equiment_used[k], k);
    EXPECT_EQ(d->equiment_level[k], 0);
    EXPECT_EQ(d->goodsInfos[static_cast<size_t>(k)].hold, 1);
  }
  // These slots are emptied but their stored levels are not cleared, as the last two checks of
  // this test show.
  for (int k = 3; k < 6; ++k) EXPECT_EQ(d->equiment_used[k], -1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(d->skill_used[i][0], 0);
    EXPECT_EQ(d->skill_used[i][1], -1);
    EXPECT_EQ(d->skill_used[i][2], -1);
    EXPECT_EQ(d->skill_level[i][0], 0);
    // Only the first column's level is reset. The second keeps its filled value even though its
    // slot is now empty.
    EXPECT_EQ(d->skill_level[i][1], (i * 3 + 1) % (kMaxGoodsLevel + 1));  // kept
  }
  // Kept across a new game.
  EXPECT_FALSE(d->isMusic);
  EXPECT_TRUE(d->isOneGame);
  EXPECT_TRUE(d->isTask);
  EXPECT_EQ(d->day_year, 2024);
  EXPECT_EQ(d->buff_relife, 3.0f);
  EXPECT_EQ(d->buff_yao, 0.45f);
  EXPECT_EQ(d->equiment_level[4], 0);  // slot 4 was level 0 before too
  EXPECT_EQ(d->equiment_level[5], 1);
}

TEST_F(DataTest, ADamagedSaveLoadsWhatItSafelyCan) {
  std::ofstream(saveDir() + "/save.json") << R"({
    "myGoodsCount": 5,
    "MyGoodsId0": 4, "MyGoodsNumber0": 1, "MyGoodsType0": 2,
    "MyGoodsId1": 999, "MyGoodsNumber1": 1, "MyGoodsType1": 0,
    "weapon_id": 7, "skill_used10": 9, "skill_used11": -4, "skill_used12": 4,
    "m_CurMoney": "lots", "m_CurArt": "x", "isMusic": 0, "m_Maxlevel": -2147483648
  })";
  // The shared store must be dropped after the file is written, so that the next use opens the new
  // file instead of values already in memory.
  engine::KeyValueStore::resetShared();
  Data* d = loadedData();
  // The count claims five entries but only two are stored.
  ASSERT_EQ(d->myGoods.size(), 2u);
  EXPECT_EQ(d->myGoodsCount, 2);
  // An index the table lacks stays as read, and lookups of it give the blank record.
  EXPECT_EQ(d->myGoods[1].id, 999);
  EXPECT_EQ(d->getGoodsInfo(999).goodsId, -1);
  EXPECT_EQ(d->getGoodsStr(999, 0), "");
  EXPECT_FALSE(d->isPageMax());
  // Has no check of its own: it only has to get through a bag that still holds index 999.
  d->toLog();
  EXPECT_EQ(d->goodsInfos[4].hold, 1);
  EXPECT_EQ(d->goodsInfos[4].level, 2);
  // Indices into Data's own rows are kept in range.
  EXPECT_EQ(d->weapon_id, 0);
  // 9 and -4 both lie outside 0..4 and become the empty slot -1, while the 4 beside them is the
  // highest valid id and stays.
  EXPECT_EQ(d->skill_used[1][0], -1);
  EXPECT_EQ(d->skill_used[1][1], -1);
  EXPECT_EQ(d->skill_used[1][2], 4);
  // At least the first level is always open, and it is the one selected.
  EXPECT_EQ(d->m_Maxlevel, 1);
  EXPECT_EQ(d->m_CurLevel, 0);
  // Keys of the wrong type give their defaults.
  EXPECT_EQ(d->m_CurMoney, 500);
  EXPECT_EQ(d->m_CurArt, 1.0f);
  // The file has the integer 0, not false; it is treated as the wrong type and gives the default
  // true.
  EXPECT_TRUE(d->isMusic);
}

// --- loaded values outside their meaning ---------------------------------------------------

TEST_F(DataTest, BossFlagsLoadAsZeroOrOne) {
  std::ofstream(saveDir() + "/save.json")
      << R"({"ach_enemys0": 2147483647, "ach_enemys1": 1, "ach_enemys2": -3, "ach_enemys3": 0})";
  engine::KeyValueStore::resetShared();
  Data* d = loadedData();
  EXPECT_EQ(d->ach_enemys[0], 1);
  EXPECT_EQ(d->ach_enemys[1], 1);
  EXPECT_EQ(d->ach_enemys[2], 0);
  // Counted from the flags after they are brought to 0 or 1: 1 + 1 + 0 + 0. A sum of the raw
  // numbers would overflow at the second one.
  EXPECT_EQ(d->enemyKillTotal, 2);
}

TEST_F(DataTest, ValuesOutsideTheirMeaningAreBroughtIntoRangeAndTheFileKeptAside) {
  // Kept in a variable because the text set aside at the end must match it character for
  // character.
  const std::string original = R"({
    "myGoodsCount": 2,
    "MyGoodsId0": 4, "MyGoodsNumber0": -7, "MyGoodsType0": -2,
    "MyGoodsId1": 999, "MyGoodsNumber1": 1, "MyGoodsType1": 0,
    "equiment_used0": 0, "equiment_level0": -1, "skill_level11": -4,
    "m_CurMoney": -100, "m_HeroLevel": 0, "m_xue": -1, "m_CurEx": -5, "m_MaxWushen": -2,
    "myPageSize": -8, "view_story_index": -1, "ach_enemycount": -9, "day_count": 9,
    "day_index": -1, "buff_relife": -2, "buff_hurt": 40, "buff_yao": -0.5, "m_CurHurt": -3.5
  })";
  std::ofstream(saveDir() + "/save.json") << original;
  engine::KeyValueStore::resetShared();
  // Must exist before the load, since the lines it counts are written while the values are being
  // mended.
  LogLines log;
  Data* d = loadedData();
  // Everything is widened to double so whole and fractional fields fit one table. The values are
  // copied when the table is built, so it has to come after the load.
  const struct {
    const char* key;
    double loaded;
    double expected;
  } cases[] = {
      {"MyGoodsNumber0", 1.0 * d->myGoods.at(0).number, 1},
      {"MyGoodsType0", 1.0 * d->myGoods.at(0).type, 0},
      {"equiment_level0", 1.0 * d->equiment_level[0], 0},
      {"skill_level11", 1.0 * d->skill_level[1][1], 0},
      {"m_CurMoney", 1.0 * d->m_CurMoney, 0},
      {"m_HeroLevel", 1.0 * d->m_HeroLevel, 1},
      {"m_xue", 1.0 * d->m_xue, 0},
      {"m_CurEx", 1.0 * d->m_CurEx, 0},
      {"m_MaxWushen", 1.0 * d->m_MaxWushen, 1},
      {"myPageSize", 1.0 * d->myPageSize, 0},
      {"view_story_index", 1.0 * d->view_story_index, 0},
      {"ach_enemycount", 1.0 * d->ach_enemycount, 0},
      {"day_count", 1.0 * d->day_count, 5},
      {"day_index", 1.0 * d->day_index, 0},
      {"buff_relife", 1.0 * d->buff_relife, 0},
      {"buff_hurt", 1.0 * d->buff_hurt, 5},
      {"buff_yao", 1.0 * d->buff_yao, 0},
      {"m_CurHurt", 1.0 * d->m_CurHurt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.loaded, c.expected);
    // One line per mended key, neither missing nor repeated; the equals sign ties the match to the
    // end of the key's name.
    EXPECT_EQ(log.with(std::string(c.key) + "="), 1);
  }
  // The bag keeps both entries; the index the table lacks stays as read.
  ASSERT_EQ(d->myGoods.size(), 2u);
  EXPECT_EQ(d->myGoods[1].id, 999);
  EXPECT_EQ(d->myGoods[1].number, 1);

  // The next save writes the mended values and keeps the file as it was for inspection.
  d->setDate();
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  // A second store opened on the same path shows what reached the disk. The fallback 7 tells a
  // missing key from a saved 0.
  EXPECT_EQ(engine::KeyValueStore(store.path()).getIntegerForKey("m_CurMoney", 7), 0);
  std::ifstream kept(store.damagedPath());
  std::stringstream text;
  text << kept.rdbuf();
  EXPECT_EQ(text.str(), original);
}

// Counters past anything play reaches (a hand-edited save, or one from before the caps) load at
// their largest value, and each key brought down says so; the rest of the save loads as it was.
TEST_F(DataTest, CountersAboveTheirLargestValueLoadAtItAndTheRestIsKept) {
  struct Case {
    const char* key;
    double saved;
    // A function rather than a value, because the table is built once while Data is thrown away
    // and loaded anew in each round.
    double (*loaded)(const Data&);
    double want;
  };
  const Case cases[] = {
      {"m_CurMoney", 2147483627, [](const Data& d) { return 1.0 * d.m_CurMoney; }, kMaxMoney},
      {"m_xue", INT_MAX, [](const Data& d) { return 1.0 * d.m_xue; }, kMaxPotions},
      {"m_CurEx", INT_MAX, [](const Data& d) { return 1.0 * d.m_CurEx; }, kMaxExperience},
      {"m_HeroLevel", kMaxHeroLevel + 1, [](const Data& d) { return 1.0 * d.m_HeroLevel; },
       kMaxHeroLevel},
      {"m_Maxlevel", INT_MAX, [](const Data& d) { return 1.0 * d.m_Maxlevel; },
       kMaxUnlockedLevel},
      {"myPageSize", INT_MAX, [](const Data& d) { return 1.0 * d.myPageSize; },
       kMaxInventoryCells},
      {"ach_enemycount", kMaxDailyKills + 1,
       [](const Data& d) { return 1.0 * d.ach_enemycount; }, kMaxDailyKills},
      {"buff_relife", INT_MAX, [](const Data& d) { return 1.0 * d.buff_relife; },
       kMaxReviveTokens},
      {"buff_hp", INT_MAX, [](const Data& d) { return 1.0 * d.buff_hp; }, kMaxBuffSteps},
      {"m_CurHurt", 1e30, [](const Data& d) { return 1.0 * d.m_CurHurt; }, kMaxTaskHurt},
      {"m_CurAll", 3e38, [](const Data& d) { return 1.0 * d.m_CurAll; }, kMaxTaskAll},
      {"m_CurArt", 1e9, [](const Data& d) { return 1.0 * d.m_CurArt; }, kMaxArt},
      {"buff_yao", 1e20, [](const Data& d) { return 1.0 * d.buff_yao; }, kMaxPotionShare},
      {"MyGoodsType0", INT_MAX, [](const Data& d) { return 1.0 * d.myGoods.at(0).type; },
       kMaxGoodsLevel},
      {"equiment_level1", kMaxGoodsLevel + 1,
       [](const Data& d) { return 1.0 * d.equiment_level[1]; }, kMaxGoodsLevel},
      {"skill_level02", INT_MAX, [](const Data& d) { return 1.0 * d.skill_level[0][2]; },
       kMaxGoodsLevel},
  };
  // Each case alone past its cap, then all of them exactly at it.
  for (const bool above : {true, false}) {
    std::ostringstream save;
    // The default of six digits would write 2147483627 as 2.14748e+09, a different number; 17
    // digits bring any double back exactly.
    save << std::setprecision(17) << R"({"myGoodsCount": 1, "MyGoodsId0": 40, "MyGoodsNumber0": 1,
      "equiment_used1": 4, "weapon_id": 2, "m_MaxWushen": 5, "ach_enemys3": 1, "isMusic": false,
      "day_count": 3)";
    for (const Case& c : cases) save << ", \"" << c.key << "\": " << (above ? c.saved : c.want);
    save << "}";
    std::ofstream(saveDir() + "/save.json", std::ios::trunc) << save.str();
    engine::KeyValueStore::resetShared();
    // Both the store and Data are dropped, so the second round starts from its own file and not
    // from the first round's capped values.
    Data::resetForTests();
    LogLines log;
    const Data* d = loadedData();
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.key << (above ? " above its cap" : " at its cap"));
      ASSERT_EQ(d->myGoods.size(), 1u);
      // Some fields are floats, so a cap without an exact float form differs slightly from the
      // double in the table; this comparison allows for that rounding.
      EXPECT_FLOAT_EQ(c.loaded(*d), c.want);
      // The cap itself is a permitted value: a save exactly at it loads without a line in the log.
      EXPECT_EQ(log.with(std::string("save: ") + c.key + "="), above ? 1 : 0);
    }
    // The mirror records must take the level after capping. Id 40 gets it from the bag entry, and
    // id 4 from slot 1, where it is worn.
    EXPECT_EQ(d->goodsInfos[40].level, kMaxGoodsLevel) << "the carried skill's record";
    EXPECT_EQ(d->goodsInfos[4].level, kMaxGoodsLevel) << "the worn weapon's record";
    EXPECT_EQ(d->m_CurLevel, kMaxUnlockedLevel - 1);
    EXPECT_EQ(d->myGoods[0].id, 40);
    EXPECT_EQ(d->equiment_used[1], 4);
    EXPECT_EQ(d->weapon_id, 2);
    EXPECT_EQ(d->m_MaxWushen, 5);
    EXPECT_EQ(d->ach_enemys[3], 1);
    EXPECT_FALSE(d->isMusic);
    EXPECT_EQ(d->day_count, 3);
  }
}

TEST_F(DataTest, AGoodSaveKeepsNothingAside) {
  Data* d = loadedData();
  // Zero is the lowest permitted amount, so it must load as it is and not count as a mended value.
  d->m_CurMoney = 0;
  d->setDate();
  // The second save follows a load of the first file, which is the point where a mended file would
  // be set aside.
  restarted()->setDate();
  EXPECT_FALSE(std::filesystem::exists(engine::KeyValueStore::shared().damagedPath()));
}

TEST_F(DataTest, AFailedSaveIsLoggedOncePerStreakAndTheNextSaveTriesAgain) {
  Data* d = loadedData();
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  LogLines log;
  // A directory at the temporary file's path cannot be opened for writing, so each save fails
  // until it is removed.
  std::filesystem::create_directory(store.tempPath());  // the disk refuses every save
  d->m_CurMoney = 1;
  d->setDate();
  d->setDate();
  d->setDate();
  EXPECT_EQ(log.with("progress not saved"), 1);
  std::filesystem::remove(store.tempPath());
  d->m_CurMoney = 2;
  // This save succeeds and ends the streak, which is what lets the later failure be logged again.
  d->setDate();
  EXPECT_EQ(restarted()->m_CurMoney, 2);
  // The restart replaced the shared objects, so Data is fetched again, and the store is reached
  // through shared() from here on instead of the earlier reference.
  d = Data::sharedData();
  std::filesystem::create_directory(engine::KeyValueStore::shared().tempPath());
  d->setDate();
  EXPECT_EQ(log.with("progress not saved"), 2);  // a new streak is told again
  std::filesystem::remove(engine::KeyValueStore::shared().tempPath());
}

// --- the exact ranges of the saved indices ---------------------------------------------------

TEST_F(DataTest, SavedSkillAndWeaponIdsAreKeptOnlyInsideTheirRanges) {
  // Skill ids pick sheets and records by class * 5 + id (-1 is an empty slot); weapon_id picks a
  // row of the skill tables.
  struct Case {
    // Each pair is the number put in the store and the number Data must hold after reading it.
    int skillSaved, skillLoaded;
    int weaponSaved, weaponLoaded;
  };
  // Covers both sides of each limit: skills -2 | -1 and 4 | 5, weapons -1 | 0 and 2 | 3. A refused
  // skill becomes -1, a refused weapon 0.
  const Case cases[] = {
      {-2, -1, -1, 0}, {-1, -1, 0, 0}, {0, 0, 2, 2}, {4, 4, 3, 0}, {5, -1, 1, 1},
  };
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  Data* d = loadedData();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "skill " << c.skillSaved << ", weapon " << c.weaponSaved);
    store.setIntegerForKey("skill_used21", c.skillSaved);
    store.setIntegerForKey("weapon_id", c.weaponSaved);
    // Reads the values just set in the shared store, so the cases need neither a file nor a
    // restart between them.
    d->readDate();
    EXPECT_EQ(d->skill_used[2][1], c.skillLoaded);
    EXPECT_EQ(d->weapon_id, c.weaponLoaded);
  }
}

}  // namespace
