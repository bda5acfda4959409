// The hero screen by touch: buying bag cells, wearing, taking off and throwing away items, the
// weapon-class tab, and what the save holds afterwards.
#include <string>
#include <vector>

#include "screens/ProgressionRules.h"
#include "screens/hero/Equipemnt.h"
#include "screens/hero/Equipemnt_Dialog.h"
#include "screens/hero/HeroView.h"
#include "tests/game/ProgressionFixture.h"

namespace {

// Plays the hero screen by tapping its sprites and checks each result twice: on the screen,
// through the tags and visibility of cells and slots, and in the shared `data`, often read again
// after `reload()` to prove that the change was saved. Each test sets up money, bag and worn items
// in `data` before it opens the view, then goes from a cell or slot to the item's panel and
// presses one of its buttons. The helpers find that panel and the cells still for sale. In a tag,
// -1 marks an open empty cell and -2 a locked one; other values are item ids.
class HeroViewTest : public ProgressionTest {
 protected:
  // Opens the panel of the item in bag cell i (page shown) or equipment slot k.
  Equipemnt* openCell(HeroView* hero, int i) {
    tap(hero->cells[i]);
    return panelOf(hero);
  }
  Equipemnt* openSlot(HeroView* hero, int k) {
    tap(hero->equipSlots[k]);
    return panelOf(hero);
  }
  // Looks at direct children only and returns null when no panel is up, so the tests also use it
  // to check that a panel has closed.
  static Equipemnt* panelOf(HeroView* hero) {
    for (engine::Node* child : hero->getChildren()) {
      if (auto* panel = dynamic_cast<Equipemnt*>(child)) return panel;
    }
    return nullptr;
  }
  // Searches the shown page only. The -1 returned for "none" is an index, not the tag of an empty
  // cell.
  static int lockedCell(HeroView* hero) {
    for (int i = 0; i < 16; ++i) {
      if (hero->cells[i]->getTag() == -2) return i;
    }
    return -1;
  }
};

TEST_F(HeroViewTest, ANewGameShowsEightCellsAndTheStartingWeaponsWorn) {
  HeroView* hero = open<HeroView>();
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(hero->cells[i]->getTag(), i < 8 ? -1 : -2) << "cell " << i;
    // An open cell with nothing in it is hidden, while a locked one stays visible so that it can
    // be tapped and bought.
    EXPECT_EQ(hero->cells[i]->isVisible(), i >= 8) << "skills take no cell";
  }
  for (int k = 0; k < 3; ++k) EXPECT_EQ(hero->equipSlots[k]->getTag(), goods(0, k, 0));
  EXPECT_FALSE(hero->equipSlots[3]->isVisible());
  const HeroInfo h = data->getHeroInfo(0);
  // Only the first weapon slot adds to the damage here, although three weapons are worn.
  EXPECT_EQ(hero->damageNumber->getValue(), h.damage + info(goods(0, 0, 0)).current().attack);
  EXPECT_EQ(hero->defenseNumber->getValue(), h.defense);
  EXPECT_TRUE(hero->skillIcons[0]->isVisible());
  EXPECT_FALSE(hero->skillIcons[1]->isVisible());
  EXPECT_EQ(missingTotal(), 0) << missingNames;
}

