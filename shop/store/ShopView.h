#pragma once
// The shop over the hub: four tabs (weapons, armour, skills, enhancements) whose pages sit in a
// paged strip, the money and revive-token counters, the page dots (a tap turns to the dot's
// page), the back button and the first-visit guide. Pages and dialogs are `store` and
// `Store_Dialog` (shop/store/ShopStore.h).
#include <array>

#include "engine/gfx/Sprite.h"
#include "widgets/ScreenLayer.h"

class GuideCaption;
class MKNumber;
class ScrollView;
class store;

class ShopView : public ScreenLayer {
 public:
  static ShopView* create();
  bool init() override;

  // Shows tab 0..3: rebuilds its pages and clears the selection.
  void change(int tab);
  // Counters, guide and page dots; every 0.2 s.
  void updateNumber();
  // A page dot's tap: turns to its page.
  void toPage(int dot);

  const char* typeName() const override { return "ShopView"; }
  // Keys: the shown page's cards and buy buttons, the tabs, back, the page dots; only the guided
  // card while the guide is up.
  void focusTargets(std::vector<FocusTarget>& out) const override;
  // An arrow along a row of slots stays in it; past its first or last slot it turns the page.
  const engine::Node* focusTurn(const FocusTarget& from, FocusMove move) override;

  // Back: saves and leaves (not while the guide is up).
  void toBack();
  // The first-visit guide is up: only its tap on the first card counts.
  static bool guideActive();
  // The page the strip shows now.
  store* shownPage() const;

  int getTab() const { return tab; }
  ScrollView* getScroll() const { return scroll; }
  engine::Sprite* getTabButton(int t) const { return tabBtns[static_cast<size_t>(t)]; }
  engine::Sprite* getBackButton() const { return backBtn; }
  MKNumber* getMoneyNumber() const { return moneyNumber; }
  MKNumber* getRelifeNumber() const { return relifeNumber; }
  engine::Sprite* getDot(int i) const { return dots[static_cast<size_t>(i)]; }
  engine::Sprite* getGuide() const { return guide[1]; }

 private:
  void initButtons();
  // The page a dot stands for on the tab shown.
  int pageOfDot(int dot) const;
  // Whether a button of the table is a page dot.
  bool isDot(const Button* b) const;
  int tab = 0;
  ScrollView* scroll = nullptr;
  engine::Node* content = nullptr;
  std::array<engine::Sprite*, 4> tabBtns{};
  engine::Sprite* backBtn = nullptr;
  MKNumber* moneyNumber = nullptr;
  MKNumber* relifeNumber = nullptr;
  std::array<engine::Sprite*, 6> dots{};
  std::array<engine::Sprite*, 2> guide{};
  GuideCaption* guideWords = nullptr;  // what the first visit's tap is, in words
};
