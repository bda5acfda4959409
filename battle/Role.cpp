/*
 * Keeps each fighter's state and shown pose in step. A change goes through setState(), which saves
 * the old state; then isArmature() plays the hero's movement, or removeAct() stops the old state's
 * action and runAct() starts the new one for an enemy. canAct() guards these changes, so a fighter
 * does nothing until live() has run, nor after die() until live() runs again. Blows, pushes and
 * damage numbers build on the same state and body measures.
 */
#include "battle/Role.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "battle/BattleField.h"
#include "data/Counters.h"
#include "data/Data.h"
#include "engine/base/Random.h"
#include "engine/core/Action.h"
#include "engine/core/Actions.h"
#include "engine/gfx/Animation.h"
#include "engine/media/Armature.h"

namespace {

// The state letter of the hero's movement names.
char stateLetter(RoleState s) {
  switch (s) {
    case RoleState::move: return 'p';
    case RoleState::attack: return 'g';
    case RoleState::skill: return 's';
    // Idle, hurt and dead share this letter, so a dead hero shows the idle movement.
    default: return 'd';
  }
}

// Four effect frames at 0.1 s each.
engine::Animate* effectFrames(const char* format) {
  engine::Animation* anim = engine::Animation::create();
  char name[32];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(name, sizeof name, format, i);
    anim->addSpriteFrameWithName(name);
  }
  anim->setDelayPerUnit(0.1f);
  return engine::Animate::create(anim);
}

}  // namespace

void Role::playHurtEffect(engine::Sprite* flash, engine::Sprite* spark, std::function<void()> done) {
  addChild(flash, roletag::kHurtFlash, roletag::kHurtFlash);
  addChild(spark, roletag::kHurtSpark, roletag::kHurtSpark);
  // The flash's end removes the spark by pointer, not by tag, since overlapping effects share the
  // tags. The reference keeps the spark valid until then, even if it has left the tree earlier.
  engine::RefPtr<engine::Sprite> ownSpark(spark);
  flash->runAction(engine::Sequence::create(
      {effectFrames("vfx_att%d.png"),
       engine::CallFuncN::create([ownSpark, done = std::move(done)](engine::Node* n) {
         ownSpark->removeFromParent();
         n->removeFromParent();
         // Runs last, when both sprites are gone, and only if the flash's sequence reaches its
         // end.
         if (done) done();
       })}));
  spark->runAction(effectFrames("vfx_art%d.png"));
}

Role::Role() { actions.reserve(6); }
Role::~Role() = default;

bool Role::init() { return engine::Sprite::init(); }

int Role::getState() { return static_cast<int>(state); }

void Role::setState(RoleState s) {
  oldState = state;
  state = s;
}

void Role::initActions() {}
void Role::initSelf() {}

void Role::setPosition(engine::Point p, engine::Size field) {
  engine::Node::setPosition(clampedPlacement(p, field, body()));
}

void Role::initSprite() {
  // The order is fixed: initActions() gives the actions and measures, initSelf() the figures and
  // life, and idle() has no effect before the fighter is live.
  initActions();
  initSelf();
  idle();
}

void Role::setDirection(RoleDirection d) {
  direction = d;
  setFlipX(d == RoleDirection::left);
  // The armature is a child with its own scale, so it is mirrored separately from the sprite's
  // flip.
  if (armature != nullptr) armature->setScaleX(isFlipX() ? -armatureScale : armatureScale);
}

RoleDirection Role::getDirection() { return direction; }

int Role::getDamage() { return damage; }

void Role::move() {
  if (!canAct()) return;
  // The state has to change first: isArmature() builds the movement name from it and removeAct()
  // stops what oldState names.
  setState(RoleState::move);
  if (isArmature()) return;
  removeAct();
  runAct(kActMove);
}

void Role::idle() {
  if (!canAct()) return;
  setState(RoleState::idle);
  if (isArmature()) return;
  removeAct();
  runAct(kActIdle);
}

void Role::hit() {
  if (!canAct()) return;
  setState(RoleState::attack);
  if (isArmature()) return;
  // A red tint from an earlier blow may be part way through, so the attack starts from the plain
  // colour.
  setColor({255, 255, 255});
  // A second call during an attack leaves the running animation alone, so its strike still comes
  // at its end.
  if (oldState != RoleState::attack) {
    removeAct();
    runAct(kActAttack);
  }
  // Every approach under way ends here, however many were started.
  while (getActionByTag(roletag::kApproach) != nullptr) stopActionByTag(roletag::kApproach);
}

