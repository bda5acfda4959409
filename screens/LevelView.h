#pragma once
// The level panel over the hub: the chosen level's number, its chapter picture, a random tip,
// whether a boss waits, and start, back and close. While it is up the hub's function buttons
// rest (isLevelOpen); the hub's back and music buttons still work through it.
#include "engine/gfx/Sprite.h"
#include "widgets/ScreenLayer.h"

class LevelView : public ScreenLayer {
 public:
  static LevelView* create();
  bool init() override;
  const char* typeName() const override { return "LevelView"; }

  engine::Sprite* closeBtn = nullptr;
  engine::Sprite* backBtn = nullptr;
  engine::Sprite* startBtn = nullptr;
  // The pictures chosen for this level, 1-based (for the screens that show them).
  int chapterPicture = 0;
  int tipPicture = 0;

 private:
  void initPanel();
  void initButtons();
  void close() override;
};
