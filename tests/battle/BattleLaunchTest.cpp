// Launching straight into a battle, as --level and --tower do.
#include "app/AppDelegate.h"
#include "battle/GameEngine.h"
#include "tests/game/ShellFixture.h"

class BattleLaunchTest : public ShellTest {
 protected:
  BattleLaunchTest() { withPixels = false; }

  GameEngine* launchInto(LaunchBattle battle) {
    delegate = std::make_unique<AppDelegate>(battle);
    app = std::make_unique<engine::Application>(*delegate);
    EXPECT_TRUE(app->launch(frameSize));
    return stepUntil<GameEngine>(600);
  }
};

TEST_F(BattleLaunchTest, LevelOnAFreshSaveGetsTheFirstStartAndAfterwardsTheMenuKeepsIt) {
  GameEngine* battle = launchInto({2, 0});
  ASSERT_NE(battle, nullptr);
  Data* data = Data::sharedData();
  EXPECT_EQ(data->m_CurLevel, 1);
  EXPECT_FALSE(data->isWushen);
  EXPECT_EQ(data->gameEngine, battle);
  EXPECT_EQ(missingTotal(), 0) << missingNames;
  // The menu's first start: the three weapons worn, the three first skills carried, saved.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(data->equiment_used[k], data->getOnlyId(0, k, 0));
  EXPECT_EQ(data->myGoodsCount, 3);
  engine::KeyValueStore disk = savedOnDisk();
  EXPECT_TRUE(disk.getBoolForKey("isOneGame", false));

  // A normal launch later finds the started game and gives nothing twice.
  Data::resetForTests();
  Data::sharedData()->readDate();
  runLayer(GameMenu::create());
  step();
  EXPECT_TRUE(Data::sharedData()->isOneGame);
  EXPECT_EQ(Data::sharedData()->myGoodsCount, 3);
}

TEST_F(BattleLaunchTest, TowerFloorGoesToTheTower) {
  GameEngine* battle = launchInto({0, 3});
  ASSERT_NE(battle, nullptr);
  Data* data = Data::sharedData();
  EXPECT_TRUE(data->isWushen);
  EXPECT_EQ(data->m_CurWushen, 2);
  EXPECT_TRUE(battle->hasBoss);
}
