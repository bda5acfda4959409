// The hub's buttons, counters and tutorial, pressed as a player would.
#include "engine/core/Director.h"
#include "screens/hero/HeroView.h"
#include "screens/skills/SkillView.h"
#include "screens/upgrade/Equipment.h"
#include "shop/store/ShopView.h"
#include "shop/tower/WushenT.h"
#include "tests/game/CampaignFixture.h"

using engine::Point;

namespace {

// Builds a live hub from a chosen save state, presses it with simulated touches and reads the
// outcome from the hub's nodes, the shared data or the save on disk. openHub writes its two
// arguments over m_Maxlevel and view_story_index, so a test passes those in, while other fields it
// depends on are set on the data before the call. The story index decides whether a guide covers
// the hub: the default 11 leaves the buttons free, while 4 starts the welcome and 6 the button
// tour. overHub tells whether a screen opened as a direct child of the hub; the shop is looked up
// with find instead.
class HubTest : public CampaignTest {
 protected:
  // The hub's own screens open as its children.
  template <class T>
  static bool overHub(GameMap* hub) {
    for (engine::Node* child : hub->getChildren()) {
      if (dynamic_cast<T*>(child) != nullptr) return true;
    }
    return false;
  }

};

TEST_F(HubTest, EnteringSavesResumesTheEngineAndClearsTheBuff) {
  data->buffState = 3;
  data->m_CurMoney = 1234;
  // Paused before the hub is built, so the check below can pass only if entering the hub resumed
  // the engine.
  engine::Director::getInstance()->pause();
  GameMap* hub = openHub(2);
  EXPECT_FALSE(engine::Director::getInstance()->isPaused());
  EXPECT_EQ(data->buffState, 0);
  EXPECT_EQ(savedOnDisk().getIntegerForKey("m_CurMoney", 0), 1234);
  EXPECT_EQ(hub->moneyNumber->getValue(), 1234);
  // The counters follow another screen's changes within half a second.
  data->m_CurMoney = 99;
  // The counter drops the fraction: 2.7 is shown as 2, not rounded to 3.
  data->buff_relife = 2.7f;
  step(30);
  EXPECT_EQ(hub->moneyNumber->getValue(), 99);
  EXPECT_EQ(hub->relifeNumber->getValue(), 2);
}

TEST_F(HubTest, ButtonAreasAreKnownBeforeTheFirstTouch) {
  GameMap* hub = openHub(36);
  // The order must match hubButtonRects, since the loop pairs them by index; index 1, the shop, is
  // used again below.
  const engine::Sprite* shared[] = {hub->musicBtn, hub->shopBtn, hub->heroBtn,
                                    hub->goodsBtn, hub->skillBtn, hub->wushenBtn};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_TRUE(data->hubButtonRects[i].containsPoint(screenCentre(shared[i]))) << i;
  }
  // Drag the map so that a level lies under the shop button, then tap the shop first thing on a
  // new hub at that offset: no panel opens.
  for (int v = 0; v < 36; ++v) {
    GameMap* fresh = openHub(36);
    // An icon is drawn at the map offset plus 0.7 of its own position, so this offset puts icon v
    // on the centre of the shop button.
    fresh->mapOffset = screenCentre(fresh->shopBtn) - fresh->mapView->levelIcons[v]->getPosition() * 0.7f;
    step();
    // The hub may not keep the offset it was given, so a level that did not end up under the
    // button is skipped. The first one that did decides the test.
    if (!data->hubButtonRects[1].containsPoint(iconOnScreen(fresh, v))) continue;
    tap(fresh->shopBtn);
    EXPECT_EQ(find<LevelView>(), nullptr) << v;
    return;
  }
  ADD_FAILURE() << "no level could be brought under the shop button";
  (void)hub;
}

TEST_F(HubTest, FunctionButtonsRestUnderTheLevelPanelButBackAndMusicWork) {
  GameMap* hub = openHub(1);
  tap(hub->mapView->startMarker);
  ASSERT_NE(find<LevelView>(), nullptr);
  engine::Audio::getInstance().clearRecordedCalls();
  for (engine::Sprite* btn : {hub->shopBtn, hub->heroBtn, hub->goodsBtn, hub->skillBtn, hub->wushenBtn}) tap(btn);
  EXPECT_EQ(find<ShopView>(), nullptr);
  EXPECT_FALSE(overHub<WushenT>(hub));
  EXPECT_FALSE(overHub<HeroView>(hub));
  EXPECT_FALSE(overHub<Equipment>(hub));
  EXPECT_FALSE(overHub<SkillView>(hub));
  EXPECT_NE(find<LevelView>(), nullptr);
  // Read before the tap, because both the flag and the expected picture depend on the state it
  // toggles from.
  const bool music = data->isMusic;
  tap(hub->musicBtn);
  EXPECT_EQ(data->isMusic, !music);
  EXPECT_EQ(hub->musicBtn->resourceName(), music ? "map_btn_music2.png" : "map_btn_music.png");
  tap(hub->backBtn);
  EXPECT_NE(find<Loading>(), nullptr);
  EXPECT_EQ(Loading::type, 1);
}

