/*
 * Runs an enemy from its kind's table row to its death. initRobot() sets the kind and figures,
 * then initSprite() builds the actions and brings the enemy to life. findTarget() picks each move:
 * strike, walk up to the target or walk in place; an attack's last frame leads to strikeLands(),
 * which hands the blow to the battle. hurt() decides between absorbing, staggering and striking
 * back, and its effect holds findTarget() off through isHurtLocked until the last one has ended.
 */
#include "battle/Robot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "battle/BattleField.h"
#include "battle/EnemyKinds.h"
#include "data/Counters.h"
#include "data/Data.h"
#include "engine/base/Random.h"
#include "engine/core/Actions.h"
#include "engine/gfx/Animation.h"
#include "engine/gfx/SpriteFrameCache.h"

namespace {

engine::Animation* framesOf(const char* prefix, FrameNaming naming, int n, float delay) {
  engine::Animation* anim = engine::Animation::create();
  for (const std::string& name : enemyFrameNames(prefix, naming, n)) {
    anim->addSpriteFrameWithName(name);
  }
  anim->setDelayPerUnit(delay);
  return anim;
}

// The AI's reach: how far an enemy sees and walks up, larger for bosses.
constexpr float kWaitBeyond = 852;
// Design units, multiplied by the layout scale on use. A boss adds the second figure: 800 + 300 =
// 1100 across and 400 + 150 = 550 in height.
constexpr float kReachX = 800, kBigReachX = 300;
constexpr float kReachY = 400, kBigReachY = 150;

}  // namespace

Robot* Robot::initRobot(int type, BattleField* field) {
  // enemyKind() logs a kind outside the table; the enemy is then wholly a kind 0.
  if (!isEnemyKind(type)) {
    enemyKind(type);
    type = 0;
  }
  Robot* r = engine::createWith(static_cast<bool (Robot::*)()>(&Robot::init));
  if (r == nullptr) return nullptr;
  // The kind and the info figures have to be in place before initSprite(), because initActions()
  // looks up the kind and initSelf() copies the figures.
  r->roleType = type;
  const EnemyInfo info = Data::sharedData()->getEnemyInfo(type);
  r->enemyId = info.id;
  r->enemyName = info.name;
  r->expReward = info.exp;
  r->infoBlood = info.blood;
  r->infoDamage = info.damage;
  r->infoDefense = info.defense;
  r->setField(field);
  r->initSprite();
  return r;
}

void Robot::initActions() {
  const EnemyKind& k = enemyKind(roleType);
  auto& frames = engine::SpriteFrameCache::getInstance();
  for (const char* sheet : k.sheets) {
    if (sheet != nullptr) frames.addSpriteFramesWithFile(sheet);
  }
  engine::Animation* idleAnim = framesOf(k.idlePrefix, k.naming, k.idleFrames, kIdleFrameTime);
  engine::Animation* moveAnim = framesOf(k.movePrefix, k.naming, k.moveFrames, kMoveFrameTime);
  engine::Animation* attackAnim =
      framesOf(k.attackPrefix, k.naming, k.attackFrames, kAttackFrameTime);

  // The order of these five has to match RoleAction, since runAct() and stopAct() pick them by
  // index. The stagger and the death both reuse the idle frames: the stagger ends in idle(), the
  // death plays once and stops.
  actions.clear();
  actions.emplace_back(engine::RepeatForever::create(engine::Animate::create(idleAnim)));
  actions.emplace_back(engine::RepeatForever::create(engine::Animate::create(moveAnim)));
  actions.emplace_back(engine::Sequence::create(
      {engine::Animate::create(attackAnim), engine::CallFunc::create([this] { strikeLands(); })}));
  actions.emplace_back(engine::Sequence::create(
      {engine::Animate::create(idleAnim), engine::CallFunc::create([this] { idle(); })}));
  actions.emplace_back(engine::Animate::create(idleAnim));
  // Show the first idle frame at once, so the body has its size before the first step.
  if (!idleAnim->getFrames().empty()) setDisplayFrame(idleAnim->getFrames().front().get());

  const float s = Data::sharedData()->scale;
  halfHeight = k.V * s;
  halfWidth = k.W * s;
  headroom = k.X * s;
  reach = k.Y * s;
  reachLift = k.Z * s;
  steadiness = 4;
  steadiness = k.steadiness;
}

