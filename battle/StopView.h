#pragma once
// StopView: the pause menu over the fully paused battle: continue (or close), restart, back to the
// map, and the music, sound and screen-shake switches. It takes every touch while it is up.
#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"
#include "widgets/Focus.h"

class BattleLink;

class StopView : public engine::LayerColor, public Focusable {
 public:
  // Over `battle`, whose link it keeps (the services' running battle when null).
  static StopView* create(BattleLink* battle = nullptr);
  bool initWith(BattleLink* battle);
  bool init() override;

  // The menu's buttons, in the order a touch end tries them.
  enum class Button { none, restart, map, resume, music, pool, vibration, close };
  Button buttonAt(engine::Point p) const;
  void pressButton(Button b);

  // Continue first; the close button is the back key's (it resumes too).
  void focusTargets(std::vector<FocusTarget>& out) const override;

  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  const char* typeName() const override { return "StopView"; }

  engine::Sprite* closeButton = nullptr;
  engine::Sprite* restartButton = nullptr;
  engine::Sprite* mapButton = nullptr;
  engine::Sprite* continueButton = nullptr;
  engine::Sprite* musicIcon = nullptr;
  engine::Sprite* poolIcon = nullptr;
  engine::Sprite* vibrationIcon = nullptr;
  engine::Sprite* musicLabel = nullptr;
  engine::Sprite* poolLabel = nullptr;
  engine::Sprite* vibrationLabel = nullptr;

 private:
  BattleLink* battle_ = nullptr;  // the battle under the menu
  void showSwitches();
  // Drops what the battle changed and did not save, keeping the level and floor being played.
  static void reloadSave();
  // Leaves the menu; it stays alive until the caller returns.
  void close();
};
