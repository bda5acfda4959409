// What a battle writes at the moments a player acts: one save for the result screen's payout
// (with the card flip's money on a tower floor), one for a revive, one for the buff guide's free
// tier, one for a kill that raises the level; and a kill of the game right after any of them
// loads the state before or after.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "screens/tasks/TaskView1.h"
#include "screens/tasks/TaskView2.h"
#include "shop/BuffView.h"
#include "shop/FanpaiView.h"
#include "shop/GameOver.h"
#include "tests/battle/FieldFixture.h"
#include "tests/game/ActionSaves.h"
#include "widgets/MyDialog.h"

namespace {

class BattleSaveTest;

struct Moment {
  const char* name;
  void (*prepare)(BattleSaveTest&);  // the battle up to the moment (saved before it)
  void (*act)(BattleSaveTest&);      // what the player does then
};

class BattleSaveTest : public FieldTest, public ::testing::WithParamInterface<Moment> {
 public:
  using FieldTest::battle;
  using FieldTest::data;
  using FieldTest::enemies;
  using FieldTest::kill;
  using FieldTest::killEverything;
  using FieldTest::nextLiveEnemy;
  using FieldTest::placeInReach;
  using FieldTest::seconds;
  using FieldTest::startLevel;
  using FieldTest::startTower;
  using HeadlessTest::step;
  using HeadlessTest::tap;
  using ShellTest::find;
  using ShellTest::findDeep;
  using ShellTest::settleUntilDeep;

  ActionSaves run() {
    GetParam().prepare(*this);
    return ActionSaves::record(*data, [this] { GetParam().act(*this); });
  }

  // The hero takes a blow no one survives; the result screen offers the revive.
  void heroFalls() {
    Robot* e = nextLiveEnemy();
    ASSERT_NE(e, nullptr);
    placeInReach(e);
    e->setDirection(RoleDirection::left);
    e->damage = 10000000;
    battle->hitcallback2(e);
    ASSERT_NE(settleUntilDeep<GameOver>(10), nullptr);
  }
};

void PrintTo(const Moment& m, std::ostream* os) { *os << m.name; }

const Moment kMoments[] = {
    {"TheResultScreenOfAStoryLevel",
     [](BattleSaveTest& t) {
       t.data->m_Maxlevel = 1;
       t.startLevel(0);
       t.killEverything();
       ASSERT_NE(t.settleUntilDeep<TaskView1>(300), nullptr);
     },
     [](BattleSaveTest& t) {
       t.tap(t.settleUntilDeep<TaskView1>(1)->continueBtn);
       TaskView2* list = t.settleUntilDeep<TaskView2>(1);
       ASSERT_NE(list, nullptr);
       t.tap(list->closeBtn);
       ASSERT_NE(t.settleUntilDeep<GameOver>(1), nullptr);
     }},
    {"TheCardFlipAndResultScreenOfATowerFloor",
     [](BattleSaveTest& t) {
       t.data->m_MaxWushen = 1;
       t.startTower(0);
       t.killEverything();
       ASSERT_NE(t.settleUntilDeep<FanpaiView>(300), nullptr);
     },
     [](BattleSaveTest& t) {
       FanpaiView* cards = t.settleUntilDeep<FanpaiView>(1);
       t.tap(cards->cards[1].card);
       t.tap(cards->backBtn);
       ASSERT_NE(t.settleUntilDeep<GameOver>(1), nullptr);
     }},
    {"AReviveWithAToken",
     [](BattleSaveTest& t) {
       t.data->buff_relife = 2;
       t.startTower(0);
       t.heroFalls();
     },
     [](BattleSaveTest& t) { t.tap(t.settleUntilDeep<GameOver>(1)->rightBtn); }},
    {"AReviveForMoney",
     [](BattleSaveTest& t) {
       t.data->buff_relife = 0;
       t.data->m_CurMoney = 600;
       t.startTower(0);
       t.heroFalls();
     },
     [](BattleSaveTest& t) {
       t.tap(t.settleUntilDeep<GameOver>(1)->rightBtn);
       MyDialog* ask = t.find<MyDialog>();
       ASSERT_NE(ask, nullptr);
       t.tap(ask->getOkBtn());
       t.step(2);
     }},
    {"TheBuffGuidesFreeTier",
     [](BattleSaveTest& t) {
       t.startLevel(0);
       t.battle->player->isInvincible = true;
       t.seconds(21.5);  // the guide comes after twenty seconds
       ASSERT_EQ(t.data->view_equip_index, 1);
       t.tap(t.battle->guideCircle);
       ASSERT_NE(t.findDeep<BuffView>(), nullptr);
     },
     [](BattleSaveTest& t) {
       t.tap(t.findDeep<BuffView>()->tierButtons[2]);
       t.seconds(1.2);  // the effect, then the panel closes
       EXPECT_EQ(t.findDeep<BuffView>(), nullptr);
     }},
    {"AKillThatRaisesTheLevel",
     [](BattleSaveTest& t) {
       t.startLevel(0);
       ASSERT_NE(t.nextLiveEnemy(), nullptr);
       t.data->m_CurEx = t.battle->player->expToNext - 1;
     },
     [](BattleSaveTest& t) {
       const int level = t.data->m_HeroLevel;
       t.kill(t.nextLiveEnemy());
       t.step(90);  // the enemy tick, once a second, takes the fallen away
       EXPECT_EQ(t.data->m_HeroLevel, level + 1);
     }},
};

TEST_P(BattleSaveTest, SavesItsWholeOutcomeOnce) {
  const ActionSaves saves = run();
  EXPECT_EQ(saves.count(), 1);
  EXPECT_TRUE(saves.whole) << "changed without saving";
  EXPECT_TRUE(saves.changedTheSave(*data));
}

TEST_P(BattleSaveTest, AKillAfterAnyOfItsSavesLoadsTheStateBeforeOrAfterIt) {
  run().expectEveryKillLoadsBeforeOrAfter(*data);
}

INSTANTIATE_TEST_SUITE_P(Moments, BattleSaveTest, ::testing::ValuesIn(kMoments),
                         [](const ::testing::TestParamInfo<Moment>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
