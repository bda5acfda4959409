#pragma once
// HeroView: the hero's figures, the six equipment slots, the two skills of the weapon class in
// use and the bag of three pages of 16 cells, of which myPageSize are usable. Opened over the
// hub; a cell or a slot opens the item's panel (Equipemnt), a locked cell offers the next cell
// for sale (Equipemnt_Dialog).
#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"
#include "widgets/Focus.h"

class MKNumber;

class HeroView : public engine::LayerColor, public Focusable {
 public:
  static HeroView* create();
  bool init() override;
  // Redraws everything that depends on Data.
  void updatePage();
  int getDamage();
  int getDefense();

  // What a touch at a point (this layer's space) lands on.
  enum class Target { none, close, lockedCell, itemCell, slot, classTab, pageTab };
  struct Hit {
    Target target = Target::none;
    int index = -1;
  };
  Hit hitAt(engine::Point p) const;
  void press(const Hit& hit);

  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  const char* typeName() const override { return "HeroView"; }
  // Keys: the worn slots, the bag's cells, the class and page tabs; back is the close button.
  void focusTargets(std::vector<FocusTarget>& out) const override;

  engine::Sprite* equipSlots[6] = {};
  engine::Sprite* cells[16] = {};
  engine::Sprite* closeBtn = nullptr;
  MKNumber* levelNumber = nullptr;
  MKNumber* potionNumber = nullptr;
  MKNumber* damageNumber = nullptr;
  MKNumber* defenseNumber = nullptr;
  engine::Sprite* skillIcons[2] = {};
  engine::Sprite* pageTabs[3] = {};
  engine::Sprite* classTabs[3] = {};
  bool fromSlot = false;
  int page = 0;

 private:
  void openPanel(int goodsIndex, bool slot);
};