TEST_F(HeroViewTest, TheFigureWearsTheArmourPutOnAndTakenOff) {
  // The last argument counts tiers from 0, so 2 is the third tier and matches the picture ending
  // in 3.
  data->addGoods(goods(1, 0, 2));  // tier-3 clothes
  data->equiment_used[5] = goods(1, 2, 5);  // tier-6 shoes, worn
  HeroView* hero = open<HeroView>();
  // Collects the visible layers in the order of `figureLayers`, so comparing the lists checks the
  // order of the layers as well as which ones show. It reads the view anew on each call.
  const auto figure = [hero] {
    std::vector<std::string> shown;
    for (const engine::Sprite* layer : hero->figureLayers) {
      if (layer->isVisible()) shown.push_back(layer->resourceName());
    }
    return shown;
  };
  using Pictures = std::vector<std::string>;
  EXPECT_EQ(figure(), (Pictures{"bg/hero_fig.png", "bg/hero_fig_xie6.png"}));
  Equipemnt* panel = openCell(hero, 0);
  ASSERT_NE(panel, nullptr);
  tap(panel->useBtn);
  EXPECT_EQ(figure(),
            (Pictures{"bg/hero_fig.png", "bg/hero_fig_xie6.png", "bg/hero_fig_yifu3.png"}))
      << "the clothes go over the shoes";
  panel = openSlot(hero, 5);
  ASSERT_NE(panel, nullptr);
  tap(panel->useBtn);
  EXPECT_EQ(figure(), (Pictures{"bg/hero_fig.png", "bg/hero_fig_yifu3.png"}));
  EXPECT_EQ(missingTotal(), 0) << missingNames;
}

TEST_F(HeroViewTest, LockedCellsSellTheNextCellUpToTheLastAtARisingPrice) {
  // More than the 112000 that all the cells cost together, so money never ends the loop early.
  data->m_CurMoney = 200000;
  HeroView* hero = open<HeroView>();
  int spent = 0;
  while (data->myPageSize < 48) {
    int cell = lockedCell(hero);
    if (cell < 0) {
      // The shown page is fully bought. While fewer than 48 cells are open, a later page of 16
      // still has a locked one, so `page + 1` stays within the three pages.
      tap(hero->pageTabs[hero->page + 1]);
      continue;
    }
    const int before = data->m_CurMoney;
    const int size = data->myPageSize;
    tap(hero->cells[cell]);
    Equipemnt_Dialog* offer = find<Equipemnt_Dialog>();
    ASSERT_NE(offer, nullptr) << "at " << size << " cells";
    tap(offer->okBtn);
    EXPECT_EQ(find<Equipemnt_Dialog>(), nullptr);
    dismissDialog();  // "d_t_addlock.png"
    EXPECT_EQ(data->myPageSize, size + 1);
    // The price rises with every fourth cell by integer division: sizes 8 to 11 pay 1000, size 12
    // pays 1400, and size 47 pays 1000 + 400 * 9 = 4600.
    EXPECT_EQ(before - data->m_CurMoney, 1000 + 400 * ((size - 8) / 4)) << "at " << size;
    spent += before - data->m_CurMoney;
  }
  // Forty cells in ten price steps of four: 4 * 28000 = 112000.
  EXPECT_EQ(spent, 4 * (1000 + 1400 + 1800 + 2200 + 2600 + 3000 + 3400 + 3800 + 4200 + 4600));
  EXPECT_EQ(lockedCell(hero), -1) << "page 2 has nothing left to sell";
  reload();
  EXPECT_EQ(data->myPageSize, 48);
  EXPECT_EQ(data->m_CurMoney, 200000 - spent);
}

TEST_F(HeroViewTest, WithoutTheMoneyALockedCellOffersNothingAndALateYesBuysNothing) {
  // One short of the first cell's price.
  data->m_CurMoney = 999;
  HeroView* hero = open<HeroView>();
  tap(hero->cells[8]);
  EXPECT_EQ(find<Equipemnt_Dialog>(), nullptr);

  data->m_CurMoney = 1000;
  // Any locked cell offers the next one in order, so the fifth locked cell still costs 1000, not
  // the 1400 of the second price step.
  tap(hero->cells[12]);
  Equipemnt_Dialog* offer = find<Equipemnt_Dialog>();
  ASSERT_NE(offer, nullptr);
  // The offer is already open, so the money has to be checked again when OK is pressed.
  data->m_CurMoney = 500;  // spent elsewhere meanwhile
  tap(offer->okBtn);
  EXPECT_EQ(data->myPageSize, 8);
  EXPECT_EQ(data->m_CurMoney, 500);
  EXPECT_EQ(find<MyDialog>(), nullptr);
}

