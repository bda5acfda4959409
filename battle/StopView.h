#pragma once
// StopView: the pause menu over the fully paused battle: continue (or close), restart (after a
// question), back to the map, the music, sound and screen-shake switches, and the settings
// screen, which opens over it with the battle still paused. It takes every touch while it is up.
#include "engine/gfx/Sprite.h"
#include "widgets/ScreenLayer.h"

class BattleLink;

class StopView : public ScreenLayer {
 public:
  // Over `battle`, whose link it keeps (the services' running battle when null).
  static StopView* create(BattleLink* battle = nullptr);
  bool initWith(BattleLink* battle);
  bool init() override;
  const char* typeName() const override { return "StopView"; }

  engine::Sprite* closeButton = nullptr;
  engine::Sprite* restartButton = nullptr;
  engine::Sprite* mapButton = nullptr;
  engine::Sprite* continueButton = nullptr;
  engine::Sprite* settingsButton = nullptr;
  engine::Sprite* musicIcon = nullptr;
  engine::Sprite* poolIcon = nullptr;
  engine::Sprite* vibrationIcon = nullptr;
  engine::Sprite* musicLabel = nullptr;
  engine::Sprite* poolLabel = nullptr;
  engine::Sprite* vibrationLabel = nullptr;

 private:
  BattleLink* battle_ = nullptr;  // the battle under the menu
  void initButtons();
  void showSwitches();
  // Drops what the battle changed and did not save, keeping the level and floor being played.
  static void reloadSave();
  // The buttons' actions. Restarting throws the battle away, so it asks first.
  void askRestart();
  void restart();
  void resume();
  void toggleMusic();
};
