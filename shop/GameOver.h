#pragma once
// GameOver: the result screen over the finished battle. It shows victory or defeat, the battle's
// time, its highest combo and the money earned; building it after a victory pays the reward,
// advances the level or floor and saves, once. Its buttons lead back to the hub, to the next
// battle in the same layer (after a victory) or revive the hero (after a defeat: a token, else
// 500 money after a question).
#include "data/BattleLink.h"
#include "engine/gfx/Sprite.h"
#include "widgets/ScreenLayer.h"

class MKNumber;

class BattleLink;

class GameOver : public ScreenLayer, public NextBattle {
 public:
  // Over `battle`, whose link it keeps (the services' running battle when null).
  static GameOver* create(BattleLink* battle = nullptr);
  bool initWith(BattleLink* battle);
  bool init() override;

  // The next battle: the level or floor already advanced (called by Data::toNext).
  void tonext() override;
  // Revives the hero; whoever calls it has paid.
  void reslife();
  // The revive question's OK: 500 money, saved at once, then the revive; too little does nothing.
  void tolife();

  // Next after a victory (the hub after the last one); revive after a defeat, by a token or
  // after the question.
  void toRight();

  const char* typeName() const override { return "GameOver"; }

  int reward = 0;
  bool isWin = false;
  bool hasNext = false;  // a won battle has a level or floor after it
  MKNumber* minutesNumber = nullptr;
  MKNumber* secondsNumber = nullptr;
  MKNumber* comboNumber = nullptr;
  MKNumber* rewardNumber = nullptr;
  engine::Sprite* mapBtn = nullptr;
  engine::Sprite* rightBtn = nullptr;  // next after a victory, revive after a defeat

 private:
  BattleLink* battle_ = nullptr;  // the battle just ended, or null
  void initUI(int minutes, int seconds, int combo);
  void initButtons();
  // Leaves the result screen: it goes from its parent, and stays alive until the caller returns.
  void leave();
};
