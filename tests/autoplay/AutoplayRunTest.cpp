// The built-in player on a fresh save, headless on the manual clock: the title, the intro, the
// tutorial, the first three story levels and the first tower floor, all by touch. What it leaves
// behind is what a player would see: the report's rows and the save on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Loading.h"
#include "autoplay/Autoplay.h"
#include "autoplay/AutoplayDelegate.h"
#include "autoplay/Report.h"
#include "autoplay/Tour.h"
#include "battle/GameEngine.h"
#include "battle/Player.h"
#include "data/Data.h"
#include "engine/base/FileUtils.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Missing.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/gfx/TextureCache.h"
#include "tests/support/Headless.h"

namespace {

std::vector<std::vector<std::string>> readCsv(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream s(line);
    std::string cell;
    while (std::getline(s, cell, ',')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

class AutoplayRunTest : public HeadlessTest {
 protected:
  AutoplayRunTest() { withPixels = false; }
  void SetUp() override {
    HeadlessTest::SetUp();
    Data::resetForTests();
    Data::setCalendar([] { return CalendarDate{2024, 5, 1}; });
    Loading::isloading = false;
  }
  void TearDown() override {
    app.reset();
    delegate.reset();
    HeadlessTest::TearDown();
    Data::resetForTests();
  }

  // Frames until the player is done (each after the texture loader caught up, so the loader
  // thread's timing does not change the run), at most `limit`; `afterFrame` runs after each.
  void play(unsigned long long limit, const std::function<void()>& afterFrame = {}) {
    for (unsigned long long i = 0; i < limit; ++i) {
      const autoplay::Autoplay* bot = delegate->getAutoplay();
      if (bot != nullptr && bot->isDone()) return;
      engine::TextureCache::getInstance().waitForLoader();
      delegate->frameWillStart();
      step();
      if (afterFrame) afterFrame();
    }
  }

  std::unique_ptr<autoplay::AutoplayDelegate> delegate;
  std::unique_ptr<engine::Application> app;
};

TEST_F(AutoplayRunTest, AFreshSaveIsPlayedThroughThreeLevelsAndTheFirstFloor) {
  const std::string report = saveDir() + "/report.csv";
  std::ostringstream progress;
  delegate = std::make_unique<autoplay::AutoplayDelegate>(autoplay::AutoplaySetup{report, 3, 1, 40, &progress});
  app = std::make_unique<engine::Application>(*delegate);
  ASSERT_TRUE(app->launch(frameSize));
  // A generous cap: the road takes a few thousand frames.
  play(60ull * 60 * 30);

  const autoplay::Autoplay* bot = delegate->getAutoplay();
  ASSERT_NE(bot, nullptr);
  ASSERT_TRUE(bot->isDone()) << progress.str();
  EXPECT_TRUE(bot->succeeded()) << progress.str();

  const auto rows = readCsv(report);
  ASSERT_GE(rows.size(), 5u);
  EXPECT_EQ(rows[0].size(), 14u);
  EXPECT_EQ(rows[0][0], "kind");
  EXPECT_EQ(rows[0][13], "equipment");
  // Every battle has a row; the last win of each battle comes in the road's order.
  std::vector<std::string> wins;
  int moneyEarned = 0;
  for (size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 14u) << i;
    if (rows[i][2] == "win") {
      wins.push_back(rows[i][0] + rows[i][1]);
      EXPECT_GT(std::stoi(rows[i][10]), 0) << "a won battle pays: row " << i;
      EXPECT_GT(std::stoi(rows[i][8]), 0) << "a won battle dealt damage: row " << i;
    }
    moneyEarned += std::stoi(rows[i][10]);
    EXPECT_GE(std::stoi(rows[i][3]), 1);
  }
  EXPECT_EQ(wins, (std::vector<std::string>{"level1", "level2", "level3", "tower1"}));
  EXPECT_NE(progress.str().find("level 3 try"), std::string::npos) << progress.str();

  // The save on disk: three levels won (the fourth open), the first floor won, and the money
  // is what the game shows.
  const engine::KeyValueStore disk(engine::KeyValueStore::shared().path());
  EXPECT_EQ(disk.getIntegerForKey("m_Maxlevel", 0), 4);
  EXPECT_EQ(disk.getIntegerForKey("m_MaxWushen", 0), 2);
  EXPECT_EQ(disk.getIntegerForKey("m_CurMoney", -1), Data::sharedData()->m_CurMoney);
  EXPECT_GT(moneyEarned, 0);
  using engine::MissingKind;
  EXPECT_EQ(engine::missingCount(MissingKind::Picture) + engine::missingCount(MissingKind::Frame) +
                engine::missingCount(MissingKind::Sound),
            0);
}

TEST_F(AutoplayRunTest, ARunCutShortSaysWhereThePlayerIs) {
  std::ostringstream progress;
  delegate = std::make_unique<autoplay::AutoplayDelegate>(
      autoplay::AutoplaySetup{"", 3, 1, 40, &progress});
  app = std::make_unique<engine::Application>(*delegate);
  ASSERT_TRUE(app->launch(frameSize));
  const autoplay::Autoplay* bot = delegate->getAutoplay();
  ASSERT_NE(bot, nullptr);
  EXPECT_EQ(bot->whereItIs(), "between battles, level 1 next; story 0 of 3 won, tower 0 of 1 won");
  // Into the first battle, a second at a time.
  for (int second = 0; second < 600; ++second) {
    const GameEngine* battle = Data::sharedData()->gameEngine;
    if (battle != nullptr && battle->battleState == kFighting) break;
    play(60);
  }
  play(5);  // the player's own look at the battle
  ASSERT_FALSE(bot->isDone()) << progress.str();
  EXPECT_EQ(bot->whereItIs(), "in level 1 (try 1); story 0 of 3 won, tower 0 of 1 won")
      << progress.str();
}

TEST_F(AutoplayRunTest, ALevelLostEveryTimeEndsTheRunAtItsLimitOfLosses) {
  const std::string report = saveDir() + "/report.csv";
  std::ostringstream progress;
  delegate = std::make_unique<autoplay::AutoplayDelegate>(autoplay::AutoplaySetup{report, 3, 0, 2, &progress});
  app = std::make_unique<engine::Application>(*delegate);
  ASSERT_TRUE(app->launch(frameSize));
  // Enemies that never fall, a hero on one drop of blood: the first blow that lands ends him,
  // revived or not.
  play(60ull * 60 * 30, [] {
    GameEngine* battle = Data::sharedData()->gameEngine;
    if (battle == nullptr || battle->player == nullptr || battle->battleState != kFighting) return;
    for (const engine::RefPtr<Role>& r : battle->roles) r->currentBlood = r->totalBlood;
    battle->player->currentBlood = 1;
  });

  const autoplay::Autoplay* bot = delegate->getAutoplay();
  ASSERT_NE(bot, nullptr);
  ASSERT_TRUE(bot->isDone()) << progress.str();
  EXPECT_FALSE(bot->succeeded());
  EXPECT_NE(progress.str().find("stuck: level 1 lost 2 times"), std::string::npos) << progress.str();
  // A row per lost try, and no third try.
  const auto rows = readCsv(report);
  ASSERT_EQ(rows.size(), 3u) << progress.str();
  for (size_t i = 1; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][0] + rows[i][1] + " " + rows[i][2], "level1 lose") << i;
    EXPECT_EQ(rows[i][3], std::to_string(i)) << "the try's number";
  }
}

