// The loading screen: what each target asks for, the worker and its flag, the switch, and
// Data::initCache.
#include <string>
#include <vector>

#include "app/GameCenter.h"
#include "data/ScreenSwitch.h"
#include "engine/base/Threads.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/TextureCache.h"
#include "screens/GameMap.h"
#include "tests/game/ShellFixture.h"
#include "tests/support/LogLines.h"

namespace {

using Names = std::vector<std::string>;

class LoadingTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Data::sharedData()->readDate();
    beneath = CountingLayer::create();
    beneath->retain();
    runLayer(beneath);
    step();
  }
  void TearDown() override {
    beneath->release();
    ShellTest::TearDown();
  }

  // Until the worker has started (every texture answered and 20 frames gone), then its end.
  Loading* loadUntilWorkerDone(int target) {
    Data::sharedData()->toLoading(target);
    Loading* loading = find<Loading>();
    if (loading == nullptr) return nullptr;
    for (int i = 0; i < 60 && !loading->isWorkerStarted(); ++i) settle();
    EXPECT_TRUE(loading->isWorkerStarted());
    loading->waitForWorker();
    return loading;
  }

  CountingLayer* beneath = nullptr;
};

TEST_F(LoadingTest, EachTargetRequestsWhatItsTableSays) {
  struct Case {
    const char* what;
    int target;
    std::vector<std::pair<int, int>> skills;  // (class, skill id) in slots 0 and 1
    int monster1, monster2;
    Names requests;
    Names sheets;
  };
  const Case cases[] = {
      {"menu", 1, {}, 0, 0, {"ui_plist/menu.png"}, {"ui_plist/menu.plist"}},
      {"hub", 9, {}, 0, 0,
       {"ui_plist/Map.png", "ui_plist/title_level.png", "ui_plist/Rw_shop_equipment_jn.png",
        "ui_plist/wushent.png", "ui_plist/wushenT2.png", "ui_plist/Against.png"},
       {"ui_plist/Against.plist", "ui_plist/Map.plist", "ui_plist/title_level.plist",
        "ui_plist/Rw_shop_equipment_jn.plist", "ui_plist/wushent.plist",
        "ui_plist/wushenT2.plist"}},
      {"story level, no skills", 6, {}, 0, 12,
       {"ui_plist/Image_vfx_stop.png", "ui_plist/buff.png", "Plist/enemy1.png",
        "Plist/enemy13.png"},
       {"ui_plist/Image_vfx_stop.plist", "ui_plist/buff.plist"}},
      {"tower floor, skills in both slots, a shared enemy texture", 11,
       {{0, 0}, {0, 4}, {1, 0}, {2, 3}}, 4, 5,
       {"ui_plist/Image_vfx_stop.png", "ui_plist/buff.png", "skill/jn_b_00.png",
        "skill/jn_b_04.png", "skill/earth_bullet1_effect.png",
        "skill/ice_wind_cast2_effect.png", "Plist/enemy5.png", "Plist/enemy5.png"},
       {"ui_plist/Image_vfx_stop.plist", "ui_plist/buff.plist", "skill/jn_b_00.plist",
        "skill/jn_b_04.plist", "skill/earth_bullet1_effect.plist",
        "skill/ice_wind_cast2_effect.plist"}},
      {"an enemy kind without a texture", 6, {}, 14, 3,
       {"ui_plist/Image_vfx_stop.png", "ui_plist/buff.png", "Plist/enemy4.png"},
       {"ui_plist/Image_vfx_stop.plist", "ui_plist/buff.plist"}},
  };
  Data* data = Data::sharedData();
  ASSERT_FALSE(data->mapInfos.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto& row : data->skill_used) row[0] = row[1] = row[2] = -1;
    int slot[3] = {};
    for (auto [w, id] : c.skills) data->skill_used[w][slot[w]++] = id;
    data->skill_used[2][2] = 1;  // the third slot is never preloaded
    data->m_CurLevel = 0;
    data->mapInfos[0].monster1 = c.monster1;
    data->mapInfos[0].monster2 = c.monster2;
    EXPECT_EQ(Loading::sheetsFor(c.target), c.sheets);

    Loading* loading = loadUntilWorkerDone(c.target);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getRequests(), c.requests);
    EXPECT_EQ(loading->getLoaded(), loading->getRequested());
    EXPECT_GT(loading->getTick(), 19);
    EXPECT_FALSE(Loading::isloading);
    for (const std::string& sheet : c.sheets) {
      EXPECT_TRUE(engine::SpriteFrameCache::getInstance().isSheetLoaded(sheet)) << sheet;
    }
  }
}

