// What the bot spends on, read from the game's own tables (the generated content), so a change
// of prices or figures moves the expectations with it.
#include <gtest/gtest.h>

#include "autoplay/Shopping.h"
#include "data/Data.h"
#include "engine/base/FileUtils.h"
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

}  // namespace
