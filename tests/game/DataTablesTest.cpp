// Reading the level and goods tables from JSON.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/game/DataFixture.h"

namespace {

// One table text and the check on what was read from it. Each case runs on a fresh Data object, so
// the check can count the records in the list.
struct TableCase {
  const char* what;
  int kind;  // 0 levels, 1 goods
  const char* json;
  bool startsWithARecord;  // one record already in place, to show what a failed read leaves
  std::function<void(Data&)> check;
};

TEST_F(DataTest, TableKeysAreTakenOnlyWithTheirType) {
  const TableCase cases[] = {
      {"skills written as an integer are not taken", 1,
       R"([{"goodsId": 0, "skills1": 2, "skills2": 2.0, "skills3": 25e-1, "skills4": "3.0"}])",
       false,
       [](Data& d) {
         // The skills keys accept only JSON numbers written as reals. 2.0 and 25e-1 are taken,
         // while the integer 2 and the string "3.0" leave their entries at 0.
         ASSERT_EQ(d.goodsInfos.size(), 1u);
         EXPECT_EQ(d.goodsInfos[0].skills[0], 0.0f);
         EXPECT_EQ(d.goodsInfos[0].skills[1], 2.0f);
         EXPECT_EQ(d.goodsInfos[0].skills[2], 2.5f);
         EXPECT_EQ(d.goodsInfos[0].skills[3], 0.0f);
       }},
      {"integer keys take 32-bit integers only", 0,
       R"([{"mapId": 0, "mapName": 5, "monster1": 2.0, "number1": 2147483648, "monster2": "4",
            "number2": true, "monster3": -2147483648, "number3": 1e0}])",
       false,
       [](Data& d) {
         // The refused values leave the defaults: an integer for the name, the reals 2.0 and 1e0,
         // a string, a boolean, and 2147483648, which is one more than an int holds. The smallest
         // int still fits and is taken.
         ASSERT_EQ(d.mapInfos.size(), 1u);
         const MapInfo& m = d.mapInfos[0];
         EXPECT_EQ(m.mapName, "");
         EXPECT_EQ(m.monster1, 0);
         EXPECT_EQ(m.number1, 0);
         EXPECT_EQ(m.monster2, 0);
         EXPECT_EQ(m.number2, 0);
         // Written as a subtraction because 2147483648 does not fit an int, so a plain minus sign
         // in front of it would not give an int constant.
         EXPECT_EQ(m.monster3, -2147483647 - 1);
         EXPECT_EQ(m.number3, 0);
       }},
      {"an id beyond 32 bits extends the record before it", 1,
       R"([{"goodsId": 1, "goodsName": "first"}, {"goodsId": 3000000000, "attack2": 9}])", false,
       [](Data& d) {
         // Only an accepted id opens a new record. 3000000000 is above 2147483647 and is refused,
         // so attack2 of that element lands in the second figures group of record 1.
         ASSERT_EQ(d.goodsInfos.size(), 1u);
         EXPECT_EQ(d.goodsInfos[0].goodsId, 1);
         EXPECT_EQ(d.goodsInfos[0].figures[1].attack, 9);
       }},
      {"an element without an id adds to the record before; later keys win", 0,
       R"([{"mapId": 4, "mapName": "a", "number1": 3},
           {"mapId": 1.5, "mapName": "b", "number2": 6},
           {"mapId": 5}])",
       false,
       [](Data& d) {
         // The id 1.5 is not an integer, so the second element merges into the first: its name
         // replaces "a", and number1 keeps its 3. The third element opens a record of its own,
         // with nothing carried over.
         ASSERT_EQ(d.mapInfos.size(), 2u);
         EXPECT_EQ(d.mapInfos[0].mapId, 4);
         EXPECT_EQ(d.mapInfos[0].mapName, "b");
         EXPECT_EQ(d.mapInfos[0].number1, 3);
         EXPECT_EQ(d.mapInfos[0].number2, 6);
         EXPECT_EQ(d.mapInfos[1].mapId, 5);
         EXPECT_EQ(d.mapInfos[1].mapName, "");
       }},
      {"elements before the first id feed the first record", 0,
       R"([{"mapName": "early"}, 7, {"mapId": 2, "number3": 1}])", false,
       [](Data& d) {
         // The name read before the first id stays in the record that then receives mapId 2, so no
         // blank record precedes it. The bare 7 is passed over.
         ASSERT_EQ(d.mapInfos.size(), 1u);
         EXPECT_EQ(d.mapInfos[0].mapId, 2);
         EXPECT_EQ(d.mapInfos[0].mapName, "early");
         EXPECT_EQ(d.mapInfos[0].number3, 1);
       }},
      {"goods figures land in their level's group", 1,
       R"(// a comment is allowed
          [{"goodsId": 2, "goodsType": 1, "goodsClass": 2, "attack1": 1, "defense6": 6,
            "speed3": 3, "circle4": 4, "gold5": 5, "hold": 1, "limit": 12}])",
       false,
       [](Data& d) {
         // The digit at the end of a key counts from 1 and the groups from 0, so defense6 goes to
         // figures[5]. The level has no key in this text and stays 0.
         ASSERT_EQ(d.goodsInfos.size(), 1u);
         const GoodsInfo& g = d.goodsInfos[0];
         EXPECT_EQ(g.figures[0].attack, 1);
         EXPECT_EQ(g.figures[5].defense, 6);
         EXPECT_EQ(g.figures[2].speed, 3);
         EXPECT_EQ(g.figures[3].circle, 4);
         EXPECT_EQ(g.figures[4].gold, 5);
         EXPECT_EQ(g.hold, 1);
         EXPECT_EQ(g.limit, 12);
         EXPECT_EQ(g.level, 0);
         EXPECT_EQ(d.getOnlyId(1, 2, 2), 0);
       }},
      {"an empty array gives one blank record", 0, "[]", false,
       [](Data& d) {
         ASSERT_EQ(d.mapInfos.size(), 1u);
         // The array was read properly, so the list gets a record even without elements, and the
         // id -1 marks it as blank.
         EXPECT_EQ(d.mapInfos[0].mapId, -1);
       }},
      {"an unparsable file leaves the list as it was", 0, R"([{"mapId": 0,)", true,
       [](Data& d) { EXPECT_EQ(d.mapInfos.size(), 1u); }},
      {"a root that is not an array leaves the list as it was", 0, R"({"mapId": 0})", true,
       [](Data& d) { EXPECT_EQ(d.mapInfos.size(), 1u); }},
      {"a number as the root leaves the list as it was", 1, "42", true,
       [](Data& d) { EXPECT_EQ(d.goodsInfos.size(), 1u); }},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.what);
    Data::resetForTests();
    Data* d = Data::sharedData();
    // A failed read must leave this record in place. If it cleared the list first the size would
    // be 0, and if it added a blank record the size would be 2.
    if (c.startsWithARecord && c.kind == 0) d->mapInfos.emplace_back();
    if (c.startsWithARecord && c.kind == 1) d->goodsInfos.emplace_back();
    const char* name = c.kind == 0 ? "Xml/data.json" : "Xml/itemsdata.json";
    writeAsset(name, c.json);
    d->ParseJsonFromFile(name, c.kind);
    c.check(*d);
  }
}

