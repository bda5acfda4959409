#pragma once
// Equipemnt: one item's panel over the hero screen, with its picture, level and figure, and the
// buttons to wear it (or take it off, when opened from a slot) and to throw it away. Its tag is
// the goods index shown.
#include "engine/gfx/Sprite.h"
#include "widgets/ScreenLayer.h"

class HeroView;

class Equipemnt : public ScreenLayer {
 public:
  static Equipemnt* create();
  bool init() override;
  // Builds the panel for the item given by the tag.
  void initEqui(HeroView* hero);
  // The delete dialog's confirm action.
  void deletecallback();
  // Leaves the hero screen with the click.
  void close() override;

  const char* typeName() const override { return "Equipemnt"; }

  HeroView* hero = nullptr;  // the screen under the panel; it outlives the panel
  engine::Sprite* panelFrame = nullptr;
  engine::Sprite* useBtn = nullptr;
  engine::Sprite* deleteBtn = nullptr;

 private:
  void use();
};
