// Battles played to their end, headless and seeded: the story's opening, victory and defeat with
// what follows them (task chain, card flip, result screen, revive), the pause menu, and bosses.
#include <gtest/gtest.h>

#include "battle/EnemyKinds.h"
#include "battle/StopView.h"
#include "data/EndRules.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/media/LabelBMFont.h"
#include "screens/GameMap.h"
#include "screens/settings/SettingsView.h"
#include "screens/tasks/TaskView1.h"
#include "screens/tasks/TaskView2.h"
#include "screens/tasks/TaskView3.h"
#include "shop/FanpaiView.h"
#include "shop/GameOver.h"
#include "shop/Rewards.h"
#include "story/JuqingView.h"
#include "tests/battle/FieldFixture.h"
#include "widgets/MKNumber.h"
#include "widgets/MyDialog.h"

namespace {

engine::Director* director() { return engine::Director::getInstance(); }
// Scale of game time: 1 is normal speed, 0.25 is the slow finish after a won battle. It belongs to
// the director's scheduler, not to the battle layer, so a battle left during its finish has to put
// it back.
float timeScale() { return director()->getScheduler().getTimeScale(); }

}  // namespace

// Starts seeded battles and drives them by taps and frames. playLevel() and playTower() fill in
// the shared data and then call begin(), which builds the layer from it and leaves it in battle.
// Changes to a battle's own numbers, such as mapInfo or enemiesLeft, therefore go in after these
// calls, while choices of level, floor or money go in before.
class BattleEndTest : public FieldTest {
 protected:
  // A story level or tower floor as a player meets it: the opening is left to the test.
  GameEngine* playLevel(int level, int viewStory = 6) {
    data->m_CurLevel = level;
    data->isWushen = false;
    // The default of 6 is the value left once the teaching picture has been tapped away, so tests
    // that do not ask for 0 start level 0 directly with its dialogue.
    data->view_story_index = viewStory;
    return begin();
  }
  GameEngine* playTower(int floor) {
    data->m_CurWushen = floor;
    data->isWushen = true;
    return begin();
  }

  // Looks for an overlay of type T before each frame and once more after the last, so one that
  // appears in the final frame still counts. The limit is in frames, 60 to a second: 3 gives at
  // most 180 steps. On a timeout the result is null, so callers assert on it before using it.
  template <class T>
  T* stepUntilOver(double maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
      if (T* t = over<T>()) return t;
      step();
    }
    return over<T>();
  }

  // Taps through the level's dialogue, as many taps as it has lines.
  void tapThroughDialogue() {
    // The limit of 20 taps turns a dialogue that never closes into a failed assertion instead of
    // an endless loop. A fatal assertion in a helper returns from the helper only; the calling
    // test runs on.
    for (int i = 0; i < 20 && over<JuqingView>() != nullptr; ++i) tapAt({568, 400});
    ASSERT_EQ(over<JuqingView>(), nullptr);
  }

  // The hero takes a blow no one survives, from an enemy in front of him.
  void heroFalls() {
    // The blow is delivered by calling the hit callback directly, so no attack animation has to be
    // waited for. Reach and facing are set first so that the hit lands, and the defeat is expected
    // at once, without a frame in between.
    Robot* e = nextLiveEnemy();
    ASSERT_NE(e, nullptr);
    placeInReach(e);
    e->setDirection(RoleDirection::left);
    e->damage = 10000000;
    battle->hitcallback2(e);
    ASSERT_EQ(battle->battleState, kLost);
  }

  int bossesOnField() const {
    int n = 0;
    // Boss kinds are numbered from kFirstBossKind upward, and each comparison adds 0 or 1. The
    // hero is in the same list of roles and is not counted.
    for (const engine::RefPtr<Role>& r : battle->roles) n += r->roleType >= kFirstBossKind;
    return n;
  }

 private:
  GameEngine* begin() {
    // Seeded before the layer is created, so that random draws made during creation repeat from
    // run to run as well.
    engine::seedRandom(7);
    battle = GameEngine::create();
    // EXPECT and not ASSERT: gtest's fatal assertions return without a value and do not compile in
    // a function that returns one.
    EXPECT_NE(battle, nullptr);
    runLayer(battle);
    step();
    return battle;
  }
};