// No table is written to the asset root here, so both reads find nothing and the lists must stay
// empty without stopping the game.
TEST_F(DataTest, AMissingTableLeavesTheGameWithoutIt) {
  Data* d = Data::sharedData();
  d->ParseJsonFromFile("Xml/data.json", 0);
  d->ParseJsonFromFile("Xml/itemsdata.json", 1);
  EXPECT_TRUE(d->mapInfos.empty());
  EXPECT_TRUE(d->goodsInfos.empty());
  EXPECT_EQ(d->getOnlyId(0, 0, 0), -1);
  // Lookups that the table cannot answer give blank records.
  EXPECT_EQ(d->getMapInfo(0).mapId, -1);
  EXPECT_EQ(d->getGoodsInfo(0).goodsType, -1);
}

TEST_F(DataTest, ATableNestedPastTheReadersLimitIsRefused) {
  Data* d = Data::sharedData();
  // A reader that calls itself for each bracket would go 5000 calls deep. The read has to give up
  // and return normally, with the list still empty.
  writeAsset("Xml/data.json", std::string(5000, '['));
  d->ParseJsonFromFile("Xml/data.json", 0);
  EXPECT_TRUE(d->mapInfos.empty());
}

TEST_F(DataTest, TheGoodsIndexIsTheRecordsPositionInTheList) {
  Data* d = Data::sharedData();
  // The second element adds to the first record, so the third item is goods index 1.
  writeAsset("Xml/itemsdata.json",
             R"([{"goodsId": 0, "goodsType": 0, "goodsClass": 1},
                 {"attack1": 5},
                 {"goodsId": 4, "goodsType": 2, "goodsClass": 2},
                 {"goodsId": 6, "goodsType": 0, "goodsClass": 0},
                 {"goodsId": 0, "goodsType": 3, "goodsClass": 0}])");
  d->ParseJsonFromFile("Xml/itemsdata.json", 1);
  // Five elements give four records, since the second has no id. The last two remain in the list
  // although their id 6 and type 3 lie outside the index, so getOnlyId cannot find them.
  ASSERT_EQ(d->goodsInfos.size(), 4u);
  EXPECT_EQ(d->getOnlyId(0, 1, 0), 0);
  EXPECT_EQ(d->getOnlyId(2, 2, 4), 1);
  EXPECT_EQ(d->goodsInfos[1].goodsId, 4);
  // Ids and types outside the table are skipped, not written out of bounds.
  EXPECT_EQ(d->getOnlyId(0, 0, 6), -1);
  EXPECT_EQ(d->getOnlyId(3, 0, 0), -1);

  // The level table leaves the goods index alone.
  writeAsset("Xml/data.json", R"([{"mapId": 0}, {"mapId": 1}, {"mapId": 2}])");
  d->ParseJsonFromFile("Xml/data.json", 0);
  // Guards against the index being cleared or rebuilt whenever any table is read.
  EXPECT_EQ(d->getOnlyId(2, 2, 4), 1);
}

