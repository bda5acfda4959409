#pragma once
// HeroView: the hero's figures, the six equipment slots, the two skills of the weapon class in
// use and the bag of three pages of 16 cells, of which myPageSize are usable. Opened over the
// hub; a cell or a slot opens the item's panel (Equipemnt), a locked cell offers the next cell
// for sale (Equipemnt_Dialog).
#include "engine/gfx/Sprite.h"
#include "widgets/ScreenLayer.h"

class MKNumber;

class HeroView : public ScreenLayer {
 public:
  static HeroView* create();
  bool init() override;
  // Redraws everything that depends on Data.
  void updatePage();
  int getDamage();
  int getDefense();

  const char* typeName() const override { return "HeroView"; }

  engine::Sprite* equipSlots[6] = {};
  engine::Sprite* cells[16] = {};
  engine::Sprite* closeBtn = nullptr;
  MKNumber* levelNumber = nullptr;
  MKNumber* potionNumber = nullptr;
  MKNumber* damageNumber = nullptr;
  MKNumber* defenseNumber = nullptr;
  engine::Sprite* skillIcons[2] = {};
  // The hero on the plate between the slots, bottom first, in the armour worn.
  engine::Sprite* figureLayers[4] = {};
  engine::Sprite* pageTabs[3] = {};
  engine::Sprite* classTabs[3] = {};
  bool fromSlot = false;
  int page = 0;

 private:
  void initButtons();
  void openPanel(int goodsIndex, bool slot);
  void offerCell();
};
