#pragma once
// Player: the hero on the battlefield, drawn by its armature. Its figures come from the hero
// level, the worn equipment, the bought buffs and the in-battle buff skills. It owns the
// three-swing combo, the second of protection after a blow, its hit effect, experience and
// level-up, and hands the armature's movement ends to the battle it was built for.
#include <string>

#include "battle/Role.h"
#include "engine/media/Armature.h"

// Timer keys of the hero.
namespace playerkey {
constexpr const char* kComboReset = "resthit";
constexpr const char* kProtection = "hurtCD";
constexpr const char* kAttackBuffEnd = "callgongji";
constexpr const char* kDefenseBuffEnd = "callfangyu";
}  // namespace playerkey

class Player : public Role {
 public:
  // Builds the hero for Data's level and weapon: initSprite(); null when that fails.
  static Player* initPlayer(BattleField* field = nullptr);

  void initActions() override;
  void initSelf() override;
  int getDamage() override;
  // The next step of the combo: steps 0, 1, 2, a lunge with the third, back to 0 after 1 s.
  void hit() override;
  // A blow of the enemy's damage a; ignored while protected.
  void hurt(int a) override;
  int getCurrentBlood() override;
  int getTotalBlood() override;
  virtual int getDefense();

  // Adds n and keeps the blood within [0, getTotalBlood()].
  void addCurrentBlood(int n);
  // Experience; at most one level a call, which saves and tells the battle.
  void addEx(int n);
  // Plays the skill movement of curSkill.
  void toskill();
  // After a weapon switch: the new reach at once, then idle.
  void changeActions();
  // The sword buff's end after 5 s, the blade buff's after 10 s.
  void togongji();
  void togangyu();
  void callgongji();
  void callfangyu();
  void resthit();
  // The red spark of a blow.
  void hurtvfx();
  // The armature's movement events: a swing or a skill cast has ended.
  void animationEvent(engine::Armature* arm, engine::MovementEventType type,
                      const std::string& movementName);

  bool isInvincible = false;
  float atkBonus = 1.0f;
  float defBonus = 1.0f;
  int heroLevel = 0;
  int baseDamage = 0;
  int expToNext = 0;
  int baseBlood = 0;
  int baseDefense = 0;

 private:
  void loadHeroInfo(int level);
  void hurtCD();
};
