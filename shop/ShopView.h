#pragma once
// The shop over the hub: four tabs (weapons, armour, skills, enhancements) whose pages sit in a
// paged strip, the money and revive-token counters, the page dots, the back button and the
// first-visit guide. Pages and dialogs are `store` and `Store_Dialog` (shop/ShopStore.h).
#include <array>

#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"
#include "widgets/Focus.h"

class MKNumber;
class ScrollView;
class store;

class ShopView : public engine::LayerColor, public Focusable {
 public:
  static ShopView* create();
  bool init() override;

  // Shows tab 0..3: rebuilds its pages and clears the selection.
  void change(int tab);
  // Counters, guide and page dots; every 0.2 s.
  void updateNumber();

  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  const char* typeName() const override { return "ShopView"; }
  // Keys: the shown page's cards and buy buttons, the tabs, back; only the guided card while
  // the guide is up.
  void focusTargets(std::vector<FocusTarget>& out) const override;
  // An arrow past a page's first or last slot turns the page.
  const engine::Node* focusTurn(const FocusTarget& from, FocusMove move) override;

  enum class Button { none, tab0, tab1, tab2, tab3, back };
  Button buttonAt(engine::Point p) const;
  // The one place that acts on a button.
  void press(Button b);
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
  int tab = 0;
  ScrollView* scroll = nullptr;
  engine::Node* content = nullptr;
  std::array<engine::Sprite*, 4> tabBtns{};
  engine::Sprite* backBtn = nullptr;
  MKNumber* moneyNumber = nullptr;
  MKNumber* relifeNumber = nullptr;
  std::array<engine::Sprite*, 6> dots{};
  std::array<engine::Sprite*, 2> guide{};
};
