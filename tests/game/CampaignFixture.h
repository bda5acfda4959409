#pragma once
// CampaignTest: the shell fixture with a hub built from a chosen save state, and the helpers a
// test of the hub, the map and the tutorial needs.
#include <cmath>
#include <vector>

#include "screens/GameMap.h"
#include "screens/LevelView.h"
#include "screens/MapView.h"
#include "story/TeachView.h"
#include "tests/game/ShellFixture.h"

// What the hub draws over the map, as a player sees it (the spinning glow by the square it spins
// in; the tutorial's dimming left out), and the areas its buttons take from the map.
inline std::vector<engine::Rect> hubParts(GameMap* hub) {
  const Data* data = Data::sharedData();
  std::vector<engine::Rect> parts(data->hubButtonRects.begin(), data->hubButtonRects.end());
  for (engine::Node* child : hub->getChildren()) {
    if (child == hub->mapView || child->getTag() == GameMap::kTeachTag || !child->isVisible()) continue;
    if (auto* number = dynamic_cast<MKNumber*>(child)) {
      for (engine::Node* glyph : number->getContainer()->getChildren()) {
        parts.push_back(glyph->worldBoundingBox());
      }
      continue;
    }
    const engine::Size size(child->getContentSize().width * child->getScaleX(),
                            child->getContentSize().height * child->getScaleY());
    const engine::Point& anchor = child->getAnchorPoint();
    parts.emplace_back(child->getPosition() - engine::Point(anchor.x * size.width, anchor.y * size.height), size);
  }
  return parts;
}

// A level's icon, its number (and the marker, when it stands over it) lie on the screen, clear
// of every part of the hub.
inline bool levelInTheClear(GameMap* hub, int level) {
  const engine::Size frame = engine::Director::getInstance()->getFrameSize();
  std::vector<engine::Rect> boxes{hub->mapView->levelIcons[level]->worldBoundingBox()};
  for (const engine::Node* glyph : hub->mapView->levelNumbers[level]->getContainer()->getChildren()) {
    boxes.push_back(glyph->worldBoundingBox());
  }
  if (hub->mapView->startMarker != nullptr && level + 1 == Data::sharedData()->m_Maxlevel) {
    boxes.push_back(hub->mapView->startMarker->worldBoundingBox());
  }
  const std::vector<engine::Rect> parts = hubParts(hub);
  for (const engine::Rect& box : boxes) {
    if (box.getMinX() < 0 || box.getMinY() < 0 || box.getMaxX() > frame.width || box.getMaxY() > frame.height) {
      return false;
    }
    for (const engine::Rect& part : parts) {
      const float w = std::fmin(box.getMaxX(), part.getMaxX()) - std::fmax(box.getMinX(), part.getMinX());
      const float h = std::fmin(box.getMaxY(), part.getMaxY()) - std::fmax(box.getMinY(), part.getMinY());
      if (w > 0.01f && h > 0.01f) return false;
    }
  }
  return true;
}

class CampaignTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    data = Data::sharedData();
    data->readDate();
    data->isOneGame = true;
  }

  // A hub on its own scene, as the loading screen leaves it, with the story past the tutorial
  // unless the test says otherwise.
  GameMap* openHub(int maxLevel = 1, int storyIndex = 11) {
    data->m_Maxlevel = maxLevel;
    data->view_story_index = storyIndex;
    GameMap* hub = GameMap::create();
    runLayer(hub);
    step();
    return hub;
  }

  // A finger down at `from`, moved to `to` in a few steps, then lifted.
  void drag(int id, engine::Point from, engine::Point to) {
    touchDown(id, from);
    step();
    for (int i = 1; i <= 4; ++i) {
      touchMove(id, from + (to - from) * (i / 4.0f));
      step();
    }
    touchUp(id, to);
    step();
  }

  // Where a level's icon is on screen.
  static engine::Point iconOnScreen(GameMap* hub, int level) {
    return screenCentre(hub->mapView->levelIcons[level]);
  }

  Data* data = nullptr;
};