// The generated content with the level table as a row has it: missing (null), empty, or bytes
// that do not read. Nothing to play is a failed run that names the table, never "done".
struct LevelTableCase {
  const char* what;
  const char* table;
  const char* complaint;
};
void PrintTo(const LevelTableCase& c, std::ostream* os) { *os << c.what; }

class AutoplayLevelTableTest : public AutoplayRunTest,
                               public ::testing::WithParamInterface<LevelTableCase> {};

TEST_P(AutoplayLevelTableTest, NothingToPlayIsAFailureNamingTheTable) {
  // Links to everything of the content but the level table.
  namespace fs = std::filesystem;
  TempDir content;
  fs::create_directory(content.file("Xml"));
  for (const fs::directory_entry& e : fs::directory_iterator(contentDir())) {
    if (e.path().filename() != "Xml") fs::create_symlink(e.path(), content.file(e.path().filename()));
  }
  for (const fs::directory_entry& e : fs::directory_iterator(contentDir() + "/Xml")) {
    if (e.path().filename() == "data.json") continue;
    fs::create_symlink(e.path(), content.file("Xml/" + e.path().filename().string()));
  }
  if (GetParam().table != nullptr) std::ofstream(content.file("Xml/data.json")) << GetParam().table;
  engine::FileUtils::getInstance().setAssetRoot(content.path());

  std::ostringstream progress;
  delegate = std::make_unique<autoplay::AutoplayDelegate>(autoplay::AutoplaySetup{"", 3, 0, 40, &progress});
  app = std::make_unique<engine::Application>(*delegate);
  ASSERT_TRUE(app->launch(frameSize));
  play(60ull * 60 * 5);

  const autoplay::Autoplay* bot = delegate->getAutoplay();
  ASSERT_NE(bot, nullptr);
  ASSERT_TRUE(bot->isDone()) << progress.str();
  EXPECT_FALSE(bot->succeeded()) << progress.str();
  EXPECT_NE(progress.str().find(std::string("stuck: the level table Xml/data.json ") +
                                GetParam().complaint),
            std::string::npos)
      << progress.str();
  EXPECT_EQ(progress.str().find(" try "), std::string::npos) << "no battle: " << progress.str();
}