// Two separate pauses are told apart here: the battle's own isPaused, which holds back the
// enemies, and the director's pause, which would also freeze the action that shrinks the picture.
TEST_F(BattleEndTest, TheFirstLevelOpensWithTheTeachingPictureThenItsDialogue) {
  playLevel(0, 0);
  ASSERT_NE(battle->teachPicture, nullptr);
  EXPECT_TRUE(battle->isTeaching);
  EXPECT_TRUE(battle->isPaused);
  EXPECT_FALSE(director()->isPaused()) << "the picture shrinks away with an action";
  seconds(3);
  EXPECT_TRUE(enemies().empty()) << "nothing comes while the picture is up";

  tapAt({568, 400});
  // Leaves time for the shrinking to finish; the picture is gone and the dialogue is up only after
  // it.
  seconds(1.2);
  EXPECT_EQ(battle->teachPicture, nullptr);
  EXPECT_EQ(data->view_story_index, 6);
  JuqingView* talk = over<JuqingView>();
  ASSERT_NE(talk, nullptr);
  const std::vector<JuqingView::Line>& lines = JuqingView::linesFor(0);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(talk->nameLabel->getString(), "艾伦:");
  EXPECT_EQ(talk->textLabel->getString(), "   天空这是怎么了？") << "the indent kept, the rest blank";
  tapAt({568, 400});
  EXPECT_EQ(talk->nameLabel->getString(), "深渊领主彼列:");
  std::string shown;
  // The text is broken into rows to fit the frame. Joining them again checks the words without
  // depending on where the breaks fall.
  for (const std::string& row : talk->rows) shown += row;
  EXPECT_EQ(shown, "吼吼…上亿年的封印…我彼列终于回来了 …复仇吧…");
  EXPECT_TRUE(talk->frameSprite->isFlipX()) << "another speaker talks from the right";

  // The overlay takes every touch: the attack button under it does nothing.
  ASSERT_NE(battle->attackButton, nullptr);
  tap(battle->attackButton);
  // Half a second, so a swing that had been started by the tap would show in the hero's state.
  step(30);
  EXPECT_EQ(battle->player->state, RoleState::idle);
  EXPECT_TRUE(battle->isPaused);

  tapThroughDialogue();
  EXPECT_FALSE(battle->isPaused);
  EXPECT_EQ(savedOnDisk().getIntegerForKey("view_story_index", 0), 6);
  seconds(3);
  EXPECT_FALSE(enemies().empty()) << "the battle goes on";
}

TEST_F(BattleEndTest, ALevelOfOneLineClosesAtTheFirstTapAndOneWithoutLinesToo) {
  for (int level : {10, 35}) {
    playLevel(level);
    ASSERT_NE(over<JuqingView>(), nullptr) << level;
    tapAt({568, 400});
    // One tap ends level 10, which has a single line, while level 35 has more to say and must
    // still be open. The comparison covers both outcomes in one expectation.
    EXPECT_EQ(over<JuqingView>() != nullptr, level == 35) << level;
  }
  // Past the last level the battle and its dialogue are the last level's.
  playLevel(36);
  EXPECT_EQ(battle->mapInfo.mapId, 35);
  EXPECT_EQ(over<JuqingView>()->level, 35);

  // A level the script has no lines for: the empty frame, gone at the first tap.
  data->mapInfos.push_back(data->mapInfos.back());
  // With its own entry in the table, level 36 is no longer brought back to 35, as it was a moment
  // ago. This is the way to reach a level that exists but has no dialogue.
  data->mapInfos.back().mapId = 36;
  playLevel(36);
  ASSERT_EQ(battle->mapInfo.mapId, 36);
  JuqingView* talk = over<JuqingView>();
  ASSERT_NE(talk, nullptr);
  EXPECT_TRUE(talk->frameSprite->isVisible());
  EXPECT_EQ(talk->textLabel->getString(), "");
  EXPECT_EQ(talk->nameLabel->getString(), "");
  seconds(3);
  EXPECT_TRUE(enemies().empty()) << "the battle waits behind it";
  tapAt({568, 400});
  EXPECT_EQ(over<JuqingView>(), nullptr);
  EXPECT_FALSE(battle->isPaused);
  seconds(3);
  EXPECT_FALSE(enemies().empty()) << "the battle goes on";
}

// Follows the money through a win: killing the enemies, the notice and the task list pay nothing,
// and the reward is added and saved when the result screen opens. Both cases play level 0; with
// m_Maxlevel at 1 it is a first clear and opens level 2, with 5 it is a replay and opens nothing.
TEST_F(BattleEndTest, AStoryLevelWonPaysThroughTheTaskChainAndLeadsToTheNext) {
  struct Case {
    const char* what;
    int maxLevel;
    int reward;
    int maxLevelAfter;
  };
  const Case cases[] = {{"first clear", 1, 100, 2}, {"replay", 5, 30, 5}};
  for (const Case& c : cases) {
    data->m_Maxlevel = c.maxLevel;
    data->m_CurMoney = 1000;
    // Puts the starting money on disk, which the check for "not paid yet" reads back. The bonus is
    // set after this call, so it is in memory only.
    data->setDate();
    data->buffState = 3;  // the day's bonus, for this battle only
    playLevel(0);
    ASSERT_TRUE(battle->buffStateIcon->isVisible()) << c.what;
    tapThroughDialogue();
    // By the formula worked out in the next test, a combo of 20 gives log10(20 x 20) x 50 = 130.1.
    // That is above both expected rewards, so neither 100 nor 30 is that figure itself.
    battle->maxCombo = 20;  // what the hero's swings would have reached
    killEverything();
    TaskView1* notice = stepUntilOver<TaskView1>(3);
    ASSERT_NE(notice, nullptr) << c.what;
    EXPECT_EQ(data->buffState, 0);
    // The recorded sounds add up over the loop. The case's index plus one is the number of wins so
    // far: 1 after the first case, 2 after the second.
    EXPECT_EQ(heard("playEffect", "Music/mp3/win.mp3"), static_cast<int>(&c - cases) + 1);
    EXPECT_EQ(savedOnDisk().getIntegerForKey("m_CurMoney", 0), 1000) << "not paid yet";

    tap(notice->continueBtn);
    TaskView2* list = over<TaskView2>();
    ASSERT_NE(list, nullptr) << c.what;
    tap(list->closeBtn);
    GameOver* result = over<GameOver>();
    ASSERT_NE(result, nullptr) << c.what;
    EXPECT_TRUE(result->isWin);
    EXPECT_EQ(result->rewardNumber->getValue(), c.reward) << c.what;
    EXPECT_EQ(data->m_CurMoney, 1000 + c.reward) << c.what;
    EXPECT_EQ(data->m_CurLevel, 1) << c.what;
    EXPECT_EQ(data->m_Maxlevel, c.maxLevelAfter) << c.what;
    const engine::KeyValueStore saved = savedOnDisk();
    EXPECT_EQ(saved.getIntegerForKey("m_CurMoney", 0), 1000 + c.reward) << c.what;
    EXPECT_EQ(saved.getIntegerForKey("m_Maxlevel", 0), c.maxLevelAfter) << c.what;

    // Next: the following level in the same battle layer, its dialogue first.
    tap(result->rightBtn);
    step();
    EXPECT_EQ(over<GameOver>(), nullptr) << c.what;
    // The layer is reused for the next level, so the battle pointer stays valid across the button,
    // unlike the pointers to the overlays that were closed.
    EXPECT_EQ(battle->mapInfo.mapId, 1) << c.what;
    EXPECT_EQ(battle->battleState, kFighting) << c.what;
    EXPECT_NE(over<JuqingView>(), nullptr) << c.what;
    EXPECT_EQ(data->m_CurMoney, 1000 + c.reward) << c.what << ": paid once";
    EXPECT_EQ(data->buffState, 0) << c.what;
    EXPECT_FALSE(battle->buffStateIcon->isVisible()) << c.what << ": no day's bonus";
  }
}

