#pragma once
// The one place that acts on what a key or a pad button means (the table of widgets/Bindings.h).
// In a battle with nothing over it they press the battle's buttons (GameEngine's press path, the
// one a finger takes); anywhere else they move the focus over the screen's buttons and press them
// with a tap.
#include <map>
#include <optional>
#include <set>

#include "battle/Buttons.h"
#include "engine/base/Ref.h"
#include "engine/core/Input.h"
#include "engine/core/Node.h"
#include "widgets/Bindings.h"
#include "widgets/Focus.h"
#include "widgets/InputIds.h"

// The battle button a control presses; none for movement, ok and back.
BattleButton battleButtonFor(Control c);

class Controls : public engine::InputListener {
 public:
  Controls() = default;
  ~Controls() override;
  Controls(const Controls&) = delete;
  Controls& operator=(const Controls&) = delete;

  bool keyChanged(engine::Key key, bool down) override;
  bool padButtonChanged(engine::PadButton button, bool down) override;
  bool padStickMoved(engine::Point value) override;
  void padConnectionChanged(bool connected) override;

  // Lets go of everything held without pressing it (the window or the pad went away: the
  // releases will never come, and nothing the player did not finish should act).
  void releaseAll();
  // The player lost hold of the fight (the pad pulled out, the window gone): the battle's pause
  // menu opens through the pause button's own gates, as if it were tapped. Nothing happens
  // without a battle taking presses, with a screen over it, or with the battle paused already.
  void pauseBattle();
  const FocusNavigator& focus() const { return focus_; }

 private:
  // A physical key or button, so a release finds what its press did (widgets/InputIds.h).
  using Source = int;
  static Source sourceOf(engine::Key key) { return static_cast<int>(key); }
  static Source sourceOf(engine::PadButton b) { return kPadSources + static_cast<int>(b); }

  bool change(Source source, Binding binding, bool down);
  // A battle is on screen and a new finger would reach its controls first.
  bool battleRuns() const;
  bool screenHasFocus();
  // Whether the screen keys drive is the battle's own (its teaching picture or buff guide).
  bool focusIsBattle() const;
  void steerBattle();
  void keepRing();
  void moveFocus(Control direction);  // an arrow, the d-pad or the stick on a screen
  bool ringInScene() const;

  FocusNavigator focus_;
  engine::RefPtr<engine::Node> ring_;
  // Sources pressed into the battle, so the release goes there even if a panel opened since.
  std::set<Source> battleHeld_;
  // Directions held for the battle's joystick (keys and the d-pad), and the stick.
  std::map<Source, Control> directions_;
  engine::Point stick_;
  bool steering_ = false;
  bool stickPushed_ = false;  // on screens, the stick moves the focus once per push
  // Keys whose press went to a screen waiting for a new key: their releases end there too.
  std::set<engine::Key> captured_;
  // The source whose press put the focus tap down, so only its release lifts it.
  std::optional<Source> okSource_;
};
