// The bot's hands in a real battle: it walks to an enemy on another depth line and strikes it,
// a stick finger the battle did not take is put down again instead of leaving the hero standing
// for ever, it drinks and casts by its rules, waits for its own taps to land, and counts for the
// report only the blood the hero lost.
#include <gtest/gtest.h>

#include "autoplay/Autoplay.h"
#include "autoplay/BattleBrain.h"
#include "autoplay/Shopping.h"
#include "battle/Player.h"
#include "battle/Robot.h"
#include "screens/GameMap.h"
#include "tests/battle/FieldFixture.h"
#include "widgets/MyDialog.h"

namespace {

class BattleBrainTest : public FieldTest {
 protected:
  void think(int frames) {
    for (int i = 0; i < frames; ++i) {
      brain.think(*battle, fingers, tally);
      fingers.feed();
      step();
    }
  }
  // One enemy `dx` design units off on another line, the hero unhurt by it.
  Robot* farEnemy(float dx = 500) {
    Robot* e = nextLiveEnemy();
    if (e == nullptr) return nullptr;
    battle->player->isInvincible = true;
    battle->enemiesLeft = 0;  // no one else comes, and the others are out of the picture
    for (Robot* other : enemies()) {
      if (other == e) continue;
      other->setVisible(false);
      other->pauseSchedulerAndActions();
    }
    const float s = data->scale;
    e->setPosition(battle->player->getPosition() + engine::Point(dx * s, 90 * s), battle->fieldSize);
    return e;
  }

