// What the bot spends on, read from the game's own tables (the generated content), so a change
// of prices or figures moves the expectations with it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "autoplay/Shopping.h"
#include "data/Data.h"
#include "engine/base/FileUtils.h"
#include "shop/ShopRules.h"
#include "tests/support/Headless.h"

namespace {

class ShoppingTest : public HeadlessTest {
 protected:
  ShoppingTest() { withPixels = false; }
  void SetUp() override {
    HeadlessTest::SetUp();
    Data::resetForTests();
    engine::FileUtils::getInstance().setAssetRoot(contentDir());
    data = Data::sharedData();
    data->readDate();
    ASSERT_EQ(data->goodsInfos.size(), 51u);
  }
  void TearDown() override {
    Data::resetForTests();
    HeadlessTest::TearDown();
  }
  int id(int type, int cls, int goodsId) { return data->getOnlyId(type, cls, goodsId); }
  const GoodsInfo& goods(int index) { return data->goodsInfos[static_cast<size_t>(index)]; }
  // Owned as the shop's purchase leaves it: in the bag.
  void give(int index) { data->addGoods(index); }
  // Puts goods `index` in equipment slot `slot` at an upgrade level, owned as a worn piece is;
  // the piece it replaces is gone.
  void wear(int slot, int index, int upgrade = 0) {
    takeOff(slot);
    data->equiment_used[slot] = index;
    data->equiment_level[slot] = upgrade;
    data->goodsInfos[static_cast<size_t>(index)].level = upgrade;
    data->goodsInfos[static_cast<size_t>(index)].hold = 1;
  }
  void takeOff(int slot) {
    if (const int old = data->equiment_used[slot]; old >= 0) {
      data->goodsInfos[static_cast<size_t>(old)].hold = 0;
    }
    data->equiment_used[slot] = -1;
    data->equiment_level[slot] = 0;
  }
  // The hero every row of the spending table starts from (see there).
  void startHero() {
    for (GoodsInfo& g : data->goodsInfos) g.hold = g.level = 0;
    data->myGoods.clear();
    data->myGoodsCount = 0;
    data->myPageSize = 8;
    for (int slot = 0; slot < 6; ++slot) takeOff(slot);
    data->weapon_id = 0;
    data->m_HeroLevel = 8;
    data->m_CurMoney = 10000;
    wear(0, id(0, 0, 1));
    for (int k = 0; k < 3; ++k) wear(3 + k, id(1, k, 1));
    for (int s = 0; s < 5; ++s) data->goodsInfos[static_cast<size_t>(id(2, 0, s))].hold = 1;
  }

