#pragma once
// TaskView3: one task's detail, its progress against its target and the button that claims its
// reward. Every claim, paid or refused, is saved.
#include "engine/gfx/Sprite.h"
#include "widgets/ScreenLayer.h"

class MKNumber;

class TaskView3 : public ScreenLayer {
 public:
  static TaskView3* create();
  bool init() override;
  // Builds the detail of task i (0..5).
  void initView(int task);

  const char* typeName() const override { return "TaskView3"; }

  int taskIndex = 0;
  bool claimable = false;
  MKNumber* progressNumber = nullptr;
  MKNumber* targetNumber = nullptr;
  engine::Sprite* getBtn = nullptr;
  engine::Sprite* backBtn = nullptr;

 private:
  void claim();
};
