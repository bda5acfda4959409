// The inventory rules: adding, removing and upgrading goods carried and worn.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/media/MessageBox.h"
#include "tests/game/DataFixture.h"

namespace {

// Goods indices in the fixture's table (18 * type + 3 * id + class).
constexpr int kDagger0 = 0, kBlade0 = 1, kSword0 = 2, kDagger1 = 3, kClothes0 = 18;
// By the formula above, 36 is 18 * 2 with id 0 and class 0, the first record of type 2. Adding 1
// or 2 to it moves on to the other classes of the same id.
constexpr int kSkill = 36;

// Keeps the order of the bag, so a comparison with its result checks the order of the entries as
// well as which ones are there.
std::vector<int> carried(const Data& d) {
  std::vector<int> ids;
  for (const MyGoodsInfo& g : d.myGoods) ids.push_back(g.id);
  return ids;
}

class InventoryTest : public DataTest {
 protected:
  // The order matters: the base fixture comes first, then the tables are loaded, and the sink goes
  // in last, so the lines written while loading do not end up in the log the tests look at.
  void SetUp() override {
    DataTest::SetUp();
    d = loadedData();
    engine::setLogSink([this](engine::LogLevel, const std::string& line) { log.push_back(line); });
  }
  // The sink holds a pointer to this fixture, so it has to be taken out before the fixture is
  // destroyed.
  void TearDown() override {
    engine::setLogSink(nullptr);
    DataTest::TearDown();
  }
  // The saved inventory, as a restart would read it.
  static std::vector<int> saved() {
    engine::KeyValueStore& store = engine::KeyValueStore::shared();
    std::vector<int> ids;
    // The stored count bounds the loop, so entry keys left over from a longer inventory are
    // ignored. An entry the count promises but the store lacks shows up as -1.
    for (int i = 0; i < store.getIntegerForKey("myGoodsCount"); ++i) {
      ids.push_back(store.getIntegerForKey("MyGoodsId" + std::to_string(i), -1));
    }
    return ids;
  }
  Data* d = nullptr;
  std::vector<std::string> log;
};

TEST_F(InventoryTest, AddingAppendsAHeldEntryAtTheItemsLevelAndSaves) {
  // Set before adding, because the new entry copies the record's level into its type field, which
  // is checked as 3 below.
  d->goodsInfos[kDagger1].level = 3;
  d->addGoods(kDagger1);
  d->addGoods(kClothes0);
  ASSERT_EQ(d->myGoods.size(), 2u);
  EXPECT_EQ(d->myGoodsCount, 2);
  EXPECT_EQ(d->myGoods[0].number, 1);
  EXPECT_EQ(d->myGoods[0].type, 3);
  EXPECT_EQ(d->goodsInfos[kDagger1].hold, 1);
  EXPECT_EQ(saved(), (std::vector<int>{kDagger1, kClothes0}));
  EXPECT_NE(std::find(log.begin(), log.end(), "_myGoods=2,持有:g18 ~物品总数2,onlyid=18"),
            log.end());
  // The number after cout is the entry's position counted from 0, so the clothes, added second,
  // are logged as 1.
  EXPECT_NE(std::find(log.begin(), log.end(), "cout=1,name=g18,num=1,onlyid=18"), log.end());
}

TEST_F(InventoryTest, AddingAnItemAlreadyCarriedOnlyWarns) {
  d->addGoods(kDagger1);
  engine::clearRecordedMessageBoxes();
  d->addGoods(kDagger1);
  EXPECT_EQ(carried(*d), (std::vector<int>{kDagger1}));
  ASSERT_EQ(engine::recordedMessageBoxes().size(), 1u);
  EXPECT_EQ(engine::recordedMessageBoxes()[0].text, "某物品数量错误叠加!");
  EXPECT_EQ(engine::recordedMessageBoxes()[0].title, "提示");
}

TEST_F(InventoryTest, AnItemWornButNotCarriedCanBeAdded) {
  // The blade is now worn in slot 1 and its record already has hold 1, so the check for duplicates
  // has to look at the bag and not at hold.
  d->clearDate();  // wears the three first weapons
  d->addGoods(kBlade0);
  EXPECT_EQ(carried(*d), (std::vector<int>{kBlade0}));
  EXPECT_TRUE(engine::recordedMessageBoxes().empty());
}

TEST_F(InventoryTest, GoodsTheTableLacksAreNotAdded) {
  // The fixture's table has 51 records, 0 to 50, so these two ids lie just past its end and just
  // before its start.
  d->addGoods(51);
  d->addGoods(-1);
  EXPECT_TRUE(d->myGoods.empty());
  EXPECT_EQ(d->myGoodsCount, 0);
}

TEST_F(InventoryTest, RemovingTheMiddleEntryKeepsTheOrder) {
  for (int id : {kDagger0, kDagger1, kClothes0}) d->addGoods(id);
  d->goodsInfos[kDagger1].level = 2;
  d->subGoods(kDagger1, false);
  EXPECT_EQ(carried(*d), (std::vector<int>{kDagger0, kClothes0}));
  EXPECT_EQ(d->myGoodsCount, 2);
  EXPECT_EQ(d->goodsInfos[kDagger1].hold, 0);
  EXPECT_EQ(d->goodsInfos[kDagger1].level, 2);  // only a removal from the slots resets it
  EXPECT_EQ(saved(), (std::vector<int>{kDagger0, kClothes0}));
}

TEST_F(InventoryTest, AStackOfTwoLosesOneAtATime) {
  d->addGoods(kDagger1);
  // Set by hand, since adding the same item twice only gives a warning and never builds a stack.
  d->myGoods[0].number = 2;
  d->subGoods(kDagger1, false);
  EXPECT_EQ(carried(*d), (std::vector<int>{kDagger1}));
  EXPECT_EQ(d->myGoods[0].number, 1);
  EXPECT_EQ(d->goodsInfos[kDagger1].hold, 1);
  // Counts a damaged save can hold: the entry goes with its last item.
  for (int number : {1, 0, INT_MIN}) {
    SCOPED_TRACE(number);
    d->myGoods[0].number = number;
    d->subGoods(kDagger1, false);
    EXPECT_TRUE(d->myGoods.empty());
    EXPECT_EQ(d->goodsInfos[kDagger1].hold, 0);
    // Puts the entry back for the next count. INT_MIN is in the list because taking one from it
    // would overflow an int.
    d->addGoods(kDagger1);
  }
}

TEST_F(InventoryTest, RemovingFromTheBagNeverTouchesTheSlots) {
  d->clearDate();
  d->addGoods(kSword0);
  // The sword is both worn in slot 2 and carried here. With false only the carried one may go.
  d->subGoods(kSword0, false);
  EXPECT_TRUE(d->myGoods.empty());
  EXPECT_EQ(d->equiment_used[2], kSword0);
}

TEST_F(InventoryTest, RemovingFromTheSlotsTakesTheWornOneFirst) {
  d->clearDate();
  d->addGoods(kSword0);
  d->equiment_level[2] = 4;
  d->goodsInfos[kSword0].level = 4;
  // With true the slots are searched before the bag: slot 2 is emptied to -1 at level 0, and the
  // carried sword stays although its record's level drops to 0 too.
  d->subGoods(kSword0, true);
  EXPECT_EQ(d->equiment_used[2], -1);
  EXPECT_EQ(d->equiment_level[2], 0);
  EXPECT_EQ(carried(*d), (std::vector<int>{kSword0}));
  EXPECT_EQ(d->goodsInfos[kSword0].level, 0);
  EXPECT_EQ(engine::KeyValueStore::shared().getIntegerForKey("equiment_used2"), -1);

  // Worn nowhere now: the carried one goes, and its level with it.
  d->goodsInfos[kSword0].level = 4;
  d->subGoods(kSword0, true);
  EXPECT_TRUE(d->myGoods.empty());
  EXPECT_EQ(d->goodsInfos[kSword0].level, 0);
}

TEST_F(InventoryTest, RemovingOrUpgradingSomethingNotOwnedChangesNothing) {
  d->addGoods(kDagger1);
  log.clear();
  d->subGoods(kClothes0, true);
  // The bag is not empty, so both misses get as far as writing it out. It has a single entry,
  // which is why exactly two matching lines are expected below.
  d->updateGoods(kClothes0, 3);
  EXPECT_EQ(carried(*d), (std::vector<int>{kDagger1}));
  EXPECT_EQ(d->goodsInfos[kClothes0].level, 0);
  // Each miss writes the inventory to the log.
  EXPECT_EQ(std::count(log.begin(), log.end(), "cout=0,name=g3,num=1,onlyid=3"), 2);

  d->subGoods(kDagger1, false);
  log.clear();
  d->subGoods(kDagger1, false);  // an empty inventory: nothing at all
  EXPECT_TRUE(log.empty());
}

TEST_F(InventoryTest, UpgradingRecordsTheLevelWhereTheItemIs) {
  d->clearDate();
  d->addGoods(kDagger1);
  // A carried item keeps its level in the type field of its bag entry, while a worn one keeps it
  // in equiment_level of its slot. The goods record mirrors the level in both cases.
  d->updateGoods(kDagger1, 2);
  EXPECT_EQ(d->myGoods[0].type, 2);
  EXPECT_EQ(d->goodsInfos[kDagger1].level, 2);

  d->updateGoods(kBlade0, 5);  // worn, not carried
  EXPECT_EQ(d->equiment_level[1], 5);
  EXPECT_EQ(d->goodsInfos[kBlade0].level, 5);
  EXPECT_EQ(engine::KeyValueStore::shared().getIntegerForKey("equiment_level1"), 5);
  EXPECT_EQ(engine::KeyValueStore::shared().getIntegerForKey("MyGoodsType0"), 2);
}

TEST_F(InventoryTest, SkillsTakeNoRoomInTheBag) {
  for (int id = 0; id < 7; ++id) d->addGoods(id);  // seven weapons
  for (int k = 0; k < 3; ++k) d->addGoods(kSkill + k);
  // Ten entries are carried against a page size of 8, but the three skills do not count, which
  // leaves 7. The next weapon makes it 8 and the page is full, until the size grows to 9.
  EXPECT_FALSE(d->isPageMax());
  d->addGoods(7);
  EXPECT_TRUE(d->isPageMax());
  d->myPageSize = 9;
  EXPECT_FALSE(d->isPageMax());
}

}  // namespace
