#pragma once
// The daily chain the main menu shows on the first start of a day: the five-day sign-in reward
// (`DayView`), the lives panel (`LifeView`) and the daily challenge with the day's battle bonus
// (`EveryView`). Each replaces the one before over the running scene.
#include <array>

#include "engine/gfx/Sprite.h"
#include "widgets/ScreenLayer.h"

class DayView : public ScreenLayer {
 public:
  static DayView* create();
  bool init() override;
  // The reward dialog was confirmed: the lives panel follows.
  void okCallback();
  const char* typeName() const override { return "DayView"; }

  engine::Sprite* getClaimButton() const { return claimBtn; }
  engine::Sprite* getMark(int i) const { return marks[static_cast<size_t>(i)]; }
  engine::Sprite* getTodayMark() const { return todayMark; }

 private:
  engine::Sprite* claimBtn = nullptr;
  engine::Sprite* todayMark = nullptr;
  std::array<engine::Sprite*, 5> marks{};
};

class LifeView : public ScreenLayer {
 public:
  static LifeView* create();
  bool init() override;
  const char* typeName() const override { return "LifeView"; }

  engine::Sprite* getButton() const { return button; }

 private:
  engine::Sprite* button = nullptr;
};

class EveryView : public ScreenLayer {
 public:
  static EveryView* create();
  bool init() override;
  const char* typeName() const override { return "EveryView"; }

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