// Makes a combo of 5, lets it lapse, then makes one of 2, so the best combo and the current one
// differ when the battle ends. The result screen and the reward must both use the 5.
TEST_F(BattleEndTest, TheBestComboOfTheBattleOutlivesItsResetOnTheResultScreen) {
  data->m_Maxlevel = 1;
  data->m_CurMoney = 1000;
  data->setDate();
  playLevel(0);
  tapThroughDialogue();
  Player* hero = battle->player;
  hero->isInvincible = true;
  Robot* e = nextLiveEnemy();
  ASSERT_NE(e, nullptr);
  // It stands and takes every swing without falling or being pushed out of reach.
  e->pauseSchedulerAndActions();
  e->isSteady = true;
  e->totalBlood = e->currentBlood = 100000;
  auto swings = [&](int n) {
    for (int i = 0; i < n; ++i) {
      // Put back in reach before each swing, so that a step of either fighter cannot turn a hit
      // into a miss and spoil the count.
      placeInReach(e);
      tap(battle->attackButton);
      // Waits until the swing is over before the next tap, since a tap in the middle of one might
      // not count as a swing of its own. The limit of 120 frames keeps a stuck attack from hanging
      // the test.
      for (int f = 0; f < 120 && hero->state == RoleState::attack; ++f) step();
    }
  };
  swings(5);
  ASSERT_EQ(battle->combo, 5);
  seconds(2.1);  // the break ends the combo
  ASSERT_EQ(battle->combo, 0);
  swings(2);
  ASSERT_EQ(battle->combo, 2);

  e->totalBlood = e->currentBlood = 1;
  killEverything();
  TaskView1* notice = stepUntilOver<TaskView1>(3);
  ASSERT_NE(notice, nullptr);
  tap(notice->continueBtn);
  tap(over<TaskView2>()->closeBtn);
  GameOver* result = over<GameOver>();
  ASSERT_NE(result, nullptr);
  // The fraction is dropped, which makes it 69. Had the last combo of 2 been used, log10(2 x 2) x
  // 50 = 30.1 would have paid 30, so the figure also shows which combo was counted.
  EXPECT_EQ(result->comboNumber->getValue(), 5);
  // The first clear of the first level: log10(0 x 200 + 5 x 5) x 50 = 69.9.
  EXPECT_EQ(result->rewardNumber->getValue(), 69);
  EXPECT_EQ(savedOnDisk().getIntegerForKey("m_CurMoney", 0), 1069);
}

