#pragma once
// TaskView2: the list of the six tasks, each with a look button that opens its detail; the close
// button leads to the battle results.
#include <array>

#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"
#include "screens/TaskRules.h"

class TaskView2 : public engine::LayerColor {
 public:
  static TaskView2* create();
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

  std::array<engine::Sprite*, kTaskCount> lookBtns{};
  engine::Sprite* closeBtn = nullptr;
  int taskIndex = 0;
};
