// Skills cast from their buttons in a battle: each skill's strikes land on their ticks with their
// amounts, the buffs and the heal, and a cast interrupted by the potion or a weapon switch.
#include <cmath>
#include <vector>

#include "battle/ToSkill.h"
#include "tests/battle/FieldFixture.h"
#include "widgets/VisibleRect.h"

using engine::Point;

namespace {

struct Strike {
  int frame;   // frames after the effect appeared
  int amount;  // blood the enemy lost
};

}  // namespace

class SkillCastTest : public FieldTest {
 protected:
  // A battle with skill s of class w in slot 0 and one enemy that stands still and takes every
  // blow without dying or being pushed.
  void startWith(int w, int s, int level = 0) {
    data->weapon_id = w;
    for (auto& cls : data->skill_used) cls[0] = cls[1] = cls[2] = -1;
    data->skill_used[w][0] = s;
    data->setGoodsInfolevel(data->getOnlyId(2, w, s), level);
    data->view_equip_index = 2;  // the buff guide is behind us: low blood brings no guide
    startLevel(0);
    battle->player->isInvincible = true;
    battle->enemiesLeft = 0;
    enemy = battle->addEnemy(0);
    ASSERT_NE(enemy, nullptr);
    for (int i = 0; i < 120 && !enemy->isLive; ++i) step();
    ASSERT_TRUE(enemy->isLive);
    enemy->pauseSchedulerAndActions();
    enemy->isSteady = true;
    enemy->defense = 0;
    enemy->totalBlood = enemy->currentBlood = 10000000;
  }

  ToSkill* effectOnField() const {
    for (engine::Node* c : battle->roleLayer->getChildren()) {
      if (auto* t = dynamic_cast<ToSkill*>(c)) return t;
    }
    return nullptr;
  }

  // Presses slot 0 and waits for the effect; then records the enemy's losses for `frames`.
  std::vector<Strike> castAndWatch(int frames) {
    std::vector<Strike> strikes;
    tap(battle->skillButtons[0]);
    for (int i = 0; i < 120 && effectOnField() == nullptr; ++i) step();
    if (effectOnField() == nullptr) {
      ADD_FAILURE() << "the skill never landed";
      return strikes;
    }
    int blood = enemy->currentBlood;
    for (int f = 1; f <= frames; ++f) {
      step();
      if (enemy->currentBlood < blood) strikes.push_back({f, blood - enemy->currentBlood});
      blood = enemy->currentBlood;
    }
    return strikes;
  }

  Robot* enemy = nullptr;
};

