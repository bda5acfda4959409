#pragma once
// What the screens over a battle (the result, the card flip, the task notice, the dialogue, the
// buff panel, the pause menu) may ask of it. The battle implements BattleLink and hands itself
// to each of them when it has one opened; they keep it for as long as they are up.

// What the result screen shows of the battle just ended.
struct BattleReport {
  bool won = false;  // battleState was kWon
  int playMinutes = 0;
  int playSeconds = 0;
  int maxCombo = 0;
};

class BattleLink {
 public:
  // An overlay opens: the fighters and the battle logic stop.
  virtual void onEnemyPause() = 0;
  // The buff panel closes: the fight goes on (the engine was never paused).
  virtual void onEnemyResume() = 0;
  // The dialogue or the pause menu closes: the fight and the whole engine go on.
  virtual void onResume() = 0;
  // The battle again from scratch: the pause menu's restart and the result's next battle.
  virtual void retry() = 0;
  // The hero lives again; whoever calls it has paid.
  virtual void relife() = 0;
  // How the battle went, as the result screen shows it.
  virtual BattleReport report() const = 0;
  // The bought damage tier's icon on the battle's controls.
  virtual void showArtTier(const char* iconFrame) = 0;

 protected:
  ~BattleLink() = default;
};

// The result screen as Data::toNext reaches it, without knowing the screen's class.
class NextBattle {
 public:
  // The next battle in the same layer, the level or floor already advanced.
  virtual void tonext() = 0;

 protected:
  ~NextBattle() = default;
};
