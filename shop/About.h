#pragma once
// The about screen: the game logo beside the about picture; any tap (or the back key) returns
// to the main menu.
#include "engine/core/Layer.h"
#include "widgets/Focus.h"

class About : public engine::LayerColor, public Focusable {
 public:
  static About* create();
  bool init() override;
  bool onTouchBegan(engine::Touch*) override { return true; }
  void onTouchEnded(engine::Touch* touch) override;
  // The back key leaves too, as a tap does.
  void keyBackClicked() override;
  const char* typeName() const override { return "About"; }
  // Enter and A are the tap that leaves; the back key leaves through keyBackClicked.
  void focusTargets(std::vector<FocusTarget>& out) const override { addTapAnywhere(out, this); }
};
