// The upgrade screen by touch: each step's price up to the top level, the cheap kind, the
// refusals, a tab change while the upgrade is on its way, wearing from there, and a new game
// after upgrades.
#include "screens/ProgressionRules.h"
#include "screens/upgrade/Equipment.h"
#include "tests/game/ProgressionFixture.h"

namespace {

class UpgradeTest : public ProgressionTest {
 protected:
  // Taps upgrade and lets the effect run out (the level changes 0.3 s in, the effect 1.2 s).
  void upgradeOnce(Equipment* view) {
    tap(view->upgradeBtn);
    // At 60 frames a second 75 frames are 1.25 s, just past the 1.2 s effect; a shorter wait would
    // find the effect still visible.
    step(75);
  }
};

TEST_F(UpgradeTest, FourPaidStepsTakeAWeaponToTheTopAndAFifthIsRefused) {
  data->m_CurMoney = 100000;
  Equipment* view = open<Equipment>();
  const int dagger = goods(0, 0, 0);
  ASSERT_EQ(view->selected, 0);
  for (int level = 0; level < 4; ++level) {
    // A step costs the gold in the figures of the level it leads to: the first, from level 0,
    // reads figuresAt(1), and the fourth, from level 3, reads figuresAt(4).
    const int price = info(dagger).figuresAt(level + 1).gold;
    EXPECT_EQ(view->priceNumber->getValue(), price) << "level " << level;
    const int before = data->m_CurMoney;
    upgradeOnce(view);
    EXPECT_EQ(info(dagger).level, level + 1);
    EXPECT_EQ(before - data->m_CurMoney, price);
    EXPECT_FALSE(view->upgradeAnim->isVisible());
  }
  EXPECT_EQ(view->priceNumber->getValue(), info(dagger).figuresAt(0).gold) << "wraps to group 1";
  const int money = data->m_CurMoney;
  tap(view->upgradeBtn);
  EXPECT_NE(find<MyDialog>(), nullptr) << "d_t_maxupdate.png";
  dismissDialog();
  // A charge would come 0.3 s after the tap, so the money is compared only once that moment has
  // passed.
  step(75);
  EXPECT_EQ(data->m_CurMoney, money);
  // A worn weapon's level is kept twice, by slot in equiment_level and in the item's own info, and
  // the two must still agree after the reload.
  reload();
  EXPECT_EQ(data->equiment_level[0], 4);
  EXPECT_EQ(info(dagger).level, 4);
  EXPECT_EQ(data->m_CurMoney, money);
  EXPECT_EQ(missingTotal(), 0) << missingNames;
}

TEST_F(UpgradeTest, TheSecondKindCostsATenthShownAndPaid) {
  const int dagger2 = goods(0, 0, 1);
  data->addGoods(dagger2);
  data->m_CurMoney = 100000;
  Equipment* view = open<Equipment>();
  tap(view->itemIcons[1]);
  ASSERT_EQ(view->selected, 1);
  // The division is in whole numbers, so a remainder is dropped: a price of 1255 would be shown
  // and paid as 125.
  const int price = info(dagger2).figuresAt(1).gold / 10;
  EXPECT_EQ(view->priceNumber->getValue(), price);
  upgradeOnce(view);
  EXPECT_EQ(100000 - data->m_CurMoney, price);
  EXPECT_EQ(info(dagger2).level, 1);
}

TEST_F(UpgradeTest, WithoutTheMoneyTheEffectPlaysAndNothingChanges) {
  data->m_CurMoney = 0;
  Equipment* view = open<Equipment>();
  tap(view->upgradeBtn);
  EXPECT_TRUE(view->upgradeAnim->isVisible());
  step(75);
  EXPECT_EQ(info(goods(0, 0, 0)).level, 0);
  EXPECT_EQ(data->m_CurMoney, 0);
}

// The tap chooses what is upgraded: a class or tab change before the level changes must not
// upgrade (and charge for) what is shown by then.
TEST_F(UpgradeTest, AChangeOfClassOrTabAfterTheTapUpgradesTheTappedWeapon) {
  data->m_CurMoney = 100000;
  // Gives the last tab an owned piece to show, so an upgrade that followed the display instead of
  // the tap would have something to hit.
  data->addGoods(goods(1, 1, 0));
  Equipment* view = open<Equipment>();
  const int price = info(goods(0, 0, 0)).figuresAt(1).gold;
  tap(view->upgradeBtn);
  // Both tabs must be tapped within the 0.3 s before the level changes; a wait here would let the
  // upgrade land first and the test would prove nothing.
  tap(view->classTabs[1]);
  ASSERT_EQ(view->goodsClass, 1);
  tap(view->typeTabs[1]);
  ASSERT_EQ(view->goodsType, 1);
  step(75);
  EXPECT_EQ(info(goods(0, 0, 0)).level, 1);
  EXPECT_EQ(info(goods(0, 1, 0)).level, 0);
  EXPECT_EQ(info(goods(1, 1, 0)).level, 0);
  EXPECT_EQ(100000 - data->m_CurMoney, price);
}

TEST_F(UpgradeTest, AnUpgradeChargesOnlyAnOwnedItemOfTheRightType) {
  data->m_CurMoney = 100000;
  using progression::UpgradeResult;
  // Three different grounds for refusal: a weapon that was not added, an index that names no item,
  // and a piece of type 2 passed as type 0.
  EXPECT_EQ(progression::upgradeItem(*data, goods(0, 0, 3), 0), UpgradeResult::refused);
  EXPECT_EQ(progression::upgradeItem(*data, -1, 0), UpgradeResult::refused);
  EXPECT_EQ(progression::upgradeItem(*data, goods(2, 0, 0), 0), UpgradeResult::refused);
  EXPECT_EQ(data->m_CurMoney, 100000);
  EXPECT_EQ(progression::upgradeItem(*data, goods(0, 2, 0), 0), UpgradeResult::upgraded);
  EXPECT_EQ(data->equiment_level[2], 1);
}

TEST_F(UpgradeTest, ArmourIsNotUpgradedAndWearingReplacesTheWornPiece) {
  const int clothes1 = goods(1, 0, 0);
  const int clothes2 = goods(1, 0, 1);
  data->addGoods(clothes1);
  data->addGoods(clothes2);
  data->m_CurMoney = 100000;
  Equipment* view = open<Equipment>();
  tap(view->typeTabs[1]);
  tap(view->upgradeBtn);
  MyDialog* refusal = find<MyDialog>();
  ASSERT_NE(refusal, nullptr);
  EXPECT_EQ(refusal->getKind(), 2);
  tap(refusal->getOkBtn());
  step(75);
  EXPECT_EQ(data->m_CurMoney, 100000);

  tap(view->useBtn);
  dismissDialog();  // "d_t_usedok.png"
  tap(view->itemIcons[1]);
  tap(view->useBtn);
  dismissDialog();
  // Armour slots follow the three weapon slots, so type 1 of class 0 is slot 1 * 3 + 0 = 3, and
  // class 1 would be slot 4.
  EXPECT_EQ(data->equiment_used[3], clothes2);
  reload();
  EXPECT_EQ(data->equiment_used[3], clothes2);
  // The worn piece is not counted as carried: putting on the second one sends the first back to
  // the bag.
  EXPECT_TRUE(progression::isCarried(*data, clothes1));
  EXPECT_FALSE(progression::isCarried(*data, clothes2));
}

TEST_F(UpgradeTest, UsingTheWornWeaponChangesNothing) {
  Equipment* view = open<Equipment>();
  // The dagger is already in slot 0, so using it again must neither put a copy in the bag nor take
  // anything out.
  const int count = data->myGoodsCount;
  tap(view->useBtn);
  dismissDialog();
  EXPECT_EQ(data->equiment_used[0], goods(0, 0, 0));
  EXPECT_EQ(data->myGoodsCount, count);
}

TEST_F(UpgradeTest, ANewGameResetsTheLevelsOfWornAndCarriedItems) {
  data->m_CurMoney = 100000;
  const int helmet = goods(1, 1, 2);
  data->addGoods(helmet);
  progression::wearItem(*data, helmet);
  data->updateGoods(helmet, 3);
  data->updateGoods(goods(0, 1, 0), 2);
  data->updateGoods(goods(2, 0, 0), 4);
  data->clearDate();
  // Writes the cleared state to the save; without it the reload below would not test what a new
  // game leaves there.
  data->setDate();
  for (int index : {helmet, goods(0, 1, 0), goods(2, 0, 0)}) {
    EXPECT_EQ(info(index).level, 0) << index;
  }
  // The helmet is lost and its slot emptied to -1, while the class 1 weapon belongs to the
  // starting kit and stays held at level 0.
  EXPECT_EQ(info(helmet).hold, 0);
  EXPECT_EQ(info(goods(0, 1, 0)).hold, 1);
  EXPECT_EQ(data->equiment_used[4], -1);
  reload();
  EXPECT_EQ(info(goods(0, 1, 0)).level, 0);
}

}  // namespace
