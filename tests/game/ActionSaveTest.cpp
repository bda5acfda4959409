// Every player action outside battle, by touch, and what it writes: one save holding its whole
// outcome (the bag, the slots, money and levels together), none for a refusal, and a kill right
// after any save it made loads the state before the action or the one after it. Last, the save
// scope those actions rest on.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "app/GameCenter.h"
#include "screens/GameMap.h"
#include "screens/GameMenu.h"
#include "screens/ProgressionRules.h"
#include "screens/hero/Equipemnt.h"
#include "screens/hero/Equipemnt_Dialog.h"
#include "screens/hero/HeroView.h"
#include "screens/skills/SkillView.h"
#include "screens/tasks/TaskView3.h"
#include "screens/upgrade/Equipment.h"
#include "shop/daily/DayView.h"
#include "shop/store/ShopStore.h"
#include "shop/store/ShopView.h"
#include "tests/game/ActionSaves.h"
#include "tests/game/DataFixture.h"
#include "tests/game/ProgressionFixture.h"
#include "widgets/MyDialog.h"
#include "widgets/ScrollView.h"

namespace {

class ActionSaveTest;

enum class Outcome {
  changed,  // saved once, and the save loads a new state
  refused,  // nothing saved, nothing changed
};

struct Action {
  const char* name;
  void (*prepare)(ActionSaveTest&);  // the state the action starts from (saved before it)
  void (*act)(ActionSaveTest&);      // what the player taps
  Outcome outcome;
};

class ActionSaveTest : public ProgressionTest, public ::testing::WithParamInterface<Action> {
 public:
  // The rows reach the fixture's own helpers.
  using ProgressionTest::data;
  using ProgressionTest::dismissDialog;
  using ProgressionTest::goods;
  using ProgressionTest::info;
  using ProgressionTest::open;
  using ShellTest::find;
  using ShellTest::findDeep;
  using ShellTest::settle;
  using ShellTest::stepUntil;
  using HeadlessTest::runLayer;
  using HeadlessTest::step;
  using HeadlessTest::tap;

  void SetUp() override {
    ProgressionTest::SetUp();
    data->isOneShop = true;  // the shop's first-visit guide is done
    data->setDate();
  }

  ActionSaves run() {
    GetParam().prepare(*this);
    return ActionSaves::record(*data, [this] { GetParam().act(*this); });
  }

  // --- the hero screen --------------------------------------------------------------------
  HeroView* hero() { return open<HeroView>(); }
  // The item panel of bag cell i or equipment slot k, and its use button pressed.
  void useCell(int i) { useOn(hero()->cells[i]); }
  void useSlot(int k) { useOn(hero()->equipSlots[k]); }
  void useOn(const engine::Node* where) {
    tap(where);
    Equipemnt* panel = findDeep<Equipemnt>();
    ASSERT_NE(panel, nullptr);
    tap(panel->useBtn);
  }
  void throwAway(const engine::Node* where) {
    tap(where);
    Equipemnt* panel = findDeep<Equipemnt>();
    ASSERT_NE(panel, nullptr);
    tap(panel->deleteBtn);
    MyDialog* confirm = find<MyDialog>();
    ASSERT_NE(confirm, nullptr);
    tap(confirm->getOkBtn());
  }
  // Carries `n` weapons and armour pieces the new game does not wear.
  void carry(int n) {
    for (int i = 0; i < n; ++i) data->addGoods(goods(i < 5 ? 0 : 1, 0, i < 5 ? i + 1 : i - 5));
  }

  // --- the upgrade screen and the skill tree -------------------------------------------------
  void upgradeOnce(engine::Sprite* button) {
    tap(button);
    step(75);  // the level changes 0.3 s in, the effect ends at 1.2 s
  }

  // --- the shop -------------------------------------------------------------------------------
  // Page `page` of tab `tab`, shown.
  store* shopPage(int tab, int page) {
    GameCenter::toShop();
    settle(2);
    ShopView* shop = find<ShopView>();
    EXPECT_NE(shop, nullptr);
    if (shop == nullptr) return nullptr;
    tap(shop->getTabButton(tab));
    settle(2);
    shop->getScroll()->setPage(page);
    settle(2);
    return dynamic_cast<store*>(shop->getScroll()->getPageLayer(page));
  }
  void buy(int tab, int page, int slot) {
    store* shown = shopPage(tab, page);
    ASSERT_NE(shown, nullptr);
    tap(shown->getBuyButton(slot));
    settle(2);
    if (Store_Dialog* dialog = find<Store_Dialog>()) tap(dialog->getOkBtn());
    settle(2);
  }
  void canBuy(int index) {
    data->m_CurMoney = 100000;
    data->m_HeroLevel = std::max(1, info(index).limit);
  }

