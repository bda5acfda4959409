// The rules of a battle's end on their own: rewards, progress, the card values, the tasks, the
// tower summons and the indexes held within their tables.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "data/Data.h"
#include "data/EndRules.h"
#include "engine/base/KeyValueStore.h"
#include "screens/tasks/TaskRules.h"
#include "shop/Rewards.h"
#include "tests/support/Headless.h"

// Checks the figures and limits that decide what follows a battle. The first tests hand tables of
// inputs to plain rule functions and compare the results, with no fixture behind them. The
// ProgressTest cases run on a fresh Data singleton and look at what applyVictory, taskProgress and
// claimTask change in it. Money, bonuses and claim marks stay in that object between calls, so a
// table case has to set or reset what it depends on. The relaunch test also goes through the save:
// setDate writes, both singletons are dropped, and readDate restores.
TEST(EndRulesTest, RewardByOutcome) {
  struct Case {
    const char* what;
    BattleOutcome o;
    int want;
  };
  // A win counts as a first clear when maxLevel is curLevel + 1. With the same combo of 30, level
  // 10 pays 166 when maxLevel is 11 but 49 when it is 20.
  const Case cases[] = {
      {"defeat", {false, false, 0, 1, 0, 20}, 0},
      {"tower floor 0", {true, true, 0, 1, 0, 3}, 55},
      {"tower floor 10", {true, true, 0, 1, 10, 3}, 86},
      {"first clear of level 0, combo 20", {true, false, 0, 1, 0, 20}, 100},
      {"first clear of level 10, combo 30", {true, false, 10, 11, 0, 30}, 166},
      {"replay of level 10, combo 30", {true, false, 10, 20, 0, 30}, 49},
      {"no combo at all on level 0", {true, false, 0, 1, 0, 0}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(battleReward(c.o), c.want) << c.what;
}

TEST(EndRulesTest, CardValuesTakeTheStepsInOrderWithFreshDraws) {
  struct Case {
    std::vector<int> draws;
    int want;
  };
  // A draw is reduced mod 100 and compared by magnitude, and a miss moves on to the next step with
  // a new draw. So 40 wins the first step (55), while 41 misses it and the second draw, 35, wins
  // 62. Nine misses in a row leave the fallback of 50.
  const Case cases[] = {
      {{40}, 55},
      {{-140}, 55},                    // the remainder keeps the sign; its magnitude counts
      {{41, 35}, 62},
      {{99, 99, 30}, 67},
      {{99, 99, 99, 99, 99, 99, 99, 99, 1}, 200},
      {{99, 99, 99, 99, 99, 99, 99, 2}, 150},
      {{INT_MIN, 99, 99, 99, 99, 99, 99, 99, 99}, 50},  // INT_MIN mod 100 is -48: a miss
  };
  for (const Case& c : cases) {
    size_t next = 0;
    // Past the end of the list the source keeps answering 99, a miss, and next stays put, so the
    // list is never read out of range.
    const int got = cardValue([&] { return next < c.draws.size() ? c.draws[next++] : 99; });
    EXPECT_EQ(got, c.want) << "first draw " << c.draws.front();
    // The right value is not enough: a step that reused the previous draw would leave listed draws
    // unread.
    EXPECT_EQ(next, c.draws.size()) << "draws used, first " << c.draws.front();
  }
}

TEST(EndRulesTest, SummonsByFloorAndWave) {
  struct Case {
    int floor, phase, type, count;
  };
  // The type follows the floor, and the count depends on floor and phase: floor 2 sends one in
  // phase 1 but two in phase 0. Floors outside 0..11 give the same wave as floor 0, as -1 and 12
  // show.
  const Case cases[] = {{0, 1, 0, 1},  {0, 0, 0, 1},   {2, 1, 2, 1},   {2, 0, 2, 2},
                        {6, 1, 6, 2},  {10, 1, 10, 3}, {11, 0, 11, 4}, {12, 1, 0, 1},
                        {-1, 0, 0, 1}};
  for (const Case& c : cases) {
    const SummonWave w = summonWave(c.floor, c.phase);
    EXPECT_EQ(w.type, c.type) << "floor " << c.floor << " phase " << c.phase;
    EXPECT_EQ(w.count, c.count) << "floor " << c.floor << " phase " << c.phase;
  }
}

TEST(EndRulesTest, TheBossIntroComesAfterSixRemovalsOrOnAnEmptySpentField) {
  EXPECT_TRUE(bossIntroDue(6, 5, 5, 4));
  EXPECT_TRUE(bossIntroDue(3, 0, 0, 0));   // three regular enemies in all, all gone
  EXPECT_FALSE(bossIntroDue(3, 0, 0, 1));  // one still fighting
  EXPECT_FALSE(bossIntroDue(3, 1, 0, 0));  // one still to come
  // Even an empty, spent field brings no intro in these later phases.
  for (int phase : {7, 8, 9}) EXPECT_FALSE(bossIntroDue(phase, 0, 0, 0)) << phase;
}

TEST(EndRulesTest, IndexesPastTheLastLevelOrFloorAreHeldWithin) {
  EXPECT_EQ(storyLevelIndex(36, 36), 35);
  EXPECT_EQ(storyLevelIndex(-1, 36), 0);
  // An empty table still yields index 0, so a caller must check the size before reading with it.
  EXPECT_EQ(storyLevelIndex(5, 0), 0);
  EXPECT_EQ(towerBossType(2), 22);
  // The boss type is 20 + floor, with the floor held at 11: floor 2 gives 22, and floor 12 gives
  // 31 rather than 32.
  EXPECT_EQ(towerBossType(12), 31);
  // The index here is that of the battle to come, already advanced: 35 is the last of 36 levels,
  // 36 is past the end.
  EXPECT_TRUE(hasNextBattle(false, 35, 0, 36));
  EXPECT_FALSE(hasNextBattle(false, 36, 0, 36));
  EXPECT_TRUE(hasNextBattle(true, 0, 11, 36));
  EXPECT_FALSE(hasNextBattle(true, 0, 12, 36));
}

TEST(EndRulesTest, NextIsOfferedAfterEveryWinButTheLastLevelOrFloor) {
  struct Case {
    const char* what;
    bool won, tower;
    int curLevel, curWushen;
    bool next;
  };
  // Here the indexes are those of the battle just fought, one behind what hasNextBattle takes:
  // winning level 34 leads to 35, which exists, while winning 35 would lead to 36.
  const Case cases[] = {
      {"the first level won", true, false, 0, 0, true},
      {"the 35th level won", true, false, 34, 0, true},
      {"the 36th level won", true, false, 35, 0, false},
      {"the first floor won", true, true, 0, 0, true},
      {"the 11th floor won", true, true, 0, 10, true},
      {"the 12th floor won", true, true, 0, 11, false},
      {"a level lost", false, false, 0, 0, false},
      {"a floor lost", false, true, 0, 0, false},
  };
  for (const Case& c : cases) {
    BattleOutcome o;
    o.won = c.won;
    o.tower = c.tower;
    o.curLevel = c.curLevel;
    o.maxLevel = c.curLevel + 1;
    o.curWushen = c.curWushen;
    o.maxCombo = 10;
    EXPECT_EQ(nextBattleAfter(o, 36), c.next) << c.what;
  }
}

// Progress and tasks work on Data and the save.
class ProgressTest : public HeadlessTest {
 protected:
  ProgressTest() { withPixels = false; }
  void SetUp() override {
    HeadlessTest::SetUp();
    Data::resetForTests();
    data = Data::sharedData();
    // Gives the story 36 levels, so that index 35 is the last one in the victory cases.
    data->mapInfos.assign(36, MapInfo{});
  }
  void TearDown() override {
    Data::resetForTests();
    HeadlessTest::TearDown();
  }
  Data* data = nullptr;
};

TEST_F(ProgressTest, AVictoryPaysAndAdvances) {
  struct Case {
    const char* what;
    BattleOutcome o;
    int maxWushenBefore;
    int curLevel, maxLevel, curWushen, maxWushen, achEnd;
  };
  // The current place moves on by one, but the maximum rises only when the newest place is won:
  // floor 0 with maximum 1 gives 1 and 2, floor 2 with maximum 5 gives 3 and 5. After the last
  // level m_CurLevel goes to 36, past the table, whereas m_CurWushen stays at 11. Replaying the
  // last level leaves ach_end alone, since setting it to 1 again would reopen a claimed task.
  const Case cases[] = {
      {"first clear", {true, false, 4, 5, 0, 9}, 1, 5, 6, 0, 1, 0},
      {"replay", {true, false, 1, 5, 0, 9}, 1, 2, 5, 0, 1, 0},
      {"the last level, first clear", {true, false, 35, 36, 0, 9}, 1, 36, 37, 0, 1, 1},
      {"the last level, replayed", {true, false, 35, 37, 0, 9}, 1, 36, 37, 0, 1, 0},
      {"a new floor", {true, true, 0, 1, 0, 9}, 1, 0, 1, 1, 2, 0},
      {"an old floor", {true, true, 0, 1, 2, 9}, 5, 0, 1, 3, 5, 0},
      {"the last floor", {true, true, 0, 1, 11, 9}, 12, 0, 1, 11, 12, 0},
      {"the next to last floor", {true, true, 0, 1, 10, 9}, 11, 0, 1, 11, 12, 0},
      {"defeat", {false, false, 4, 5, 0, 9}, 1, 4, 5, 0, 1, 0},
  };
  for (const Case& c : cases) {
    data->m_CurLevel = c.o.curLevel;
    data->m_Maxlevel = c.o.maxLevel;
    data->m_CurWushen = c.o.curWushen;
    data->m_MaxWushen = c.maxWushenBefore;
    data->m_CurMoney = 1000;
    data->ach_end = 0;
    // The reward is handed in, not worked out here, so 77 shows up unchanged in the money after a
    // win and not at all after a defeat.
    applyVictory(*data, c.o, 77);
    EXPECT_EQ(data->m_CurMoney, c.o.won ? 1077 : 1000) << c.what;
    EXPECT_EQ(data->m_CurLevel, c.curLevel) << c.what;
    EXPECT_EQ(data->m_Maxlevel, c.maxLevel) << c.what;
    EXPECT_EQ(data->m_CurWushen, c.curWushen) << c.what;
    EXPECT_EQ(data->m_MaxWushen, c.maxWushen) << c.what;
    EXPECT_EQ(data->ach_end, c.achEnd) << c.what;
  }
}

TEST_F(ProgressTest, EachTaskPaysOnlyWhenItsConditionHolds) {
  struct Case {
    const char* what;
    int task;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*set)(Data&);
    bool pays;
    int money;
    float hurt, all;
  };
  // A new Data starts with 500 money, so the 50 kills pay 1500 and end at 2000. Each threshold is
  // tried one short and exactly met.
  const Case cases[] = {
      {"49 kills", 0, [](Data& d) { d.isTask = true; d.ach_enemycount = 49; }, false, 500, 0, 0},
      {"50 kills", 0, [](Data& d) { d.isTask = true; d.ach_enemycount = 50; }, true, 2000, 0, 0},
      {"50 kills, claimed today", 0, [](Data& d) { d.isTask = false; d.ach_enemycount = 50; },
       false, 500, 0, 0},
      {"level 19", 1, [](Data& d) { d.m_HeroLevel = 19; }, false, 500, 0, 0},
      {"level 20", 1, [](Data& d) { d.m_HeroLevel = 20; }, true, 500, 15, 0},
      {"level 20, claimed", 1, [](Data& d) { d.m_HeroLevel = 20; d.ach_level20 = 1; }, false, 500,
       0, 0},
      {"nine boss kinds", 2, [](Data& d) { d.enemyKillTotal = 9; }, false, 500, 0, 0},
      {"ten boss kinds", 2, [](Data& d) { d.enemyKillTotal = 10; }, true, 500, 15, 0},
      {"level 39", 3, [](Data& d) { d.m_HeroLevel = 39; }, false, 500, 0, 0},
      {"level 40", 3, [](Data& d) { d.m_HeroLevel = 40; }, true, 500, 15, 0},
      {"149999 money", 4, [](Data& d) { d.m_CurMoney = 149999; }, false, 149999, 0, 0},
      {"150000 money", 4, [](Data& d) { d.m_CurMoney = 150000; }, true, 180000, 0, 0},
      {"story not ended", 5, [](Data& d) { d.ach_end = 0; }, false, 500, 0, 0},
      {"story ended", 5, [](Data& d) { d.ach_end = 1; }, true, 500, 0, 15},
      {"story ended, claimed", 5, [](Data& d) { d.ach_end = 2; }, false, 500, 0, 0},
  };
  for (const Case& c : cases) {
    // Both the object and the store are emptied, so a claim or bonus from one case cannot reach
    // the next.
    Data::resetForTests();
    engine::KeyValueStore::shared().clear();
    data = Data::sharedData();
    c.set(*data);
    EXPECT_EQ(claimTask(*data, c.task), c.pays) << c.what;
    EXPECT_EQ(data->m_CurMoney, c.money) << c.what;
    EXPECT_FLOAT_EQ(data->m_CurHurt, c.hurt) << c.what;
    EXPECT_FLOAT_EQ(data->m_CurAll, c.all) << c.what;
    if (c.pays) {
      EXPECT_FALSE(taskProgress(*data, c.task).claimable) << c.what;
      // The condition can still hold after paying: 150000 money becomes 180000, so only the claim
      // mark stops a second payment.
      EXPECT_FALSE(claimTask(*data, c.task)) << c.what << ", claimed twice";
    }
  }
}

TEST_F(ProgressTest, ClaimedTasksShowTheirTarget) {
  data->isTask = false;
  data->ach_enemycount = 12;
  EXPECT_EQ(taskProgress(*data, 0).progress, 50);
  data->ach_money15 = 1;
  data->m_CurMoney = 20;
  EXPECT_EQ(taskProgress(*data, 4).progress, 150000);
  data->ach_end = 2;
  EXPECT_EQ(taskProgress(*data, 5).progress, 1);
  // Progress is capped at the target, so a total of 11 still shows 10.
  data->enemyKillTotal = 11;
  EXPECT_EQ(taskProgress(*data, 2).progress, 10);
}

TEST_F(ProgressTest, TheBossKindTaskIsClaimedOnceAcrossLaunchesAndAgainInANewGame) {
  for (int& flag : data->ach_enemys) flag = 1;
  data->setDate();
  // Drops Data and the store before reading, so the figures come from what setDate saved. The data
  // pointer must be fetched again, as the old one belongs to the dropped object.
  auto relaunch = [this] {
    Data::resetForTests();
    engine::KeyValueStore::resetShared();
    data = Data::sharedData();
    data->readDate();
  };
  relaunch();
  // The test set only the flags, so this total comes from readDate.
  ASSERT_EQ(data->enemyKillTotal, 10);
  EXPECT_TRUE(taskProgress(*data, 2).claimable) << "never claimed: claimable after a launch";
  EXPECT_TRUE(claimTask(*data, 2));
  data->setDate();

  relaunch();
  EXPECT_EQ(data->enemyKillTotal, 10);
  EXPECT_FALSE(taskProgress(*data, 2).claimable);
  EXPECT_EQ(taskProgress(*data, 2).progress, 10);
  EXPECT_FALSE(claimTask(*data, 2));
  // The bonus was saved with the claim and is neither lost nor added twice by the launch.
  EXPECT_FLOAT_EQ(data->m_CurHurt, 15);

  data->clearDate();  // a new game
  // clearDate wiped the progress along with the claim, so the flags and the total are set by hand;
  // no readDate runs here to restore them.
  for (int& flag : data->ach_enemys) flag = 1;
  data->enemyKillTotal = 10;
  EXPECT_TRUE(claimTask(*data, 2));
}