TEST_F(HubTest, AButtonReleasedOffItDoesNothingAndComesBack) {
  GameMap* hub = openHub();
  const bool music = data->isMusic;
  touchDown(0, screenCentre(hub->musicBtn));
  step();
  EXPECT_FLOAT_EQ(hub->musicBtn->getScale(), 0.8f);
  touchUp(0, Point(600, 400));
  step();
  EXPECT_FLOAT_EQ(hub->musicBtn->getScale(), 1.0f);
  EXPECT_EQ(data->isMusic, music);
  // Let go on another button: that one was not pressed, so neither acts.
  touchDown(0, screenCentre(hub->heroBtn));
  step();
  touchUp(0, screenCentre(hub->goodsBtn));
  step();
  EXPECT_FLOAT_EQ(hub->heroBtn->getScale(), 1.0f);
  EXPECT_FALSE(overHub<HeroView>(hub));
  EXPECT_FALSE(overHub<Equipment>(hub));
}

TEST_F(HubTest, AFingerLeftOnAnOldHubMeansNothingToTheNext) {
  GameMap* first = openHub();
  touchDown(0, Point(600, 400));
  step();
  EXPECT_EQ(first->touchState, 1);
  GameMap* second = openHub();
  EXPECT_EQ(second->touchState, 0);
  // Finger 0 went down on the first hub, so its move and release must not drag the second one.
  touchMove(0, Point(300, 300));
  touchUp(0, Point(300, 300));
  step();
  EXPECT_EQ(second->mapOffset, Point(0, 0));
  // A fresh finger does drag: from (600, 400) to (500, 300) moves the map by (-100, -100).
  drag(1, Point(600, 400), Point(500, 300));
  EXPECT_EQ(second->mapOffset, Point(-100, -100));
}

TEST_F(HubTest, TheWelcomeSavesAndLeavesAfterOneTap) {
  GameMap* hub = openHub(1, 4);
  ASSERT_NE(hub->getChildByTag(GameMap::kTeachTag), nullptr);
  EXPECT_FALSE(hub->backBtn->isVisible());
  // Under the guide the map and the buttons rest.
  tap(hub->mapView->startMarker);
  EXPECT_EQ(find<LevelView>(), nullptr);
  step(30);
  tapAt(Point(600, 400));
  EXPECT_EQ(data->view_story_index, 5);
  EXPECT_TRUE(hub->backBtn->isVisible());
  // The index advances at the tap, but the guide's node needs time to leave.
  step(90);
  EXPECT_EQ(hub->getChildByTag(GameMap::kTeachTag), nullptr);
  EXPECT_EQ(savedOnDisk().getIntegerForKey("view_story_index", 0), 5);
}

TEST_F(HubTest, TheButtonTourLiftsEachButtonInTurn) {
  GameMap* hub = openHub(2, 6);
  engine::Sprite* targets[] = {hub->shopBtn, hub->heroBtn, hub->goodsBtn, hub->skillBtn, hub->wushenBtn};
  for (int step6 = 6; step6 <= 10; ++step6) {
    // Story index 6 to 10 maps to targets 0 to 4: at 8 goodsBtn is lifted and heroBtn, target 1,
    // is back at order 1.
    engine::Sprite* target = targets[step6 - 6];
    EXPECT_EQ(target->getZOrder(), 4) << step6;
    if (step6 > 6) {
      EXPECT_EQ(targets[step6 - 7]->getZOrder(), 1) << step6;
    }
    // Tapping the lifted button only moves the guide on.
    tap(target);
    EXPECT_EQ(data->view_story_index, step6 + 1);
  }
  EXPECT_EQ(find<ShopView>(), nullptr) << "the tour's taps only moved the guide on";
  EXPECT_FALSE(overHub<WushenT>(hub));
  // The loop checks only the button before the current one, so the last is checked here.
  EXPECT_EQ(hub->wushenBtn->getZOrder(), 1);
  step(90);
  EXPECT_EQ(hub->getChildByTag(GameMap::kTeachTag), nullptr);
  EXPECT_EQ(savedOnDisk().getIntegerForKey("view_story_index", 0), 11);
  EXPECT_FALSE(overHub<HeroView>(hub)) << "the tour's taps only moved the guide on";
  // The same tap that only advanced the guide now opens the screen.
  tap(hub->heroBtn);
  EXPECT_TRUE(overHub<HeroView>(hub));
}

TEST_F(HubTest, EachFunctionButtonOpensItsScreen) {
  const struct {
    // A pointer to member, because each case builds a new hub and must press that hub's own
    // button.
    engine::Sprite* GameMap::*button;
    bool (*opened)(GameMap*);
  } cases[] = {
      {&GameMap::heroBtn, &overHub<HeroView>},
      {&GameMap::goodsBtn, &overHub<Equipment>},
      {&GameMap::skillBtn, &overHub<SkillView>},
      {&GameMap::wushenBtn, &overHub<WushenT>},
      {&GameMap::shopBtn, [](GameMap*) { return find<ShopView>() != nullptr; }},
  };
  for (const auto& c : cases) {
    GameMap* hub = openHub(2);
    tap(hub->*c.button);
    EXPECT_TRUE(c.opened(hub));
  }
}

TEST_F(HubTest, NoGuideBetweenAndAfterTheTours) {
  // 5 lies between the welcome and the tour, 11 after the tour, 3 before the welcome.
  for (int index : {5, 11, 3}) {
    GameMap* hub = openHub(2, index);
    EXPECT_EQ(hub->getChildByTag(GameMap::kTeachTag), nullptr) << index;
  }
}

}  // namespace
