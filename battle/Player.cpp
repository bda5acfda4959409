/*
 * Drives the hero through timers and the ends of armature movements. hit() and toskill() set the
 * state and start a movement through isArmature(); when it completes, animationEvent() returns the
 * armature to its idle pose and hands the swing or cast to the running battle. Blows come in
 * through hurt(), which opens a second of protection that hurtCD() closes. Full blood, defence and
 * damage are worked out anew at each call from the figures set by initSelf(), the bonuses and
 * Data's loadout, so a change in the loadout counts at once.
 */
#include "battle/Player.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "battle/BattleField.h"
#include "data/Counters.h"
#include "data/Data.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Actions.h"
#include "engine/gfx/Animation.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/media/ArmatureData.h"

namespace {

constexpr const char* kArmatureName = "juesedonghua01";
constexpr int kArmatureZ = 2;
constexpr float kHalfWidth = 80, kHalfHeight = 75, kHeadroom = 60;

// Which kind of movement a name is: a swing ("r?g0n"), a skill cast ("r?s0n") or neither.
enum class MovementKind { other, swing, skill };

// Only names of exactly five characters with weapon letter b, t or j pass: "rbg02" is a swing,
// "rjs01" a skill cast, and the idle name "rbd00" is neither. isArmature() builds names in this
// form, so the two have to change together.
MovementKind movementKind(const std::string& name) {
  if (name.size() != 5 || name[0] != 'r' || name[3] != '0' || name[4] < '0' || name[4] > '2')
    return MovementKind::other;
  if (name[1] != 'b' && name[1] != 't' && name[1] != 'j') return MovementKind::other;
  if (name[2] == 'g') return MovementKind::swing;
  if (name[2] == 's') return MovementKind::skill;
  return MovementKind::other;
}

}  // namespace

Player* Player::initPlayer(BattleField* field) {
  Player* p = engine::createWith(static_cast<bool (Player::*)()>(&Player::init));
  if (p == nullptr) return nullptr;
  p->setField(field);
  p->initSprite();
  return p;
}

void Player::initActions() {
  const float s = Data::sharedData()->scale;
  // isArmature() answers only for this roleType, so it has to be set before the first idle() can
  // show the armature.
  roleType = roletag::kHeroType;
  halfWidth = kHalfWidth * s;
  halfHeight = kHalfHeight * s;
  headroom = kHeadroom * s;
  const WeaponReach r = heroReach(Data::sharedData()->weapon_id);
  reach = r.reach * s;
  reachLift = r.reachLift * s;
  bodyScale = 1.0f;
}

void Player::initSelf() {
  Data* data = Data::sharedData();
  // A second initSelf() on the same hero keeps the armature and its callback instead of adding
  // another child.
  if (armature == nullptr) {
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(
        "Xml/juesedonghua010.png", "Xml/juesedonghua010.plist", "Xml/juesedonghua01.ExportJson");
    armature = engine::Armature::create(kArmatureName);
    addChild(armature, kArmatureZ);
    armature->getAnimation()->playByIndex(0);
    armature->setPosition(getContentSize().width, getContentSize().height);
    armature->getAnimation()->setMovementEventCallFunc(
        [this](engine::Armature* arm, engine::MovementEventType type, const std::string& name) {
          animationEvent(arm, type, name);
        });
  }
  roleType = roletag::kHeroType;
  // The order matters: the level's base figures are loaded first, totalBlood is taken from them,
  // and only then can live() fill the blood from getTotalBlood() and let idle() through.
  loadHeroInfo(data->m_HeroLevel);
  initActions();
  totalBlood = baseBlood;
  currentBlood = getTotalBlood();
  damage = baseDamage;
  defense = baseDefense;
  live();
  atkBonus = defBonus = 1.0f;
  isInvincible = false;
}

// Writes only the base figures. totalBlood, damage and defense keep their old values until
// initSelf() copies the new ones.
void Player::loadHeroInfo(int level) {
  const HeroInfo info = Data::sharedData()->getHeroInfo(level);
  heroLevel = info.level;
  baseDamage = info.damage;
  expToNext = info.expToNext;
  baseBlood = info.blood;
  baseDefense = info.defense;
}

