/*
 * Decides how far each task has come and whether a claim pays, from the counters and claim marks
 * in Data. taskProgress only reads. claimTask tests the condition, pays through addCapped and sets
 * the claim mark in one call, so a one-time task called again is refused. Saving Data is left to
 * the caller.
 */
#include "screens/tasks/TaskRules.h"

#include "data/Counters.h"
#include "data/Data.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"

namespace {

// Indexed by the Task values below, so a row and its enum value must move together.
constexpr TaskRecord kTasks[kTaskCount] = {
    {"task2_t1.png", "task3_txt1.png", "d_t_addmoney15.png"},
    {"task2_t2.png", "task3_txt2.png", "d_t_addhurt15.png"},
    {"task2_t3.png", "task3_txt3.png", "d_t_addhurt15.png"},
    {"task2_t4.png", "task3_txt4.png", "d_t_addhurt15.png"},
    {"task2_t5.png", "task3_txt5.png", "d_t_addmoney30.png"},
    {"task2_t6.png", "task3_txt6.png", "d_t_addall15.png"},
};

enum Task : int {
  kDailyKills = 0,
  kLevel20 = 1,
  kBossKinds = 2,
  kLevel40 = 3,
  kRich = 4,
  kEnd = 5,
};

constexpr int kDailyTarget = 50;
constexpr int kBossKindsTarget = 10;
constexpr int kRichTarget = 150000;
// ach_end is a state: 1 lets the claim pay and 2 marks it paid.
constexpr int kStoryEnded = 1;
constexpr int kStoryClaimed = 2;
constexpr float kBonus = 15.0f;

bool inTable(int task) { return task >= 0 && task < kTaskCount; }

}  // namespace

const TaskRecord& taskRecord(int task) {
  if (!inTable(task)) {
    ENGINE_WARN("tasks: no task %d; showing task 0", task);
    return kTasks[0];
  }
  return kTasks[task];
}

TaskProgress taskProgress(const Data& data, int task) {
  // Falls back to task 0 as taskRecord does, so picture and numbers match; claimTask refuses such
  // a task instead.
  switch (inTable(task) ? task : kDailyKills) {
    case kLevel20:
      // The last value says only that the reward is not yet taken: hero level 12 gives 12 / 20 and
      // still true. The levels 20 and 40 stand in claimTask too and must change in both.
      return {data.m_HeroLevel, 20, data.ach_level20 == 0};
    case kBossKinds:
      // After the claim enemyKillTotal holds a marker instead of a count, so the target is shown
      // for both numbers.
      if (isKillTaskClaimed(data)) return {kBossKindsTarget, kBossKindsTarget, false};
      return {data.enemyKillTotal, kBossKindsTarget, true};
    case kLevel40:
      return {data.m_HeroLevel, 40, data.ach_level40 == 0};
    case kRich:
      // Gold can be spent after the claim, so a claimed task shows fixed numbers.
      if (data.ach_money15 != 0) return {kRichTarget, kRichTarget, false};
      return {data.m_CurMoney, kRichTarget, true};
    case kEnd:
      if (data.ach_end >= kStoryClaimed) return {kStoryEnded, kStoryEnded, false};
      return {data.ach_end, kStoryEnded, true};
    case kDailyKills:
    default:
      if (!data.isTask) return {kDailyTarget, kDailyTarget, false};
      return {data.ach_enemycount, kDailyTarget, true};
  }
}

bool claimTask(Data& data, int task) {
  switch (task) {
    case kDailyKills:
      if (!data.isTask || data.ach_enemycount < kDailyTarget) return false;
      data.m_CurMoney = addCapped(data.m_CurMoney, 1500, kMaxMoney);
      data.ach_enemycount = 0;
      // From here taskProgress shows 50 / 50, although the counter is back at 0.
      data.isTask = false;
      return true;
    case kLevel20:
      if (data.ach_level20 != 0 || data.m_HeroLevel < 20) return false;
      data.m_CurHurt = addCapped(data.m_CurHurt, kBonus, kMaxTaskHurt);
      data.ach_level20 = 1;
      return true;
    case kBossKinds:
      if (isKillTaskClaimed(data) || data.enemyKillTotal < kBossKindsTarget) return false;
      data.m_CurHurt = addCapped(data.m_CurHurt, kBonus, kMaxTaskHurt);
      data.enemyKillTotal = kBossKindsClaimed;
      engine::KeyValueStore::shared().setIntegerForKey(kKillTaskClaimKey, 1);
      return true;
    case kLevel40:
      if (data.ach_level40 != 0 || data.m_HeroLevel < 40) return false;
      data.m_CurHurt = addCapped(data.m_CurHurt, kBonus, kMaxTaskHurt);
      data.ach_level40 = 1;
      return true;
    case kRich:
      if (data.ach_money15 != 0 || data.m_CurMoney < kRichTarget) return false;
      // The 150000 is a threshold, not a price: nothing is taken, and the reward comes on top.
      data.m_CurMoney = addCapped(data.m_CurMoney, 30000, kMaxMoney);
      data.ach_money15 = 1;
      return true;
    case kEnd:
      if (data.ach_end != kStoryEnded) return false;
      data.m_CurAll = addCapped(data.m_CurAll, kBonus, kMaxTaskAll);
      data.ach_end = kStoryClaimed;
      return true;
    default:
      ENGINE_WARN("tasks: no task %d to claim", task);
      return false;
  }
}