void Role::hurt(int dmg) {
  if (!canAct()) return;
  setState(RoleState::hurt);
  if (!isArmature()) {
    removeAct();
    runAct(kActHurt);
  }
  Data* data = Data::sharedData();
  // Pushed away from the side it faces.
  const float push = (direction == RoleDirection::left ? 35.0f : -35.0f) * data->scale;
  runAction(engine::MoveBy::create(0.25f, {push, 0}));
  const double u = engine::rand48().nextUnit();
  const double d = spreadDamage(roleHurtBase(dmg, defense), u);
  // The fraction is dropped: 10 blood less 9.4 leaves 0.6, which becomes 0, and the fighter dies.
  currentBlood = truncToInt(currentBlood - d);
  if (BattleField* battle = runningField()) {
    battle->MKNumberHurt(truncToInt(d),
                         {getPositionX(), getPositionY() + halfHeight + headroom}, facingRight());
  }
  if (currentBlood < 1) {
    currentBlood = 0;
    die();
  }
}

BattleField* Role::runningField() const {
  return field_ != nullptr && field_->isRunning() ? field_ : nullptr;
}

void Role::live() {
  currentBlood = getTotalBlood();
  isLive = true;
  // idle() refuses a dead fighter, so the state is set by hand before it is called.
  if (state == RoleState::dead) {
    // A revive: the fall is over and the fighter stands again.
    stopAct(kActDie);
    state = RoleState::idle;
  }
  idle();
}

void Role::die() {
  // A second death would restart the fall, so it is ignored.
  if (state == RoleState::dead) return;
  setState(RoleState::dead);
  if (isArmature()) return;
  // Ends approach, push and tint together, so no callback of theirs makes a dead enemy act.
  stopAllActions();
  runAct(kActDie);
}

void Role::removeAct() {
  switch (oldState) {
    case RoleState::idle: stopAct(kActIdle); break;
    case RoleState::move: stopAct(kActMove); break;
    case RoleState::attack: stopAct(kActAttack); break;
    case RoleState::hurt: stopAct(kActHurt); break;
    default: stopAllActions(); break;
  }
}

int Role::getCurrentBlood() { return currentBlood; }
int Role::getTotalBlood() { return totalBlood; }

engine::Rect Role::getHurtRect() {
  // Worked out from the present position at each call; the field only keeps the last result and
  // goes stale once the fighter moves.
  hurtRect = hurtBand(getPosition(), body());
  return hurtRect;
}

engine::Rect Role::getAttRect() {
  attRect = attackBox(getPosition(), body(), isFlipX(), roleType);
  return attRect;
}

bool Role::isArmature() {
  if (roleType != roletag::kHeroType || armature == nullptr) return false;
  Data* data = Data::sharedData();
  int n = 0;
  if (state == RoleState::attack) {
    n = comboStep;
  } else if (state == RoleState::skill) {
    // No skill gives movement 0, skills 1 to 3 give 1, and higher ones give 2.
    n = data->curSkill <= 0 ? 0 : (data->curSkill > 3 ? 2 : 1);
  }
  // With weapon letter b, the third swing gives "rbg02" and skill 5 gives "rbs02". The clamp keeps
  // the last character a digit that the hero's movementKind() accepts.
  const char name[] = {'r', weaponLetter(data->weapon_id), stateLetter(state), '0',
                       static_cast<char>('0' + std::clamp(n, 0, 2)), '\0'};
  armature->getAnimation()->play(name, -1, -1, -1, 10000);
  armature->setPosition(getContentSize().width / 2, getContentSize().height / 2);
  armature->setScaleX(isFlipX() ? -armatureScale : armatureScale);
  return true;
}

BodyGeometry Role::body() const {
  return {halfWidth, halfHeight, headroom, reach, reachLift, bodyScale};
}

bool Role::facingRight() const { return !isFlipX() && getScaleX() >= 0; }

void Role::runAct(int i) {
  // The hero builds no actions, so an empty table or slot is normal here and is passed over.
  if (i < 0 || i >= static_cast<int>(actions.size()) || !actions[i]) return;
  runAction(actions[i].get());
}

void Role::stopAct(int i) {
  if (i < 0 || i >= static_cast<int>(actions.size()) || !actions[i]) return;
  stopAction(actions[i].get());
}