INSTANTIATE_TEST_SUITE_P(
    Tables, AutoplayLevelTableTest,
    ::testing::Values(LevelTableCase{"missing", nullptr, "is missing"},
                      LevelTableCase{"empty", "[]\n", "holds no level"},
                      LevelTableCase{"unreadable", "[{\"mapId\": 0,", "does not read"}),
    [](const ::testing::TestParamInfo<LevelTableCase>& info) { return std::string(info.param.what); });

// The tour on a fresh save, on each frame shape that matters: every sight is shot exactly once,
// and when it is, the scene holds the screen the sight is named for.
struct Shape {
  int w, h;
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.w << "x" << s.h; }

class AutoplayTourTest : public AutoplayRunTest, public ::testing::WithParamInterface<Shape> {
 protected:
  AutoplayTourTest() {
    frameSize = engine::Size(static_cast<float>(GetParam().w), static_cast<float>(GetParam().h));
  }
};

bool sceneShows(const engine::Node* n, const std::string& type) {
  if (n == nullptr || !n->isVisible()) return false;
  if (type == n->typeName()) return true;
  for (const engine::Node* c : n->getChildren()) {
    if (sceneShows(c, type)) return true;
  }
  return false;
}

TEST_P(AutoplayTourTest, EverySightIsShotOnceWithItsScreenUp) {
  // The screen of each sight as the scene dump names its class.
  const std::map<std::string, std::string> kScreen = {
      {"daily-reward", "DayView"},     {"lives", "LifeView"},
      {"daily-challenge", "EveryView"}, {"title", "GameMenu"},
      {"help", "Help"},                {"about", "About"},
      {"exit-question", "MyDialog"},   {"settings", "SettingsView"},
      {"controls-page", "ControlsView"}, {"restart-question", "MyDialog"},
      {"intro", "StoryView"},
      {"hub-welcome", "TeachView"},    {"hub", "GameMap"},
      {"level-panel", "LevelView"},    {"teaching-picture", "GameEngine"},
      {"dialogue", "JuqingView"},      {"intro-skip", "StoryView"},
      {"dialogue-skip", "JuqingView"}, {"hub-zoomed-out", "GameMap"},
      {"buff-guide", "GameEngine"},
      {"buff-panel", "BuffView"},      {"fight", "GameEngine"},
      {"result", "GameOver"},          {"task-notice", "TaskView1"},
      {"task-list", "TaskView2"},      {"task-detail", "TaskView3"},
      {"hub-guide", "TeachView"},      {"pause-menu", "StopView"},
      {"hero", "HeroView"},            {"upgrade", "Equipment"},
      {"skill-tree", "SkillView"},     {"shop-tip", "ShopView"},
      {"shop-weapons", "ShopView"},    {"shop-armour", "ShopView"},
      {"shop-skills", "ShopView"},     {"shop-offers", "ShopView"},
      {"shop-offers-2", "ShopView"},   {"revive-info", "Store_Dialog"},
      {"hub-after-level-3", "GameMap"}, {"tower", "WushenT"},
      {"tower-floors", "WushenT2"},    {"card-flip", "FanpaiView"},
      {"card-flip-won", "FanpaiView"}, {"new-game-question", "MyDialog"},
  };
  ASSERT_EQ(autoplay::sights().size(), kScreen.size());
  for (int i = 0; i < autoplay::kSightCount; ++i) {
    EXPECT_EQ(static_cast<int>(autoplay::sights()[static_cast<size_t>(i)].sight), i)
        << "the table is in the sights' order";
  }

  std::vector<std::string> shot;
  std::ostringstream progress;
  autoplay::AutoplaySetup setup{"", 3, 1, 40, &progress};
  setup.shot = [&](const autoplay::SightInfo& sight) {
    shot.push_back(sight.name);
    const auto screen = kScreen.find(sight.name);
    EXPECT_TRUE(screen != kScreen.end() &&
                sceneShows(engine::Director::getInstance()->getRunningScene(), screen->second))
        << sight.name;
    return true;
  };
  delegate = std::make_unique<autoplay::AutoplayDelegate>(setup);
  app = std::make_unique<engine::Application>(*delegate);
  ASSERT_TRUE(app->launch(frameSize));
  play(60ull * 60 * 30);

  const autoplay::Autoplay* bot = delegate->getAutoplay();
  ASSERT_NE(bot, nullptr);
  ASSERT_TRUE(bot->isDone()) << progress.str();
  EXPECT_TRUE(bot->succeeded()) << progress.str();
  std::vector<std::string> all;
  for (const auto& [name, screen] : kScreen) all.push_back(name);
  std::sort(shot.begin(), shot.end());
  EXPECT_EQ(shot, all) << progress.str();
}

INSTANTIATE_TEST_SUITE_P(Shapes, AutoplayTourTest,
                         ::testing::Values(Shape{1136, 800}, Shape{1280, 720}, Shape{1170, 540}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

TEST_F(AutoplayRunTest, AShotThatCannotBeKeptFailsTheTour) {
  std::ostringstream progress;
  autoplay::AutoplaySetup setup{"", 3, 1, 40, &progress};
  setup.shot = [](const autoplay::SightInfo&) { return false; };
  delegate = std::make_unique<autoplay::AutoplayDelegate>(setup);
  app = std::make_unique<engine::Application>(*delegate);
  ASSERT_TRUE(app->launch(frameSize));
  play(60ull * 60 * 5);

  const autoplay::Autoplay* bot = delegate->getAutoplay();
  ASSERT_NE(bot, nullptr);
  ASSERT_TRUE(bot->isDone()) << progress.str();
  EXPECT_FALSE(bot->succeeded());
  EXPECT_NE(progress.str().find("stuck: the shot of the daily-reward could not be kept"),
            std::string::npos)
      << progress.str();
}

}  // namespace
