#include "shop/Rewards.h"

#include <algorithm>
#include <cmath>

#include "data/BattleRules.h"
#include "data/Counters.h"
#include "data/Data.h"
#include "data/EndRules.h"
#include "engine/base/Log.h"
#include "engine/base/Math.h"

namespace {

constexpr double kReplayShare = 0.3;
constexpr int kEndOfStory = 1;  // ach_end: the story has been finished, not yet claimed

// Each step draws afresh; the first that matches gives its amount.
struct CardStep {
  bool atMost;  // r <= limit instead of r == limit
  int limit;
  int value;
};
constexpr CardStep kCardSteps[] = {{true, 40, 55}, {false, 35, 62}, {false, 30, 67},
                                   {false, 20, 71}, {false, 10, 83}, {false, 5, 90},
                                   {false, 3, 100}, {false, 2, 150}, {false, 1, 200}};
constexpr int kCardFallback = 50;

}  // namespace

bool nextBattleAfter(const BattleOutcome& o, int levelCount) {
  if (!o.won) return false;
  if (o.tower) return o.curWushen + 1 < kTowerFloors;
  return o.curLevel + 1 < levelCount;
}

int battleReward(const BattleOutcome& o) {
  if (!o.won) return 0;
  double amount = 0;
  if (o.tower) {
    amount = engine::math::log10(o.curWushen * 400.0 + 200.0) * 80 * 0.3;
  } else {
    // A won battle has a combo of at least 1, so the sum is at least 5; never take the
    // logarithm of nothing.
    const double sum = std::max(1.0, o.curLevel * 200.0 + o.maxCombo * 5.0);
    amount = engine::math::log10(sum) * 50;
    if (o.curLevel + 1 != o.maxLevel) amount *= kReplayShare;
  }
  return static_cast<int>(std::trunc(std::max(0.0, amount)));
}

void applyVictory(Data& data, const BattleOutcome& o, int reward) {
  if (!o.won) return;
  data.m_CurMoney = addCapped(data.m_CurMoney, reward, kMaxMoney);
  if (o.tower) {
    // The next floor is unlocked and chosen; after the last one the choice stays on it, so
    // the current floor always names a floor of the tower.
    const int next = o.curWushen + 1;
    if (next >= data.m_MaxWushen) {
      data.m_MaxWushen = std::min(next + 1, kTowerFloors);
      ENGINE_LOG("wushen");
    }
    data.m_CurWushen = std::min(next, kTowerFloors - 1);
    return;
  }
  const bool firstClear = o.curLevel + 1 == o.maxLevel;
  const int levels = static_cast<int>(data.mapInfos.size());
  if (firstClear && levels > 0 && o.curLevel == levels - 1 && data.ach_end == 0) {
    data.ach_end = kEndOfStory;
  }
  data.m_CurLevel += 1;
  if (data.m_CurLevel >= data.m_Maxlevel) data.m_Maxlevel = data.m_CurLevel + 1;
}

int cardValue(const std::function<int()>& draw) {
  for (const CardStep& step : kCardSteps) {
    const int r = std::abs(signedMod(draw(), 100));
    if (step.atMost ? r <= step.limit : r == step.limit) return step.value;
  }
  return kCardFallback;
}