  template <class T>
  T* over() {
    T* view = T::create();
    engine::Director::getInstance()->getRunningScene()->addChild(view, 999);
    step();
    return view;
  }
};

void PrintTo(const Action& a, std::ostream* os) { *os << a.name; }

const Action kActions[] = {
    // The hero screen.
    {"WearAWeaponOverTheWornOne", [](ActionSaveTest& t) { t.data->addGoods(t.goods(0, 1, 1)); },
     [](ActionSaveTest& t) { t.useCell(0); }, Outcome::changed},
    {"WearArmourIntoAnEmptySlot", [](ActionSaveTest& t) { t.data->addGoods(t.goods(1, 0, 0)); },
     [](ActionSaveTest& t) { t.useCell(0); }, Outcome::changed},
    {"TakeOffAWornWeapon", [](ActionSaveTest&) {}, [](ActionSaveTest& t) { t.useSlot(1); },
     Outcome::changed},
    {"TakeOffIntoAFullBag", [](ActionSaveTest& t) { t.carry(8); },
     [](ActionSaveTest& t) {
       t.useSlot(0);
       t.dismissDialog();  // "d_t_max.png"
     },
     Outcome::refused},
    {"ThrowAwayACarriedItem", [](ActionSaveTest& t) { t.data->addGoods(t.goods(0, 1, 1)); },
     [](ActionSaveTest& t) { t.throwAway(t.hero()->cells[0]); }, Outcome::changed},
    {"ThrowAwayAWornItem", [](ActionSaveTest&) {},
     [](ActionSaveTest& t) { t.throwAway(t.hero()->equipSlots[1]); }, Outcome::changed},
    // A kind worn and carried at once (bought again while worn).
    {"WearAPieceOverAWornKindAlsoCarried",
     [](ActionSaveTest& t) {
       t.data->addGoods(t.goods(0, 0, 0));
       t.data->addGoods(t.goods(0, 0, 1));
     },
     [](ActionSaveTest& t) { t.useCell(1); }, Outcome::changed},
    {"TakeOffAWornKindAlsoCarried", [](ActionSaveTest& t) { t.data->addGoods(t.goods(0, 0, 0)); },
     [](ActionSaveTest& t) { t.useSlot(0); }, Outcome::changed},
    {"BuyABagCell", [](ActionSaveTest& t) { t.data->m_CurMoney = 1000; },
     [](ActionSaveTest& t) {
       t.tap(t.hero()->cells[8]);
       Equipemnt_Dialog* offer = t.findDeep<Equipemnt_Dialog>();
       ASSERT_NE(offer, nullptr);
       t.tap(offer->okBtn);
       t.dismissDialog();  // "d_t_addlock.png"
     },
     Outcome::changed},
    {"PickTheWeaponClass", [](ActionSaveTest&) {},
     [](ActionSaveTest& t) { t.tap(t.hero()->classTabs[2]); }, Outcome::changed},

    // The upgrade screen.
    {"WearFromTheUpgradeScreen", [](ActionSaveTest& t) { t.data->addGoods(t.goods(0, 0, 1)); },
     [](ActionSaveTest& t) {
       Equipment* view = t.open<Equipment>();
       t.tap(view->itemIcons[1]);
       t.tap(view->useBtn);
       t.dismissDialog();  // "d_t_usedok.png"
     },
     Outcome::changed},
    {"UpgradeAWeapon", [](ActionSaveTest& t) { t.data->m_CurMoney = 100000; },
     [](ActionSaveTest& t) { t.upgradeOnce(t.open<Equipment>()->upgradeBtn); }, Outcome::changed},
    {"UpgradeAWeaponWithTooLittleMoney", [](ActionSaveTest& t) { t.data->m_CurMoney = 0; },
     [](ActionSaveTest& t) { t.upgradeOnce(t.open<Equipment>()->upgradeBtn); }, Outcome::refused},

    // The skill tree.
    {"PlaceASkill", [](ActionSaveTest& t) { t.data->addGoods(t.goods(2, 0, 1)); },
     [](ActionSaveTest& t) {
       SkillView* view = t.open<SkillView>();
       t.tap(view->skillIcons[1]);
       t.tap(view->useBtn);
     },
     Outcome::changed},
    {"SwapTheSkillSlots",
     [](ActionSaveTest& t) {
       t.data->addGoods(t.goods(2, 0, 1));
       progression::placeSkill(*t.data, 0, 1, 0);
     },
     [](ActionSaveTest& t) { t.tap(t.open<SkillView>()->swapBtn); }, Outcome::changed},
    {"UpgradeASkill", [](ActionSaveTest& t) { t.data->m_CurMoney = 100000; },
     [](ActionSaveTest& t) { t.upgradeOnce(t.open<SkillView>()->upgradeBtn); },
     Outcome::changed},

    // The shop: a page of each tab, the enhancements, and a refusal.
    {"BuyAWeapon", [](ActionSaveTest& t) { t.canBuy(t.goods(0, 0, 2)); },
     [](ActionSaveTest& t) { t.buy(0, 2, 0); }, Outcome::changed},
    {"TakeAGivenWeapon", [](ActionSaveTest&) {}, [](ActionSaveTest& t) { t.buy(0, 1, 1); },
     Outcome::changed},
    {"BuyArmour", [](ActionSaveTest& t) { t.canBuy(t.goods(1, 2, 0)); },
     [](ActionSaveTest& t) { t.buy(1, 0, 2); }, Outcome::changed},
    {"BuyASkill", [](ActionSaveTest& t) { t.canBuy(t.goods(2, 1, 1)); },
     [](ActionSaveTest& t) { t.buy(2, 1, 1); }, Outcome::changed},
    {"TakeAGivenSkill", [](ActionSaveTest&) {}, [](ActionSaveTest& t) { t.buy(2, 4, 2); },
     Outcome::changed},
    {"BuyADamageStep", [](ActionSaveTest&) {}, [](ActionSaveTest& t) { t.buy(3, 0, 0); },
     Outcome::changed},
    {"UpgradeThePotion", [](ActionSaveTest&) {}, [](ActionSaveTest& t) { t.buy(3, 1, 0); },
     Outcome::changed},
    {"BuyAReviveToken", [](ActionSaveTest&) {}, [](ActionSaveTest& t) { t.buy(3, 1, 1); },
     Outcome::changed},
    {"BuyIntoAFullBag",
     [](ActionSaveTest& t) {
       t.carry(8);
       t.canBuy(t.goods(1, 2, 0));
     },
     [](ActionSaveTest& t) { t.buy(1, 0, 2); }, Outcome::refused},

    // The daily chain and the tasks.
    {"ClaimTheDay",
     [](ActionSaveTest& t) {
       t.data->day_count = 2;
       t.data->day_index = 1;
     },
     [](ActionSaveTest& t) { t.tap(t.over<DayView>()->getClaimButton()); }, Outcome::changed},
    {"StartTheDailyChallenge", [](ActionSaveTest& t) { t.data->day_index = 2; },
     [](ActionSaveTest& t) {
       t.tap(t.over<EveryView>()->getStartButton());
       t.settle(3);
     },
     Outcome::changed},
    {"ClaimTheDailyKills",
     [](ActionSaveTest& t) {
       t.data->isTask = true;
       t.data->ach_enemycount = 50;
     },
     [](ActionSaveTest& t) {
       TaskView3* detail = TaskView3::create();
       detail->initView(0);
       engine::Director::getInstance()->getRunningScene()->addChild(detail, 999);
       t.step();
       t.tap(detail->getBtn);
     },
     Outcome::changed},

    // A new game, and the intro that ends in the hub.
    {"StartANewGame",
     [](ActionSaveTest& t) {
       t.data->view_story_index = 6;
       // Checked today already: the menu opens without the daily chain over it.
       t.data->day_year = 2024;
       t.data->day_mon = 5;
       t.data->day_day = 1;
       t.data->m_CurMoney = 9999;
       t.data->m_Maxlevel = 5;
       t.data->setDate();
       t.runLayer(GameMenu::create());
       t.settle(2);
     },
     [](ActionSaveTest& t) {
       t.tap(t.find<GameMenu>()->newBtn);
       MyDialog* ask = t.find<MyDialog>();
       ASSERT_NE(ask, nullptr);
       t.tap(ask->getOkBtn());
     },
     Outcome::changed},
    {"WatchTheIntroToTheHub",
     [](ActionSaveTest& t) {
       t.data->clearDate();
       t.data->view_story_index = 3;  // the last panel
     },
     [](ActionSaveTest& t) {
       GameCenter::toStory();
       ASSERT_NE(t.stepUntil<GameMap>(900), nullptr);
     },
     Outcome::changed},
};

TEST_P(ActionSaveTest, SavesItsWholeOutcomeOnce) {
  const ActionSaves saves = run();
  const bool changes = GetParam().outcome == Outcome::changed;
  EXPECT_EQ(saves.count(), changes ? 1 : 0);
  EXPECT_TRUE(saves.whole) << "changed without saving";
  EXPECT_EQ(saves.changedTheSave(*data), changes);
}

TEST_P(ActionSaveTest, AKillAfterAnyOfItsSavesLoadsTheStateBeforeOrAfterIt) {
  run().expectEveryKillLoadsBeforeOrAfter(*data);
}

INSTANTIATE_TEST_SUITE_P(Actions, ActionSaveTest, ::testing::ValuesIn(kActions),
                         [](const ::testing::TestParamInfo<Action>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(DataTest, SaveScopesNestAndWriteOnceWhenTheOutermostCloses) {
  Data* d = loadedData();
  SaveFlushes saves;
  {
    const Data::SaveScope outer(*d);
    {
      const Data::SaveScope inner(*d);
      d->addGoods(3);
    }
    EXPECT_EQ(saves.count(), 0) << "an inner scope does not write";
    d->m_CurMoney = 7;
    d->setDate();
    EXPECT_EQ(saves.count(), 0);
  }
  EXPECT_EQ(saves.count(), 1);
  d = restarted();
  EXPECT_EQ(d->m_CurMoney, 7);
  ASSERT_EQ(d->myGoodsCount, 1);
  EXPECT_EQ(d->myGoods[0].id, 3);

  { const Data::SaveScope quiet(*d); }
  EXPECT_EQ(saves.count(), 1) << "nothing asked for a save, nothing written";
  d->setDate();
  EXPECT_EQ(saves.count(), 2) << "outside a scope a save writes at once";
}

}  // namespace
