// The bot's hands in a real battle: it walks to an enemy on another depth line and strikes it,
// and a stick finger the battle did not take is put down again instead of leaving the hero
// standing for ever.
#include <gtest/gtest.h>

#include "autoplay/BattleBrain.h"
#include "battle/Player.h"
#include "battle/Robot.h"
#include "tests/battle/FieldFixture.h"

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

}  // namespace
