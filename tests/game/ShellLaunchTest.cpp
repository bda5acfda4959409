// Start-up as the host runs it: the splash, the sound preloads, the menu, the lifecycle, and the
// first start of a fresh save.
#include <vector>

#include "app/GameCenter.h"
#include "app/Logo.h"
#include "engine/core/Layer.h"
#include "tests/game/ShellFixture.h"

namespace {

TEST_F(ShellTest, LaunchReachesTheMenuWithNothingMissing) {
  GameMenu* menu = launchToMenu();
  ASSERT_NE(menu, nullptr) << "the splash never handed over to the menu";
  settle(30);
  EXPECT_EQ(countOf<GameMenu>(), 1);
  EXPECT_EQ(find<Logo>(), nullptr);
  EXPECT_EQ(missingTotal(), 0) << missingNames;

  // The splash preloads every sound (three effects more than once), then the menu plays its tune.
  EXPECT_EQ(heard("preloadMusic"), 4);
  EXPECT_EQ(heard("preloadEffect"), 31);
  EXPECT_EQ(heard("preloadEffect", "Music/mp3/skill_buff.mp3"), 3);
  EXPECT_EQ(heard("playMusic", "Music/mp3/menu.mp3"), 1);
  EXPECT_TRUE(engine::Audio::getInstance().isBackgroundMusicPlaying());
  EXPECT_EQ(engine::Director::getInstance()->getAnimationInterval(), 1.0 / 60);
}

TEST_F(ShellTest, TheSplashWaitsATenthOfASecond) {
  delegate = std::make_unique<AppDelegate>();
  app = std::make_unique<engine::Application>(*delegate);
  ASSERT_TRUE(app->launch(frameSize));
  step(5);
  EXPECT_NE(find<Logo>(), nullptr);
  EXPECT_EQ(heard("preloadEffect"), 0);
  EXPECT_NE(stepUntil<GameMenu>(5), nullptr);
}

TEST_F(ShellTest, ASecondLaunchKeepsTheRunningGame) {
  ASSERT_NE(launchToMenu(), nullptr);
  engine::Scene* running = engine::Director::getInstance()->getRunningScene();
  Data::sharedData()->m_CurMoney = 4321;  // unsaved: a second readDate would reset it

  EXPECT_TRUE(app->launch(frameSize));           // the host's surface came back
  EXPECT_TRUE(delegate->applicationDidFinishLaunching());  // and even a direct second call
  settle(10);
  EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), running);
  EXPECT_EQ(find<Logo>(), nullptr);
  EXPECT_EQ(Data::sharedData()->m_CurMoney, 4321);
  EXPECT_EQ(heard("preloadMusic"), 4);
}

TEST_F(ShellTest, BackgroundStopsFramesAndSoundAndForegroundResumesThem) {
  ASSERT_NE(launchToMenu(), nullptr);
  engine::Director* director = engine::Director::getInstance();
  engine::Audio::getInstance().clearRecordedCalls();

  app->enterBackground();
  EXPECT_FALSE(director->isAnimating());
  EXPECT_EQ(heard("pauseMusic"), 1);
  EXPECT_EQ(heard("pauseAllEffects"), 1);
  const unsigned long long frames = director->getTotalFrames();
  step(10);
  EXPECT_EQ(director->getTotalFrames(), frames) << "no frames while in the background";

  app->enterForeground();
  EXPECT_TRUE(director->isAnimating());
  EXPECT_EQ(heard("resumeMusic"), 1);
  EXPECT_EQ(heard("resumeAllEffects"), 1);
  step();
  EXPECT_EQ(director->getTotalFrames(), frames + 1);
}

TEST_F(ShellTest, FirstStartGivesTheThreeStartingSkillsOnce) {
  ASSERT_NE(launchToMenu(), nullptr);
  Data* data = Data::sharedData();
  EXPECT_TRUE(data->isOneGame);
  ASSERT_EQ(data->myGoodsCount, 3);
  ASSERT_EQ(data->myGoods.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const int id = data->getOnlyId(2, k, 0);
    EXPECT_EQ(data->myGoods[static_cast<size_t>(k)].id, id);
    EXPECT_EQ(data->myGoods[static_cast<size_t>(k)].number, 1);
    EXPECT_EQ(data->getGoodsInfo(id).hold, 1);
  }
  // Saved at once.
  EXPECT_EQ(savedOnDisk().getIntegerForKey("myGoodsCount", -1), 3);
  EXPECT_TRUE(savedOnDisk().getBoolForKey("isOneGame", false));

  // The menu again (the about screen's way back), then a restart: nothing is added twice.
  GameCenter::toMenu();
  settle(2);
  EXPECT_EQ(data->myGoodsCount, 3);
  engine::KeyValueStore::resetShared();
  Data::resetForTests();
  Data::setCalendar([] { return CalendarDate{2024, 5, 2}; });
  Data::sharedData()->readDate();
  GameCenter::toMenu();
  settle(2);
  EXPECT_EQ(Data::sharedData()->myGoodsCount, 3);
  EXPECT_EQ(savedOnDisk().getIntegerForKey("myGoodsCount", -1), 3);
}

}  // namespace
