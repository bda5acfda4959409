#pragma once
// The world hub between battles: the world map that one finger drags and two fingers pinch (or
// the mouse wheel zooms), the back and music buttons, the five function buttons (shop, hero,
// goods, skill, tower), the two counters, and the tutorial on the visits that call for it.
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"
#include "screens/MapView.h"
#include "widgets/ButtonTable.h"
#include "widgets/Focus.h"
#include "widgets/MKNumber.h"
#include "widgets/TeachHub.h"

class GameMap : public engine::Layer, public Focusable, public TeachHub {
 public:
  // The hub's buttons, in the order a touch tests them.
  enum class Button { Back, Music, Shop, Hero, Goods, Skill, Wushen };
  // The tutorial overlay's tag among the hub's children.
  static constexpr int kTeachTag = 7001;

  static GameMap* create();
  bool init() override;

  void update(float dt) override;
  // Shows the money and revive counters as they are now.
  void updateN();
  // The hub's back and music buttons work under a level panel: does this frame point hit one?
  bool staysActiveUnderPanel(engine::Point framePoint) const;
  // Wheel notches zoom the map as a pinch does (positive zooms in).
  void scrollWheel(float steps) override;

  void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
  void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override;
  const char* typeName() const override { return "GameMap"; }

  // Keys: the open levels (the newest first) and the hub's buttons; back leaves for the title.
  void focusTargets(std::vector<FocusTarget>& out) const override;
  // A level reached by the keys is scrolled into sight, clear of the hub's pieces.
  void focusReached(const FocusTarget& to) override;
  // The parts of the screen the hub's own pieces take from the map, from the visible
  // rectangle's lower-left corner: every picture drawn over it, the buttons' hit areas and the
  // counters' rows out to the screen's edge (their numbers grow that way).
  std::vector<engine::Rect> coveredAreas() const;
  // What the guide overlay lifts and points at.
  engine::Node* hubLayer() override { return this; }
  engine::Sprite* hubPart(HubPart part) const override;

  MapView* mapView = nullptr;
  engine::Sprite* backBtn = nullptr;
  engine::Sprite* titleBg = nullptr;
  engine::Sprite* musicBtn = nullptr;
  engine::Sprite* shopBtn = nullptr;
  engine::Sprite* shopTxt = nullptr;
  engine::Sprite* heroBtn = nullptr;
  engine::Sprite* heroTxt = nullptr;
  engine::Sprite* goodsBtn = nullptr;
  engine::Sprite* goodsTxt = nullptr;
  engine::Sprite* skillBtn = nullptr;
  engine::Sprite* skillTxt = nullptr;
  engine::Sprite* wushenBtn = nullptr;
  engine::Sprite* wushenVfx = nullptr;
  engine::Sprite* wushenTxt = nullptr;
  MKNumber* moneyNumber = nullptr;
  MKNumber* relifeNumber = nullptr;

  engine::Point mapOffset;
  engine::Point touchPoint1;
  engine::Point touchPoint2;
  float pinchDistance = 0;
  float pinchScale = 1;
  // 0 no map gesture, 1 one finger drags, 2 two fingers pinch.
  int touchState = 0;

 private:
  void initUI();
  engine::Sprite* button(Button b) const;
  engine::Rect hitRect(Button b) const;
  // Writes the areas the map leaves to the hub into Data.
  void writeButtonRects();
  // The hub's buttons: looks, what each does and the keys' order.
  void addButtons();
  void openOverlay(engine::Node* overlay);
  void endGesture(engine::Touch* touch);
  engine::Point clampedOffset(engine::Point offset) const;
  // Brings a level near the middle of the screen, clear of the hub's pieces; with `from`, the
  // map stays there when the level is clear already.
  void showLevel(int level, std::optional<engine::Point> from);

  // A finger is taken by the button it began on and presses it only if it ends there, so the
  // table gives the buttons and their looks while the touches stay the hub's (several fingers,
  // the map's drag and pinch).
  ButtonTable buttons{this};
  // Which node each finger began on (a button, mapView or titleBg); this hub's alone.
  std::map<int, engine::Node*> touchOwners;
  engine::Size rectsFrame;  // the frame size the button areas were written for
  std::vector<engine::Node*> overMap;  // the pictures drawn over the map
};
