// Every screen outside the battle by keys alone, one table per group of screens: the ring starts
// on the button a player most likely wants, an arrow moves it, Enter presses what it surrounds,
// and the back key (Backspace, Escape or the pad's B) presses the screen's close or back button.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "app/GameCenter.h"
#include "app/Loading.h"
#include "engine/base/FileUtils.h"
#include "screens/GameMap.h"
#include "screens/LevelView.h"
#include "screens/MapView.h"
#include "screens/hero/Equipemnt.h"
#include "screens/hero/Equipemnt_Dialog.h"
#include "screens/hero/HeroView.h"
#include "screens/skills/SkillView.h"
#include "screens/tasks/TaskView1.h"
#include "screens/tasks/TaskView2.h"
#include "screens/tasks/TaskView3.h"
#include "screens/upgrade/Equipment.h"
#include "shop/About.h"
#include "shop/GameOver.h"
#include "shop/Help.h"
#include "shop/daily/DayView.h"
#include "shop/store/ShopStore.h"
#include "shop/store/ShopView.h"
#include "shop/tower/WushenT.h"
#include "story/TeachView.h"
#include "tests/game/ShellFixture.h"
#include "widgets/MyDialog.h"
#include "widgets/ScrollView.h"
#include "widgets/VisibleRect.h"

using engine::Key;
using engine::Node;

namespace {

// One screen driven by keys. `first` and `next` are the buttons the ring starts on and moves to
// with `arrow` (null: a "tap anywhere" screen, no ring); `pressed` checks what Enter on `next`
// showed; `backed` what the back key did to a screen opened afresh.
struct KeyScreen {
  const char* name;
  std::function<Node*()> open;
  std::function<const Node*(Node*)> first;
  Key arrow;
  std::function<const Node*(Node*)> next;
  std::function<void(Node*)> pressed;
  std::function<void()> backed;
};

class KeysScreensTest : public ShellTest {
 protected:
  KeysScreensTest() { withPixels = false; }

  void SetUp() override {
    ShellTest::SetUp();
    saveCheckedToday();
    ASSERT_NE(launchToMenu(), nullptr);
    settle(3);
    data = Data::sharedData();
    data->isOneShop = true;
    data->m_CurMoney = 50000;
    data->initCache(13);
    data->initCache(16);
  }

  // A plain screen under the overlays, as the hub stands under them, in a scene of its own, so
  // the first arrow of each case shows where the ring starts.
  void freshScene(Node* base = nullptr) {
    runLayer(base != nullptr ? base : CountingLayer::create());
    settle(2);
  }
  template <class T>
  T* overlay(T* view) {
    EXPECT_NE(view, nullptr);
    engine::Director::getInstance()->getRunningScene()->addChild(view, 999);
    settle(2);
    return view;
  }
  GameMap* hub(int maxLevel, int storyIndex = 11) {
    data->m_Maxlevel = maxLevel;
    data->view_story_index = storyIndex;
    GameMap* map = GameMap::create();
    freshScene(map);
    return map;
  }

  void drive(const KeyScreen& c) {
    SCOPED_TRACE(c.name);
    Node* screen = c.open();
    ASSERT_NE(screen, nullptr);
    key(c.arrow);  // the first arrow on a screen shows where the ring is
    const Node* first = c.first(screen);
    if (first == nullptr) {
      EXPECT_FALSE(ringArea()) << "a tap-anywhere screen shows no ring";
    } else {
      EXPECT_TRUE(ringOn(first)) << "the ring starts on the default button";
    }
    key(c.arrow);
    const Node* next = c.next(screen);
    if (next != nullptr) {
      EXPECT_TRUE(ringOn(next)) << "the arrow moves the ring";
    }
    key(Key::Enter);
    settle(2);
    c.pressed(screen);
    if (HasFatalFailure()) return;

    // The back key, by keyboard and by pad, on the screen opened again.
    for (int way = 0; way < 2; ++way) {
      SCOPED_TRACE(way == 0 ? "Backspace" : "pad back");
      ASSERT_NE(c.open(), nullptr);
      if (way == 0) {
        key(Key::Backspace);
      } else {
        pad(engine::PadButton::B);
      }
      settle(2);
      c.backed();
    }
  }

