// The window losing its focus, as the host tells the running game (a recording's `background`
// line does the same): in a fight the pause menu opens, so coming back finds the battle waiting
// there; anywhere else nothing changes.
#include <functional>
#include <string>

#include "app/AppDelegate.h"
#include "battle/StopView.h"
#include "shop/BuffView.h"
#include "shop/FanpaiView.h"
#include "tests/battle/FieldFixture.h"

namespace {

class WindowFocusTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    saveCheckedToday();
    ASSERT_NE(launchToMenu(), nullptr);
    settle(3);
    data = Data::sharedData();
    data->view_equip_index = 2;  // the buff guide was answered long ago
  }

  // Away for a while, back, and two seconds of frames before the player does anything.
  void awayAndBack() {
    app->enterBackground();
    step(30);
    app->enterForeground();
    seconds(2);
  }

  int pauseMenus() {
    int n = 0;
    if (battle != nullptr) {
      for (engine::Node* child : battle->getChildren()) n += dynamic_cast<StopView*>(child) != nullptr;
    }
    return n + countOf<StopView>();
  }
};

TEST_F(WindowFocusTest, InAFightThePauseMenuWaitsAndTheHeroIsNotHitMeanwhile) {
  startTower(0);
  seconds(1.25);
  ASSERT_TRUE(battle->boss);
  // The boss at the hero's side, swinging at him.
  placeInReach(battle->boss.get());
  battle->boss->setDirection(RoleDirection::left);
  const int blood = battle->player->getCurrentBlood();
  const engine::Point bossAt = battle->boss->getPosition();

  awayAndBack();
  StopView* menu = over<StopView>();
  ASSERT_NE(menu, nullptr) << "the pause menu is up on coming back";
  EXPECT_TRUE(engine::Director::getInstance()->isPaused());
  EXPECT_EQ(battle->player->getCurrentBlood(), blood) << "nothing hit the hero";
  EXPECT_EQ(battle->boss->getPosition(), bossAt);

  tap(menu->continueButton);
  step();
  EXPECT_EQ(pauseMenus(), 0);
  EXPECT_FALSE(engine::Director::getInstance()->isPaused());
  EXPECT_FALSE(battle->isPaused) << "the player resumes from the menu";
}

// Where the fight is not the player's to lose hold of, focus loss opens nothing: the screen up
// stays as it was, alone.
TEST_F(WindowFocusTest, OverAPanelAnEndOrOutsideABattleNothingOpens) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    int pauseMenus;                 // afterwards
    std::function<void()> stays;    // what is still up
  };
  const Case cases[] = {
      {"the title screen", [] {}, 0, [&] { EXPECT_NE(find<GameMenu>(), nullptr); }},
      {"the buff panel over the fight",
       [&] {
         startTower(0);
         seconds(1.25);  // the boss's entrance is over
         tap(battle->buffButton);
         ASSERT_NE(over<BuffView>(), nullptr);
       },
       0,
       [&] { EXPECT_NE(over<BuffView>(), nullptr); }},
      {"the pause menu up already",
       [&] {
         startTower(0);
         seconds(1.25);
         tap(battle->pauseButton);
         ASSERT_NE(over<StopView>(), nullptr);
       },
       1, [] {}},
      {"the card flip after a won floor",
       [&] {
         startTower(0);
         killEverything();
         for (int i = 0; i < 600 && over<FanpaiView>() == nullptr; ++i) step();
         ASSERT_NE(over<FanpaiView>(), nullptr);
       },
       0,
       [&] { EXPECT_NE(over<FanpaiView>(), nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    battle = nullptr;
    c.setUp();
    if (HasFatalFailure()) return;
    awayAndBack();
    EXPECT_EQ(pauseMenus(), c.pauseMenus);
    c.stays();
  }
}

// Gone during the battle's closing delay (the fight won, its end not up yet): the pause menu
// opens, as its button still does then, and continuing leads to the end all the same.
TEST_F(WindowFocusTest, InTheClosingDelayThePauseMenuOpensAndTheEndStillComes) {
  startTower(0);
  killEverything();
  ASSERT_EQ(over<FanpaiView>(), nullptr) << "still in the closing delay";
  awayAndBack();
  StopView* menu = over<StopView>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(over<FanpaiView>(), nullptr) << "the end waits behind the menu";
  tap(menu->continueButton);
  for (int i = 0; i < 600 && over<FanpaiView>() == nullptr; ++i) step();
  EXPECT_NE(over<FanpaiView>(), nullptr);
  EXPECT_EQ(pauseMenus(), 0);
}

}  // namespace
