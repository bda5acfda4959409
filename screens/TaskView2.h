#pragma once
// TaskView2: the list of the six tasks, each with a look button that opens its detail; the close
// button leads to the battle results.
#include <array>

#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"
#include "screens/TaskRules.h"
#include "widgets/Focus.h"

class BattleLink;

class TaskView2 : public engine::LayerColor, public Focusable {
 public:
  // Over `battle`, whose link it keeps (the services' running battle when null).
  static TaskView2* create(BattleLink* battle = nullptr);
  bool initWith(BattleLink* battle);
  bool init() override;
  // The detail of taskIndex in place of the list.
  void callback();

  // The list's buttons: a task's look button (0..5) or the close button.
  static constexpr int kNoButton = -1;
  static constexpr int kClose = kTaskCount;
  int buttonAt(engine::Point p) const;
  void pressButton(int button);

  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  const char* typeName() const override { return "TaskView2"; }
  // Keys: close (on to the results) first, then the tasks' look buttons; back closes too.
  void focusTargets(std::vector<FocusTarget>& out) const override {
    addFocus(out, closeBtn, true);
    for (const engine::Sprite* b : lookBtns) addFocus(out, b);
  }

  std::array<engine::Sprite*, kTaskCount> lookBtns{};
  engine::Sprite* closeBtn = nullptr;
  int taskIndex = 0;

 private:
  BattleLink* battle_ = nullptr;  // the battle under it, or null
};
