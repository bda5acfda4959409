#pragma once
// SkillView: the skill tree. It shows the five skills of one weapon class, the class's two skill
// slots, and for the selected skill its figure, level and upgrade price; it places the selected
// skill into a slot, swaps the slots and upgrades skills (paid, up to level 4).
#include "engine/gfx/Sprite.h"
#include "widgets/ScreenLayer.h"

class MKNumber;

class SkillView : public ScreenLayer {
 public:
  static SkillView* create();
  bool init() override;
  // Redraws from Data and the members.
  void updateskill();
  // The paid upgrade, 0.3 s after the tap, of the skill taken at the tap.
  void addlevel();
  // Hides the upgrade effect.
  void addlevel2();

  const char* typeName() const override { return "SkillView"; }

  int skillClass = 0;
  int selected = 0;
  int targetSlot = 0;
  engine::Sprite* classTabs[3] = {};
  engine::Sprite* skillIcons[5] = {};
  engine::Sprite* selectMarker = nullptr;
  engine::Sprite* slotIcons[2] = {};
  // Over an empty cell: a lock on a skill not owned, a hint on an empty slot.
  engine::Sprite* skillLocks[5] = {};
  engine::Sprite* slotHints[2] = {};
  engine::Sprite* slotMarker = nullptr;
  engine::Sprite* swapBtn = nullptr;
  engine::Sprite* bigIcon = nullptr;
  engine::Sprite* nameImage = nullptr;
  engine::Sprite* levelImage = nullptr;
  MKNumber* figureNumber = nullptr;
  MKNumber* priceNumber = nullptr;
  engine::Sprite* figureLabel = nullptr;
  engine::Sprite* priceLabel = nullptr;
  engine::Sprite* useBtn = nullptr;
  engine::Sprite* upgradeBtn = nullptr;
  engine::Sprite* closeBtn = nullptr;
  engine::Sprite* upgradeFlash = nullptr;
  engine::Sprite* upgradeAnim = nullptr;

 private:
  void initButtons();
  void upgrade();
  void use();
  void chooseSlot(int j);
  int pendingItem = -1;  // the skill whose upgrade effect is playing
};