TEST_F(SkillCastTest, EachDamageSkillStrikesOnItsTicksWithItsAmount) {
  struct Case {
    int w, s;
    float dx;               // where the enemy stands, from the hero, in design units
    int bonus;              // at level 0: 90 + 17 s
    std::vector<int> ticks;  // of the 0.1 s clock
  };
  const Case cases[] = {
      {0, 0, 200, 90, {5}},          {0, 2, 200, 124, {3, 7}},       {0, 3, 200, 141, {3, 6, 9}},
      {0, 4, 200, 158, {3, 6, 9, 12}}, {1, 0, 340, 90, {5}},          {1, 2, 200, 124, {3, 6}},
      {1, 3, 200, 141, {3, 6}},       {1, 4, 200, 158, {3, 6, 9, 12}}, {2, 0, 200, 90, {3}},
      {2, 2, 200, 124, {3, 7}},       {2, 3, 100, 141, {3, 6, 9}},    {2, 4, 200, 158, {3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "skill " << c.w << "," << c.s);
    startWith(c.w, c.s);
    Player* hero = battle->player;
    hero->setDirection(RoleDirection::right);
    enemy->setPosition(hero->getPosition() + Point(c.dx * data->scale, 0), battle->fieldSize);
    const int amount = hero->getDamage() + c.bonus;

    // Sixteen ticks: the first cycle of the lasting ones, before their second begins.
    const std::vector<Strike> strikes = castAndWatch(16 * 6);
    ASSERT_EQ(strikes.size(), c.ticks.size());
    for (size_t i = 0; i < strikes.size(); ++i) {
      EXPECT_NEAR(strikes[i].frame, c.ticks[i] * 6, 1) << "strike " << i;
      // The enemy's own rules spread the blow by ±10 %.
      EXPECT_GE(strikes[i].amount, static_cast<int>(0.9 * amount) - 1) << "strike " << i;
      EXPECT_LE(strikes[i].amount, static_cast<int>(1.1 * amount) + 1) << "strike " << i;
    }
  }
}

TEST_F(SkillCastTest, TheUpgradeLevelRaisesTheAmountAndALastingSkillStrikesThroughItsDuration) {
  startWith(1, 3, 4);  // blade 4 at level 4: five seconds
  Player* hero = battle->player;
  enemy->setPosition(hero->getPosition() + Point(200 * data->scale, 0), battle->fieldSize);
  const int amount = hero->getDamage() + 90 + 17 * 3 + 5 * 4;
  const std::vector<Strike> strikes = castAndWatch(6 * 60);
  // Ticks 3 and 6 of every 1.5 s cycle, for five seconds.
  ASSERT_EQ(strikes.size(), 7u);
  EXPECT_NEAR(strikes[2].frame, 18 * 6, 1);
  EXPECT_NEAR(strikes[6].frame, 48 * 6, 1);
  for (const Strike& s : strikes) EXPECT_NEAR(s.amount, amount, 0.1 * amount + 1);
  EXPECT_EQ(effectOnField(), nullptr) << "gone after its duration";
  EXPECT_FALSE(data->isSkilling);
}

TEST_F(SkillCastTest, ASingleTargetSkillHitsOnlyTheFirstEnemyInItsArea) {
  startWith(0, 2);  // dagger 3: not hitsAll
  Player* hero = battle->player;
  Robot* second = battle->addEnemy(0);
  for (int i = 0; i < 120 && !second->isLive; ++i) step();
  second->pauseSchedulerAndActions();
  second->isSteady = true;
  second->totalBlood = second->currentBlood = 10000000;
  const Point at = hero->getPosition() + Point(200 * data->scale, 0);
  enemy->setPosition(at, battle->fieldSize);
  second->setPosition(at, battle->fieldSize);
  const int before = second->currentBlood;
  const std::vector<Strike> strikes = castAndWatch(10 * 6);
  EXPECT_EQ(strikes.size(), 2u);
  EXPECT_EQ(second->currentBlood, before) << "the strike ends at the first enemy hit";
}

TEST_F(SkillCastTest, TheBuffsRaiseTheFiguresForTheirTimeAndTheHealRefillsTheBlood) {
  // Sword 2 at level 0: damage 19 higher for 5 s.
  startWith(2, 1);
  Player* hero = battle->player;
  const int damage = hero->getDamage();
  castAndWatch(4 * 6);
  EXPECT_FLOAT_EQ(hero->atkBonus, 20);
  EXPECT_EQ(hero->getDamage(), damage + 19);
  EXPECT_TRUE(battle->statusSlots[0]->isVisible());
  seconds(5.1);
  EXPECT_FLOAT_EQ(hero->atkBonus, 1);
  EXPECT_FALSE(battle->statusSlots[0]->isVisible());

  // Blade 2 at level 2: defense 39 higher for 10 s.
  startWith(1, 1, 2);
  hero = battle->player;
  const int defense = hero->getDefense();
  castAndWatch(4 * 6);
  EXPECT_EQ(hero->getDefense(), defense + 39);
  seconds(10.1);
  EXPECT_EQ(hero->getDefense(), defense);

  // Dagger 2 at level 0: 200 blood back, one a frame.
  startWith(0, 1);
  hero = battle->player;
  hero->currentBlood = 100;
  castAndWatch(1);
  EXPECT_GT(battle->healPool, 190);
  EXPECT_TRUE(battle->statusSlots[0]->isVisible());
  seconds(4);
  EXPECT_EQ(hero->currentBlood, 300);
  EXPECT_FLOAT_EQ(battle->healPool, 0);
  EXPECT_FALSE(battle->statusSlots[0]->isVisible());
}

TEST_F(SkillCastTest, APotionDuringTheSkillMovementLandsTheSkillThatWasPressed) {
  data->m_xue = 2;
  startWith(0, 0);
  Player* hero = battle->player;
  hero->currentBlood = 100;
  enemy->setPosition(hero->getPosition() + Point(200 * data->scale, 0), battle->fieldSize);
  const int before = enemy->currentBlood;
  tap(battle->skillButtons[0]);
  ASSERT_EQ(hero->state, RoleState::skill);
  tap(battle->potionButton);
  EXPECT_EQ(data->curSkill, 5);
  EXPECT_EQ(data->m_xue, 1);
  for (int i = 0; i < 120 && effectOnField() == nullptr; ++i) step();
  ToSkill* effect = effectOnField();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->weapon, 0);
  EXPECT_EQ(effect->skillId, 0);
  seconds(1);
  EXPECT_LT(enemy->currentBlood, before);
}

TEST_F(SkillCastTest, AWeaponSwitchDuringTheSkillMovementCancelsTheCast) {
  startWith(0, 0);
  Player* hero = battle->player;
  enemy->setPosition(hero->getPosition() + Point(200 * data->scale, 0), battle->fieldSize);
  const int before = enemy->currentBlood;
  tap(battle->skillButtons[0]);
  ASSERT_EQ(hero->state, RoleState::skill);
  tap(battle->weaponButton);
  EXPECT_EQ(data->weapon_id, 1);
  EXPECT_FALSE(data->isSkilling) << "the switch skips the lock";
  seconds(2);
  EXPECT_EQ(effectOnField(), nullptr);
  EXPECT_EQ(enemy->currentBlood, before);
  EXPECT_GT(battle->skills[0][0].cdLeft, 0) << "the cooldown stays";
}

TEST_F(SkillCastTest, WithNoEnemyInSightATargetedSkillLandsInTheMiddleOfTheScreen) {
  startWith(0, 0);
  Player* hero = battle->player;
  hero->setPosition(Point(battle->fieldSize.width - 200, hero->getPositionY()), battle->fieldSize);
  enemy->setPosition(Point(100, 200), battle->fieldSize);
  step(2);
  const float scroll = battle->mapLayer->getPositionX();
  ASSERT_LT(scroll, -100) << "the camera follows the hero to the field's far end";
  tap(battle->skillButtons[0]);
  for (int i = 0; i < 120 && effectOnField() == nullptr; ++i) step();
  ToSkill* effect = effectOnField();
  ASSERT_NE(effect, nullptr);
  EXPECT_NEAR(effect->anchor.x + battle->mapLayer->getPositionX(), VisibleRect::center().x, 1);
  EXPECT_NEAR(effect->anchor.y, VisibleRect::center().y, 1);
}
