#pragma once
// The about screen: the game logo beside the about picture; any tap (or the back key) returns
// to the main menu.
#include "widgets/ScreenLayer.h"

class About : public ScreenLayer {
 public:
  static About* create();
  bool init() override;
  // The back key leaves too, as a tap does.
  void keyBackClicked() override;
  const char* typeName() const override { return "About"; }
};
