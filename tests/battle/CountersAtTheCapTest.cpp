// Every saved counter at its largest value, then every way the game adds to one: the counters
// stay at their largest value in the save, and none wraps to a negative amount that the next
// launch would throw away.
#include <functional>

#include "battle/EnemyKinds.h"
#include "data/Counters.h"
#include "screens/tasks/TaskView1.h"
#include "screens/tasks/TaskView2.h"
#include "screens/tasks/TaskView3.h"
#include "shop/FanpaiView.h"
#include "shop/GameOver.h"
#include "shop/ShopRules.h"
#include "tests/battle/FieldFixture.h"
#include "widgets/MyDialog.h"

namespace {

// Drives each way of gaining through the real battle, its menus or the rule functions, with the
// counters already full. The caps go into memory first and from there into the save, so a gain
// starts from the same values in both.
class CountersAtTheCapTest : public FieldTest {
 protected:
  // Every counter at its cap, and each reward's condition met, so each way pays if it can.
  void atTheCaps() {
    data->m_CurMoney = kMaxMoney;
    data->m_xue = kMaxPotions;
    data->buff_relife = kMaxReviveTokens;
    data->m_HeroLevel = kMaxHeroLevel;
    data->m_CurEx = kMaxExperience;
    data->m_CurHurt = kMaxTaskHurt;
    data->m_CurAll = kMaxTaskAll;
    data->buff_hurt = data->buff_defense = data->buff_hp = kMaxBuffSteps;
    data->buff_yao = kMaxPotionShare;
    data->isTask = true;
    data->ach_enemycount = kMaxDailyKills;
    data->ach_level20 = data->ach_level40 = data->ach_money15 = 0;
    data->ach_end = 1;  // the story's end, not yet claimed
    for (int& flag : data->ach_enemys) flag = 1;
    data->enemyKillTotal = 10;
    data->m_Maxlevel = 2;
    data->setDate();
  }

  // Kills one enemy of kind 0 and lets the enemy tick count i
  void killOne() {
    // The asserts here return from this helper only, so a caller's loop carries on after a
    // failure.
    Robot* e = battle->addEnemy(0);
    ASSERT_NE(e, nullptr);
    e->live();
    kill(e);
    battle->robotLogic(1);
  }

  // The battle decided as won, as the victory test would.
  void win() {
    // The state is set by hand, so no enemy has to be fought; the step gives the battle a frame
    // before the caller looks for the view on top.
    battle->hasNewAchievement = false;
    battle->battleState = kWon;
    battle->gameover();
    step();
  }
};

// Each way of gaining, as a player meets i
struct Way {
  const char* what;
  // Run later, inside the loop: the lambdas capture only the fixture, so they read `data` and
  // `battle` as they stand at that moment, not as they were when the table was built.
  std::function<void()> gain;
};

}  // namespace

