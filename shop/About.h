#pragma once
// The about screen: the game logo beside the about picture, on the title's backdrop, with the
// game's version under the picture; any tap (or the back key) returns to the main menu.
#include "engine/media/LabelBMFont.h"
#include "widgets/ScreenLayer.h"

class About : public ScreenLayer {
 public:
  static About* create();
  bool init() override;
  // The back key leaves too, as a tap does.
  void keyBackClicked() override;
  const char* typeName() const override { return "About"; }

  engine::LabelBMFont* getVersionLabel() const { return versionLabel; }

 private:
  engine::LabelBMFont* versionLabel = nullptr;
};