int Player::getTotalBlood() { return heroTotalBlood(totalBlood, heroLoadout(*Data::sharedData())); }

int Player::getDefense() {
  return heroDefense(defense, defBonus, heroLoadout(*Data::sharedData()));
}

int Player::getDamage() { return heroDamage(damage, atkBonus, heroLoadout(*Data::sharedData())); }

int Player::getCurrentBlood() { return currentBlood; }

void Player::hit() {
  if (!canAct()) return;
  setState(RoleState::attack);
  isArmature();  // plays the swing of the step now due
  comboStep += 1;
  // The swings play steps 0, 1 and 2. After the third the counter reads 3, so it wraps to 0 and
  // the hero moves 50 design units the way he faces.
  if (comboStep > 2) {
    comboStep = 0;
    const float s = Data::sharedData()->scale;
    const float lunge = (direction == RoleDirection::left ? -50.0f : 50.0f) * s;
    runAction(engine::MoveBy::create(0.5f, {lunge, 0}));
  }
  // A fresh second for the next swing: unscheduling first, since rescheduling a key would keep
  // the time it has already counted.
  unschedule(playerkey::kComboReset);
  scheduleOnce(playerkey::kComboReset, [this](float) { resthit(); }, 1.0f);
}

void Player::resthit() {
  comboStep = 0;
  unschedule(playerkey::kComboReset);
}

// Unlike Role::hurt(), this leaves the state alone: the hero is neither staggered nor pushed, and
// a swing under way goes on. The combo does start over, and half opacity shows the protection.
void Player::hurt(int a) {
  if (!canAct() || isInvincible) return;
  resthit();
  isInvincible = true;
  if (armature != nullptr) armature->setOpacity(128);
  unschedule(playerkey::kProtection);
  // This timer repeats, so hurtCD() has to unschedule it when it ends the protection.
  schedule(playerkey::kProtection, [this](float) { hurtCD(); }, 1.0f);

  const int h = heroHurtBase(a, getDefense());
  const double u = engine::rand48().nextUnit();
  double e = spreadDamage(h, u);
  Data* data = Data::sharedData();
  // A negative result would heal, so its size is replaced by a fresh draw reduced by 10. The extra
  // number is drawn only in this case, which a replay has to reproduce.
  if (e < 0) {
    const int r = data->getRand();
    e = signedMod(r, 10);
  }
  // A blow that heals (the defence outweighs it) still never lifts blood past the full bar.
  const int64_t after = static_cast<int64_t>(std::trunc(currentBlood - e));
  // With 95 blood of 100 and e at -8, the sum 103 is held at 100. A result below zero passes here
  // and is set to 0 further down, before die().
  currentBlood = static_cast<int>(std::clamp<int64_t>(after, INT32_MIN, getTotalBlood()));
  if (BattleField* battle = runningField()) {
    // The hero's loss is passed as a negative number, so e = 12.7 gives -12; Role and Robot pass
    // an enemy's loss as a positive one.
    battle->MKNumberHurt(static_cast<int>(std::trunc(-e)),
                         {getPositionX(), getPositionY() + halfHeight + headroom}, facingRight());
  }
  if (currentBlood > 0) {
    hurtvfx();
  } else {
    currentBlood = 0;
    die();
  }
}

void Player::hurtCD() {
  isInvincible = false;
  if (armature != nullptr) armature->setOpacity(255);
  unschedule(playerkey::kProtection);
}

// The flash stays invisible but still matters: the end of its frames is what removes both sprites
// in playHurtEffect().
void Player::hurtvfx() {
  engine::Rand48& rnd = engine::rand48();
  const engine::Point centre{getContentSize().width / 2, getContentSize().height / 2};

  engine::Sprite* flash = engine::Sprite::create();
  engine::Sprite* spark = engine::Sprite::create();
  // One draw a statement: the order of a call's arguments is the compiler's, and a replay must
  // draw in the same order on every build.
  const double flashTurn = rnd.nextUnit();
  const double sparkX = rnd.nextUnit();
  const double sparkY = rnd.nextUnit();
  const double sparkTurn = rnd.nextUnit();
  const double sparkGrow = rnd.nextUnit();
  flash->setPosition(centre);
  flash->setRotation(static_cast<float>(flashTurn * 360));
  flash->setVisible(false);
  // The spark lands up to 30 to either side of the centre and 20 to 80 above it; draws of 0.5 and
  // 0.5 put it exactly 50 above.
  spark->setPosition(centre + engine::Point(static_cast<float>((2 * sparkX - 1) * 30),
                                            static_cast<float>(50 + (2 * sparkY - 1) * 30)));
  spark->setRotation(static_cast<float>(sparkTurn * 360));
  spark->setScale(static_cast<float>(1.5 + sparkGrow));
  playHurtEffect(flash, spark);
}

