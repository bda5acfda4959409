// A whole play-through on a fresh save, by touch alone on the manual clock: the title, a new game,
// the intro, the hub's tutorial, the map and the first level's panel, the battle won with the
// joystick and the held attack, the task chain and the result screen, and back on the hub with
// the next level open; then a second launch on that save continues from the hub.
#include "battle/GameEngine.h"
#include "screens/GameMap.h"
#include "screens/LevelView.h"
#include "screens/MapView.h"
#include "screens/tasks/TaskView1.h"
#include "screens/tasks/TaskView2.h"
#include "shop/BuffView.h"
#include "shop/GameOver.h"
#include "shop/daily/DayView.h"
#include "story/JuqingView.h"
#include "story/StoryView.h"
#include "tests/game/CampaignFixture.h"
#include "widgets/MyDialog.h"
#include "widgets/VisibleRect.h"

using engine::Point;

namespace {

class CampaignRoadTest : public ShellTest {
 protected:
  CampaignRoadTest() { withPixels = false; }

  // The teaching picture and the level's dialogue, tapped away, then the fight: the attack held,
  // the joystick turning the hero left and right so his swings find enemies on either side.
  void winByTouch(GameEngine* battle) {
    const Point centre = VisibleRect::center();
    for (int i = 0; i < 40 && (battle->isTeaching || findDeep<JuqingView>(battle) != nullptr); ++i) {
      step(20);
      tapAt(centre);
    }
    step(5);
    ASSERT_FALSE(battle->isTeaching);
    ASSERT_EQ(findDeep<JuqingView>(battle), nullptr);
    const Point attack = screenCentre(battle->attackButton);
    const Point stick = battle->joystickCentre;
    const float nudge = battle->joystickBase->boundingBox().size.width / 3;
    for (int cycle = 0; cycle < 60 && battle->battleState == kFighting; ++cycle) {
      // A pause lets go of the attack: press it again every cycle.
      touchUp(1, attack);
      step();
      touchDown(1, attack);
      step();
      for (float dx : {nudge, -nudge}) {
        touchDown(2, stick);
        step();
        touchMove(2, stick + Point(dx, 0));
        step(50);
        touchUp(2, stick + Point(dx, 0));
        step();
      }
      // The buff guide may come on a long fight: its free tier, then on.
      if (battle->guideCircle->isVisible()) {
        tap(battle->guideCircle);
        if (auto* v = findDeep<BuffView>(battle)) tap(v->tierButtons[2]);
        step(72);
      }
    }
    touchUp(1, attack);
    step();
    ASSERT_EQ(battle->battleState, kWon);
  }
};

TEST_F(CampaignRoadTest, AFreshSaveIsPlayedFromTheTitleToTheSecondLevelAndContinuedOnRelaunch) {
  GameMenu* menu = launchToMenu();
  ASSERT_NE(menu, nullptr);
  settle(5);
  // The first start of a day opens the daily chain over the title: claim, its message, the lives
  // panel, and the daily challenge closed.
  DayView* day = findDeep<DayView>();
  ASSERT_NE(day, nullptr);
  tap(day->getClaimButton());
  settle();
  tap(findDeep<MyDialog>()->getOkBtn());
  settle(3);
  tap(findDeep<LifeView>()->getButton());
  settle(2);
  tap(findDeep<EveryView>()->getCloseButton());
  settle(2);
  ASSERT_EQ(findDeep<EveryView>(), nullptr);
  tap(menu->newBtn);
  ASSERT_NE(find<StoryView>(), nullptr);

  // The intro runs its four panels by itself, then the hub with its welcome.
  GameMap* hub = stepUntil<GameMap>(1600);
  ASSERT_NE(hub, nullptr);
  Data* data = Data::sharedData();
  ASSERT_NE(hub->getChildByTag(GameMap::kTeachTag), nullptr);
  for (int i = 0; i < 10 && hub->getChildByTag(GameMap::kTeachTag) != nullptr; ++i) {
    step(60);
    tapAt(VisibleRect::center());
  }
  step(60);
  ASSERT_EQ(hub->getChildByTag(GameMap::kTeachTag), nullptr);
  EXPECT_FALSE(hub->mapView->levelIcons[1]->isVisible());
  EXPECT_TRUE(levelInTheClear(hub, 0));

  tap(hub->mapView->startMarker);
  LevelView* panel = find<LevelView>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(data->m_CurLevel, 0);
  tap(panel->startBtn);
  GameEngine* battle = stepUntil<GameEngine>(400);
  ASSERT_NE(battle, nullptr);
  settle(2);
  const int moneyBefore = data->m_CurMoney;
  winByTouch(battle);
  if (HasFatalFailure()) return;

  // The task notice, the list, the result screen with its reward.
  TaskView1* notice = settleUntilDeep<TaskView1>(400);
  ASSERT_NE(notice, nullptr);
  tap(notice->continueBtn);
  auto* list = settleUntilDeep<TaskView2>(10);
  ASSERT_NE(list, nullptr);
  tap(list->closeBtn);
  auto* result = settleUntilDeep<GameOver>(10);
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->isWin);
  const int reward = result->reward;
  EXPECT_GT(reward, 0);
  EXPECT_EQ(data->m_CurMoney, moneyBefore + reward);
  tap(result->mapBtn);

