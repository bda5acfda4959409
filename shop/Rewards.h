#pragma once
// What a battle pays and how it moves the story and the tower on, and the card flip's values, as
// plain functions. The result screen applies them once, when it is built.
//
//   Reward     battleReward, BattleOutcome
//   Progress   applyVictory, nextBattleAfter
//   Card flip  cardValue
#include <functional>

class Data;

// What the result screen reads of a finished battle and of the progress before it.
struct BattleOutcome {
  bool won = false;
  bool tower = false;
  int curLevel = 0;   // m_CurLevel, the story level just played (0-based)
  int maxLevel = 1;   // m_Maxlevel, before the victory is applied
  int curWushen = 0;  // m_CurWushen, the floor just played (0-based)
  int maxCombo = 0;
};

// The money a battle pays: 0 for a defeat; a tower floor log10(400 w + 200) x 24; a story level
// log10(200 level + 5 combo) x 50 on its first clear, 0.3 of that on a replay. Truncated.
int battleReward(const BattleOutcome& o);

// Pays a won battle's reward and advances the level or floor (raising the unlocked count when
// the next one was not open yet); the first clear of the last story level counts as the end of
// the story for its task. Does not save.
void applyVictory(Data& data, const BattleOutcome& o, int reward);

// Whether a won battle has a next level or floor for the result screen's next button; after
// the last one the button leads to the hub.
bool nextBattleAfter(const BattleOutcome& o, int levelCount);

// One card of the card flip, from the random numbers `draw` hands out: 55 with chance 0.41,
// rarer amounts up to 200, else 50.
int cardValue(const std::function<int()>& draw);