// The outcome of a battle is decided once. After the boss falls the state is kWon, and a deadly
// blow during the closing seconds kills the hero but must not bring the defeat screen, its sound
// or a lost reward.
TEST_F(BattleEndTest, AHeroKilledWhileAWonBattleClosesStillHasTheWin) {
  data->m_CurMoney = 0;
  data->m_MaxWushen = 1;
  data->setDate();
  playTower(0);
  seconds(1.25);
  ASSERT_TRUE(battle->boss);
  // Half is below the first summon mark of 80 percent and above the second of 20 percent, so just
  // the first wave is called.
  battle->boss->currentBlood = battle->boss->getTotalBlood() / 2;  // its first summons come
  Robot* summon = nullptr;
  for (int i = 0; i < 3 * 60 && summon == nullptr; ++i) {
    step();
    for (Robot* r : enemies()) {
      if (r != battle->boss.get() && r->isLive) summon = r;
    }
  }
  ASSERT_NE(summon, nullptr);
  // Frozen so that it stays where it is and does not strike until the test tells it to.
  summon->pauseSchedulerAndActions();
  // Only the boss is killed. killEverything() would remove the summon that the rest of the test
  // needs.
  kill(battle->boss.get());
  for (int i = 0; i < 60 && battle->battleState == kFighting; ++i) step();
  ASSERT_EQ(battle->battleState, kWon);

  // The summon left behind strikes during the closing finish: a blow no one survives.
  seconds(0.5);
  // The same blow as in heroFalls(), written out because that helper asserts a lost battle and
  // picks its own enemy.
  placeInReach(summon);
  summon->setDirection(RoleDirection::left);
  summon->damage = 10000000;
  battle->hitcallback2(summon);
  EXPECT_TRUE(battle->player->isDead());
  EXPECT_EQ(battle->battleState, kWon);
  EXPECT_EQ(over<GameOver>(), nullptr) << "no defeat screen";

  FanpaiView* cards = stepUntilOver<FanpaiView>(8);
  ASSERT_NE(cards, nullptr) << "the card flip of a won floor";
  EXPECT_EQ(over<GameOver>(), nullptr);
  EXPECT_EQ(heard("playEffect", "Music/mp3/lose.mp3"), 0);
  EXPECT_EQ(heard("playEffect", "Music/mp3/win.mp3"), 1);
  tap(cards->cards[0].card);
  // The amount on a card is random, so it is read from the card. This has to happen before the
  // back button, which closes the view that owns the cards.
  const int card = cards->cards[0].value;
  tap(cards->backBtn);
  GameOver* result = over<GameOver>();
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->isWin);
  EXPECT_EQ(result->rewardNumber->getValue(), 55);
  EXPECT_EQ(result->rightBtn->resourceName(), "over_next1.png");
  // The battle began with no money, so the whole sum is the turned card plus the 55 for the floor.
  EXPECT_EQ(savedOnDisk().getIntegerForKey("m_CurMoney", -1), card + 55);
  EXPECT_EQ(savedOnDisk().getIntegerForKey("m_MaxWushen", 0), 2);
}

TEST_F(BattleEndTest, ATowerFloorBringsOneBossWithItsSummonsAndPaysOneCard) {
  data->m_CurMoney = 0;
  data->m_MaxWushen = 1;
  playTower(0);
  seconds(1.25);  // 1.2 s after the start
  ASSERT_TRUE(battle->boss);
  EXPECT_EQ(battle->boss->roleType, 20);
  EXPECT_FLOAT_EQ(battle->boss->bodyScale, 1.5f);
  seconds(3);
  EXPECT_EQ(bossesOnField(), 1);
  // The two roles are the hero and the boss.
  EXPECT_EQ(battle->roles.size(), 2u) << "no regular waves on a tower floor";

  // One blow from full blood to a tenth brings both waves at once.
  battle->boss->currentBlood = battle->boss->getTotalBlood() / 10;
  step();
  // The phase counts down the waves still to come: 2 at the start, 1 after the first, 0 after
  // both. The three enemies are the boss and one summon from each wave.
  EXPECT_EQ(battle->summonPhase, 0);
  EXPECT_EQ(enemies().size(), 3u);

  killEverything();
  seconds(0.4);
  EXPECT_FLOAT_EQ(timeScale(), 0.25f) << "the slow-motion finish";
  EXPECT_NE(battle->getChildByTag(battletag::kTopBar), nullptr);
  FanpaiView* cards = stepUntilOver<FanpaiView>(4);
  ASSERT_NE(cards, nullptr);
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(battle->getChildByTag(battletag::kTopBar), nullptr);
  EXPECT_FALSE(cards->backBtn->isVisible()) << "no leaving before a card is turned";

  tap(cards->cards[1].card);
  const int value = cards->cards[1].value;
  EXPECT_EQ(data->m_CurMoney, value);
  EXPECT_NE(savedOnDisk().getIntegerForKey("m_CurMoney", -1), value) << "saved with the floor";
  tap(cards->cards[4].card);
  tap(cards->cards[1].card);
  EXPECT_EQ(data->m_CurMoney, value) << "one card only";
  seconds(0.5);
  EXPECT_TRUE(cards->cards[1].number->isVisible()) << "the turned card shows its amount";
  EXPECT_FALSE(cards->cards[4].number->isVisible());

  ASSERT_TRUE(cards->backBtn->isVisible());
  tap(cards->backBtn);
  GameOver* result = over<GameOver>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(over<FanpaiView>(), nullptr);
  EXPECT_EQ(result->reward, 55);
  EXPECT_EQ(data->m_CurMoney, value + 55);
  EXPECT_EQ(data->m_CurWushen, 1);
  EXPECT_EQ(data->m_MaxWushen, 2);
  EXPECT_EQ(savedOnDisk().getIntegerForKey("m_MaxWushen", 0), 2);
  EXPECT_EQ(savedOnDisk().getIntegerForKey("m_CurMoney", -1), value + 55);
}