void Robot::initSelf() {
  isSteady = false;
  totalBlood = infoBlood;
  damage = infoDamage;
  defense = infoDefense;
  live();
}

void Robot::idle() {
  // Steadiness belongs to one attack, so standing again ends it.
  isSteady = false;
  Role::idle();
}

void Robot::hit() {
  if (!canAct()) return;
  const int r = Data::sharedData()->getRand();
  // With steadiness 4 the results 0 to 4 pass, five of ten. The draw is repeated even when an
  // attack is already running, although Role::hit() does not restart the animation then.
  isSteady = steadiness >= absRandMod(r, 10);
  Role::hit();
}

void Robot::hurt(int dmg) {
  if (!canAct()) return;  // a corpse takes no more blows
  Data* data = Data::sharedData();
  data->toPlayMusic("Music/mp3/ehurt.mp3", false);
  // Takes the blood and shows the number for the two cases that do not go through Role::hurt().
  // With healCapped, a negative result is replaced by a draw reduced by 10; without it, the result
  // stands.
  auto takeBlow = [&](bool healCapped) {
    const double u = engine::rand48().nextUnit();
    double d = spreadDamage(robotHurtBase(dmg, defense), u);
    if (healCapped && d < 0) {
      const int r = data->getRand();
      d = signedMod(r, 10);
    }
    currentBlood = truncToInt(currentBlood - d);
    if (BattleField* battle = runningField()) {
      battle->MKNumberHurt(truncToInt(d),
                           {getPositionX(), getPositionY() + halfHeight + headroom},
                           facingRight());
    }
  };
  if (isSteady) {
    takeBlow(false);  // absorbed: not staggered, not pushed
  } else {
    const int r = data->getRand();
    // With steadiness 4 the results 3 to 9 stagger, seven of ten. The division drops the
    // remainder, so 5 gives the same odds.
    if (absRandMod(r, 10) > steadiness / 2) {
      // Role::hurt() takes the blood, shows the number and pushes by itself, so takeBlow() must
      // not run as well.
      Role::hurt(dmg);  // staggered
    } else {
      hit();  // resists and strikes back
      takeBlow(true);
    }
  }
  // Role::hurt() may already have killed the enemy; die() then does nothing the second time. The
  // return keeps the tint and the effect off a corpse.
  if (currentBlood < 1) {
    currentBlood = 0;
    die();
    return;
  }
  runAction(engine::Sequence::create(
      {engine::TintTo::create(0.1f, 255, 5, 5), engine::TintTo::create(0.1f, 255, 255, 255)}));
  hurtvfx();
  // Drawn whatever the setting, so switching the shake off does not change the battle.
  const int r = data->getRand();
  if (data->isVibration && absRandMod(r, 10) <= 3) data->toVibration();
}

void Robot::hurtvfx() {
  // Blows can overlap, so a count is kept: after two, the first effect to end leaves 1 and the
  // lock stays, and the second brings it to 0 and frees the AI.
  ++hurtEffects_;
  isHurtLocked = true;
  const engine::Point centre{getContentSize().width / 2, getContentSize().height / 2};
  engine::Sprite* flash = engine::Sprite::create();
  engine::Sprite* spark = engine::Sprite::create();
  const double turn = engine::rand48().nextUnit();
  flash->setPosition(centre);
  flash->setRotation(static_cast<float>(turn * 360));
  spark->setPosition(centre);
  spark->setVisible(false);
  // The AI waits until the last effect has ended.
  playHurtEffect(flash, spark, [this] {
    if (hurtEffects_ > 0) --hurtEffects_;
    isHurtLocked = hurtEffects_ > 0;
  });
}