TEST_F(DataTest, GoodsMirrorsIgnoreBadIndicesAndLevels) {
  Data* d = loadedData();
  d->setGoodsInfolevel(5, 3);
  // The negative level must be ignored and not stored as 0, so the 3 set just before is still
  // there below.
  d->setGoodsInfolevel(5, -1);
  d->setGoodsInfolevel(-1, 2);
  d->setGoodsInfolevel(51, 2);
  d->setGoodsInfohold(-1, 1);
  d->setGoodsInfohold(51, 1);
  d->setGoodsInfohold(6, 1);
  EXPECT_EQ(d->goodsInfos[5].level, 3);
  EXPECT_EQ(d->goodsInfos[6].hold, 1);
  EXPECT_EQ(d->getGoodsInfo(51).goodsId, -1);
  EXPECT_EQ(d->getGoodsInfo(-1).goodsId, -1);
  EXPECT_EQ(d->getMapInfo(3).mapId, -1);
  EXPECT_EQ(d->getMapInfo(2).number3, 1);
  // Each part needs its own range check. By the fixture's formula this would be 18 * 2 + 3 * -1 +
  // 0 = 33, a valid index that belongs to an item of type 1.
  EXPECT_EQ(d->getOnlyId(2, 0, -1), -1);
  // A level a save can hold past the six groups reads the last group.
  GoodsInfo g = d->getGoodsInfo(5);
  g.figures[5].attack = 66;
  g.level = 9;
  EXPECT_EQ(g.current().attack, 66);
}

// The path fixed at build time wins over the environment variable. With neither, the result is
// empty, and the null from getenv is caught because a string must not be built from it.
std::string sourceDir() {
#ifdef AB_SOURCE_DIR
  return AB_SOURCE_DIR;
#else
  const char* env = std::getenv("AB_SOURCE_DIR");
  return env ? env : "";
#endif
}

TEST_F(DataTest, TheGamesOwnTablesParse) {
  const std::filesystem::path source = std::filesystem::path(sourceDir()) / "assets";
  // The empty case is tested by itself, because an empty path joined with "assets" is a relative
  // path that might happen to exist in the working directory.
  if (sourceDir().empty() || !std::filesystem::exists(source / "data.json")) {
    GTEST_SKIP() << "the authored tables are not at " << source;
  }
  // The folder must exist before the copies, as copy_file does not create it. The tables go under
  // Xml, where readDate looks for them.
  std::filesystem::create_directories(assets.file("Xml"));
  std::filesystem::copy_file(source / "data.json", assets.file("Xml/data.json"));
  std::filesystem::copy_file(source / "itemsdata.json", assets.file("Xml/itemsdata.json"));
  Data* d = Data::sharedData();
  d->readDate();
  ASSERT_EQ(d->mapInfos.size(), 36u);
  ASSERT_EQ(d->goodsInfos.size(), 51u);
  for (size_t i = 0; i < d->goodsInfos.size(); ++i) {
    const GoodsInfo& g = d->goodsInfos[i];
    // Looking a record up by its own type, class and id must lead back to its position. This fails
    // if two records share all three or if one lies outside the index.
    EXPECT_EQ(d->getOnlyId(g.goodsType, g.goodsClass, g.goodsId), static_cast<int>(i)) << i;
    EXPECT_FALSE(g.goodsName.empty()) << i;
  }
}

}  // namespace
