#pragma once
// TaskView1: the notice after a won story battle that opens the task chain: a hero portrait and
// a continue button, which leads to the task list. The battle's enemies stay paused.
#include "engine/gfx/Sprite.h"
#include "widgets/ScreenLayer.h"

class BattleLink;

class TaskView1 : public ScreenLayer {
 public:
  // Over `battle`, whose link it keeps (the services' running battle when null).
  static TaskView1* create(BattleLink* battle = nullptr);
  bool initWith(BattleLink* battle);
  bool init() override;
  // The continue button: the task list in its place.
  void callback();
  const char* typeName() const override { return "TaskView1"; }

  engine::Sprite* continueBtn = nullptr;

 private:
  BattleLink* battle_ = nullptr;  // the battle under it, or null
};