void Player::addCurrentBlood(int n) {
  const int64_t sum = static_cast<int64_t>(currentBlood) + n;
  // The sum is taken in 64 bits so that a large n cannot overflow, and the inner max keeps the
  // upper bound from falling below the lower one, which std::clamp requires.
  currentBlood = static_cast<int>(std::clamp<int64_t>(sum, 0, std::max(0, getTotalBlood())));
}

void Player::addEx(int n) {
  Data* data = Data::sharedData();
  data->m_CurEx = addCapped(data->m_CurEx, n, kMaxExperience);
  // The top level is the last: past it experience only fills the bar.
  if (data->m_CurEx < expToNext || data->m_HeroLevel >= kMaxHeroLevel) return;
  ENGINE_LOG("level:%d,ex=%d,heroEx=%d", data->m_HeroLevel, data->m_CurEx, expToNext);
  data->m_HeroLevel = addCapped(data->m_HeroLevel, 1, kMaxHeroLevel);
  // The cost has to be taken off before loadHeroInfo() overwrites expToNext. With 340 experience
  // and a cost of 100, one level is gained and 240 stay for the next call.
  data->m_CurEx -= expToNext;
  loadHeroInfo(data->m_HeroLevel);
  data->setDate();
  if (BattleField* battle = runningField()) battle->updateHero();
}

void Player::toskill() {
  if (!canAct()) return;
  setState(RoleState::skill);
  isArmature();
}

// initActions() reads the weapon again for the reach, and idle() then plays the idle movement
// under the new weapon's letter. A dead hero gets the reach but no movement.
void Player::changeActions() {
  actions.clear();
  initActions();
  idle();
}

// Only times the end of the buff and leaves atkBonus as it is. A second call within the 5 seconds
// starts them afresh.
void Player::togongji() {
  unschedule(playerkey::kAttackBuffEnd);
  scheduleOnce(playerkey::kAttackBuffEnd, [this](float) { callgongji(); }, 5.0f);
}

void Player::togangyu() {
  unschedule(playerkey::kDefenseBuffEnd);
  scheduleOnce(playerkey::kDefenseBuffEnd, [this](float) { callfangyu(); }, 10.0f);
}

// The bonus goes back to 1 even when no battle is running; only the battle's update is skipped
// then.
void Player::callgongji() {
  atkBonus = 1.0f;
  if (BattleField* battle = runningField()) battle->updateF();
}

void Player::callfangyu() {
  defBonus = 1.0f;
  if (BattleField* battle = runningField()) battle->updateF();
}

void Player::animationEvent(engine::Armature* arm, engine::MovementEventType type,
                            const std::string& movementName) {
  if (type != engine::MovementEventType::COMPLETE) return;
  const MovementKind kind = movementKind(movementName);
  if (kind == MovementKind::other || arm == nullptr) return;
  arm->stopAllActions();
  // Idle first: the battle may start the next swing, which must not be overwritten.
  const std::string idleName = std::string("r") + movementName[1] + "d00";
  // The weapon letter is carried over, so "rtg01" is followed by "rtd00". Only the armature
  // changes here; the state is still the one the movement was played in.
  arm->getAnimation()->play(idleName, -1, -1, -1, 10000);
  BattleField* battle = runningField();
  if (kind == MovementKind::swing) {
    if (battle != nullptr) {
      battle->hitcallback1();
    } else {
      idle();  // no battle to resolve the blow: just stand again
    }
  } else {
    // The battle gets the cast before idle() changes the state.
    if (battle != nullptr) battle->toSkill();
    idle();
  }
}
