// The story intro: its panels and timing, what it leaves in the save, and the way from the title
// through the intro to the hub and its first level.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "app/Controls.h"
#include "battle/GameEngine.h"
#include "story/StoryView.h"
#include "widgets/MyDialog.h"
#include "tests/game/CampaignFixture.h"
#include "tests/gamesupport/FreshSave.h"
#include "tests/support/SaveFlushes.h"

using engine::Key;
using engine::PadButton;
using engine::Point;

namespace {

class StoryTest : public CampaignTest {
 protected:
  StoryView* openStory(int index) {
    data->view_story_index = index;
    StoryView* story = StoryView::create();
    runLayer(story);
    step();
    return story;
  }
  int held(int goods) const {
    return static_cast<int>(std::count_if(data->myGoods.begin(), data->myGoods.end(),
                                          [goods](const MyGoodsInfo& g) { return g.id == goods; }));
  }
};

TEST_F(StoryTest, FromTheThirdPanelTheHubComesAfterEightSeconds) {
  StoryView* story = openStory(2);
  EXPECT_EQ(story->picture->resourceName(), "bg/story3.png");
  // Taps change nothing.
  tapAt(Point(568, 400));
  step(238);
  EXPECT_EQ(find<StoryView>(), story);
  EXPECT_EQ(data->view_story_index, 3);
  EXPECT_EQ(story->picture->resourceName(), "bg/story4.png");
  EXPECT_EQ(story->caption->resourceName(), "Util/story_text3.png");
  step(240);
  EXPECT_EQ(data->view_story_index, 4);
  EXPECT_NE(find<Loading>(), nullptr);
  EXPECT_EQ(Loading::type, 9);
  EXPECT_NE(stepUntil<GameMap>(400), nullptr);
}

TEST_F(StoryTest, EachEarlyPanelIsItsOwnScene) {
  StoryView* first = openStory(0);
  EXPECT_EQ(first->picture->resourceName(), "bg/story1.png");
  step(239);
  StoryView* second = find<StoryView>();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->picture->resourceName(), "bg/story2.png");
}

TEST_F(StoryTest, TheEndGivesEachStartingSkillOnceAndKeepsItsUpgrades) {
  // The first start already gave the three skills; one has been upgraded since.
  data->isOneGame = false;
  GameMenu::firstStart();
  const int dagger = data->getOnlyId(2, 0, 0);
  auto entry = std::find_if(data->myGoods.begin(), data->myGoods.end(), [&](const MyGoodsInfo& g) { return g.id == dagger; });
  ASSERT_NE(entry, data->myGoods.end());
  entry->type = 3;
  openStory(3);
  step(240);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(held(data->getOnlyId(2, k, 0)), 1) << k;
    EXPECT_EQ(data->equiment_used[k], data->getOnlyId(0, k, 0)) << k;
    EXPECT_EQ(data->skill_used[k][0], 0) << k;
  }
  EXPECT_EQ(data->myGoodsCount, 3);
  ASSERT_NE(stepUntil<GameMap>(400), nullptr);
  data->readDate();
  EXPECT_EQ(held(dagger), 1);
  EXPECT_EQ(data->getGoodsInfo(dagger).level, 3);
}

