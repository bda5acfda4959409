#pragma once
// One full-screen help picture over the running scene; any tap closes it.
#include "engine/core/Layer.h"

class Help : public engine::LayerColor {
 public:
  static Help* create();
  bool init() override;
  bool onTouchBegan(engine::Touch*) override { return true; }
  void onTouchEnded(engine::Touch* touch) override;
  const char* typeName() const override { return "Help"; }
};
