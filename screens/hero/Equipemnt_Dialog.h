#pragma once
// Equipemnt_Dialog: the offer of one more bag cell at its price, over the hero screen.
#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"
#include "screens/hero/HeroView.h"
#include "widgets/ButtonTable.h"
#include "widgets/Focus.h"

// A plain layer, not a screen layer: the offer draws no colour of its own over the hero screen.
class Equipemnt_Dialog : public engine::Layer, public Focusable {
 public:
  static Equipemnt_Dialog* create();
  bool init() override;
  void initDialog(int kind);
  // Buys the cell when the money still suffices.
  void okCallback();

  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  void onTouchCancelled(engine::Touch* touch) override;
  const char* typeName() const override { return "Equipemnt_Dialog"; }
  // Cancel first (the offer spends), then OK; the back key presses cancel.
  void focusTargets(std::vector<FocusTarget>& out) const override { buttons.focusTargets(out); }

  int price = 0;
  engine::Sprite* okBtn = nullptr;
  engine::Sprite* cancelBtn = nullptr;
  // The screen to refresh after a purchase; it may have closed meanwhile.
  engine::RefPtr<HeroView> hero;

 private:
  void close();
  ButtonTable buttons{this};
};
