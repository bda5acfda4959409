// The daily chain from the main menu, by touch: each day's reward and its claim, the lives
// panel, the daily challenge with the day's bonus, and its start.
#include <string>

#include "app/Loading.h"
#include "shop/Help.h"
#include "shop/ShopRules.h"
#include "shop/daily/DayView.h"
#include "tests/game/ShellFixture.h"
#include "widgets/MyDialog.h"

namespace {

// Starts the game on the day after a saved check and follows the panels that come up one after
// another. Claiming in DayView pays and shows a MyDialog; its OK button leads to LifeView, whose
// button leads to EveryView, which can be closed or started. Each panel appears only after the one
// before is dismissed, so the taps must keep this order, with settle between them. launchNextDay
// prepares the stored save first, because the launch reads it.
class DailyTest : public ShellTest {
 protected:
  // A save last checked on 1 May with day `claimed` of the cycle claimed; the game starts on
  // 2 May, the next day.
  DayView* launchNextDay(int claimed) {
    engine::KeyValueStore& store = engine::KeyValueStore::shared();
    saveCheckedToday();
    store.setBoolForKey("isOneGame", true);
    // The cycle has five days, so 0 is stored as 5, the last day of the previous round, and the
    // launch wraps to day 1. With claimed at 2, the launch comes up on day 3.
    store.setIntegerForKey("day_count", claimed == 0 ? 5 : claimed);
    store.setIntegerForKey("day_index", claimed == 0 ? 5 : claimed);
    store.setIntegerForKey("m_CurMoney", 1000);
    // Moved on after the save was marked as checked and before the launch, so the launch sees a
    // new day.
    Data::setCalendar([] { return CalendarDate{2024, 5, 2}; });
    if (launchToMenu() == nullptr) return nullptr;
    settle(3);
    return findOver<DayView>();
  }
  // The reward sits over the menu, as the menu's child; the rest over the running scene.
  template <class T>
  static T* findOver() {
    // The running scene is tried first, then the menu's own children, where DayView sits.
    if (T* t = find<T>()) return t;
    GameMenu* menu = find<GameMenu>();
    if (menu == nullptr) return nullptr;
    for (engine::Node* child : menu->getChildren()) {
      if (auto* t = dynamic_cast<T*>(child)) return t;
    }
    return nullptr;
  }
  static std::string dialogPicture() {
    MyDialog* dialog = find<MyDialog>();
    // The picture is the dialog's second child. With no dialog, or fewer than two children, the
    // result is an empty string, so the comparison fails instead of reading past the end.
    return dialog != nullptr && dialog->getChildren().size() > 1
               ? dialog->getChildren()[1]->resourceName()
               : "";
  }
};

TEST_F(DailyTest, EachDayPaysItsRewardOnceAndSetsTheDaysBonus) {
  struct Case {
    int day;
    int money, potions, relife;
    const char* picture;
    const char* bonusTitle;
    int buffState;
  };
  const Case cases[] = {
      {1, 200, 0, 2, "bg/e_d_1.png", "every_art_title.png", 1},
      {2, 500, 0, 2, "bg/e_d_2.png", "every_defense_title.png", 2},
      {3, 0, 3, 2, "bg/e_d_3.png", "every_art_title.png", 1},
      {4, 800, 0, 2, "bg/e_d_4.png", "every_defense_title.png", 2},
      {5, 0, 0, 4, "bg/e_d_5.png", "every_tili_title.png", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("day " + std::to_string(c.day));
    TearDown();
    SetUp();
    DayView* view = launchNextDay(c.day - 1);
    ASSERT_NE(view, nullptr);
    Data* data = Data::sharedData();
    ASSERT_EQ(data->day_count, c.day);
    const int potions = data->m_xue;
    const float relife = data->buff_relife;
    EXPECT_FALSE(view->getMark(c.day - 1)->isVisible());
    // Today's card is marked, the one the claim pays, and stays marked once claimed.
    const auto markedToday = [&] {
      const engine::Sprite* today = view->getTodayMark();
      return today != nullptr && today->isVisible() && today->getParent() == view &&
             today->getPosition() == view->getMark(c.day - 1)->getPosition();
    };
    EXPECT_TRUE(markedToday());

    tap(view->getClaimButton());
    settle();
    EXPECT_TRUE(markedToday());
    EXPECT_EQ(data->m_CurMoney, 1000 + c.money);
    EXPECT_EQ(data->m_xue, potions + c.potions);
    EXPECT_FLOAT_EQ(data->buff_relife, relife + static_cast<float>(c.relife));
    EXPECT_EQ(data->day_index, c.day);
    EXPECT_EQ(savedOnDisk().getIntegerForKey("m_CurMoney", 0), 1000 + c.money)
        << "saved before the message";
    EXPECT_TRUE(view->getMark(c.day - 1)->isVisible());
    EXPECT_EQ(view->getMark(c.day - 1)->resourceName(), "day_ok.png");
    EXPECT_EQ(dialogPicture(), c.picture);
    // A second tap pays nothing.
    tap(view->getClaimButton());
    settle();
    EXPECT_EQ(data->m_CurMoney, 1000 + c.money);
    EXPECT_EQ(claimDay(*data), nullptr);

    MyDialog* dialog = find<MyDialog>();
    ASSERT_NE(dialog, nullptr);
    tap(dialog->getOkBtn());
    settle(3);
    EXPECT_EQ(findOver<DayView>(), nullptr);
    LifeView* life = find<LifeView>();
    ASSERT_NE(life, nullptr);
    tap(life->getButton());
    settle(2);
    EXPECT_EQ(find<LifeView>(), nullptr);
    EveryView* every = find<EveryView>();
    ASSERT_NE(every, nullptr);
    EXPECT_EQ(every->getBonusTitle()->resourceName(), c.bonusTitle);
    EXPECT_EQ(data->buffState, c.buffState);
    EXPECT_EQ(missingTotal(), 0) << missingNames;
  }
}

TEST_F(DailyTest, ClosingTheChallengeGivesTheMenuBack) {
  launchNextDay(1);
  tap(findOver<DayView>()->getClaimButton());
  settle();
  tap(find<MyDialog>()->getOkBtn());
  settle(3);
  tap(find<LifeView>()->getButton());
  settle(2);
  tap(find<EveryView>()->getCloseButton());
  settle(2);
  EXPECT_EQ(find<EveryView>(), nullptr);
  GameMenu* menu = find<GameMenu>();
  ASSERT_NE(menu, nullptr);
  // The menu must take touches again, not merely be present, so one of its buttons is pressed.
  tap(menu->helpBtn);
  settle(2);
  EXPECT_NE(find<Help>(), nullptr);
}

TEST_F(DailyTest, TheChallengeNeverTakesTheTutorialBack) {
  // Stored before the launch so that the game loads it. Step 20 is well past the hub's tours, and
  // starting the challenge must leave it alone both in memory and on disk.
  engine::KeyValueStore::shared().setIntegerForKey("view_story_index", 20);
  launchNextDay(2);
  Data* data = Data::sharedData();
  tap(findOver<DayView>()->getClaimButton());
  settle();
  tap(find<MyDialog>()->getOkBtn());
  settle(3);
  tap(find<LifeView>()->getButton());
  settle(2);
  tap(find<EveryView>()->getStartButton());
  settle(2);
  EXPECT_EQ(data->view_story_index, 20);
  EXPECT_EQ(savedOnDisk().getIntegerForKey("view_story_index", 0), 20);
  EXPECT_TRUE(data->isWushen);
  EXPECT_NE(find<Loading>(), nullptr);
}

// The mark follows the day the claim pays, not the last claim: a day left unclaimed moves the
// cycle on, a missed day starts it again.
TEST_F(DailyTest, TodaysMarkIsOnTheCardTheClaimPays) {
  struct Case {
    const char* what;
    int dayCount, dayIndex;  // as last saved on 1 May
    int today;               // the day of the start
    int card;
  };
  const Case cases[] = {
      {"the day after an unclaimed first day", 1, 0, 2, 1},
      {"after two missed days", 3, 3, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    engine::KeyValueStore& store = engine::KeyValueStore::shared();
    saveCheckedToday();
    store.setBoolForKey("isOneGame", true);
    store.setIntegerForKey("day_count", c.dayCount);
    store.setIntegerForKey("day_index", c.dayIndex);
    Data::setCalendar([today = c.today] { return CalendarDate{2024, 5, today}; });
    ASSERT_NE(launchToMenu(), nullptr);
    settle(3);
    DayView* view = findOver<DayView>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->getTodayMark(), nullptr);
    EXPECT_EQ(view->getTodayMark()->getPosition(), view->getMark(c.card)->getPosition());
    const int money = Data::sharedData()->m_CurMoney;
    tap(view->getClaimButton());
    settle();
    EXPECT_EQ(Data::sharedData()->m_CurMoney - money, c.card == 1 ? 500 : 200)
        << "the marked day is the day paid";
  }
}

TEST(DailyRulesTest, TodaysCardIsTheDayTheClaimPays) {
  Data::resetForTests();
  Data* data = Data::sharedData();
  // A day outside the cycle is paid as day 1, so its card is the first.
  const int cases[][2] = {{1, 0}, {3, 2}, {5, 4}, {0, 0}, {6, 0}};
  for (const auto& c : cases) {
    data->day_count = c[0];
    EXPECT_EQ(todayCard(*data), c[1]) << "day_count " << c[0];
  }
  Data::resetForTests();
}

TEST(DailyRulesTest, AnEarlyStoryStepMovesToTheWelcome) {
  // This test has no fixture, so it resets the shared Data itself, before to start clean and at
  // the end so that step and tower state do not reach later tests.
  Data::resetForTests();
  Data* data = Data::sharedData();
  data->view_story_index = 1;
  startDailyChallenge(*data);
  EXPECT_EQ(data->view_story_index, kChallengeStoryStep);
  Data::resetForTests();
}

}  // namespace