void Robot::strikeLands() {
  // Only the battle that built this enemy hears its strikes; without one it just stands again.
  if (BattleField* battle = runningField()) {
    battle->hitcallback2(this);
  } else {
    idle();
  }
}

void Robot::findTarget(Role* target) {
  if (!canAct() || isHurtLocked || target == nullptr || state == RoleState::hurt) return;
  auto faceTarget = [&] {
    setDirection(target->getPositionX() > getPositionX() ? RoleDirection::right
                                                          : RoleDirection::left);
  };
  faceTarget();
  Data* data = Data::sharedData();
  const float s = data->scale;
  const engine::Point t = target->getPosition(), e = getPosition();
  // This test comes before the reach test, so a boss past it is within its 1100 across and only
  // the height decides. Other kinds between 800 and 852 walk in place.
  if (std::abs(e.x - t.x) > kWaitBeyond * s) return;
  if (getAttRect().intersectsRect(target->getHurtRect())) {
    if (state == RoleState::idle || state == RoleState::move) hit();
    return;
  }
  if (state == RoleState::idle || state == RoleState::move) {
    const bool big = roleType >= kFirstBossKind;
    const float tHalf = target->halfHeight * target->bodyScale;
    const float eHalf = halfHeight * bodyScale;
    // The height is measured from the target's top to the enemy's feet.
    const bool inReach = std::abs(t.x - e.x) < (kReachX + (big ? kBigReachX : 0)) * s &&
                         std::abs((t.y + tHalf) - (e.y - eHalf)) < (kReachY + (big ? kBigReachY : 0)) * s;
    engine::FiniteTimeAction* first = nullptr;
    engine::FiniteTimeAction* then = nullptr;
    if (inReach) {
      // Walk up to stand beside the hero, feet level with his, and strike on arrival.
      const int near = data->getRand();
      const float o = static_cast<float>(signedMod(near, 50) + 50) * s;
      // With scale 1, the hero at (300, 200), half heights 75 and 100, an enemy at x 500 and an
      // offset of 70, the goal is (370, 225), and both stand with their feet at 125.
      const engine::Point goal{e.x > t.x ? t.x + o : t.x - o, t.y - tHalf + eHalf};
      const int r = data->getRand();
      const double u = engine::rand48().nextUnit();
      // A remainder of 6 and u = 0.5 add 0.45 s to the base, giving 2.45 s, or 1.45 s for a boss.
      const double duration = signedMod(r, 10) * 1.5 * u / 10 + (big ? 1.0 : 2.0);
      first = engine::MoveTo::create(static_cast<float>(duration), goal);
      then = engine::CallFunc::create([this] {
        hit();
        Data::sharedData()->toPlayMusic("Music/mp3/hhurt.mp3", false);
      });
    } else {
      if (state == RoleState::move) {
        const int r = data->getRand();
        const double u = engine::rand48().nextUnit();
        const int j = static_cast<int>(std::trunc(signedMod(r, 10) * u));
        // An enemy already moving may stop instead: 8 and u = 0.6 give 4 and it stands, while a
        // remainder of 3 or less never does.
        if (std::abs(j) > 3) {
          idle();
          return;
        }
      }
      // Out of reach: walk in place for a while.
      const double u = engine::rand48().nextUnit();
      const double wait = big ? 1 + 2 * u : 2 + 3 * u;
      // A move by nothing serves as a timer of 1 to 3 s for a boss and 2 to 5 s for others. It
      // carries the approach tag too, so Role::hit() can cut it short.
      first = engine::MoveBy::create(static_cast<float>(wait), {0, 0});
      then = engine::CallFunc::create([this] { idle(); });
    }
    engine::Sequence* seq = engine::Sequence::create({first, then});
    seq->setTag(roletag::kApproach);
    move();
    runAction(seq);
  }
  faceTarget();
}
