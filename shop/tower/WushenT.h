#pragma once
// The tower: the panel that describes it (`WushenT`), the list of its twelve floors on four
// pages (`WushenT2`) and one page of three floor cards (`w_boss`). The panels replace each other
// over the running scene; a floor starts through the loading screen.
#include <array>

#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"
#include "widgets/ScreenLayer.h"

class ScrollView;

class WushenT : public ScreenLayer {
 public:
  static WushenT* create();
  bool init() override;
  const char* typeName() const override { return "WushenT"; }

  engine::Sprite* getCloseButton() const { return closeBtn; }
  engine::Sprite* getStartButton() const { return startBtn; }
  engine::Sprite* getBackButton() const { return backBtn; }

 private:
  // Puts `next` (none: nothing) over the running scene in this panel's place.
  void replaceBy(engine::Node* next);
  engine::Sprite* closeBtn = nullptr;
  engine::Sprite* startBtn = nullptr;
  engine::Sprite* backBtn = nullptr;
};

class WushenT2 : public ScreenLayer {
 public:
  static WushenT2* create();
  bool init() override;
  // The dot of the page shown is drawn larger; every 0.5 s.
  void updateWushen();
  const char* typeName() const override { return "WushenT2"; }
  // An arrow past the first or last card turns the page.
  const engine::Node* focusTurn(const FocusTarget& from, FocusMove move) override;

  ScrollView* getScroll() const { return scroll; }
  engine::Sprite* getDot(int i) const { return dots[static_cast<size_t>(i)]; }
  engine::Sprite* getCloseButton() const { return closeBtn; }
  engine::Sprite* getStartButton() const { return startBtn; }
  engine::Sprite* getBackButton() const { return backBtn; }

 private:
  void start();
  // The tower's first panel in this one's place.
  void toPanel();
  ScrollView* scroll = nullptr;
  std::array<engine::Sprite*, 4> dots{};
  engine::Sprite* closeBtn = nullptr;
  engine::Sprite* startBtn = nullptr;
  engine::Sprite* backBtn = nullptr;
};

class w_boss : public engine::Layer {
 public:
  static w_boss* create();
  bool init() override { return engine::Layer::init(); }
  // Builds the three cards of floors tag..tag + 2 (the tag is set before).
  void initboss();
  // The tap the scroll view hands on: picks an unlocked floor.
  void onTouchEnded(engine::Touch* touch) override;
  void tapAt(engine::Point p);
  const char* typeName() const override { return "w_boss"; }

  engine::Sprite* getPicture(int k) const { return pictures[static_cast<size_t>(k)]; }
  engine::Sprite* getSelection(int k) const { return selections[static_cast<size_t>(k)]; }
  // A floor's card, which answers taps on its whole place.
  engine::Sprite* getCard(int k) const { return cards[static_cast<size_t>(k)]; }

 private:
  std::array<engine::Sprite*, 3> cards{};
  std::array<engine::Sprite*, 3> pictures{};
  std::array<engine::Sprite*, 3> selections{};
  std::array<engine::Sprite*, 3> labels{};
};
