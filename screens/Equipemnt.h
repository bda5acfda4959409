#pragma once
// Equipemnt: one item's panel over the hero screen, with its picture, level and figure, and the
// buttons to wear it (or take it off, when opened from a slot) and to throw it away. Its tag is
// the goods index shown.
#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"
#include "widgets/Focus.h"

class HeroView;

class Equipemnt : public engine::LayerColor, public Focusable {
 public:
  static Equipemnt* create();
  bool init() override;
  // Builds the panel for the item given by the tag.
  void initEqui(HeroView* hero);
  // The delete dialog's confirm action.
  void deletecallback();

  enum class Button { none, outside, use, remove };
  Button buttonAt(engine::Point p) const;
  void press(Button b);

  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  const char* typeName() const override { return "Equipemnt"; }
  // Keys: wear (or take off) first, then throw away; back is the tap beside the panel.
  void focusTargets(std::vector<FocusTarget>& out) const override;

  HeroView* hero = nullptr;  // the screen under the panel; it outlives the panel
  engine::Sprite* panelFrame = nullptr;
  engine::Sprite* useBtn = nullptr;
  engine::Sprite* deleteBtn = nullptr;

 private:
  void close();
  void use();
};