TEST_F(HeroViewTest, WearingAWeaponSendsTheWornOneBackAndBothAreSaved) {
  const int blade2 = goods(0, 1, 1);
  const int blade1 = goods(0, 1, 0);
  data->addGoods(blade2);
  HeroView* hero = open<HeroView>();
  ASSERT_EQ(hero->cells[0]->getTag(), blade2);
  const int damage = hero->damageNumber->getValue();
  Equipemnt* panel = openCell(hero, 0);
  ASSERT_NE(panel, nullptr);
  tap(panel->useBtn);
  EXPECT_EQ(panelOf(hero), nullptr);
  EXPECT_EQ(hero->equipSlots[1]->getTag(), blade2);
  EXPECT_EQ(hero->cells[0]->getTag(), blade1);
  // The blade lies in slot 1, but the damage counts the weapon of the class in use, which is slot
  // 0.
  EXPECT_EQ(hero->damageNumber->getValue(), damage) << "the dagger is in use";
  reload();
  EXPECT_EQ(data->equiment_used[1], blade2);
  EXPECT_TRUE(progression::isCarried(*data, blade1));
  EXPECT_FALSE(progression::isCarried(*data, blade2));
}

TEST_F(HeroViewTest, TakingOffIntoAFullBagIsRefusedAndTheItemStaysWorn) {
  // Five daggers and three clothes fill the eight open cells. The loop starts at 1 because the
  // first dagger is the one worn.
  for (int id = 1; id <= 5; ++id) data->addGoods(goods(0, 0, id));
  for (int id = 0; id < 3; ++id) data->addGoods(goods(1, 0, id));
  HeroView* hero = open<HeroView>();
  Equipemnt* panel = openSlot(hero, 0);
  ASSERT_NE(panel, nullptr);
  tap(panel->useBtn);
  MyDialog* message = find<MyDialog>();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(data->equiment_used[0], goods(0, 0, 0));
  // The eight items plus the three skills, which count as goods but take no cell.
  EXPECT_EQ(data->myGoodsCount, 11);
}

TEST_F(HeroViewTest, TakingOffIntoTheBagEmptiesTheSlotAndTheClassTabIsSaved) {
  HeroView* hero = open<HeroView>();
  // Makes the sword's class the one in use, so that taking the sword off shows in the damage
  // number.
  tap(hero->classTabs[2]);
  Equipemnt* panel = openSlot(hero, 2);
  ASSERT_NE(panel, nullptr);
  tap(panel->useBtn);
  EXPECT_FALSE(hero->equipSlots[2]->isVisible());
  EXPECT_EQ(hero->cells[0]->getTag(), goods(0, 2, 0));
  EXPECT_EQ(hero->damageNumber->getValue(), data->getHeroInfo(0).damage) << "no sword worn";
  reload();
  EXPECT_EQ(data->weapon_id, 2);
  EXPECT_EQ(data->equiment_used[2], -1);
}

TEST_F(HeroViewTest, DeletingAWornItemEmptiesItsSlotOnceConfirmed) {
  HeroView* hero = open<HeroView>();
  Equipemnt* panel = openSlot(hero, 1);
  ASSERT_NE(panel, nullptr);
  tap(panel->deleteBtn);
  MyDialog* confirm = find<MyDialog>();
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(panelOf(hero), panel) << "the panel waits for the answer";
  tap(confirm->getOkBtn());
  EXPECT_EQ(panelOf(hero), nullptr);
  EXPECT_FALSE(hero->equipSlots[1]->isVisible());
  reload();
  EXPECT_EQ(data->equiment_used[1], -1);
  // No copy is left, worn or carried.
  EXPECT_EQ(info(goods(0, 1, 0)).hold, 0);
}