// The blood falls row by row in a single battle, so each row builds on the one before. 81 percent
// calls nothing and exactly 80 calls the first wave, so the mark itself counts. At 70 nothing more
// comes, at exactly 20 the second wave brings two more, and at 5 percent there is still no third.
TEST_F(BattleEndTest, EachSummonWaveComesOnceAtItsShareOfTheBossBlood) {
  data->m_MaxWushen = 3;
  playTower(2);
  seconds(1.25);
  ASSERT_TRUE(battle->boss);
  EXPECT_EQ(battle->boss->roleType, 22);
  EXPECT_FLOAT_EQ(battle->boss->bodyScale, 2.0f) << "kind 22 is drawn at double size";
  const int total = battle->boss->getTotalBlood();
  struct Step {
    int blood;
    int summonPhase;
    size_t enemies;
  };
  const Step steps[] = {{total * 81 / 100, 2, 1}, {total * 8 / 10, 1, 2}, {total * 7 / 10, 1, 2},
                        {total * 2 / 10, 0, 4}, {total / 20, 0, 4}};
  for (const Step& s : steps) {
    battle->boss->currentBlood = s.blood;
    step();
    EXPECT_EQ(battle->summonPhase, s.summonPhase) << s.blood << " of " << total;
    EXPECT_EQ(enemies().size(), s.enemies) << s.blood << " of " << total;
  }
  for (Robot* e : enemies()) {
    if (e != battle->boss.get()) {
      EXPECT_EQ(e->roleType, 2);
    }
  }
}

TEST_F(BattleEndTest, TheLastFloorWonLeadsToTheHub) {
  data->m_MaxWushen = 12;
  playTower(11);
  seconds(1.25);
  ASSERT_TRUE(battle->boss);
  // Floors count from 0 and their bosses from kind 20: floor 0 has kind 20, floor 2 has 22, floor
  // 3 has 23, and this twelfth floor has 20 + 11 = 31.
  EXPECT_EQ(battle->boss->roleType, 31);
  killEverything();
  FanpaiView* cards = stepUntilOver<FanpaiView>(4);
  ASSERT_NE(cards, nullptr);
  tap(cards->cards[0].card);
  tap(cards->backBtn);
  GameOver* result = over<GameOver>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(data->m_CurWushen, 11) << "the choice stays on the last floor";
  EXPECT_EQ(data->m_MaxWushen, 12);
  tap(result->rightBtn);
  settle(2);
  EXPECT_NE(find<Loading>(), nullptr) << "no floor 13: the next button goes to the hub";
  EXPECT_NE(stepUntil<GameMap>(300), nullptr);
}

// A revival costs one token, or 500 money when there is none. The money cases sit around that
// price: 600 leaves 100, 500 leaves 0, and 499 is refused with nothing taken. A token is used
// without a question; paying with money asks first.
TEST_F(BattleEndTest, ADefeatRevivesWithATokenOrForMoney) {
  struct Case {
    const char* what;
    int tokens, money;
    bool revived;
    int moneyAfter;
  };
  const Case cases[] = {{"two tokens", 2, 0, true, 0},
                        {"no token, 600 money", 0, 600, true, 100},
                        {"no token, exactly 500 money", 0, 500, true, 0},
                        {"no token, 499 money", 0, 499, false, 499}};
  for (const Case& c : cases) {
    data->buff_relife = static_cast<float>(c.tokens);
    data->m_CurMoney = c.money;
    data->m_Maxlevel = 3;
    data->setDate();
    playTower(0);  // no dialogue in the way
    heroFalls();
    GameOver* result = over<GameOver>();
    ASSERT_NE(result, nullptr) << c.what << ": the defeat screen, never the card flip";
    EXPECT_EQ(over<FanpaiView>(), nullptr);
    EXPECT_FALSE(result->isWin);
    EXPECT_EQ(result->reward, 0);
    // The 7 makes a save visible. Without it, a screen that wrongly saved would write the same
    // amount that is already on disk and the check could not tell. It is taken off again before
    // the revival, which does save.
    data->m_CurMoney += 7;  // unsaved: building the defeat screen saved nothing
    step();
    EXPECT_EQ(savedOnDisk().getIntegerForKey("m_CurMoney", -1), c.money) << c.what;
    data->m_CurMoney -= 7;
    EXPECT_EQ(data->m_CurWushen, 0);
    EXPECT_EQ(data->m_Maxlevel, 3);

    tap(result->rightBtn);
    if (c.tokens == 0) {
      MyDialog* ask = find<MyDialog>();
      ASSERT_NE(ask, nullptr) << c.what;
      tap(ask->getOkBtn());
      step(2);
    }
    EXPECT_EQ(over<GameOver>() == nullptr, c.revived) << c.what;
    EXPECT_EQ(battle->battleState, c.revived ? kFighting : kLost) << c.what;
    EXPECT_EQ(data->m_CurMoney, c.moneyAfter) << c.what;
    EXPECT_EQ(savedOnDisk().getIntegerForKey("m_CurMoney", -1), c.moneyAfter) << c.what;
    // With a token the count on disk drops by one, from 2 to 1; without one it stays at 0 and does
    // not go negative.
    EXPECT_EQ(savedOnDisk().getIntegerForKey("buff_relife", -1), c.tokens > 0 ? c.tokens - 1 : 0);
    if (c.revived) {
      EXPECT_EQ(battle->player->getCurrentBlood(), battle->player->getTotalBlood()) << c.what;
      EXPECT_FALSE(battle->isPaused) << c.what;
    }
  }
}