TEST_F(LoadingTest, ClearsTheSceneAndSwallowsTouchesWhileUp) {
  engine::Director::getInstance()->pause();  // as a battle's pause menu leaves it
  Data::sharedData()->toLoading(1);
  EXPECT_FALSE(engine::Director::getInstance()->isPaused());
  EXPECT_EQ(beneath->getParent(), nullptr);
  Loading* loading = find<Loading>();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->getZOrder(), 9999);
  const int ticks = beneath->ticks;
  settle(5);
  EXPECT_EQ(beneath->ticks, ticks) << "the removed screen's timers stopped";

  // Even a screen that comes back under the loading screen hears nothing.
  engine::Director::getInstance()->getRunningScene()->addChild(beneath, 0);
  for (engine::Point p : {engine::Point(5, 5), engine::Point(568, 400), engine::Point(1130, 795)}) {
    tapAt(p);
  }
  EXPECT_EQ(beneath->touches, 0);
}

// The screen a load replaces is still alive when the load begins (its own handler calls it);
// once it has gone, the pictures only it showed leave the cache, and what the load asked for stays.
TEST_F(LoadingTest, ThePicturesOnlyTheScreenBeforeShowedGoOnceItHasGone) {
  struct Case {
    int target;
    const char* requested;  // one of the load's own pictures
  };
  for (const Case c : {Case{9, "ui_plist/Map.png"}, Case{6, "ui_plist/buff.png"}}) {
    SCOPED_TRACE(c.target);
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    engine::Director::getInstance()->getRunningScene()->addChild(
        engine::Sprite::create("bg/map_bg1.jpg"), 0);
    ASSERT_NE(cache.textureForKey("bg/map_bg1.jpg"), nullptr);
    Loading* loading = loadUntilWorkerDone(c.target);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(cache.textureForKey("bg/map_bg1.jpg"), nullptr);
    EXPECT_NE(cache.textureForKey(c.requested), nullptr);
    EXPECT_EQ(missingTotal(), 0) << missingNames;
  }
}

// Data reaches the screens only through the switch the app installs at launch: before that its
// switches say so and leave the running screen as it is.
TEST_F(LoadingTest, BeforeTheAppInstallsItsSwitchDataSwitchesNothing) {
  setScreenSwitch(nullptr);
  LogLines log;
  Data::sharedData()->toLoading(1);
  const MyDialog* dialog = Data::sharedData()->toDialog("d_t_exit.png", nullptr, nullptr, 1);
  step();
  GameCenter::install();
  EXPECT_EQ(beneath->getParent(), engine::Director::getInstance()->getRunningScene());
  EXPECT_EQ(find<Loading>(), nullptr);
  EXPECT_EQ(dialog, nullptr);
  EXPECT_EQ(Data::sharedData()->isDialog, 0);
  EXPECT_EQ(log.with("no switch installed"), 2);

  // Installed again, the same calls switch.
  Data::sharedData()->toLoading(1);
  EXPECT_NE(find<Loading>(), nullptr);
}

