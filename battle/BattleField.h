#pragma once
// What a fighter needs of the battle it fights in: the flying numbers, the effects and HUD
// refreshes its blows and buffs cause, and the battle's resolution of its strikes. The battle
// implements it and hands it to each fighter it builds; a fighter built without one (tests of
// a fighter alone) just stands again where a battle would resolve a blow.
#include "engine/base/Geometry.h"

class Robot;

class BattleField {
 public:
  // The battle is on screen: a fighter of a battle that has gone reaches nothing.
  virtual bool isRunning() const = 0;
  // A floating damage number at p; negative n in red (blows on the hero).
  virtual void MKNumberHurt(int n, engine::Point p, bool facingRight) = 0;
  virtual void hitcallback1() = 0;          // the hero's swing lands
  virtual void hitcallback2(Robot* e) = 0;  // enemy e's strike lands
  virtual void toSkill() = 0;               // the hero's skill movement completed
  virtual void updateHero() = 0;            // the hero levelled up
  virtual void updateF() = 0;               // a buff ended: the buff icons again

 protected:
  ~BattleField() = default;
};
