#pragma once
// The world map inside the hub: the two halves of the picture, one icon per level, the marker
// with its fire over the newest level, each level's number under its icon, and a tap on an open
// level that opens its panel. The hub pans and zooms it; the map sees the same touches (it does
// not swallow them).
#include <vector>

#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"
#include "engine/media/ParticleSystem.h"
#include "screens/MapRules.h"
#include "widgets/MKNumber.h"

class MapView : public engine::Layer {
 public:
  static MapView* create();
  bool init() override;

  // Places the map and remembers where, for turning touches into map units.
  void setPosition(const engine::Point& p);
  // The map's size in design units.
  static engine::Size getSize() { return {maprules::kMapWidth, maprules::kMapHeight}; }

  // Where a level shows and answers a finger, in the map's own units: its icon's hit area, its
  // number and, for the newest level, the marker's: what the hub keeps in the clear.
  engine::Rect levelBox(int level) const;

  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  void onTouchCancelled(engine::Touch* touch) override;
  const char* typeName() const override { return "MapView"; }

  engine::Sprite* levelIcons[maprules::kLevelCount] = {};
  // The level's number (1..36) under its icon, shown where the icon is: in gold on an open
  // level, pale on a boss level still locked.
  MKNumber* levelNumbers[maprules::kLevelCount] = {};
  engine::Sprite* startMarker = nullptr;
  engine::ParticleSystem* markerFire = nullptr;
  // The level chosen as the present touch began (kNoLevel when it began on none); 0 before the
  // first touch.
  static constexpr int kNoLevel = -1;
  int selectedLevel = 0;
  engine::Point mapPosition;
  // The hub's own buttons over the map besides the shared ones (back), in frame pixels: a touch
  // there is theirs alone. The hub sets them.
  std::vector<engine::Rect> hubOwnAreas;

 private:
  // Touches the map leaves alone: on a hub button, or while a panel is open.
  bool ignores(engine::Point framePoint) const;
  engine::Rect iconHitRect(int level) const;
  void addLevelNumber(int level, int maxLevel);
  void openLevel(int level);
};
