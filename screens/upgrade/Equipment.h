#pragma once
// Equipment: the upgrade screen. It browses the six kinds of one goods type (weapons or armour)
// and class, shows which the player owns, and for the selected kind its figure, level and next
// price; it upgrades weapons (paid, up to level 4) and wears the selected kind at once.
#include "engine/gfx/Sprite.h"
#include "widgets/ScreenLayer.h"

class MKNumber;

class Equipment : public ScreenLayer {
 public:
  static Equipment* create();
  bool init() override;
  // Redraws from Data and the members.
  void updateEQ();
  // The paid upgrade, 0.3 s after the tap, of the item taken at the tap.
  void addlevel();
  // Hides the upgrade effect.
  void addlevel2();

  const char* typeName() const override { return "Equipment"; }

  // The goods index of the kind selected now, or -1.
  int selectedItem() const;

  int goodsType = 0;
  int goodsClass = 0;
  int selected = 0;
  engine::Sprite* typeTabs[2] = {};
  engine::Sprite* classTabs[3] = {};
  engine::Sprite* itemIcons[6] = {};
  engine::Sprite* selectMarker = nullptr;
  engine::Sprite* bigIcon = nullptr;
  engine::Sprite* nameImage = nullptr;
  engine::Sprite* levelImage = nullptr;
  MKNumber* figureNumber = nullptr;
  MKNumber* priceNumber = nullptr;
  engine::Sprite* figureLabel = nullptr;
  engine::Sprite* priceLabel = nullptr;
  engine::Sprite* upgradeBtn = nullptr;
  engine::Sprite* useBtn = nullptr;
  engine::Sprite* closeBtn = nullptr;
  engine::Sprite* upgradeFlash = nullptr;
  engine::Sprite* upgradeAnim = nullptr;

 private:
  void initButtons();
  void upgrade();
  void use();
  int pendingItem = -1;  // the item whose upgrade effect is playing
};
