/*
 * Clamps indexes into the level table and the tower, and derives the boss and summon figures from
 * them. With no state kept, the same arguments give the same answer.
 */
#include "data/EndRules.h"

#include <algorithm>

namespace {

// By floor: the count at 80 % and at 20 %; the summons are of kind w.
constexpr int kSummonCounts[kTowerFloors][2] = {{1, 1}, {1, 1}, {1, 2}, {1, 2}, {1, 3}, {1, 3},
                                                {2, 3}, {2, 3}, {2, 3}, {2, 3}, {3, 4}, {3, 4}};
constexpr int kFirstTowerBoss = 20;
constexpr int kBossDue = 6;

}  // namespace

int storyLevelIndex(int level, int levelCount) {
  // Without this, clamp would get an upper bound of -1 below its lower bound, which is undefined.
  if (levelCount <= 0) return 0;
  return std::clamp(level, 0, levelCount - 1);
}

int towerFloorIndex(int floor) { return std::clamp(floor, 0, kTowerFloors - 1); }

bool hasNextBattle(bool tower, int curLevel, int curWushen, int levelCount) {
  if (tower) return curWushen >= 0 && curWushen < kTowerFloors;
  return curLevel >= 0 && curLevel < levelCount;
}

bool bossIntroDue(int bossPhase, int number1, int number2, int enemiesOnField) {
  if (bossPhase == kBossDue) return true;
  return bossPhase < kBossDue && number1 <= 0 && number2 <= 0 && enemiesOnField <= 0;
}

int towerBossType(int floor) { return kFirstTowerBoss + towerFloorIndex(floor); }

SummonWave summonWave(int floor, int summonPhase) {
  if (floor < 0 || floor >= kTowerFloors) return {0, 1};
  // Any phase other than 1 reads the 20 % column: floor 6 gives 2 enemies for phase 1 and 3 for
  // phase 0.
  const int column = summonPhase == 1 ? 0 : 1;
  return {floor, kSummonCounts[floor][column]};
}
