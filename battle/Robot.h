#pragma once
// Robot: every enemy and boss, animated by the sprite frames of its kind (battle/EnemyKinds.h)
// with figures from the enemy table. It carries its approach-and-strike AI (findTarget, once a
// second from the battle), its resistance to being staggered and its hurt effect.
#include <string>

#include "battle/Role.h"


class Robot : public Role {
 public:
  // Builds an enemy of a kind; a kind outside the table is read as kind 0. Null when the sprite
  // cannot be initialised.
  static Robot* initRobot(int type, BattleField* field = nullptr);

  void initActions() override;
  void initSelf() override;
  void idle() override;
  // Starts an attack, steady with chance (steadiness + 1) / 10.
  void hit() override;
  // Takes a blow: absorbed when steady, else a stagger or a strike back.
  void hurt(int damage) override;

  // The AI step against the hero.
  void findTarget(Role* target);
  // The hurt effect; the AI waits while it plays.
  void hurtvfx();

  bool isHurtLocked = false;
  int enemyId = 0;
  std::string enemyName;
  int expReward = 0;
  int infoBlood = 0;
  int infoDamage = 0;
  int infoDefense = 0;
  bool isSteady = false;
  int steadiness = 4;

 private:
  // The end of an attack animation: hands the strike to the battle that built this enemy.
  void strikeLands();
  int hurtEffects_ = 0;                  // hurt effects still playing
};