// Death interrupts the first skill halfway. If the revived hero kept anything of that cast that
// blocks a new one, the second button would do nothing and its cooldown would not start.
TEST_F(BattleEndTest, AHeroKilledWithASkillInFlightAndRevivedCastsTheNextSkill) {
  data->weapon_id = 0;
  data->skill_used[0][0] = 0;  // dagger 1
  data->skill_used[0][1] = 3;  // dagger 4, a 20 s cooldown
  data->buff_relife = 1;
  playTower(0);
  seconds(1.25);
  ASSERT_TRUE(battle->boss);
  tap(battle->skillButtons[0]);
  ASSERT_EQ(battle->player->state, RoleState::skill);
  heroFalls();
  GameOver* result = over<GameOver>();
  ASSERT_NE(result, nullptr);
  tap(result->rightBtn);  // the token revives
  ASSERT_EQ(battle->battleState, kFighting);
  step();
  tap(battle->skillButtons[1]);
  EXPECT_EQ(battle->skills[0][1].cdLeft, 20);
  EXPECT_EQ(battle->player->state, RoleState::skill);
}

TEST_F(BattleEndTest, RestartFromThePauseMenuDuringTheFinishReplaysTheSameFloorAtFullSpeed) {
  data->m_MaxWushen = 5;
  data->m_CurMoney = 800;
  data->isMusic = true;
  // The saved state the restart must come back to: 800 money and music on. What is changed below
  // stays in memory, so the reload is expected to undo it.
  data->setDate();
  playTower(3);
  seconds(1.25);
  ASSERT_TRUE(battle->boss);
  killEverything();
  seconds(0.4);
  ASSERT_FLOAT_EQ(timeScale(), 0.25f);
  data->m_CurMoney = 99999;     // what this battle changed and did not save
  data->setMusic(false);        // flipped, not saved

  tap(battle->pauseButton);
  StopView* menu = over<StopView>();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(director()->isPaused());
  tap(menu->restartButton);
  MyDialog* question = findDeep<MyDialog>();
  ASSERT_NE(question, nullptr) << "restarting throws the battle away: it asks first";
  tap(question->getOkBtn());
  step();
  EXPECT_EQ(over<StopView>(), nullptr);
  EXPECT_FALSE(director()->isPaused());
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(battle->getChildByTag(battletag::kTopBar), nullptr);
  EXPECT_EQ(battle->battleState, kFighting);
  EXPECT_EQ(data->m_CurWushen, 3) << "the same floor, not the first";
  EXPECT_EQ(data->m_CurMoney, 800);
  EXPECT_TRUE(data->isMusic);
  const auto* calls = engine::Audio::getInstance().recordedCalls();
  ASSERT_NE(calls, nullptr);
  // Starts at a value no volume has, so a run without any volume call fails. The loop keeps the
  // last call, the one in force after the reload.
  float volume = -1;
  for (const engine::AudioCall& call : *calls) {
    if (call.op == "musicVolume") volume = call.volume;
  }
  EXPECT_FLOAT_EQ(volume, 1.0f) << "the music follows the reloaded switch";
  seconds(1.25);
  ASSERT_TRUE(battle->boss);
  EXPECT_EQ(battle->boss->roleType, 23);
  // Longer than a finish needs to run out, so a closing step still scheduled from the abandoned
  // battle would change the speed or the state here.
  step(100);
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(battle->battleState, kFighting) << "no end left over from the last run";
}