// A new game over a played save: the question, the whole intro, the hub; the kit of a new hero
// is what the hub shows and what the next start reads.
TEST_F(StoryTest, ANewGameOverAPlayedSaveReachesTheHubWithTheStartingKitOnce) {
  Data::resetForTests();
  Data::setCalendar([] { return CalendarDate{2024, 5, 1}; });
  saveCheckedToday();
  GameMenu* menu = launchToMenu();
  ASSERT_NE(menu, nullptr);
  settle(5);
  data = Data::sharedData();
  // Played a while: the story seen, the first dagger upgraded, another blade worn, more in the
  // bag, and none of the starting skills left.
  data->view_story_index = 11;
  data->m_Maxlevel = 9;
  const int dagger = data->getOnlyId(0, 0, 0);
  data->equiment_level[0] = 3;
  data->setGoodsInfolevel(dagger, 3);
  data->equiment_used[1] = data->getOnlyId(0, 1, 2);
  data->myGoods.clear();
  data->myGoodsCount = 0;
  data->addGoods(data->getOnlyId(1, 0, 1));
  data->addGoods(data->getOnlyId(2, 2, 3));
  data->setDate();

  tap(menu->newBtn);
  MyDialog* ask = find<MyDialog>();
  ASSERT_NE(ask, nullptr);
  tap(ask->getOkBtn());
  settle();
  ASSERT_NE(find<StoryView>(), nullptr);
  ASSERT_NE(stepUntil<GameMap>(1600), nullptr);

  auto hasTheKit = [this](const char* when, bool justGiven) {
    SCOPED_TRACE(when);
    EXPECT_EQ(data->myGoodsCount, 3);
    for (int k = 0; k < 3; ++k) {
      const int weapon = data->getOnlyId(0, k, 0);
      EXPECT_EQ(data->equiment_used[k], weapon) << k;
      EXPECT_EQ(data->equiment_level[k], 0) << k;
      if (justGiven) {
        EXPECT_EQ(data->getGoodsInfo(weapon).hold, 1) << k;
      }
      EXPECT_EQ(data->getGoodsInfo(weapon).level, 0) << k;
      const int skill = data->getOnlyId(2, k, 0);
      EXPECT_EQ(held(skill), 1) << k;
      EXPECT_EQ(data->getGoodsInfo(skill).level, 0) << k;
      EXPECT_EQ(data->skill_used[k][0], 0) << k;
    }
    EXPECT_EQ(held(data->getOnlyId(2, 2, 3)), 0);
  };
  hasTheKit("on the hub", true);
  // The next start: nothing in memory, the save file read afresh (a load marks worn items as
  // worn, not held).
  engine::KeyValueStore::resetShared();
  Data::resetForTests();
  data = Data::sharedData();
  data->readDate();
  hasTheKit("after a restart", false);
}

TEST_F(StoryTest, ASaveHoldingAnItemTwiceKeepsTheHigherLevel) {
  engine::KeyValueStore& store = engine::KeyValueStore::shared();
  const int skill = data->getOnlyId(2, 1, 0);
  store.setIntegerForKey("myGoodsCount", 3);
  const int levels[] = {1, 4, 2};
  for (int i = 0; i < 3; ++i) {
    store.setIntegerForKey("MyGoodsId" + std::to_string(i), skill);
    store.setIntegerForKey("MyGoodsNumber" + std::to_string(i), 1);
    store.setIntegerForKey("MyGoodsType" + std::to_string(i), levels[i]);
  }
  data->readDate();
  EXPECT_EQ(held(skill), 1);
  EXPECT_EQ(data->myGoodsCount, 1);
  EXPECT_EQ(data->myGoods[0].type, 4);
  EXPECT_EQ(data->getGoodsInfo(skill).level, 4);
}

// The intro with the keys and pad wired as the game wires them.
class StorySkipTest : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    controls = std::make_unique<Controls>();
    engine::Director::getInstance()->setInputListener(controls.get());
  }
  void TearDown() override {
    engine::Director::getInstance()->setInputListener(nullptr);
    controls.reset();
    StoryTest::TearDown();
  }

  // A new save, as the title's new game leaves it, with the intro at `panel`.
  StoryView* freshIntro(int panel) {
    runLayer(CountingLayer::create());
    step();
    data = freshSave();
    return openStory(panel);
  }
  // The save file as the hub leaves it.
  std::string savedFile() {
    EXPECT_NE(stepUntil<GameMap>(1600), nullptr);
    settle(5);
    return SaveFlushes::onDisk();
  }

  std::unique_ptr<Controls> controls;
};

