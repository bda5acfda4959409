#pragma once
// TaskView3: one task's detail, its progress against its target and the button that claims its
// reward. Every claim, paid or refused, is saved.
#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"
#include "widgets/Focus.h"

class MKNumber;

class TaskView3 : public engine::LayerColor, public Focusable {
 public:
  static TaskView3* create();
  bool init() override;
  // Builds the detail of task i (0..5).
  void initView(int task);

  enum class Button { none, back, get };
  Button buttonAt(engine::Point p) const;
  void pressButton(Button b);

  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  const char* typeName() const override { return "TaskView3"; }
  // Keys: claim first; back returns to the list.
  void focusTargets(std::vector<FocusTarget>& out) const override {
    addFocus(out, getBtn);
    addFocus(out, backBtn, true);
  }

  int taskIndex = 0;
  bool claimable = false;
  MKNumber* progressNumber = nullptr;
  MKNumber* targetNumber = nullptr;
  engine::Sprite* getBtn = nullptr;
  engine::Sprite* backBtn = nullptr;

 private:
  void claim();
};