TEST_F(BattleEndTest, LeavingForTheMapDuringTheFinishLeavesTheGameAtFullSpeed) {
  playTower(0);
  seconds(1.25);
  killEverything();
  seconds(0.4);
  ASSERT_FLOAT_EQ(timeScale(), 0.25f);
  tap(battle->pauseButton);
  StopView* menu = over<StopView>();
  ASSERT_NE(menu, nullptr);
  tap(menu->mapButton);
  // Full speed is due at the tap itself, before the map has loaded, and is checked again once the
  // map is there.
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  EXPECT_NE(stepUntil<GameMap>(300), nullptr);
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(BattleEndTest, ThePauseMenuKeepsTheStoryLevelAndItsSwitchesAct) {
  data->m_Maxlevel = 6;
  data->isMusic = false;
  data->setDate();
  playLevel(1);
  tapThroughDialogue();
  tap(battle->pauseButton);
  StopView* menu = over<StopView>();
  ASSERT_NE(menu, nullptr);
  tap(menu->musicIcon);
  EXPECT_TRUE(data->isMusic);
  EXPECT_TRUE(engine::Audio::getInstance().isBackgroundMusicPlaying()) << "its tune starts";
  tap(menu->vibrationIcon);
  EXPECT_FALSE(data->isVibration);
  tap(menu->poolIcon);
  EXPECT_FALSE(data->isPool);
  tap(menu->continueButton);
  EXPECT_EQ(over<StopView>(), nullptr);
  EXPECT_FALSE(director()->isPaused());
  EXPECT_FALSE(battle->isPaused);

  tap(battle->pauseButton);
  // Looked up again, because continuing closed the first menu and the second pause opens another.
  menu = over<StopView>();
  ASSERT_NE(menu, nullptr);
  tap(menu->mapButton);
  settle(2);
  EXPECT_NE(find<Loading>(), nullptr);
  EXPECT_EQ(data->m_CurLevel, 1) << "a replayed level stays the one being played";
  EXPECT_FALSE(director()->isPaused());
  EXPECT_NE(stepUntil<GameMap>(300), nullptr);
  EXPECT_EQ(data->gameEngine, nullptr);
}

TEST_F(BattleEndTest, ABossLevelBringsExactlyOneBossAfterTheSixthRemoval) {
  playLevel(2);
  tapThroughDialogue();
  int removed = 0;
  for (int i = 0; i < 60 * 60 && battle->bossPhase < kBossIntro; ++i) {
    for (Robot* e : enemies()) {
      // An enemy already falling stays in the list until it is removed, so it is skipped and not
      // killed a second time.
      if (e->isLive && !e->isDead()) kill(e);
    }
    step();
    removed = battle->bossPhase;
  }
  // The phases are ordered and the loop ends at the first value that is not below the intro.
  // Equality shows that the intro was reached and not jumped over, or that the minute of frames
  // ran out if it fails.
  ASSERT_EQ(removed, kBossIntro);
  EXPECT_TRUE(battle->bossIntro);
  EXPECT_FALSE(battle->boss);
  seconds(1.3);
  ASSERT_TRUE(battle->boss);
  EXPECT_EQ(battle->bossPhase, kBossOnField);
  seconds(3);
  EXPECT_EQ(bossesOnField(), 1);
  EXPECT_FALSE(battle->bossIntro) << "the intro is gone after its loop";

  kill(battle->boss.get());
  seconds(2.5);
  EXPECT_EQ(battle->battleState, kWon) << "won when the boss falls, regulars or not";
  EXPECT_TRUE(battle->hasNewAchievement);
  EXPECT_EQ(over<TaskView1>(), nullptr) << "the flourish comes first";
  EXPECT_EQ(bossesOnField(), 0);
  EXPECT_NE(stepUntilOver<TaskView1>(8), nullptr);
}

// The counterpart of the tower tests: the same kind of blood loss on a story boss calls nobody.
TEST_F(BattleEndTest, AStoryBossBringsNoSummons) {
  playLevel(2);
  tapThroughDialogue();
  for (int i = 0; i < 60 * 60 && battle->bossPhase != kBossOnField; ++i) {
    for (Robot* e : enemies()) {
      if (e->isLive && !e->isDead()) kill(e);
    }
    step();
  }
  ASSERT_TRUE(battle->boss);
  // No more regulars: whatever joins the boss from now on is a summons.
  battle->mapInfo.number1 = battle->mapInfo.number2 = 0;
  for (Robot* e : enemies()) {
    if (e != battle->boss.get() && !e->isDead()) kill(e);
  }
  seconds(1);
  ASSERT_EQ(enemies().size(), 1u);
  const int total = battle->boss->getTotalBlood();
  // Just under the tower's marks of 80 and 20 percent, where a tower boss would have called its
  // first and second wave.
  for (int blood : {total * 79 / 100, total * 19 / 100}) {
    battle->boss->currentBlood = blood;
    seconds(1.5);
    EXPECT_EQ(enemies().size(), 1u) << blood << " of " << total;
  }
}

TEST_F(BattleEndTest, AFewRegularsOrASilentIntroStillBringTheBoss) {
  data->readDate();
  playLevel(2);
  // Three regular enemies in all: six removals can never come.
  battle->mapInfo.number1 = 2;
  battle->mapInfo.number2 = 1;
  // Two and one regulars plus the boss make 4. The count was already taken from the map when the
  // battle was created, so it is corrected by hand along with the two numbers.
  battle->enemiesLeft = 4;
  tapThroughDialogue();
  for (int i = 0; i < 30 * 60 && battle->bossPhase < kBossIntro; ++i) {
    for (Robot* e : enemies()) {
      if (e->isLive && !e->isDead()) kill(e);
    }
    step();
  }
  ASSERT_EQ(battle->bossPhase, kBossIntro);
  ASSERT_TRUE(battle->bossIntro);
  // An intro that says nothing.
  battle->bossIntro->getAnimation()->setMovementEventCallFunc(nullptr);
  seconds(1.3);
  EXPECT_TRUE(battle->boss);
  EXPECT_EQ(bossesOnField(), 1);
}

TEST_F(BattleEndTest, TheTaskDetailClaimsOnceAndTheListAlwaysLeadsToTheResults) {
  // A fresh launch with every boss kind beaten: the kill task is claimable, and claimed once.
  for (int& flag : data->ach_enemys) flag = 1;
  data->setDate();
  // Saved and read back, so the claim is judged from stored data, as after a launch.
  data->readDate();
  playTower(0);  // any battle: the chain runs over it
  // The chain is opened directly over a halted battle instead of being reached by a win. The fight
  // behind it must not go on and end in the meantime.
  battle->onEnemyPause();
  battle->addChild(TaskView1::create(), battletag::kOverlayZ);
  tap(over<TaskView1>()->continueBtn);
  TaskView2* list = over<TaskView2>();
  ASSERT_NE(list, nullptr);
  tap(list->lookBtns[2]);
  TaskView3* detail = over<TaskView3>();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->progressNumber->getValue(), 10);
  EXPECT_EQ(detail->targetNumber->getValue(), 10);
  ASSERT_TRUE(detail->claimable);
  tap(detail->getBtn);
  EXPECT_FLOAT_EQ(data->m_CurHurt, 15);
  EXPECT_FALSE(detail->claimable);
  MyDialog* message = find<MyDialog>();
  ASSERT_NE(message, nullptr);
  tapAt({568, 400});
  step(2);
  EXPECT_EQ(find<MyDialog>(), nullptr);
  EXPECT_FLOAT_EQ(savedOnDisk().getFloatForKey("m_CurHurt", 0), 15);

  // Back to the list, the detail again: done, and the get button does nothing.
  tap(detail->backBtn);
  tap(over<TaskView2>()->lookBtns[2]);
  detail = over<TaskView3>();
  ASSERT_NE(detail, nullptr);
  EXPECT_FALSE(detail->claimable);
  tap(detail->getBtn);
  // A task already claimed stays silent, while one that is not finished answers with a message, as
  // the second row does below.
  EXPECT_EQ(find<MyDialog>(), nullptr);
  EXPECT_FLOAT_EQ(data->m_CurHurt, 15);

  // A refused claim says so and changes nothing.
  tap(detail->backBtn);
  tap(over<TaskView2>()->lookBtns[1]);
  tap(over<TaskView3>()->getBtn);
  ASSERT_NE(find<MyDialog>(), nullptr);
  EXPECT_FLOAT_EQ(data->m_CurHurt, 15);
  tapAt({568, 400});
  step(2);

  tap(over<TaskView3>()->backBtn);
  tap(over<TaskView2>()->closeBtn);
  // Closing the list leads to the result screen even though this battle was never won, because the
  // list does not depend on how it was opened.
  EXPECT_NE(over<GameOver>(), nullptr);
  EXPECT_EQ(over<TaskView2>(), nullptr);
}

