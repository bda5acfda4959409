#pragma once
// TaskView2: the list of the six tasks, each with a look button that opens its detail; the close
// button leads to the battle results.
#include <array>

#include "engine/gfx/Sprite.h"
#include "screens/tasks/TaskRules.h"
#include "widgets/ScreenLayer.h"

class BattleLink;

class TaskView2 : public ScreenLayer {
 public:
  // Over `battle`, whose link it keeps (the services' running battle when null).
  static TaskView2* create(BattleLink* battle = nullptr);
  bool initWith(BattleLink* battle);
  bool init() override;
  // The detail of taskIndex in place of the list.
  void callback();
  const char* typeName() const override { return "TaskView2"; }

  std::array<engine::Sprite*, kTaskCount> lookBtns{};
  engine::Sprite* closeBtn = nullptr;
  int taskIndex = 0;

 private:
  BattleLink* battle_ = nullptr;  // the battle under it, or null
};
