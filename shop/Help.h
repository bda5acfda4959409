#pragma once
// One full-screen help picture over the running scene; any tap closes it.
#include "engine/core/Layer.h"
#include "widgets/Focus.h"

class Help : public engine::LayerColor, public Focusable {
 public:
  static Help* create();
  bool init() override;
  bool onTouchBegan(engine::Touch*) override { return true; }
  void onTouchEnded(engine::Touch* touch) override;
  const char* typeName() const override { return "Help"; }
  // Enter, A and the back key are the tap that closes it.
  void focusTargets(std::vector<FocusTarget>& out) const override { addTapAnywhere(out, this, true); }
};
