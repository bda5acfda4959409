// The road from the title of a fresh save to the first battle, played with the keyboard alone
// and with the pad's buttons alone: the daily chain, a new game, the intro, the hub's welcome,
// the first level's panel and its start.
#include <functional>

#include "battle/GameEngine.h"
#include "screens/GameMap.h"
#include "screens/LevelView.h"
#include "screens/MapView.h"
#include "shop/DayView.h"
#include "story/StoryView.h"
#include "tests/game/ShellFixture.h"
#include "widgets/MyDialog.h"

namespace {

// A player's presses: two arrows and the one that presses (Enter or A).
struct Presses {
  std::function<void()> up;
  std::function<void()> down;
  std::function<void()> ok;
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
    // The intro cannot be skipped: a press waits with it.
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

  Presses presses;
};

TEST_F(KeysRoadTest, TheKeyboardAloneLeadsFromTheTitleToTheFirstBattle) {
  presses = {[this] { key(engine::Key::Up); }, [this] { key(engine::Key::Down); },
             [this] { key(engine::Key::Enter); }};
  playToTheFirstBattle();
}

TEST_F(KeysRoadTest, ThePadAloneLeadsFromTheTitleToTheFirstBattle) {
  presses = {[this] { pad(engine::PadButton::DpadUp); }, [this] { pad(engine::PadButton::DpadDown); },
             [this] { pad(engine::PadButton::A); }};
  playToTheFirstBattle();
}

}  // namespace