TEST_F(CountersAtTheCapTest, NoWayOfGainingTakesACounterPastItsLargestValue) {
  const Way ways[] = {
      {"kills' experience and a potion picked up",
       [this] {
         startLevel(0);
         battle->player->isInvincible = true;
         // Stops at the first drop. If 40 kills bring none, the assert below fails rather than
         // letting the pickup go untested.
         for (int i = 0; i < 40 && !battle->potionDropped; ++i) killOne();
         ASSERT_TRUE(battle->potionOnField);
         battle->player->setPosition(battle->potionSprite->getPosition(),
                                       battle->fieldSize);
         seconds(0.25);
         ASSERT_FALSE(battle->potionOnField) << "picked up";
       }},
      {"a level-up into the top level, then more kills",
       [this] {
         // Overrides the cap just set: one level below the top with experience full, so the kills
         // must raise the hero for the level check at the end to hold.
         data->m_HeroLevel = kMaxHeroLevel - 1;
         startLevel(0);
         battle->player->isInvincible = true;
         for (int i = 0; i < 3; ++i) killOne();
       }},
      {"a won tower floor: its card and its reward",
       [this] {
         startTower(0);
         win();
         FanpaiView* cards = over<FanpaiView>();
         ASSERT_NE(cards, nullptr);
         tap(cards->cards[2].card);
         tap(cards->backBtn);
         ASSERT_NE(over<GameOver>(), nullptr);
       }},
      {"a won story level: the six tasks and its reward",
       [this] {
         startLevel(0);
         win();
         TaskView1* notice = over<TaskView1>();
         ASSERT_NE(notice, nullptr);
         tap(notice->continueBtn);
         // Each pass goes from the list to a task's detail, claims, closes the message and returns
         // to the list, which is looked up afresh. Claimable before and not after proves the
         // reward was really paid, not skipped because the counters were full.
         for (int task = 0; task < kTaskCount; ++task) {
           TaskView2* list = over<TaskView2>();
           ASSERT_NE(list, nullptr) << task;
           tap(list->lookBtns[static_cast<size_t>(task)]);
           TaskView3* detail = over<TaskView3>();
           ASSERT_NE(detail, nullptr) << task;
           ASSERT_TRUE(detail->claimable) << task;
           tap(detail->getBtn);
           ASSERT_FALSE(detail->claimable) << "task " << task << " paid";
           tapAt({20, 20});  // closes the message
           tap(detail->backBtn);
         }
         tap(over<TaskView2>()->closeBtn);
         ASSERT_NE(over<GameOver>(), nullptr);
       }},
      {"the five days of the daily reward",
       [this] {
         for (int day = 1; day <= 5; ++day) {
           // Number and index move together, the index one behind: day 1 has index 0, day 5 index
           // 4.
           data->day_count = day;
           data->day_index = day - 1;
           ASSERT_NE(claimDay(*data), nullptr) << day;
         }
       }},
      {"the shop's enhancements and revive tokens",
       [this] {
         for (int tag : {20, 21}) {
           for (int k = 0; k < offerCount(tag); ++k) applyOffer(*data, *shopOffer(tag, k));
         }
       }},
  };
  // An assert inside a way ends only that way; the save is still checked and the next way still
  // runs.
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    Data::resetForTests();
    engine::KeyValueStore::shared().clear();
    // Fetched again after the reset, before anything uses it; dropping the battle keeps one way
    // from acting on the field of the way before.
    data = Data::sharedData();
    data->readDate();
    battle = nullptr;
    atTheCaps();
    way.gain();
    // Writes whatever memory holds now, so a wrapped counter shows up even if the way itself saved
    // nothing.
    data->setDate();

    const engine::KeyValueStore saved = savedOnDisk();
    // A missing key reads as -1 and fails like a wrong amount.
    EXPECT_EQ(saved.getIntegerForKey("m_CurMoney", -1), kMaxMoney);
    EXPECT_EQ(saved.getIntegerForKey("m_xue", -1), kMaxPotions);
    EXPECT_EQ(saved.getIntegerForKey("buff_relife", -1), kMaxReviveTokens);
    EXPECT_EQ(saved.getIntegerForKey("m_HeroLevel", -1), kMaxHeroLevel);
    // A range instead of the cap, since a level-up may spend experience.
    const int ex = saved.getIntegerForKey("m_CurEx", -1);
    EXPECT_GE(ex, 0);
    EXPECT_LE(ex, kMaxExperience);
    EXPECT_FLOAT_EQ(saved.getFloatForKey("m_CurHurt", -1), kMaxTaskHurt);
    EXPECT_FLOAT_EQ(saved.getFloatForKey("m_CurAll", -1), kMaxTaskAll);
    EXPECT_FLOAT_EQ(saved.getFloatForKey("buff_yao", -1), kMaxPotionShare);
    for (const char* key : {"buff_hurt", "buff_defense", "buff_hp"}) {
      EXPECT_EQ(saved.getIntegerForKey(key, -1), kMaxBuffSteps) << key;
    }
  }
}
