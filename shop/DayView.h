#pragma once
// The daily chain the main menu shows on the first start of a day: the five-day sign-in reward
// (`DayView`), the lives panel (`LifeView`) and the daily challenge with the day's battle bonus
// (`EveryView`). Each replaces the one before over the running scene.
#include <array>

#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"

class DayView : public engine::LayerColor {
 public:
  static DayView* create();
  bool init() override;
  // The reward dialog was confirmed: the lives panel follows.
  void okCallback();
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  const char* typeName() const override { return "DayView"; }

  engine::Sprite* getClaimButton() const { return claimBtn; }
  engine::Sprite* getMark(int i) const { return marks[static_cast<size_t>(i)]; }

 private:
  engine::Sprite* claimBtn = nullptr;
  std::array<engine::Sprite*, 5> marks{};
};

class LifeView : public engine::LayerColor {
 public:
  static LifeView* create();
  bool init() override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  const char* typeName() const override { return "LifeView"; }

  engine::Sprite* getButton() const { return button; }

 private:
  engine::Sprite* button = nullptr;
};

class EveryView : public engine::LayerColor {
 public:
  static EveryView* create();
  bool init() override;
  bool onTouchBegan(engine::Touch*) override { return true; }
  void onTouchEnded(engine::Touch* touch) override;
  const char* typeName() const override { return "EveryView"; }

  enum class Button { none, close, start };
  Button buttonAt(engine::Point p) const;
  void press(Button b);

  engine::Sprite* getCloseButton() const { return closeBtn; }
  engine::Sprite* getStartButton() const { return startBtn; }
  engine::Sprite* getBonusTitle() const { return bonusTitle; }

 private:
  engine::Sprite* closeBtn = nullptr;
  engine::Sprite* startBtn = nullptr;
  engine::Sprite* bonusTitle = nullptr;
  engine::Sprite* bonusIcon = nullptr;
  engine::Sprite* bonusText = nullptr;
};