  static engine::Point centreOf(const Node* n) {
    const engine::Rect b = n->worldBoundingBox();
    return {b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
  }
  static bool loadingTo(int target) { return find<Loading>() != nullptr && Loading::type == target; }

  Data* data = nullptr;
};

TEST_F(KeysScreensTest, TheHubItsTutorialAndTheLevelPanel) {
  const KeyScreen cases[] = {
      {"hub",
       [&] { return hub(3); },
       [](Node* s) { return static_cast<GameMap*>(s)->mapView->levelIcons[2]; },
       Key::Down,
       [](Node* s) { return static_cast<GameMap*>(s)->mapView->levelIcons[1]; },
       [&](Node*) {
         // Enter on a level opens its panel.
         EXPECT_NE(find<LevelView>(), nullptr);
         EXPECT_EQ(data->m_CurLevel, 1);
       },
       [&] { EXPECT_TRUE(loadingTo(1)) << "the hub's back button leads to the title"; }},
      {"level panel",
       [&]() -> Node* {
         GameMap* map = hub(2);
         tap(map->mapView->levelIcons[0]);
         return find<LevelView>();
       },
       [](Node* s) { return static_cast<LevelView*>(s)->startBtn; },
       Key::Left,
       [](Node* s) { return static_cast<LevelView*>(s)->backBtn; },
       [&](Node*) {
         EXPECT_EQ(find<LevelView>(), nullptr);
         EXPECT_EQ(data->isLevelOpen, 0);
       },
       [&] {
         EXPECT_EQ(find<LevelView>(), nullptr);
         EXPECT_EQ(data->isLevelOpen, 0);
         EXPECT_NE(find<GameMap>(), nullptr);
       }},
      {"tutorial, a button's step",
       [&]() -> Node* {
         GameMap* map = hub(2, 6);
         return map->getChildByTag(GameMap::kTeachTag);
       },
       [&](Node*) { return find<GameMap>()->shopBtn; },
       Key::Right,
       [&](Node*) { return find<GameMap>()->shopBtn; },
       [&](Node*) {
         // Enter is the step's tap, not the shop's: the guide goes on to the hero button.
         EXPECT_EQ(data->view_story_index, 7);
         EXPECT_EQ(find<ShopView>(), nullptr);
         EXPECT_TRUE(ringOn(find<GameMap>()->heroBtn));
       },
       [&] {
         // The guide has no way out but its taps.
         EXPECT_NE(find<GameMap>()->getChildByTag(GameMap::kTeachTag), nullptr);
         EXPECT_EQ(find<Loading>(), nullptr);
       }},
      {"tutorial, the welcome",
       [&]() -> Node* {
         GameMap* map = hub(1, 4);
         return map->getChildByTag(GameMap::kTeachTag);
       },
       [](Node*) { return nullptr; },
       Key::Up,
       [](Node*) { return nullptr; },
       [&](Node*) { EXPECT_EQ(data->view_story_index, 5); },
       [&] { EXPECT_EQ(data->view_story_index, 4); }},
  };
  for (const KeyScreen& c : cases) drive(c);
}

// Enter held on one button and a second press (Space) on another before it is let go: the first
// finger is lifted off without pressing its button, and only the second presses its own.
TEST_F(KeysScreensTest, ASecondPressBeforeTheReleaseLetsTheFirstButtonGoUnpressed) {
  GameMap* map = hub(2);
  tap(map->mapView->levelIcons[0]);
  auto* panel = find<LevelView>();
  ASSERT_NE(panel, nullptr);
  key(Key::Left);  // shows the ring on start
  ASSERT_TRUE(ringOn(panel->startBtn));
  engine::Director* d = engine::Director::getInstance();
  d->queueKey(Key::Enter, true);
  settle();
  EXPECT_EQ(panel->startBtn->resourceName(), "level_start2.png");
  key(Key::Left);
  ASSERT_TRUE(ringOn(panel->backBtn));
  d->queueKey(Key::Space, true);
  settle();
  ASSERT_EQ(find<LevelView>(), panel);
  EXPECT_EQ(find<Loading>(), nullptr) << "start was let go without starting";
  EXPECT_EQ(panel->startBtn->resourceName(), "level_start1.png");
  EXPECT_EQ(panel->backBtn->resourceName(), "level_back2.png");
  d->queueKey(Key::Enter, false);
  settle();
  EXPECT_NE(find<LevelView>(), nullptr) << "Enter's release presses nothing";
  d->queueKey(Key::Space, false);
  settle(3);
  EXPECT_EQ(find<LevelView>(), nullptr) << "back closed the panel";
  EXPECT_EQ(find<Loading>(), nullptr) << "the level never started";
  EXPECT_EQ(data->isLevelOpen, 0);
}

// A level far off on the map comes into sight when the keys reach it, clear of the hub's
// buttons (which would take the tap), and Enter opens that level's panel.
TEST_F(KeysScreensTest, TheHubScrollsTheMapToTheLevelTheKeysReach) {
  GameMap* map = hub(36);
  const engine::Rect seen = VisibleRect::getVisibleRect();
  auto inSightAndFree = [&](const Node* icon) {
    const engine::Point at = centreOf(icon);
    bool free = true;
    for (const engine::Rect& r : data->hubButtonRects) free = free && !r.containsPoint(at);
    return seen.containsPoint(at) && free;
  };
  // The map opens on the newest level; dragged back to its corner, that level stands far up and
  // to the right.
  const Node* newest = map->mapView->levelIcons[35];
  ASSERT_TRUE(inSightAndFree(newest));
  const engine::Point mid = VisibleRect::center();
  for (int i = 0; i < 5; ++i) {
    touchDown(0, mid);
    settle();
    touchMove(0, mid + engine::Point(500, 350));
    settle();
    touchUp(0, mid + engine::Point(500, 350));
    settle();
  }
  ASSERT_EQ(map->mapOffset, engine::Point(0, 0));
  ASSERT_FALSE(inSightAndFree(newest));
  // Enter at once, before any arrow.
  key(Key::Enter);
  settle();
  EXPECT_TRUE(inSightAndFree(newest));
  ASSERT_NE(find<LevelView>(), nullptr);
  EXPECT_EQ(data->m_CurLevel, 35);
  key(Key::Backspace);
  ASSERT_EQ(find<LevelView>(), nullptr);

  // Down the map with the arrows: every level the ring reaches is in sight.
  EXPECT_TRUE(ringOn(newest));
  for (int i = 0; i < 8; ++i) {
    key(Key::Down);
    for (const Node* icon : map->mapView->levelIcons) {
      if (ringOn(icon)) {
        EXPECT_TRUE(inSightAndFree(icon)) << "after " << i + 1 << " presses";
      }
    }
  }
}

TEST_F(KeysScreensTest, TheHeroScreenTheUpgradeAndTheSkillTree) {
  auto heroView = [&]() -> HeroView* {
    freshScene();
    return overlay(HeroView::create());
  };
  const KeyScreen cases[] = {
      {"hero",
       [&] { return heroView(); },
       [](Node* s) { return static_cast<HeroView*>(s)->equipSlots[0]; },
       Key::Down,
       [](Node* s) { return static_cast<HeroView*>(s)->equipSlots[1]; },
       [&](Node* s) {
         auto* panel = findDeep<Equipemnt>(s);
         ASSERT_NE(panel, nullptr) << "Enter on a worn slot opens its item";
         EXPECT_EQ(panel->getTag(), data->equiment_used[1]);
       },
       [&] { EXPECT_EQ(find<HeroView>(), nullptr); }},
      {"an item",
       [&]() -> Node* {
         HeroView* v = heroView();
         tap(v->equipSlots[0]);
         return findDeep<Equipemnt>(v);
       },
       [](Node* s) { return static_cast<Equipemnt*>(s)->useBtn; },
       Key::Right,
       [](Node* s) { return static_cast<Equipemnt*>(s)->deleteBtn; },
       [&](Node*) {
         MyDialog* question = find<MyDialog>();
         ASSERT_NE(question, nullptr) << "throwing away asks first";
         EXPECT_TRUE(ringOn(question->getCancelBtn()));
       },
       [&] {
         // Back is the tap beside the panel: the item closes, the hero screen stays.
         EXPECT_EQ(findDeep<Equipemnt>(), nullptr);
         EXPECT_NE(find<HeroView>(), nullptr);
       }},
      {"a bag cell for sale",
       [&]() -> Node* {
         data->m_CurMoney = 50000;
         HeroView* v = heroView();
         for (engine::Sprite* cell : v->cells) {
           if (cell->isVisible() && cell->getTag() == -2) {
             tap(cell);
             break;
           }
         }
         return find<Equipemnt_Dialog>();
       },
       [](Node* s) { return static_cast<Equipemnt_Dialog*>(s)->cancelBtn; },
       Key::Left,
       [](Node* s) { return static_cast<Equipemnt_Dialog*>(s)->okBtn; },
       [&](Node*) {
         EXPECT_EQ(find<Equipemnt_Dialog>(), nullptr);
         EXPECT_LT(data->m_CurMoney, 50000) << "OK buys the cell";
       },
       [&] {
         EXPECT_EQ(find<Equipemnt_Dialog>(), nullptr);
         EXPECT_EQ(data->m_CurMoney, 50000) << "back is cancel";
       }},
      {"upgrade",
       [&] {
         freshScene();
         return overlay(Equipment::create());
       },
       [](Node* s) { return static_cast<Equipment*>(s)->upgradeBtn; },
       Key::Right,
       [](Node* s) { return static_cast<Equipment*>(s)->useBtn; },
       [&](Node*) { EXPECT_NE(find<MyDialog>(), nullptr) << "wearing says so"; },
       [&] { EXPECT_EQ(find<Equipment>(), nullptr); }},
      {"skill tree",
       [&] {
         freshScene();
         return overlay(SkillView::create());
       },
       [](Node* s) { return static_cast<SkillView*>(s)->upgradeBtn; },
       Key::Left,
       [](Node* s) { return static_cast<SkillView*>(s)->useBtn; },
       [&](Node*) {
         // The class's first skill is in its first slot already, and the tree says so.
         EXPECT_EQ(data->skill_used[0][0], 0);
         EXPECT_NE(find<MyDialog>(), nullptr);
       },
       [&] { EXPECT_EQ(find<SkillView>(), nullptr); }},
  };
  for (const KeyScreen& c : cases) drive(c);
}

// Every question that quits, wipes or spends opens with the focus on cancel: its first arrow only
// shows the ring there, whichever way it points and even with the ring already up on the screen
// below, and Enter then cancels; Enter with no arrow at all cancels too. The game goes on and the
// save is what it was while the question was up.
TEST_F(KeysScreensTest, AQuestionThatEndsOrSpendsStartsOnCancelAndEnterCancels) {
  struct Question {
    const char* name;
    std::function<void()> open;  // the screen below (a key there first when `ringUp`), then it
    std::function<void()> kept;  // what the player still sees after cancelling
  };
  auto menu = [&]() -> GameMenu* {
    GameMenu* m = GameMenu::create();
    freshScene(m);
    settle(10);  // until the menu takes presses
    return m;
  };
  auto heroView = [&]() -> HeroView* {
    freshScene();
    return overlay(HeroView::create());
  };
  bool ringUp = false;
  auto belowFirst = [&] {
    if (ringUp) key(Key::Down);
  };
  const int thrown = data->getOnlyId(1, 0, 1);
  const Question questions[] = {
      {"leaving the game",
       [&] {
         menu();
         belowFirst();
         key(Key::Escape);
       },
       [&] {
         EXPECT_FALSE(engine::Director::getInstance()->isEnded()) << "the game still runs";
         EXPECT_NE(find<GameMenu>(), nullptr);
       }},
      {"a new game over a played one",
       [&] {
         data->view_story_index = 6;
         GameMenu* m = menu();
         belowFirst();
         tap(m->newBtn);
       },
       [&] {
         EXPECT_EQ(data->view_story_index, 6) << "the game is not started afresh";
         EXPECT_EQ(find<Loading>(), nullptr);
       }},
      {"throwing an item away",
       [&] {
         data->addGoods(thrown);
         HeroView* v = heroView();
         belowFirst();
         for (engine::Sprite* cell : v->cells) {
           if (cell->isVisible() && cell->getTag() == thrown) {
             tap(cell);
             break;
           }
         }
         auto* item = findDeep<Equipemnt>(v);
         ASSERT_NE(item, nullptr);
         tap(item->deleteBtn);
       },
       [&] {
         const auto carried = std::count_if(data->myGoods.begin(), data->myGoods.end(),
                                            [&](const MyGoodsInfo& g) { return g.id == thrown; });
         EXPECT_EQ(carried, 1) << "the item is still in the bag";
       }},
      {"a revive for money",
       [&] {
         data->buff_relife = 0;
         freshScene();
         GameOver* result = overlay(GameOver::create());
         belowFirst();
         tap(result->rightBtn);
       },
       [&] {
         EXPECT_EQ(data->m_CurMoney, 50000);
         EXPECT_NE(find<GameOver>(), nullptr) << "the defeat screen waits";
       }},
      {"a purchase",
       [&] {
         freshScene();
         GameCenter::toShop();
         settle(2);
         ShopView* v = find<ShopView>();
         ASSERT_NE(v, nullptr);
         belowFirst();
         tap(v->getTabButton(1));  // armour is paid for
         tap(v->shownPage()->getBuyButton(0));
       },
       [&] {
         EXPECT_EQ(data->m_CurMoney, 50000) << "nothing bought";
         EXPECT_NE(find<ShopView>(), nullptr);
       }},
      {"a bag cell",
       [&] {
         HeroView* v = heroView();
         belowFirst();
         for (engine::Sprite* cell : v->cells) {
           if (cell->isVisible() && cell->getTag() == -2) {
             tap(cell);
             break;
           }
         }
       },
       [&] {
         EXPECT_EQ(data->m_CurMoney, 50000) << "nothing bought";
         EXPECT_NE(find<HeroView>(), nullptr);
       }},
  };
  struct FirstKey {
    const char* name;
    bool ringUp;
    std::optional<Key> arrow;  // none: Enter straight away
  };
  const FirstKey firstKeys[] = {{"left, the ring up below", true, Key::Left},
                                {"right", false, Key::Right},
                                {"up, the ring up below", true, Key::Up},
                                {"down", false, Key::Down},
                                {"Enter alone", false, std::nullopt}};
  for (const Question& q : questions) {
    for (const FirstKey& first : firstKeys) {
      SCOPED_TRACE(std::string(q.name) + ", " + first.name);
      data->m_CurMoney = 50000;
      data->setDate();
      ringUp = first.ringUp;
      q.open();
      if (HasFatalFailure()) return;
      settle();
      const auto saved = engine::readWholeFile(engine::KeyValueStore::shared().path());
      engine::Sprite* cancel = nullptr;
      if (auto* d = find<MyDialog>()) cancel = d->getCancelBtn();
      if (auto* d = find<Store_Dialog>()) cancel = d->getCancelBtn();
      if (auto* d = findDeep<Equipemnt_Dialog>()) cancel = d->cancelBtn;
      ASSERT_NE(cancel, nullptr) << "the question is up";
      if (first.arrow) {
        key(*first.arrow);
        EXPECT_TRUE(ringOn(cancel)) << "the first arrow shows the ring on cancel";
      }
      key(Key::Enter);
      settle(2);
      EXPECT_EQ(find<MyDialog>(), nullptr);
      EXPECT_EQ(find<Store_Dialog>(), nullptr);
      EXPECT_EQ(findDeep<Equipemnt_Dialog>(), nullptr);
      q.kept();
      EXPECT_EQ(engine::readWholeFile(engine::KeyValueStore::shared().path()), saved)
          << "the save is unchanged";
    }
  }
}

// The ring stays on its button when the screen redraws around it, and comes back to it when a
// panel opened from it closes.
TEST_F(KeysScreensTest, TheRingKeepsItsButtonThroughChanges) {
  freshScene();
  HeroView* hero = overlay(HeroView::create());
  key(Key::Down);
  key(Key::Down);
  ASSERT_TRUE(ringOn(hero->equipSlots[1]));
  key(Key::Enter);
  settle();
  auto* item = findDeep<Equipemnt>(hero);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(ringOn(item->useBtn));
  key(Key::Right);
  ASSERT_TRUE(ringOn(item->deleteBtn));
  key(Key::Escape);
  ASSERT_EQ(findDeep<Equipemnt>(), nullptr);
  EXPECT_TRUE(ringOn(hero->equipSlots[1])) << "back on the slot the item was opened from";
  // Opened again, the item starts on its first button, not where the last one was closed.
  key(Key::Enter);
  settle();
  item = findDeep<Equipemnt>(hero);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(ringOn(item->useBtn));
  key(Key::Escape);
  ASSERT_EQ(findDeep<Equipemnt>(), nullptr);

  // The bag's second page: its cells differ, the ring stays on the page's tab.
  for (int i = 0; i < 6 && !ringOn(hero->classTabs[0]); ++i) key(Key::Down);
  for (int i = 0; i < 8 && !ringOn(hero->pageTabs[1]); ++i) key(Key::Right);
  ASSERT_TRUE(ringOn(hero->pageTabs[1]));
  key(Key::Enter);
  EXPECT_EQ(hero->page, 1);
  EXPECT_TRUE(ringOn(hero->pageTabs[1])) << "the new page's cells do not move the ring";
}

// The bag's last item thrown away by keys: its cell goes, and the ring stands on the new last
// item beside it, not back on the screen's first button.
TEST_F(KeysScreensTest, ThrowingAwayTheBagsLastItemLeavesTheRingOnTheNewLast) {
  const int clothes[] = {data->getOnlyId(1, 0, 0), data->getOnlyId(1, 0, 1),
                         data->getOnlyId(1, 0, 2)};
  for (int id : clothes) data->addGoods(id);
  const int carried = savedOnDisk().getIntegerForKey("myGoodsCount", -1);
  freshScene();
  HeroView* hero = overlay(HeroView::create());
  key(Key::Down);
  ASSERT_TRUE(ringOn(hero->equipSlots[0]));
  for (int cell = 0; cell < 3; ++cell) {
    key(Key::Right);
    ASSERT_TRUE(ringOn(hero->cells[cell])) << cell;
  }
  key(Key::Enter);
  auto* item = findDeep<Equipemnt>(hero);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->getTag(), clothes[2]);
  key(Key::Right);
  ASSERT_TRUE(ringOn(item->deleteBtn));
  key(Key::Enter);
  MyDialog* question = find<MyDialog>();
  ASSERT_NE(question, nullptr);
  ASSERT_TRUE(ringOn(question->getCancelBtn()));
  key(Key::Left);  // the first arrow on the question only shows the ring on cancel
  key(Key::Left);
  ASSERT_TRUE(ringOn(question->getOkBtn()));
  key(Key::Enter);
  settle(2);
  ASSERT_EQ(findDeep<Equipemnt>(), nullptr);
  EXPECT_FALSE(hero->cells[2]->isVisible()) << "the cell is empty now";
  EXPECT_EQ(hero->cells[1]->getTag(), clothes[1]);
  EXPECT_TRUE(ringOn(hero->cells[1]));
  EXPECT_FALSE(ringOn(hero->equipSlots[0]));
  EXPECT_EQ(savedOnDisk().getIntegerForKey("myGoodsCount", -1), carried - 1);
}

// The item panel's tap beside it is the back key's alone: no arrow ever takes the focus there,
// and the back key still presses it.
TEST_F(KeysScreensTest, TheItemPanelsTapBesideIsLeftToTheBackKey) {
  freshScene();
  HeroView* hero = overlay(HeroView::create());
  key(Key::Down);
  ASSERT_TRUE(ringOn(hero->equipSlots[0]));
  key(Key::Enter);
  auto* item = findDeep<Equipemnt>(hero);
  ASSERT_NE(item, nullptr);
  // The tap beside lies down and to the left of both buttons.
  for (Key k : {Key::Left, Key::Down}) {
    key(k);
    EXPECT_TRUE(ringOn(item->useBtn)) << engine::keyName(k);
  }
  key(Key::Right);
  ASSERT_TRUE(ringOn(item->deleteBtn));
  key(Key::Down);
  EXPECT_TRUE(ringOn(item->deleteBtn));
  key(Key::Backspace);
  EXPECT_EQ(findDeep<Equipemnt>(), nullptr);
  EXPECT_NE(find<HeroView>(), nullptr);
  EXPECT_TRUE(ringOn(hero->equipSlots[0]));
}

TEST_F(KeysScreensTest, TheTaskChain) {
  const KeyScreen cases[] = {
      {"notice",
       [&] {
         freshScene();
         return overlay(TaskView1::create());
       },
       [](Node* s) { return static_cast<TaskView1*>(s)->continueBtn; },
       Key::Down,
       [](Node* s) { return static_cast<TaskView1*>(s)->continueBtn; },
       [&](Node*) { EXPECT_NE(find<TaskView2>(), nullptr); },
       [&] { EXPECT_NE(find<TaskView1>(), nullptr) << "the notice waits for its button"; }},
      {"list",
       [&] {
         freshScene();
         return overlay(TaskView2::create());
       },
       [](Node* s) { return static_cast<TaskView2*>(s)->closeBtn; },
       Key::Down,
       [](Node* s) { return static_cast<TaskView2*>(s)->lookBtns[0]; },
       [&](Node*) {
         auto* detail = find<TaskView3>();
         ASSERT_NE(detail, nullptr);
         EXPECT_EQ(detail->taskIndex, 0);
       },
       [&] {
         EXPECT_EQ(find<TaskView2>(), nullptr);
         EXPECT_NE(find<GameOver>(), nullptr) << "closing the list leads to the results";
       }},
      {"detail",
       [&] {
         freshScene();
         auto* detail = TaskView3::create();
         detail->initView(2);
         return overlay(detail);
       },
       [](Node* s) { return static_cast<TaskView3*>(s)->getBtn; },
       Key::Left,
       [](Node* s) { return static_cast<TaskView3*>(s)->backBtn; },
       [&](Node*) { EXPECT_NE(find<TaskView2>(), nullptr); },
       [&] {
         EXPECT_EQ(find<TaskView3>(), nullptr);
         EXPECT_NE(find<TaskView2>(), nullptr);
       }},
  };
  for (const KeyScreen& c : cases) drive(c);
}

TEST_F(KeysScreensTest, TheShopTheTowerTheDailyChainHelpAndAbout) {
  auto shop = [&]() -> ShopView* {
    freshScene();
    GameCenter::toShop();
    settle(2);
    return find<ShopView>();
  };
  int armourBought = 0;
  auto shownCard = [](Node* s, int k) -> const Node* {
    store* page = static_cast<ShopView*>(s)->shownPage();
    return page != nullptr ? page->getCard(k) : nullptr;
  };
  const KeyScreen cases[] = {
      {"shop",
       [&] { return shop(); },
       [&](Node* s) { return shownCard(s, 0); },
       Key::Down,
       [](Node* s) { return static_cast<ShopView*>(s)->shownPage()->getBuyButton(0); },
       [&](Node* s) {
         // The second tier's weapons are given: the button shows it at once.
         EXPECT_EQ(static_cast<ShopView*>(s)->shownPage()->getBuyButton(0)->resourceName(),
                   "shop_buy2.png");
       },
       [&] {
         EXPECT_EQ(find<ShopView>(), nullptr);
         EXPECT_EQ(savedOnDisk().getIntegerForKey("m_CurMoney", 0), 50000) << "leaving saves";
       }},
      {"shop, first visit",
       [&] {
         data->isOneShop = false;
         return shop();
       },
       [&](Node* s) { return shownCard(s, 0); },
       Key::Right,
       [&](Node* s) { return shownCard(s, 0); },
       [&](Node*) {
         // The guide's one tap opens the card of the first item and ends the guide.
         auto* dialog = find<Store_Dialog>();
         ASSERT_NE(dialog, nullptr);
         EXPECT_EQ(dialog->getMode(), Store_Dialog::kInfo);
         EXPECT_TRUE(data->isOneShop);
         EXPECT_TRUE(ringOn(dialog->getOkBtn()));
       },
       [&] {
         EXPECT_NE(find<ShopView>(), nullptr) << "the guide holds the back button too";
         data->isOneShop = false;
       }},
      {"a purchase",
       [&]() -> Node* {
         data->isOneShop = true;
         data->m_CurMoney = 50000;
         ShopView* v = shop();
         tap(v->getTabButton(1));  // armour is paid for
         tap(v->shownPage()->getBuyButton(armourBought));  // one not held yet
         return find<Store_Dialog>();
       },
       [](Node* s) { return static_cast<Store_Dialog*>(s)->getCancelBtn(); },
       Key::Left,
       [](Node* s) { return static_cast<Store_Dialog*>(s)->getOkBtn(); },
       [&](Node*) {
         EXPECT_EQ(find<Store_Dialog>(), nullptr);
         EXPECT_LT(data->m_CurMoney, 50000) << "OK buys";
         ++armourBought;
       },
       [&] {
         EXPECT_EQ(find<Store_Dialog>(), nullptr);
         EXPECT_EQ(data->m_CurMoney, 50000) << "back is cancel";
         EXPECT_NE(find<ShopView>(), nullptr);
       }},
      {"tower",
       [&] {
         freshScene();
         return overlay(WushenT::create());
       },
       [](Node* s) { return static_cast<WushenT*>(s)->getStartButton(); },
       Key::Left,
       [](Node* s) { return static_cast<WushenT*>(s)->getBackButton(); },
       [&](Node*) { EXPECT_EQ(find<WushenT>(), nullptr); },
       [&] { EXPECT_EQ(find<WushenT>(), nullptr); }},
      {"tower floors",
       [&] {
         data->m_MaxWushen = 3;
         data->m_CurWushen = 0;
         freshScene();
         return overlay(WushenT2::create());
       },
       [](Node* s) { return static_cast<WushenT2*>(s)->getStartButton(); },
       Key::Up,
       [](Node* s) {
         return static_cast<w_boss*>(static_cast<WushenT2*>(s)->getScroll()->getPageLayer(0))->getCard(2);
       },
       [&](Node*) { EXPECT_EQ(data->m_CurWushen, 2) << "Enter picks the floor"; },
       [&] {
         EXPECT_EQ(find<WushenT2>(), nullptr);
         EXPECT_NE(find<WushenT>(), nullptr) << "back returns to the tower's panel";
       }},
      {"daily reward",
       [&] {
         data->day_count = 2;
         data->day_index = 1;
         freshScene();
         return overlay(DayView::create());
       },
       [](Node* s) { return static_cast<DayView*>(s)->getClaimButton(); },
       Key::Down,
       [](Node* s) { return static_cast<DayView*>(s)->getClaimButton(); },
       [&](Node*) {
         EXPECT_EQ(data->day_index, 2);
         EXPECT_NE(find<MyDialog>(), nullptr) << "the reward is shown";
       },
       [&] { EXPECT_NE(find<DayView>(), nullptr) << "only the claim leads on"; }},
      {"lives",
       [&] {
         freshScene();
         return overlay(LifeView::create());
       },
       [](Node* s) { return static_cast<LifeView*>(s)->getButton(); },
       Key::Up,
       [](Node* s) { return static_cast<LifeView*>(s)->getButton(); },
       [&](Node*) {
         EXPECT_EQ(find<LifeView>(), nullptr);
         EXPECT_NE(find<EveryView>(), nullptr);
       },
       [&] { EXPECT_NE(find<LifeView>(), nullptr); }},
      {"daily challenge",
       [&] {
         freshScene();
         return overlay(EveryView::create());
       },
       [](Node* s) { return static_cast<EveryView*>(s)->getCloseButton(); },
       Key::Right,
       [](Node* s) { return static_cast<EveryView*>(s)->getStartButton(); },
       [&](Node*) {
         EXPECT_TRUE(data->isWushen);
         EXPECT_TRUE(loadingTo(11)) << "start leads to the challenge's battle";
       },
       [&] {
         EXPECT_EQ(find<EveryView>(), nullptr);
         EXPECT_EQ(find<Loading>(), nullptr);
       }},
      {"help",
       [&] {
         freshScene();
         return overlay(Help::create());
       },
       [](Node*) { return nullptr; },
       Key::Down,
       [](Node*) { return nullptr; },
       [&](Node*) { EXPECT_EQ(find<Help>(), nullptr); },
       [&] { EXPECT_EQ(find<Help>(), nullptr); }},
      {"about",
       [&]() -> Node* {
         GameCenter::toAbout();
         settle(2);
         return find<About>();
       },
       [](Node*) { return nullptr; },
       Key::Down,
       [](Node*) { return nullptr; },
       [&](Node*) { EXPECT_NE(stepUntil<GameMenu>(5), nullptr); },
       [&] { EXPECT_NE(stepUntil<GameMenu>(5), nullptr); }},
  };
  for (const KeyScreen& c : cases) drive(c);
}

// The arrows past the first or last button of a paged list turn its page, and the ring lands on
// the new page's button on that side.
TEST_F(KeysScreensTest, ArrowsPastAPagesEdgeTurnThePage) {
  freshScene();
  GameCenter::toShop();
  settle(2);
  ShopView* shop = find<ShopView>();
  ASSERT_NE(shop, nullptr);
  ScrollView* strip = shop->getScroll();
  const int first = strip->getPage();
  key(Key::Down);
  key(Key::Down);  // the first slot's buy button
  key(Key::Right);
  key(Key::Right);
  EXPECT_TRUE(ringOn(shop->shownPage()->getBuyButton(2)));
  key(Key::Right);
  settle(40);
  EXPECT_EQ(strip->getPage(), first + 1);
  EXPECT_TRUE(ringOn(shop->shownPage()->getBuyButton(0)));
  key(Key::Left);
  settle(40);
  EXPECT_EQ(strip->getPage(), first);
  EXPECT_TRUE(ringOn(shop->shownPage()->getBuyButton(2)));

  // The tower's floors, on to the second page, where Enter picks its first floor.
  data->m_MaxWushen = 12;
  data->m_CurWushen = 0;
  freshScene();
  auto* floors = overlay(WushenT2::create());
  key(Key::Up);
  key(Key::Up);
  auto* page0 = static_cast<w_boss*>(floors->getScroll()->getPageLayer(0));
  EXPECT_TRUE(ringOn(page0->getCard(2)));
  key(Key::Right);
  settle(40);
  EXPECT_EQ(floors->getScroll()->getPage(), 1);
  auto* page1 = static_cast<w_boss*>(floors->getScroll()->getPageLayer(1));
  EXPECT_TRUE(ringOn(page1->getCard(0)));
  key(Key::Enter);
  EXPECT_EQ(data->m_CurWushen, 3);
}

// On the last page of a paged list, Right from the rightmost card has no page to turn to: the
// strip stays at rest (no bounce) and the ring goes to the nearest button that way.
TEST_F(KeysScreensTest, TheLastPagesRightmostCardLeadsOnWithoutABounce) {
  struct Paged {
    const char* name;
    std::function<ScrollView*()> open;  // the screen, with the ring shown on its first page
    std::function<const Node*(ScrollView*)> rightmost;  // on the shown page
    std::function<const Node*()> beyond;
  };
  WushenT2* floors = nullptr;
  ShopView* shop = nullptr;
  const Paged cases[] = {
      {"tower floors",
       [&] {
         data->m_MaxWushen = 12;
         data->m_CurWushen = 0;
         freshScene();
         floors = overlay(WushenT2::create());
         key(Key::Up);
         key(Key::Up);  // the start button, then the first page's last card
         return floors->getScroll();
       },
       [](ScrollView* strip) {
         return static_cast<w_boss*>(strip->getPageLayer(strip->getPage()))->getCard(2);
       },
       [&] { return floors->getStartButton(); }},
      {"shop",
       [&] {
         freshScene();
         GameCenter::toShop();
         settle(2);
         shop = find<ShopView>();
         key(Key::Down);
         return shop->getScroll();
       },
       [&](ScrollView*) -> const Node* { return shop->shownPage()->getCard(2); },
       [&] { return shop->getTabButton(2); }},
  };
  for (const Paged& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollView* strip = c.open();
    ASSERT_NE(strip, nullptr);
    const int last = strip->getPageCount() - 1;
    for (int i = 0; i < 30 && !(strip->getPage() == last && ringOn(c.rightmost(strip))); ++i) {
      key(Key::Right);
      settle(40);
    }
    ASSERT_EQ(strip->getPage(), last);
    ASSERT_TRUE(ringOn(c.rightmost(strip)));
    const float rest = strip->getPositionX();
    key(Key::Right);
    for (int frame = 0; frame < 40; ++frame) {
      ASSERT_FLOAT_EQ(strip->getPositionX(), rest) << "frame " << frame;
      settle();
    }
    EXPECT_EQ(strip->getPage(), last);
    EXPECT_TRUE(ringOn(c.beyond()));
  }
}

}  // namespace