  autoplay::BattleBrain brain;
  autoplay::Gestures fingers;
  autoplay::BattleTally tally;
};

TEST_F(BattleBrainTest, WalksToAnEnemyOnAnotherLineAndStrikesIt) {
  data->view_equip_index = 2;  // no buff guide
  startLevel(0);
  Robot* e = farEnemy();
  ASSERT_NE(e, nullptr);
  const int blood = e->getCurrentBlood();
  for (int i = 0; i < 600 && !e->isDead() && e->getCurrentBlood() == blood; ++i) think(1);
  EXPECT_LT(e->getCurrentBlood(), blood);
  think(1);  // the brain counts what it saw change
  EXPECT_GT(tally.damageDealt, 0);
  EXPECT_EQ(tally.damageTaken, 0);
}

TEST_F(BattleBrainTest, AStickFingerLiftedOrRefusedIsPutDownAgain) {
  data->view_equip_index = 2;
  startLevel(0);
  Robot* e = farEnemy(1200);
  ASSERT_NE(e, nullptr);
  ASSERT_GT(e->getPositionX() - battle->player->getPositionX(), 900 * data->scale);
  // The enemy stands still, so the stick would be held at one place.
  e->pauseSchedulerAndActions();
  const float s = data->scale;
  engine::Point start = battle->player->getPosition();
  think(20);
  ASSERT_GT(battle->player->getPosition().distance(start), 20 * s);
  // A screen over the battle: the fingers are lifted, then the fight goes on.
  brain.letGo(fingers);
  think(2);
  start = battle->player->getPosition();
  think(20);
  EXPECT_GT(battle->player->getPosition().distance(start), 20 * s) << "after the fingers were lifted";
  // While the battle looks away, fingers that land are not taken.
  brain.letGo(fingers);
  data->view_equip_index = 1;
  think(10);
  EXPECT_TRUE(battle->touchTargets.empty());
  data->view_equip_index = 2;
  start = battle->player->getPosition();
  think(30);
  EXPECT_GT(battle->player->getPosition().distance(start), 20 * s)
      << "once the battle listens again";
}

TEST_F(BattleBrainTest, ItDrinksBelowTwoFifthsOfTheHerosBlood) {
  struct Case {
    int percent;
    bool drinks;
  };
  for (const Case c : {Case{39, true}, Case{41, false}}) {
    brain = {};  // a fresh look at a fresh battle
    fingers = {};
    data->view_equip_index = 2;
    data->m_xue = 3;
    startLevel(0);
    ASSERT_NE(farEnemy(), nullptr);
    Player& hero = *battle->player;
    hero.currentBlood = hero.getTotalBlood() * c.percent / 100;
    think(30);
    EXPECT_EQ(data->m_xue, c.drinks ? 2 : 3) << c.percent << " %";
    EXPECT_EQ(hero.getCurrentBlood() > hero.getTotalBlood() * c.percent / 100, c.drinks)
        << c.percent << " %";
  }
}

TEST_F(BattleBrainTest, WithTheFirstSkillCoolingItCastsTheSecond) {
  data->view_equip_index = 2;
  data->weapon_id = 0;
  data->skill_used[0][0] = 0;  // dagger 1
  data->skill_used[0][1] = 3;  // dagger 4, a 20 s cooldown
  startLevel(0);
  ASSERT_NE(farEnemy(150), nullptr);  // near enough for a skill
  battle->skills[0][0].cdLeft = 5;
  think(30);
  EXPECT_EQ(battle->skills[0][1].cdLeft, 20) << "the second slot was cast";
  EXPECT_EQ(data->curSkill, 3);
  EXPECT_LE(battle->skills[0][0].cdLeft, 5);
}

TEST_F(BattleBrainTest, DamageTakenCountsTheBloodLostOnly) {
  data->view_equip_index = 2;
  data->m_xue = 0;
  startLevel(0);
  ASSERT_NE(farEnemy(), nullptr);
  ASSERT_GE(battle->player->getTotalBlood(), 100);
  // A blow, a potion back to where it was, a smaller blow.
  for (int blood : {100, 80, 100, 90}) {
    battle->player->currentBlood = blood;
    brain.think(*battle, fingers, tally);
  }
  EXPECT_EQ(tally.damageTaken, 30);
}

TEST_F(BattleBrainTest, NothingNewIsPressedWhileItsTapIsOnTheWay) {
  data->view_equip_index = 2;
  data->m_xue = 3;
  startLevel(0);
  Robot* e = farEnemy();
  ASSERT_NE(e, nullptr);
  placeInReach(e);
  e->pauseSchedulerAndActions();
  e->totalBlood = e->currentBlood = 100000000;  // it stands through the whole test
  Player& hero = *battle->player;
  hero.currentBlood = hero.getTotalBlood() / 4;
  // The potion's tap takes frames to land; the attack pressed in the same look follows it, and
  // then stays held: the brain does not press it again while its tap is on the way.
  int heldFrom = -1;
  for (int frame = 0; frame < 90; ++frame) {
    think(1);
    if (heldFrom < 0 && battle->attackHeld) heldFrom = frame;
    if (heldFrom >= 0) {
      EXPECT_TRUE(battle->attackHeld) << "frame " << frame;
    }
  }
  EXPECT_GE(heldFrom, 0);
  EXPECT_LE(heldFrom, 10);
  EXPECT_EQ(data->m_xue, 2) << "one potion";
}

// The whole player on a lost battle: a revive for money only when the money also keeps what the
// next piece of gear costs; else back to the map for another try.
TEST_F(BattleBrainTest, ALossIsRevivedForMoneyOnlyWhenTheGearGoalIsStillPaid) {
  struct Case {
    int money;
    bool revives;
  };
  // Hero level 8 opens the tier-2 dagger, the goal: 400 gold × 0.8 = 320, on top of the 500.
  for (const Case c : {Case{819, false}, Case{820, true}}) {
    SCOPED_TRACE(c.money);
    data->view_equip_index = 2;
    data->weapon_id = 0;
    data->m_HeroLevel = 8;
    data->buff_relife = 0;
    data->m_CurMoney = c.money;
    data->setDate();
    startLevel(0);
    ASSERT_EQ(autoplay::shopPrice(*data, autoplay::gearGoal(*data)), 320);
    autoplay::Autoplay bot(autoplay::AutoplaySetup{});
    auto play = [&](int frames) {
      for (int i = 0; i < frames; ++i) {
        bot.frame();
        settle();
      }
    };
    play(5);  // the bot takes up the fight
    Robot* e = nextLiveEnemy();
    ASSERT_NE(e, nullptr);
    placeInReach(e);
    e->setDirection(RoleDirection::left);
    e->damage = 10000000;
    battle->player->isInvincible = false;
    battle->hitcallback2(e);
    ASSERT_EQ(battle->battleState, kLost);

    bool asked = false;
    for (int i = 0; i < 600 && find<GameMap>() == nullptr; ++i) {
      asked = asked || find<MyDialog>() != nullptr;
      if (data->gameEngine != nullptr && data->gameEngine->battleState == kFighting) break;
      play(1);
    }
    EXPECT_EQ(asked, c.revives) << "the question of a paid revive";
    EXPECT_EQ(data->m_CurMoney, c.revives ? c.money - 500 : c.money);
    if (c.revives) {
      ASSERT_NE(data->gameEngine, nullptr);
      EXPECT_EQ(data->gameEngine->battleState, kFighting);
    } else {
      EXPECT_NE(find<GameMap>(), nullptr) << "back on the map";
    }
  }
}

}  // namespace