// From any panel after the first, the skip button, the back key, pad B, or an arrow to the button
// and Enter end the intro as its last panel does: the same kit, index and save on the hub.
TEST_F(StorySkipTest, ASkipFromAnyLaterPanelSavesWhatTheWholeIntroSaves) {
  freshIntro(0);
  const std::string whole = savedFile();
  ASSERT_EQ(data->view_story_index, 4);
  ASSERT_NE(whole.find("view_story_index"), std::string::npos);

  const struct {
    const char* way;
    int panel;
    std::function<void(StoryView*)> skip;
  } rows[] = {
      {"a tap on skip", 1, [this](StoryView* s) { tap(s->skipBtn); }},
      {"Escape", 2, [this](StoryView*) { key(Key::Escape); }},
      {"pad B", 3, [this](StoryView*) { pad(PadButton::B); }},
      {"Backspace", 1, [this](StoryView*) { key(Key::Backspace); }},
      {"an arrow, then Enter", 2, [this](StoryView*) { key(Key::Right); key(Key::Enter); }},
      {"a tap on skip", 3, [this](StoryView* s) { tap(s->skipBtn); }},
      {"a phone's back key", 2, [this](StoryView*) { pressBack(); settle(); }},
  };
  for (const auto& r : rows) {
    const std::string row = std::string(r.way) + " on panel " + std::to_string(r.panel);
    StoryView* story = freshIntro(r.panel);
    ASSERT_TRUE(story->skipBtn->isVisible()) << row;
    r.skip(story);
    EXPECT_EQ(data->view_story_index, 4) << row;
    EXPECT_EQ(savedFile(), whole) << row;
  }
}

// The first picture has no skip: no tap, key or pad button gets past it, and on the next panels
// Enter is still the tap that skips nothing.
TEST_F(StorySkipTest, NothingSkipsTheFirstPictureAndEnterNeverSkips) {
  StoryView* story = openStory(0);
  EXPECT_FALSE(story->skipBtn->isVisible());
  tapAt(screenCentre(story->skipBtn));
  key(Key::Escape);
  pad(PadButton::B);
  key(Key::Right);
  key(Key::Enter);
  pressBack();
  settle();
  EXPECT_EQ(find<StoryView>(), story);
  EXPECT_EQ(data->view_story_index, 0);
  step(240);
  StoryView* second = find<StoryView>();
  ASSERT_NE(second, story);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(data->view_story_index, 1);
  EXPECT_TRUE(second->skipBtn->isVisible());
  key(Key::Enter);
  pad(PadButton::A);
  EXPECT_EQ(find<StoryView>(), second);
  EXPECT_EQ(data->view_story_index, 1);
  EXPECT_EQ(find<Loading>(), nullptr);
}

// A fresh save, played by touch: title, new game, the whole intro, the hub's welcome, the map,
// the first level's panel and its battle. Today's daily chain was taken already; it has tests of
// its own.
TEST_F(StoryTest, FromTheTitleToTheFirstBattle) {
  Data::resetForTests();
  Data::setCalendar([] { return CalendarDate{2024, 5, 1}; });
  saveCheckedToday();
  GameMenu* menu = launchToMenu();
  ASSERT_NE(menu, nullptr);
  settle(5);
  tap(menu->newBtn);
  ASSERT_NE(find<StoryView>(), nullptr);
  GameMap* hub = stepUntil<GameMap>(1600);
  ASSERT_NE(hub, nullptr);
  data = Data::sharedData();
  ASSERT_NE(hub->getChildByTag(GameMap::kTeachTag), nullptr);
  step(60);
  tapAt(Point(600, 400));
  step(90);
  EXPECT_EQ(hub->getChildByTag(GameMap::kTeachTag), nullptr);
  EXPECT_EQ(savedOnDisk().getIntegerForKey("view_story_index", 0), 5);
  tap(hub->mapView->startMarker);
  LevelView* panel = find<LevelView>();
  ASSERT_NE(panel, nullptr);
  tap(panel->startBtn);
  EXPECT_NE(stepUntil<GameEngine>(400), nullptr);
  EXPECT_EQ(data->m_CurLevel, 0);
  EXPECT_EQ(missingTotal(), 0) << missingNames;
}

}  // namespace
