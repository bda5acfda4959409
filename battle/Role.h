#pragma once
// Role: the common base of every fighter on the battlefield (the hero and every enemy). It carries
// the state machine, facing, blood and damage figures, and the body geometry from which the attack
// box (where this fighter's blows land) and the hurt band (where blows land on it) are built.
//
// Enemies show their poses with five sprite-frame actions built by the subclass; the hero shows
// them with an armature child, which isArmature() plays instead.
#include <vector>

#include "data/BattleRules.h"
#include "engine/base/Ref.h"
#include "engine/gfx/Sprite.h"

namespace engine {
class Action;
class Armature;
}  // namespace engine

enum class RoleState : int { idle = 1, move = 2, attack = 3, hurt = 4, dead = 5, skill = 6 };
enum class RoleDirection : int { right = 0, left = 1 };

// Tags and kinds shared by the fighters and the battle.
namespace roletag {
constexpr int kApproach = 10086;    // the enemy's approach or walk-in-place sequence
constexpr int kHurtSpark = 98;      // hurt effect, second sprite
constexpr int kHurtFlash = 99;      // hurt effect, first sprite
constexpr int kHeroType = -1;       // roleType of the hero
constexpr int kUnsetType = -2;      // roleType until set
}  // namespace roletag

// Indexes into Role::actions.
enum RoleAction : int { kActIdle = 0, kActMove = 1, kActAttack = 2, kActHurt = 3, kActDie = 4 };

class BattleField;

class Role : public engine::Sprite {
 public:
  Role();
  ~Role() override;
  bool init() override;

  // The battle this fighter fights in (handed by the battle that builds it; null alone).
  void setField(BattleField* field) { field_ = field; }
  // That battle while it is on screen, else null.
  BattleField* runningField() const;

  // --- the fighter's operations, in the order subclasses override them ---------------------
  virtual int getState();
  // oldState = state, then state = s; nothing else.
  virtual void setState(RoleState s);
  // Builds `actions` and the body geometry.
  virtual void initActions();
  // Sets the figures.
  virtual void initSelf();
  // Places the fighter at p, clamped so its body stays inside the field.
  virtual void setPosition(engine::Point p, engine::Size field);
  using engine::Node::setPosition;
  // initActions(), initSelf(), idle().
  virtual void initSprite();
  virtual void setDirection(RoleDirection d);
  virtual RoleDirection getDirection();
  virtual int getDamage();
  virtual void move();
  virtual void idle();
  // Starts an attack.
  virtual void hit();
  // Takes a blow of `damage`.
  virtual void hurt(int damage);
  // Full blood, active, idle: also brings a dead fighter back.
  virtual void live();
  virtual void die();
  // Stops the action that belongs to oldState.
  virtual void removeAct();
  virtual int getCurrentBlood();
  virtual int getTotalBlood();
  virtual engine::Rect getHurtRect();
  virtual engine::Rect getAttRect();

  // For the hero: plays the armature movement of the state and returns true; false for enemies,
  // which use their sprite-frame actions.
  bool isArmature();

  // True when the fighter may act: live and not dead.
  bool canAct() const { return isLive && state != RoleState::dead; }
  bool isDead() const { return state == RoleState::dead; }
  // The body measures as the rules take them.
  BodyGeometry body() const;
  // Facing right as the damage number reads it: not mirrored and not scaled negatively.
  bool facingRight() const;

  // --- fields ------------------------------------------------------------------------------
  std::vector<engine::RefPtr<engine::Action>> actions;  // idle, move, attack, hurt, die
  RoleState state = RoleState::idle;
  RoleState oldState = RoleState::idle;
  RoleDirection direction = RoleDirection::right;
  int totalBlood = 0;
  int currentBlood = 0;
  int damage = 0;
  int defense = 0;
  int comboStep = 0;
  int roleType = roletag::kUnsetType;
  float armatureScale = 1.0f;
  bool isLive = false;
  float halfWidth = 0;
  float halfHeight = 0;
  float headroom = 0;
  float reach = 0;
  float reachLift = 0;
  float bodyScale = 1.0f;
  engine::Armature* armature = nullptr;  // a child of this sprite, so it lives as long as we do
  engine::Rect hurtRect;
  engine::Rect attRect;

 protected:
  BattleField* field_ = nullptr;
  // The hurt effect's two sprites, placed and shown as the caller set them: the first plays the
  // frames "vfx_att0-3.png", the second "vfx_art0-3.png", 0.1 s each; when the first ends both go
  // and `done` runs. Each pair takes only itself away, so two can play at once.
  void playHurtEffect(engine::Sprite* flash, engine::Sprite* spark, std::function<void()> done = {});
  // Runs actions[i] when it exists (an empty table does nothing).
  void runAct(int i);
  void stopAct(int i);
};