  // Back on the hub: the second level is open and the marker stands on it.
  hub = stepUntil<GameMap>(600);
  ASSERT_NE(hub, nullptr);
  settle(5);
  EXPECT_EQ(find<GameEngine>(), nullptr);
  EXPECT_TRUE(hub->mapView->levelIcons[1]->isVisible());
  ASSERT_NE(hub->mapView->startMarker, nullptr);
  const Point marker = screenCentre(hub->mapView->startMarker);
  EXPECT_LT(marker.distance(screenCentre(hub->mapView->levelIcons[1])),
            marker.distance(screenCentre(hub->mapView->levelIcons[0])));
  EXPECT_TRUE(levelInTheClear(hub, 1));
  {
    const engine::KeyValueStore disk = savedOnDisk();
    EXPECT_EQ(disk.getIntegerForKey("m_Maxlevel", 0), 2);
    EXPECT_EQ(disk.getIntegerForKey("m_CurMoney", 0), moneyBefore + reward);
    EXPECT_EQ(disk.getIntegerForKey("view_story_index", 0), 6);
  }
  // The guide through the hub's buttons, one tap a step, saved when it leaves.
  ASSERT_NE(hub->getChildByTag(GameMap::kTeachTag), nullptr);
  for (int i = 0; i < 10 && hub->getChildByTag(GameMap::kTeachTag) != nullptr; ++i) {
    step(60);
    tapAt(VisibleRect::center());
  }
  step(120);
  EXPECT_EQ(hub->getChildByTag(GameMap::kTeachTag), nullptr);
  EXPECT_EQ(savedOnDisk().getIntegerForKey("view_story_index", 0), 11);
  EXPECT_EQ(missingTotal(), 0) << missingNames;

  // A second launch on the same save: continue leads to the hub, level 2 still open.
  app.reset();
  delegate.reset();
  engine::KeyValueStore::resetShared();
  Data::resetForTests();
  Data::setCalendar([] { return CalendarDate{2024, 5, 1}; });
  menu = launchToMenu();
  ASSERT_NE(menu, nullptr);
  settle(5);
  tap(menu->continueBtn);
  hub = stepUntil<GameMap>(600);
  ASSERT_NE(hub, nullptr);
  settle(5);
  data = Data::sharedData();
  EXPECT_EQ(data->m_Maxlevel, 2);
  EXPECT_EQ(data->m_CurMoney, moneyBefore + reward);
  EXPECT_EQ(find<StoryView>(), nullptr);
  EXPECT_EQ(hub->getChildByTag(GameMap::kTeachTag), nullptr);
  EXPECT_TRUE(hub->mapView->levelIcons[1]->isVisible());
  EXPECT_FALSE(hub->mapView->levelIcons[3]->isVisible());
  EXPECT_EQ(missingTotal(), 0) << missingNames;
}

}  // namespace