  Data* data = nullptr;
};

TEST_F(ShoppingTest, TheFreeWeaponAndSkillOfTheClassInHandComeFirst) {
  data->weapon_id = 1;
  data->m_CurMoney = 0;
  data->m_HeroLevel = 1;
  EXPECT_EQ(autoplay::nextPurchase(*data), id(0, 1, 1));
  EXPECT_EQ(autoplay::shopPrice(*data, id(0, 1, 1)), 0);
  give(id(0, 1, 1));
  const int skill = id(2, 1, 4);
  if (goods(skill).limit <= 1) {
    EXPECT_EQ(autoplay::nextPurchase(*data), skill);
    give(skill);
  }
  EXPECT_EQ(autoplay::nextPurchase(*data), -1) << "no money, nothing else";
}

TEST_F(ShoppingTest, TheStrongestWeaponTheLevelAndTheMoneyAllow) {
  data->weapon_id = 0;
  give(id(0, 0, 1));
  give(id(2, 0, 4));
  // Tier 3 needs a higher level than tier 2; at tier 3's level with money for everything, the
  // bot buys the strongest weapon it may.
  const int tier2 = id(0, 0, 2), tier3 = id(0, 0, 3);
  data->m_CurMoney = 1000000;
  data->m_HeroLevel = goods(tier3).limit - 1;
  ASSERT_GE(data->m_HeroLevel, goods(tier2).limit);
  EXPECT_EQ(autoplay::nextPurchase(*data), tier2);
  data->m_HeroLevel = goods(tier3).limit;
  EXPECT_EQ(autoplay::nextPurchase(*data), tier3);
  // Money one short of the price: not that one.
  data->m_CurMoney = autoplay::shopPrice(*data, tier3) - 1;
  EXPECT_NE(autoplay::nextPurchase(*data), tier3);
}

TEST_F(ShoppingTest, ABoughtPieceIsWornWhenStrongerThanTheSlotsOwn) {
  data->weapon_id = 0;
  const int armour = id(1, 0, 0);
  give(armour);
  EXPECT_EQ(autoplay::nextWear(*data), armour) << "an empty armour slot takes it";
  data->equiment_used[3] = armour;
  data->subGoods(armour, false);
  EXPECT_EQ(autoplay::nextWear(*data), -1);
}

TEST_F(ShoppingTest, TheBestOwnedSkillsGoIntoTheSlots) {
  data->weapon_id = 2;
  data->skill_used[2][0] = 0;
  data->skill_used[2][1] = -1;
  data->goodsInfos[static_cast<size_t>(id(2, 2, 0))].hold = 1;
  data->goodsInfos[static_cast<size_t>(id(2, 2, 3))].hold = 1;
  int slot = -1;
  EXPECT_EQ(autoplay::nextSkill(*data, slot), 3);
  EXPECT_EQ(slot, 1) << "the empty slot";
  data->skill_used[2][1] = 3;
  EXPECT_EQ(autoplay::nextSkill(*data, slot), -1);
  data->goodsInfos[static_cast<size_t>(id(2, 2, 4))].hold = 1;
  EXPECT_EQ(autoplay::nextSkill(*data, slot), 4);
  EXPECT_EQ(slot, 0) << "the weaker skill makes room";
}

// The bot's spending, one row a rule. Every row starts from the same hero: the dagger in hand,
// the free tier-1 dagger worn, tier-1 armour worn, every dagger skill owned, hero level 8 (which
// opens the tier-2 dagger and nothing stronger), money to spare and an empty bag of 8 cells.
// Each row changes that and asks one question: what it buys, what goal it saves for, what it
// wears, what it throws out of the bag, what it upgrades.
TEST_F(ShoppingTest, TheSpendingRulesRowByRow) {
  enum class Ask { buy, goal, wear, discard, upgrade };
  struct Row {
    const char* what;
    std::function<void()> change;
    Ask ask;
    int type, cls, tier;  // the answer's goods kind; tier -1: none
  };
  auto none = [](const char* what, std::function<void()> change, Ask ask) {
    return Row{what, std::move(change), ask, 0, 0, -1};
  };
  auto level = [this](int n) { return [this, n] { data->m_HeroLevel = n; }; };
  auto money = [this](int n) { return [this, n] { data->m_CurMoney = n; }; };
  // Blade and sword weapons in the bag: they fill cells without touching the dagger's rules.
  auto carry = [this](int cells) {
    return [this, cells] {
      for (int k = 0; k < cells; ++k) data->putGoods(id(0, 1 + k / 6, k % 6));
    };
  };
  // The worn tier-0 dagger instead of tier 1, at an upgrade level (33 attack at level 3, as
  // much as tier 1 has at level 0), with tier 1 left unowned or carried.
  auto oldDagger = [this](int upgrade, bool carryTier1) {
    return [this, upgrade, carryTier1] {
      data->m_HeroLevel = 7;
      wear(0, id(0, 0, 0), upgrade);
      if (carryTier1) data->putGoods(id(0, 0, 1));
    };
  };
  // The tier-2 dagger worn (tier 1 back in the bag), so no gear is wanted, and the third dagger
  // skill (hero level 8) not owned.
  auto skillOnly = [this](int n) {
    return [this, n] {
      data->m_HeroLevel = n;
      wear(0, id(0, 0, 2));
      data->putGoods(id(0, 0, 1));
      data->goodsInfos[static_cast<size_t>(id(2, 0, 2))].hold = 0;
    };
  };
  const std::vector<Row> rows = {
      {"a goods limit equal to the hero's level opens it", level(8), Ask::buy, 0, 0, 2},
      none("a limit one above: nothing open is stronger, nothing bought", level(7), Ask::buy),
      {"with no gear wanted, a skill whose limit is the hero's level", skillOnly(8), Ask::buy, 2,
       0, 2},
      none("a skill whose limit is one above", skillOnly(7), Ask::buy),
      {"money exactly the goal's price", money(320), Ask::buy, 0, 0, 2},
      none("money one short of it: kept, nothing else bought", money(319), Ask::buy),
      {"a bag with one cell left", carry(7), Ask::buy, 0, 0, 2},
      none("a bag exactly full", carry(8), Ask::buy),
      {"equal tier lags: the first armour kind",
       [this] {
         data->m_HeroLevel = 7;
         for (int k = 0; k < 3; ++k) wear(3 + k, id(1, k, 0));
       },
       Ask::buy, 1, 0, 1},
      {"the armour whose worn tier lags most",
       [this] {
         data->m_HeroLevel = 7;
         wear(3, id(1, 0, 0));
         wear(4, id(1, 1, 0));
         takeOff(5);  // no shoes: two tiers behind
       },
       Ask::buy, 1, 2, 1},
      none("a weapon as strong as the worn one is no goal", oldDagger(3, false), Ask::goal),
      {"a stronger one is", oldDagger(2, false), Ask::goal, 0, 0, 1},
      none("a carried piece as strong as the worn one stays in the bag", oldDagger(3, true),
           Ask::wear),
      {"a stronger one is worn", oldDagger(2, true), Ask::wear, 0, 0, 1},
      {"of two equally weak pieces in a full bag, the one carried first goes out",
       [this] {
         data->putGoods(id(1, 2, 0));  // tier-0 shoes, 13 defense under tier-1 shoes
         for (int k = 0; k < 6; ++k) data->putGoods(id(0, 1, k));
         data->putGoods(id(0, 0, 0));  // the tier-0 dagger, 13 attack under tier 1
       },
       Ask::discard, 1, 2, 0},
      none("no upgrade while money is kept for a goal", money(319), Ask::upgrade),
      {"with no goal the money upgrades the weapon in hand",
       [this] {
         data->m_HeroLevel = 7;
         data->m_CurMoney = 319;
       },
       Ask::upgrade, 0, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    startHero();
    row.change();
    int answer = -1;
    switch (row.ask) {
      case Ask::buy: answer = autoplay::nextPurchase(*data); break;
      case Ask::goal: answer = autoplay::gearGoal(*data); break;
      case Ask::wear: answer = autoplay::nextWear(*data); break;
      case Ask::discard: answer = autoplay::nextDiscard(*data); break;
      case Ask::upgrade: answer = autoplay::nextUpgrade(*data); break;
    }
    EXPECT_EQ(answer, row.tier < 0 ? -1 : id(row.type, row.cls, row.tier));
  }

  // What the bot counts on paying is what the shop takes, item by item.
  for (size_t i = 0; i < data->goodsInfos.size(); ++i) {
    const GoodsInfo& g = data->goodsInfos[i];
    EXPECT_EQ(autoplay::shopPrice(*data, static_cast<int>(i)), isDirectGrant(g) ? 0 : shopPrice(g))
        << g.goodsName;
  }
}

}  // namespace