TEST_F(LoadingTest, SwitchesOnlyAfterTheWorkersFlagClears) {
  Loading* loading = loadUntilWorkerDone(1);
  ASSERT_NE(loading, nullptr);
  ASSERT_FALSE(Loading::isloading);
  // The flag is polled every 0.5 s, then the switch comes 1.0 s later.
  settle(30);
  EXPECT_EQ(find<GameMenu>(), nullptr);
  GameMenu* menu = stepUntil<GameMenu>(70);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(find<Loading>(), nullptr) << "the switch discards the loading screen with its scene";
  EXPECT_EQ(missingTotal(), 0) << missingNames;
}

// Frames that cost nothing (no drawing) run far ahead of the texture loader and the worker.
class FastLoadingTest : public LoadingTest {
 protected:
  FastLoadingTest() { withPixels = false; }
};

TEST_F(FastLoadingTest, OnTheManualClockALoadKeepsToItsFrames) {
  for (int target : {9, 1}) {
    SCOPED_TRACE(target);
    Data::sharedData()->toLoading(target);
    Loading* loading = find<Loading>();
    ASSERT_NE(loading, nullptr);
    int frames = 0;
    for (; frames < 300 && !loading->isWorkerStarted(); ++frames) step();  // no waiting here
    EXPECT_EQ(frames, 20) << "the last request (frame 11) is answered long before frame 20";
    for (; frames < 300 && find<Loading>() == loading && find<GameMenu>() == nullptr; ++frames) {
      step();
    }
    // The flag is seen at the first half-second poll after the worker started (frame 30, from
    // the screen's start); the timers set there count from frame 31, so the menu comes exactly
    // 1.0 s later, on frame 90: the menu for 1, the hub for 9.
    EXPECT_EQ(frames, 90);
  }
}

// Without threads the main thread cuts the worker's sheets, one a frame in the table's order, and
// the flag clears with the last; the half-second poll then finds the load done as the join would.
TEST_F(FastLoadingTest, WithoutThreadsTheSheetsAreCutOneAFrameInOrder) {
  if constexpr (engine::kHasThreads) GTEST_SKIP() << "a worker thread cuts the sheets here";
  Data::sharedData()->toLoading(9);
  Loading* loading = find<Loading>();
  ASSERT_NE(loading, nullptr);
  for (int i = 0; i < 60 && !loading->isWorkerStarted(); ++i) step();
  ASSERT_TRUE(loading->isWorkerStarted());
  const Names sheets = Loading::sheetsFor(9);
  ASSERT_EQ(Loading::kSheetsPerFrame, 1u);
  engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
  for (size_t cut = 0; cut <= sheets.size(); ++cut) {
    SCOPED_TRACE(cut);
    for (size_t i = 0; i < sheets.size(); ++i) {
      EXPECT_EQ(frames.isSheetLoaded(sheets[i]), i < cut) << sheets[i];
    }
    EXPECT_EQ(Loading::isloading, cut < sheets.size());
    EXPECT_EQ(loading->isWorkerJoinable(), cut < sheets.size());
    step();
  }
  EXPECT_NE(stepUntil<GameMap>(120), nullptr);
}

TEST_F(LoadingTest, AFlagStillSetHoldsTheScreen) {
  Loading* loading = loadUntilWorkerDone(1);
  ASSERT_NE(loading, nullptr);
  Loading::isloading = true;  // as if the worker were still cutting sheets
  settle(180);
  EXPECT_EQ(find<Loading>(), loading);
  EXPECT_EQ(find<GameMenu>(), nullptr);
  Loading::isloading = false;
  EXPECT_NE(stepUntil<GameMenu>(120), nullptr);
}

TEST_F(LoadingTest, AnUnknownTargetRemovesItselfWithoutSwitching) {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  Loading* loading = loadUntilWorkerDone(42);
  ASSERT_NE(loading, nullptr);
  EXPECT_TRUE(loading->getRequests().empty());
  engine::Audio::getInstance().clearRecordedCalls();
  settle(120);
  EXPECT_EQ(find<Loading>(), nullptr);
  EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  EXPECT_EQ(heard("resumeMusic"), 1);
  EXPECT_EQ(heard("resumeAllEffects"), 1);
}

