#pragma once
// The daily chain the main menu shows on the first start of a day: the five-day sign-in reward
// (`DayView`), the lives panel (`LifeView`) and the daily challenge with the day's battle bonus
// (`EveryView`). Each replaces the one before over the running scene.
#include <array>

#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"
#include "widgets/Focus.h"

class DayView : public engine::LayerColor, public Focusable {
 public:
  static DayView* create();
  bool init() override;
  // The reward dialog was confirmed: the lives panel follows.
  void okCallback();
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  const char* typeName() const override { return "DayView"; }
  void focusTargets(std::vector<FocusTarget>& out) const override { addFocus(out, claimBtn); }

  engine::Sprite* getClaimButton() const { return claimBtn; }
  engine::Sprite* getMark(int i) const { return marks[static_cast<size_t>(i)]; }

 private:
  engine::Sprite* claimBtn = nullptr;
  std::array<engine::Sprite*, 5> marks{};
};

class LifeView : public engine::LayerColor, public Focusable {
 public:
  static LifeView* create();
  bool init() override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  const char* typeName() const override { return "LifeView"; }
  void focusTargets(std::vector<FocusTarget>& out) const override { addFocus(out, button); }

  engine::Sprite* getButton() const { return button; }

 private:
  engine::Sprite* button = nullptr;
};

class EveryView : public engine::LayerColor, public Focusable {
 public:
  static EveryView* create();
  bool init() override;
  bool onTouchBegan(engine::Touch*) override { return true; }
  void onTouchEnded(engine::Touch* touch) override;
  const char* typeName() const override { return "EveryView"; }
  // Keys close first: a player going through the chain with Enter lands on the title, not in
  // a battle; back closes too.
  void focusTargets(std::vector<FocusTarget>& out) const override {
    addFocus(out, closeBtn, true);
    addFocus(out, startBtn);
  }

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
