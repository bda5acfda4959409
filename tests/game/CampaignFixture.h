#pragma once
// CampaignTest: the shell fixture with a hub built from a chosen save state, and the helpers a
// test of the hub, the map and the tutorial needs.
#include "screens/GameMap.h"
#include "screens/LevelView.h"
#include "screens/MapView.h"
#include "story/TeachView.h"
#include "tests/game/ShellFixture.h"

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
