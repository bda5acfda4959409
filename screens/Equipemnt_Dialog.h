#pragma once
// Equipemnt_Dialog: the offer of one more bag cell at its price, over the hero screen.
#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"
#include "screens/HeroView.h"
#include "widgets/Focus.h"

class Equipemnt_Dialog : public engine::Layer, public Focusable {
 public:
  static Equipemnt_Dialog* create();
  bool init() override;
  void initDialog(int kind);
  // Buys the cell when the money still suffices.
  void okCallback();

  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  const char* typeName() const override { return "Equipemnt_Dialog"; }
  void focusTargets(std::vector<FocusTarget>& out) const override {
    addFocus(out, okBtn);
    addFocus(out, cancelBtn, true);
  }

  int price = 0;
  engine::Sprite* okBtn = nullptr;
  engine::Sprite* cancelBtn = nullptr;
  // The screen to refresh after a purchase; it may have closed meanwhile.
  engine::RefPtr<HeroView> hero;
};