TEST_F(BattleEndTest, RestartAsksFirstAndCancellingKeepsTheBattleAsItWas) {
  playLevel(1);
  tapThroughDialogue();
  seconds(2);
  // A reload from disk would replace this amount, so finding it unchanged after the cancel shows
  // that nothing was read back. The seconds and the enemy count below do the same for the battle
  // itself.
  data->m_CurMoney = 4321;  // what this battle changed and did not save
  const int secondsPlayed = battle->playSeconds;
  const int enemiesLeft = battle->enemiesLeft;
  tap(battle->pauseButton);
  StopView* menu = over<StopView>();
  ASSERT_NE(menu, nullptr);
  tap(menu->restartButton);
  MyDialog* question = findDeep<MyDialog>();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->getChildren()[1]->resourceName(), "d_t_restart.png");
  EXPECT_EQ(question->getKind(), kConfirmDialog);
  tap(menu->mapButton);  // the question takes every touch (the map button lies between its two)
  EXPECT_EQ(over<StopView>(), menu);
  EXPECT_EQ(findDeep<MyDialog>(), question);
  tap(question->getCancelBtn());
  settle(3);
  EXPECT_EQ(findDeep<MyDialog>(), nullptr);
  EXPECT_EQ(over<StopView>(), menu) << "back on the pause menu";
  EXPECT_TRUE(director()->isPaused());
  EXPECT_EQ(data->m_CurMoney, 4321) << "nothing reloaded";
  EXPECT_EQ(battle->playSeconds, secondsPlayed);
  EXPECT_EQ(battle->enemiesLeft, enemiesLeft);
  tap(menu->continueButton);
  EXPECT_FALSE(director()->isPaused());
  EXPECT_EQ(battle->battleState, kFighting);
}

TEST_F(BattleEndTest, TheSettingsOpenOverThePauseMenuWithTheBattleStillPaused) {
  data->isVibration = true;
  playLevel(1);
  tapThroughDialogue();
  tap(battle->pauseButton);
  StopView* menu = over<StopView>();
  ASSERT_NE(menu, nullptr);
  tap(menu->settingsButton);
  SettingsView* settings = findDeep<SettingsView>();
  ASSERT_NE(settings, nullptr);
  // If this tap got through, the battle would resume, and the two pause checks after it would
  // fail.
  tap(menu->continueButton);  // under the settings: not reached
  EXPECT_TRUE(director()->isPaused());
  EXPECT_TRUE(battle->isPaused);
  tap(settings->shakeSwitch);
  EXPECT_FALSE(data->isVibration) << "the pause menu's own switch";
  tap(settings->closeButton);
  EXPECT_EQ(findDeep<SettingsView>(), nullptr);
  EXPECT_EQ(over<StopView>(), menu);
  EXPECT_TRUE(director()->isPaused());
  EXPECT_EQ(menu->vibrationLabel->resourceName(), "stop_off.png") << "the menu shows it";
  EXPECT_EQ(missingTotal(), 0) << missingNames;
}
