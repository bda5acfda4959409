#pragma once
// The level panel over the hub: the chosen level's number, its chapter picture, a random tip,
// whether a boss waits, and start, back and close. While it is up the hub's function buttons
// rest (isLevelOpen); the hub's back and music buttons still work through it.
#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"
#include "widgets/Focus.h"

class LevelView : public engine::LayerColor, public Focusable {
 public:
  static LevelView* create();
  bool init() override;

  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  void onTouchCancelled(engine::Touch* touch) override;
  const char* typeName() const override { return "LevelView"; }
  // Keys start the level first; back is the panel's back button.
  void focusTargets(std::vector<FocusTarget>& out) const override;

  engine::Sprite* closeBtn = nullptr;
  engine::Sprite* backBtn = nullptr;
  engine::Sprite* startBtn = nullptr;
  // The pictures chosen for this level, 1-based (for the screens that show them).
  int chapterPicture = 0;
  int tipPicture = 0;

 private:
  void initPanel();
  engine::Rect hitRect(const engine::Sprite* btn) const;
  void showNormal();
  void close();
};