TEST_F(LoadingTest, ALoadingScreenTakenAwayMidLoadLeavesNothingRunning) {
  Data::sharedData()->toLoading(9);
  Loading* first = find<Loading>();
  ASSERT_NE(first, nullptr);
  first->retain();
  for (int i = 0; i < 60 && !first->isWorkerStarted(); ++i) settle();
  ASSERT_TRUE(first->isWorkerStarted());
  // A new load replaces it while its worker may still be cutting sheets.
  Data::sharedData()->toLoading(1);
  EXPECT_FALSE(first->isWorkerJoinable()) << "its worker was joined when it left";
  EXPECT_TRUE(Loading::isloading) << "the old worker cannot clear the new load's flag";
  first->release();
  EXPECT_NE(stepUntil<GameMenu>(240), nullptr);
}

TEST_F(LoadingTest, InitCacheAddsEachScreensSheetsOnce) {
  engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
  Data* data = Data::sharedData();
  data->initCache(5);
  for (const char* sheet : {"Rw_shop_equipment_jn", "wushenT2", "Map", "Against", "title_level"}) {
    EXPECT_TRUE(frames.isSheetLoaded(std::string("ui_plist/") + sheet + ".plist")) << sheet;
  }
  const size_t count = frames.size();
  data->initCache(5);
  data->initCache(13);
  EXPECT_EQ(frames.size(), count);
  data->initCache(99);  // no such screen
  EXPECT_EQ(frames.size(), count);
  data->initCache(16);
  EXPECT_TRUE(frames.isSheetLoaded("ui_plist/dialog.plist"));
  EXPECT_EQ(missingTotal(), 0) << missingNames;
}

// --- what a battle load leaves behind ---------------------------------------------------------

TEST_F(FastLoadingTest, ABattleLoadSaysWhetherTheFightIsATowerFloor) {
  struct Case {
    int target;
    bool before, after;
  };
  // Each starts from the other kind of battle, as going from a story level to the tower does.
  const Case cases[] = {{11, false, true}, {6, true, false}};
  Data* data = Data::sharedData();
  data->m_CurLevel = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    data->isWushen = c.before;
    Loading* loading = loadUntilWorkerDone(c.target);
    ASSERT_NE(loading, nullptr);
    for (int i = 0; i < 180 && find<Loading>() != nullptr; ++i) settle();
    EXPECT_EQ(find<Loading>(), nullptr);
    EXPECT_EQ(data->isWushen, c.after);
    // What the fight's enemies are worth follows from it: nothing in the tower.
    EXPECT_EQ(data->getEnemyInfo(0).exp, c.after ? 0 : 10);
  }
}

TEST_F(FastLoadingTest, EnemyTexturesStopAtTheLastKindThatHasOne) {
  struct Case {
    int monster1, monster2;
    Names enemies;
  };
  const Case cases[] = {{12, 13, {"Plist/enemy13.png"}}, {13, 11, {"Plist/enemy11.png"}}};
  Data* data = Data::sharedData();
  ASSERT_FALSE(data->mapInfos.empty());
  for (auto& row : data->skill_used) row[0] = row[1] = row[2] = -1;
  data->m_CurLevel = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.monster1 << ", " << c.monster2);
    data->mapInfos[0].monster1 = c.monster1;
    data->mapInfos[0].monster2 = c.monster2;
    Loading* loading = loadUntilWorkerDone(6);
    ASSERT_NE(loading, nullptr);
    Names want = {"ui_plist/Image_vfx_stop.png", "ui_plist/buff.png"};
    want.insert(want.end(), c.enemies.begin(), c.enemies.end());
    EXPECT_EQ(loading->getRequests(), want);
  }
  EXPECT_EQ(missingTotal(), 0) << missingNames;
}

}  // namespace
