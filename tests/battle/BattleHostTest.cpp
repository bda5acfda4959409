// The battle and the screens over it meet only through the services and the link: the battle
// asks the services it was handed for every overlay, the result screen reads and answers through
// the link it was given, and keys find the battle the services have on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameCenter.h"
#include "data/BattleScreens.h"
#include "data/EndRules.h"
#include "shop/GameOver.h"
#include "tests/battle/FieldFixture.h"
#include "widgets/MKNumber.h"

namespace {

// Services that open nothing and write down what the battle asked for, and of whom.
class ScreensLog final : public BattleScreens {
 public:
  bool openResult(engine::Node& o, BattleLink* b) override { return note("result", o, b); }
  bool openCardFlip(engine::Node& o, BattleLink& b) override { return note("card flip", o, &b); }
  bool openTaskNotice(engine::Node& o, BattleLink& b) override { return note("tasks", o, &b); }
  bool openDialogue(engine::Node& o, BattleLink& b) override { return note("dialogue", o, &b); }
  bool openBuffPanel(engine::Node& o, BattleLink& b) override { return note("buff", o, &b); }
  bool openPauseMenu(engine::Node& o, BattleLink& b) override { return note("pause", o, &b); }
  void battleShown(GameEngine&) override {}
  void battleGone(GameEngine&) override {}
  BattleLink* runningBattle() override { return nullptr; }

  std::vector<std::string> asked;
  engine::Node* lastOver = nullptr;
  BattleLink* lastLink = nullptr;

 private:
  bool note(const char* what, engine::Node& over, BattleLink* b) {
    asked.emplace_back(what);
    lastOver = &over;
    lastLink = b;
    return true;
  }
};

// A battle as the result screen sees it: a report, and counts of what it was asked to do.
class LinkLog final : public BattleLink {
 public:
  explicit LinkLog(BattleReport r) : report_(r) {}
  void onEnemyPause() override {}
  void onEnemyResume() override {}
  void onResume() override {}
  void retry() override { ++retries; }
  void relife() override { ++revives; }
  BattleReport report() const override { return report_; }
  void showArtTier(const char*) override {}

  int retries = 0;
  int revives = 0;

 private:
  BattleReport report_;
};

}  // namespace

class BattleHostTest : public FieldTest {
 protected:
  // Story level 0 on `services`, the first-battle picture long dismissed.
  GameEngine* startWith(BattleScreens* services) {
    engine::seedRandom(7);
    data->m_CurLevel = 0;
    data->isWushen = false;
    data->view_story_index = 6;
    battle = GameEngine::create(services);
    EXPECT_NE(battle, nullptr);
    runLayer(battle);
    step();
    return battle;
  }

  ScreensLog services;  // outlives the battle, as the app's do
};

TEST_F(BattleHostTest, ABattleAsksItsOwnServicesForEveryOverlayAndBuildsNone) {
  ASSERT_NE(startWith(&services), nullptr);
  ASSERT_EQ(services.asked, std::vector<std::string>{"dialogue"});
  EXPECT_EQ(services.lastOver, battle);
  EXPECT_EQ(services.lastLink, static_cast<BattleLink*>(battle));

  tap(battle->buffButton);
  tap(battle->pauseButton);
  battle->onResume();
  EXPECT_EQ(services.asked, (std::vector<std::string>{"dialogue", "buff", "pause"}));

  struct Case {
    const char* name;
    int state;
    bool tower;
    bool newAchievement;
    const char* asked;  // null: the flourish plays first
  };
  const Case cases[] = {
      {"a defeat", kLost, false, false, "result"},
      {"a tower defeat", kLost, true, false, "result"},
      {"a tower victory", kWon, true, false, "card flip"},
      {"a story victory", kWon, false, false, "tasks"},
      {"a story victory with a new boss kind", kWon, false, true, nullptr},
  };
  for (const Case& c : cases) {
    services.asked.clear();
    data->isWushen = c.tower;
    battle->battleState = c.state;
    battle->hasNewAchievement = c.newAchievement;
    battle->gameover();
    if (c.asked == nullptr) {
      EXPECT_TRUE(services.asked.empty()) << c.name;
    } else {
      EXPECT_EQ(services.asked, std::vector<std::string>{c.asked}) << c.name;
      EXPECT_EQ(services.lastLink, static_cast<BattleLink*>(battle)) << c.name;
    }
  }
  // The flourish ends in the task notice, asked for as well.
  seconds(5);
  EXPECT_EQ(services.asked, std::vector<std::string>{"tasks"});
  EXPECT_EQ(findDeep<GameOver>(), nullptr) << "the battle built a screen itself";
}

TEST_F(BattleHostTest, TheResultScreenShowsWhatItsBattleReportsAndAnswersThroughIt) {
  runLayer(engine::Layer::create());
  data->buff_relife = 1;
  LinkLog lost({false, 3, 7, 12});
  GameOver* defeat = GameOver::create(&lost);
  ASSERT_NE(defeat, nullptr);
  engine::Director::getInstance()->getRunningScene()->addChild(defeat, 999);
  EXPECT_FALSE(defeat->isWin);
  EXPECT_EQ(defeat->reward, 0);
  EXPECT_EQ(defeat->minutesNumber->getValue(), 3);
  EXPECT_EQ(defeat->secondsNumber->getValue(), 7);
  EXPECT_EQ(defeat->comboNumber->getValue(), 12);
  tap(defeat->rightBtn);  // a token: revived at once
  EXPECT_EQ(lost.revives, 1);
  EXPECT_EQ(find<GameOver>(), nullptr);

  // A victory's next battle: Data::toNext reaches the screen, and the screen its battle.
  data->m_CurLevel = 0;
  data->m_Maxlevel = 1;
  LinkLog won({true, 0, 42, 20});
  GameOver* victory = GameOver::create(&won);
  ASSERT_NE(victory, nullptr);
  engine::Director::getInstance()->getRunningScene()->addChild(victory, 999);
  EXPECT_TRUE(victory->isWin);
  EXPECT_EQ(victory->reward, 100);
  data->toNext(victory, 1);
  EXPECT_EQ(won.retries, 1);
  EXPECT_EQ(won.revives, 0);
}

TEST_F(BattleHostTest, KeysFindTheBattleOnScreenAndNoneOnceItHasGone) {
  ASSERT_NE(startWith(nullptr), nullptr);  // the services the app installed
  EXPECT_EQ(GameCenter::runningBattle(), battle);
  runLayer(engine::Layer::create());
  step();
  EXPECT_EQ(GameCenter::runningBattle(), nullptr);
}
