#pragma once
// The rules of a battle's end and of its bosses as plain functions: which level or floor a
// battle may show, when the boss intro is due, the tower bosses and their summons. They read
// nothing but their arguments.
//
//   Indexes   storyLevelIndex, towerFloorIndex, hasNextBattle
//   Bosses    bossIntroDue, towerBossType, summonWave

// Tower floors, 0-based: 0..11.
constexpr int kTowerFloors = 12;

// The money the result screen's revive asks for when no revive token is left.
constexpr int kReviveCost = 500;

// The level record a battle shows for m_CurLevel: held within the table (after the last level
// is won, m_CurLevel is one past it). A table with no levels gives 0.
int storyLevelIndex(int level, int levelCount);
// The tower floor a battle shows for m_CurWushen, held within 0..11.
int towerFloorIndex(int floor);
// Whether the level or floor that the result screen's next button would start exists: after the
// last one the button leads to the hub instead.
bool hasNextBattle(bool tower, int curLevel, int curWushen, int levelCount);

// The spawner brings the boss intro after six removals, or once both regular groups are spent
// and the field is empty (a boss level with fewer than six regular enemies).
bool bossIntroDue(int bossPhase, int number1, int number2, int enemiesOnField);
// The boss of tower floor w: kind 20 + w, on the floor held within the tower.
int towerBossType(int floor);

// One wave of a tower boss's summons.
struct SummonWave {
  int type;
  int count;
};
// The summons of floor w for summonPhase after the change: 1 the wave at 80 % of the boss's
// blood, 0 the wave at 20 %. A floor outside the tower summons one enemy of kind 0.
SummonWave summonWave(int floor, int summonPhase);
