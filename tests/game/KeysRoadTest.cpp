// The road from the title of a fresh save through the first battle, played with the keyboard
// alone and with the pad alone: the daily chain, a new game, the intro, the hub's welcome, the
// first level's panel and its start, the teaching picture and the dialogue, the fight, the task
// chain and the result screen, and back on the hub with the second level open.
#include <functional>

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
#include "tests/game/ShellFixture.h"
#include "widgets/MyDialog.h"

namespace {

// A player's presses: two arrows, the one that presses (Enter or A), the back key; in the fight
// the attack and a walk left or right, held down or let go.
struct Presses {
  std::function<void()> up;
  std::function<void()> down;
  std::function<void()> ok;
  std::function<void()> back;
  std::function<void(bool)> attack;
  std::function<void(int, bool)> walk;  // -1 left, 1 right
};

class KeysRoadTest : public ShellTest {
 protected:
  KeysRoadTest() { withPixels = false; }

  void up() { presses.up(); }
  void down() { presses.down(); }
  void ok() { presses.ok(); }
  // Up until the ring stands on `node` (a player looking for it); false when it never does.
  bool ringUpTo(const engine::Node* node) {
    for (int i = 0; i < 6 && !ringOn(node); ++i) up();
    return ringOn(node);
  }

  void playToTheFirstBattle() {
    ASSERT_NE(launchToMenu(), nullptr);
    settle(5);
    Data* data = Data::sharedData();

    // The daily chain: claim, the reward's OK, the lives panel, and the challenge closed.
    ASSERT_NE(findDeep<DayView>(), nullptr);
    const int money = data->m_CurMoney;
    ok();
    EXPECT_GT(data->m_CurMoney, money) << "the first day's reward";
    MyDialog* reward = findDeep<MyDialog>();
    ASSERT_NE(reward, nullptr);
    EXPECT_TRUE(ringOn(reward->getOkBtn()));
    ok();
    settle(2);
    ASSERT_NE(findDeep<LifeView>(), nullptr);
    ok();
    settle(2);
    auto* challenge = findDeep<EveryView>();
    ASSERT_NE(challenge, nullptr);
    EXPECT_TRUE(ringOn(challenge->getCloseButton()));
    ok();
    settle(2);
    EXPECT_EQ(findDeep<EveryView>(), nullptr);

    GameMenu* menu = find<GameMenu>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(ringUpTo(menu->newBtn));
    ok();
    settle(2);
    ASSERT_NE(find<StoryView>(), nullptr);
    // OK on the first picture skips nothing: a press waits with it.
    ok();
    EXPECT_NE(find<StoryView>(), nullptr);

    GameMap* hub = stepUntil<GameMap>(1600);
    ASSERT_NE(hub, nullptr);
    step(60);
    ASSERT_NE(hub->getChildByTag(GameMap::kTeachTag), nullptr);
    ok();  // the welcome's tap
    step(120);
    ASSERT_EQ(hub->getChildByTag(GameMap::kTeachTag), nullptr);

    // The ring, shown since the welcome's press, comes to the newest level: its panel, then start.
    EXPECT_TRUE(ringOn(hub->mapView->levelIcons[0]));
    ok();
    settle();
    auto* panel = find<LevelView>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(data->m_CurLevel, 0);
    EXPECT_TRUE(ringOn(panel->startBtn));
    ok();
    GameEngine* battle = stepUntil<GameEngine>(400);
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(data->m_CurLevel, 0);
    EXPECT_FALSE(data->isWushen);
    EXPECT_EQ(missingTotal(), 0) << missingNames;
  }

  // The teaching picture and the dialogue pressed away, then the attack held while the hero
  // walks left and right, so his swings find enemies on either side.
  void winTheFirstBattle() {
    GameEngine* battle = find<GameEngine>();
    ASSERT_NE(battle, nullptr);
    settle(2);
    for (int i = 0; i < 40 && (battle->isTeaching || findDeep<JuqingView>() != nullptr); ++i) {
      step(20);
      ok();
    }
    step(5);
    ASSERT_FALSE(battle->isTeaching);
    ASSERT_EQ(findDeep<JuqingView>(), nullptr);
    presses.attack(true);
    for (int cycle = 0; cycle < 60 && battle->battleState == kFighting; ++cycle) {
      for (int dir : {1, -1}) {
        presses.walk(dir, true);
        step(50);
        presses.walk(dir, false);
        step();
      }
      // The buff guide may come on a long fight: its circle, the free tier, then on.
      if (battle->guideCircle->isVisible()) {
        ok();
        for (int i = 0; i < 6 && findDeep<BuffView>() != nullptr; ++i) {
          ok();
          if (findDeep<BuffView>() != nullptr) down();
        }
        step(72);
      }
    }
    presses.attack(false);
    step();
    ASSERT_EQ(battle->battleState, kWon);

    // The task notice and its list go on with the press; the result screen's back is its map
    // button.
    ASSERT_NE(settleUntilDeep<TaskView1>(400), nullptr);
    ok();
    settle(2);
    ASSERT_NE(findDeep<TaskView2>(), nullptr);
    ok();
    settle(2);
    auto* result = findDeep<GameOver>();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isWin);
    presses.back();
    GameMap* hub = stepUntil<GameMap>(600);
    ASSERT_NE(hub, nullptr);
    settle(5);
    EXPECT_TRUE(hub->mapView->levelIcons[1]->isVisible());
    EXPECT_EQ(savedOnDisk().getIntegerForKey("m_Maxlevel", 0), 2);
    EXPECT_EQ(missingTotal(), 0) << missingNames;
  }

  Presses presses;
};

TEST_F(KeysRoadTest, TheKeyboardAloneLeadsFromTheTitleThroughTheFirstBattle) {
  engine::Director* d = engine::Director::getInstance();
  presses = {[this] { key(engine::Key::Up); },
             [this] { key(engine::Key::Down); },
             [this] { key(engine::Key::Enter); },
             [this] { key(engine::Key::Backspace); },
             [d](bool down) { d->queueKey(engine::Key::J, down); },
             [d](int dir, bool down) {
               d->queueKey(dir < 0 ? engine::Key::Left : engine::Key::D, down);
             }};
  playToTheFirstBattle();
  if (HasFatalFailure()) return;
  winTheFirstBattle();
}

TEST_F(KeysRoadTest, ThePadAloneLeadsFromTheTitleThroughTheFirstBattle) {
  engine::Director* d = engine::Director::getInstance();
  presses = {[this] { pad(engine::PadButton::DpadUp); },
             [this] { pad(engine::PadButton::DpadDown); },
             [this] { pad(engine::PadButton::A); },
             [this] { pad(engine::PadButton::B); },
             [d](bool down) { d->queuePadButton(engine::PadButton::A, down); },
             [d](int dir, bool down) { d->queuePadStick({down ? dir * 1.0f : 0.0f, 0}); }};
  playToTheFirstBattle();
  if (HasFatalFailure()) return;
  winTheFirstBattle();
}

}  // namespace