// A kind worn and carried at once (bought again while worn): its worn copy goes back onto the
// carried entry as a second copy, at the higher level, so the slot can change and no copy is lost
// or made; it needs no free cell.
TEST_F(HeroViewTest, AWornKindAlsoCarriedGoesBackOntoItsCopy) {
  const int dagger1 = goods(0, 0, 0);
  const int dagger2 = goods(0, 0, 1);
  data->updateGoods(dagger1, 2);  // the worn one
  data->addGoods(dagger1);        // carried at the kind's level, 2
  data->updateGoods(dagger1, 3);  // the carried one
  data->addGoods(dagger2);
  HeroView* hero = open<HeroView>();
  // The carried first dagger has cell 0, so the second one comes next.
  ASSERT_EQ(hero->cells[1]->getTag(), dagger2);
  Equipemnt* panel = openCell(hero, 1);
  ASSERT_NE(panel, nullptr);
  tap(panel->useBtn);
  EXPECT_EQ(hero->equipSlots[0]->getTag(), dagger2);
  EXPECT_EQ(hero->cells[0]->getTag(), dagger1);
  EXPECT_FALSE(hero->cells[1]->isVisible()) << "one cell for both copies";
  reload();
  EXPECT_EQ(data->equiment_used[0], dagger2);
  ASSERT_EQ(data->myGoodsCount, 4);
  // The three skills fill entries 0 to 2, which makes the first bag item entry 3.
  EXPECT_EQ(data->myGoods[3].id, dagger1);
  EXPECT_EQ(data->myGoods[3].number, 2);
  // `type` holds the level here: the worn copy was at 2 and the carried one at 3, and the merged
  // entry keeps the higher.
  EXPECT_EQ(data->myGoods[3].type, 3);

  // One copy worn again (the second dagger goes back), and taken off into a full bag: it joins
  // its copy.
  panel = openCell(hero, 0);
  ASSERT_NE(panel, nullptr);
  tap(panel->useBtn);
  EXPECT_EQ(data->equiment_used[0], dagger1);
  EXPECT_EQ(data->myGoods[3].number, 1) << "one copy stays carried";
  // Two kinds are carried now, one of each dagger, so a size of two makes the bag full without
  // adding items.
  data->myPageSize = 2;
  ASSERT_TRUE(data->isPageMax());
  panel = openSlot(hero, 0);
  ASSERT_NE(panel, nullptr);
  tap(panel->useBtn);
  EXPECT_EQ(find<MyDialog>(), nullptr) << "no free cell was needed";
  EXPECT_EQ(data->equiment_used[0], -1);
  reload();
  EXPECT_EQ(data->equiment_used[0], -1);
  EXPECT_EQ(data->myGoods[3].id, dagger1);
  EXPECT_EQ(data->myGoods[3].number, 2);
  EXPECT_EQ(data->myGoodsCount, 5) << "three skills, the two daggers of one entry, the other";
}

TEST_F(HeroViewTest, ThrowingAwayTheCarriedCopyOfAWornKindKeepsTheWornOne) {
  const int dagger = goods(0, 0, 0);
  data->updateGoods(dagger, 2);
  data->addGoods(dagger);
  HeroView* hero = open<HeroView>();
  ASSERT_EQ(hero->cells[0]->getTag(), dagger);
  Equipemnt* panel = openCell(hero, 0);
  ASSERT_NE(panel, nullptr);
  // The panel was opened from the bag cell, not from the slot, so deleting concerns the carried
  // copy.
  tap(panel->deleteBtn);
  MyDialog* confirm = find<MyDialog>();
  ASSERT_NE(confirm, nullptr);
  tap(confirm->getOkBtn());
  EXPECT_FALSE(hero->cells[0]->isVisible());
  EXPECT_EQ(hero->equipSlots[0]->getTag(), dagger);
  reload();
  EXPECT_EQ(data->equiment_used[0], dagger);
  // The worn copy keeps the level it was raised to before the second copy came.
  EXPECT_EQ(data->equiment_level[0], 2);
  EXPECT_FALSE(progression::isCarried(*data, dagger));
}

}  // namespace
