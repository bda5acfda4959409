#pragma once
// The about screen: the game logo beside the about picture; any tap (or the back key) returns
// to the main menu.
#include "engine/core/Layer.h"

class About : public engine::LayerColor {
 public:
  static About* create();
  bool init() override;
  bool onTouchBegan(engine::Touch*) override { return true; }
  void onTouchEnded(engine::Touch* touch) override;
  // The back key leaves too, as a tap does.
  void keyBackClicked() override;
  const char* typeName() const override { return "About"; }
};
