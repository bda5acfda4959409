// Combat: the hero's swing and the enemies' strikes, critical hits, damage numbers, the combo
// counter, the hit and death effects, the enemy tick with its rewards, and the level-up effect.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "battle/EnemyKinds.h"
#include "battle/FieldRules.h"
#include "battle/GameEngine.h"
#include "battle/NumberRules.h"
#include "battle/Player.h"
#include "battle/Robot.h"
#include "data/BattleRules.h"
#include "data/Counters.h"
#include "data/Data.h"
#include "data/Sounds.h"
#include "engine/base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/gfx/Animation.h"
#include "engine/gfx/Sprite.h"
#include "widgets/MKNumber.h"
#include "widgets/VisibleRect.h"

namespace {

// Compared with a remainder of 100: 10 is critical, 11 is not.
constexpr int kCritChance = 11;  // in 100
constexpr double kCritFactor = 1.5;
// Remainders 0 and 1 of 10 drop a potion, as long as this battle has not dropped one.
constexpr int kPotionChance = 2;  // in 10
constexpr int kAchievementKinds = 10;  // boss kinds 20..29 have an achievement each
// Indexed by the clamped weapon_id, so the order of the sounds must follow the weapon ids.
constexpr const char* kSwingSounds[] = {"Music/mp3/bishou.mp3", "Music/mp3/dao.mp3",
                                        "Music/mp3/jian.mp3"};

// Turns design units into this layer's units. Read from Data at each call, not kept.
float s() { return Data::sharedData()->scale; }
// Divides a sprite's scale in several places below, so it must not be zero.
float sb() { return Data::sharedData()->scaleBase; }

}  // namespace

// --- the hero's swing ------------------------------------------------------------------------

void GameEngine::hitcallback1() {
  if (player == nullptr) return;
  Data* data = Data::sharedData();
  // Holding the attack button chains straight into another swing. This runs before the blows are
  // dealt, so the rectangle, the damage and comboStep are all read after hit() or idle().
  if (attackHeld) {
    player->hit();
  } else {
    player->idle();
  }

  // Read once, so that each target of this swing meets the same rectangle and the same damage.
  const engine::Rect swing = player->getAttRect();
  const int dealt = player->getDamage();
  bool struck = false;
  // A snapshot: a blow never changes the list, but a callback it starts might.
  const std::vector<engine::RefPtr<Role>> targets = roles;
  // The copied references also keep each target alive until the loop is done with it.
  for (const engine::RefPtr<Role>& r : targets) {
    if (r.get() == player || !r->canAct()) continue;
    if (!swing.intersectsRect(r->getHurtRect())) continue;
    struck = true;
    // Turns the struck enemy towards the hero; with equal x it faces left.
    r->setDirection(player->getPositionX() > r->getPositionX() ? RoleDirection::right
                                                               : RoleDirection::left);
    // Drawn for each target on its own, so one swing can be critical on one enemy and plain on the
    // next.
    const int crit = data->getRand();
    if (absRandMod(crit, 100) < kCritChance) {
      critvfx(r->getPosition() + engine::Point(0, 50 * s()));
      data->toVibration();
      // The fraction is cut off, not rounded: 15 damage becomes 22.5 and lands as 22.
      r->hurt(truncToInt(static_cast<double>(dealt) * kCritFactor));
    } else {
      r->hurt(dealt);
    }
  }
  if (struck) {
    // One combo hit a swing, however many enemies it struck.
    tolianji();
  } else {
    data->toPlayMusic(kSwingSounds[clampWeapon(data->weapon_id)], false);
  }
  data->toPlayMusic(player->comboStep == 2 ? "Music/mp3/hurt2.mp3" : "Music/mp3/hurt1.mp3",
                    false);
}

// --- an enemy's strike -----------------------------------------------------------------------

void GameEngine::hitcallback2(Robot* e) {
  if (e == nullptr || player == nullptr) return;
  // The enemy leaves its strike pose whether or not the blow lands.
  e->idle();
  // Tested as the strike lands, not as it starts, so a hero who has stepped out in between takes
  // nothing.
  if (!e->getAttRect().intersectsRect(player->getHurtRect())) return;
  ENGINE_LOG("index=%d,hurt=%d", e->roleType, e->damage);
  player->hurt(e->damage);
  // Must follow hurt(): the step is worked out from the gap between the trail, still at its old
  // height, and the new blood. update() then walks the trail down by it.
  trailStep = trailStepFor(trailBlood, player->getCurrentBlood());
  // toWar reads this flag to sound its warning.
  isLowBlood = isLowBloodFor(player->getCurrentBlood(), player->getTotalBlood());
  toHurt();
  updatelife();
  // The state check lets the battle be lost once: a second strike on a dead hero does not call
  // gameover again, and a blow after a win does not turn it into a loss.
  if (player->isDead() && battleState == kFighting) {
    battleState = kLost;
    gameover();
  } else {
    ENGINE_LOG("status=%d", static_cast<int>(player->state));
  }
}

// --- effects -----------------------------------------------------------------------------------

void GameEngine::toHurt() {
  // Blows that land during the 1.5 seconds of a running flash add no second one.
  if (isHurtFlashing) return;
  isHurtFlashing = true;
  const engine::Size frame = engine::Director::getInstance()->getFrameSize();
  engine::Sprite* flash = engine::Sprite::create("bg/vfx_hurt.png");
  flash->setPosition(VisibleRect::center());
  // Each axis is stretched on its own: a 1136 by 800 frame gives 2 and 2, while a 2272 by 800
  // frame gives 4 and 2.
  flash->setScale(frame.width / 1136 * 2, frame.height / 800 * 2);
  addChild(flash, battletag::kOverlayZ, battletag::kHurtFlash);
  flash->runAction(engine::Sequence::create(
      {engine::FadeOut::create(0.5f), engine::FadeIn::create(0.5f), engine::FadeOut::create(0.5f),
       engine::CallFuncN::create([this](engine::Node* n) { HurtCallBack(n); })}));
}

void GameEngine::HurtCallBack(engine::Node* flash) {
  // From here the next blow may flash again.
  isHurtFlashing = false;
  // Its own sprite: a flash from before a restart may still be ending.
  if (flash != nullptr) flash->removeFromParent();
}

// The one list of what counts as a control: controlBoxes measures these nodes and hudBoxes leaves
// them out, so a node is not reported by both. Entries may be null before the HUD is built;
// addBoxes skips them.
std::vector<const engine::Node*> GameEngine::controlNodes() const {
  std::vector<const engine::Node*> out = {joystickBase, joystickKnob, attackButton, potionButton,
                                          potionIcon,   potionNumber, weaponButton, weaponRing,
                                          weaponIcon};
  out.insert(out.end(), skillButtons.begin(), skillButtons.end());
  out.insert(out.end(), skillIcons.begin(), skillIcons.end());
  return out;
}

namespace {
void addBoxes(std::vector<engine::Rect>& out, const std::vector<const engine::Node*>& nodes) {
  for (const engine::Node* n : nodes) {
    // A hidden node takes up no room, so numbers may fly over where it would be.
    if (n == nullptr || !n->isVisible()) continue;
    const auto* digits = dynamic_cast<const MKNumber*>(n);
    // A number is measured by its digits, other nodes by their bounding box.
    out.push_back(digits != nullptr ? digits->glyphBox() : n->boundingBox());
  }
}
}  // namespace

std::vector<engine::Rect> GameEngine::hudBoxes() const {
  const std::vector<const engine::Node*> controls = controlNodes();
  // initCombo adds these two to the layer itself, not to hudNodes, so they are named here. They
  // count only while a combo is showing.
  std::vector<const engine::Node*> nodes = {comboLabel, comboNumber};
  for (const engine::Node* n : hudNodes) {
    // The guide comes and goes over the HUD.
    if (n == guideCircle || n == guideArrow) continue;
    if (std::find(controls.begin(), controls.end(), n) == controls.end()) nodes.push_back(n);
  }
  std::vector<engine::Rect> out;
  addBoxes(out, nodes);
  return out;
}

std::vector<engine::Rect> GameEngine::controlBoxes() const {
  std::vector<engine::Rect> out;
  addBoxes(out, controlNodes());
  return out;
}

// Shows one blow as digits that rise and then drop. It takes a number from the pool or makes one,
// finds a start clear of other numbers and the HUD, and runs the flight. MKcallback ends the
// flight and returns the number to the pool.
void GameEngine::MKNumberHurt(int n, engine::Point p, bool facingRight) {
  if (roleLayer == nullptr) return;
  p.y += 50 * s();
  // One that has landed when there is one (held here until the field has it), else a new one.
  engine::RefPtr<engine::Node> reused;
  if (!numberPool.empty()) {
    // Moved out before the pop, so the reference survives the removal of its slot.
    reused = std::move(numberPool.back());
    numberPool.pop_back();
  }
  // The plain cast holds because MKcallback lets nothing but an MKNumber into the pool.
  MKNumber* number = reused ? static_cast<MKNumber*>(reused.get()) : MKNumber::create();
  if (number == nullptr) return;
  if (reused) {
    // As a new one stands: its size below is read at scale 1.
    number->setScale(1);
    number->setPosition(0, 0);
  }
  if (n < 0) {
    // INT_MIN has no positive counterpart in an int and negating it would overflow, so it is shown
    // as INT_MAX, one less than its true size.
    number->setNumber(n == INT_MIN ? INT_MAX : -n, "Util/number_hong.png", 0, false);
  } else {
    // Zero comes here too and is drawn with this picture.
    number->setNumber(n, "Util/number_huang.png", 0, false);
  }
  const NumberFlight& f = kNumberFlight;
  // The drift goes against the facing: facingRight gives -1, so the number flies left.
  const float d = facingRight ? -1.0f : 1.0f;
  const float k = s();
  const engine::Size digits = number->glyphBox().size;  // at scale 1, before it is scaled

  // Clear of the numbers still in the air and of the HUD, all seen in this layer's space: the
  // field scrolls under the HUD. The two transforms once for all the numbers in the air, applied
  // one after the other as convertToWorldSpace and convertToNodeSpace would.
  const engine::AffineTransform rolesToWorld = roleLayer->nodeToWorldTransform();
  // The inverse step: from world space back into this layer's space.
  const engine::AffineTransform worldToHere = worldToNodeTransform();
  auto toHere = [&rolesToWorld, &worldToHere](engine::Point inRoles) {
    return worldToHere.apply(rolesToWorld.apply(inRoles));
  };
  // MKcallback takes a landed number off the tree, so no parent means it is no longer flying. This
  // must run before the number is added below: a reused one may still have its old entry here, and
  // once it had a parent again that entry would count as a second number.
  std::erase_if(flyingNumbers,
                [](const FlyingNumber& m) { return m.number->getParent() == nullptr; });
  std::vector<engine::Rect> flying;
  for (const FlyingNumber& m : flyingNumbers) {
    // Each is judged by the box at its flight's peak, worked out from its start, not by where it
    // is at this moment.
    flying.push_back(numberPeakBox(toHere(m.start), m.digits, m.drift, k));
  }
  // initUI puts this layer at the visible corner, so the layer's position is taken off to get its
  // own space: a corner at (0, 40) with the layer at (0, 40) gives an origin of (0, 0).
  const engine::Rect screen(VisibleRect::leftBottom() - getPosition(),
                            VisibleRect::getVisibleRect().size);
  // The place is chosen in this layer's space but the number lives in roleLayer, so the result
  // goes through world space into the scrolled field.
  const engine::Point start = roleLayer->convertToNodeSpace(convertToWorldSpace(
      numberStart(toHere(p), digits, d, k, flying, hudBoxes(), controlBoxes(), screen)));

  number->setPosition(start);
  number->setScale(f.startScale * s() / sb());
  roleLayer->addChild(number, battletag::kNumberZ);
  // Kept so that later blows can avoid this one; start is in roleLayer's space, as toHere expects.
  flyingNumbers.push_back({number, start, digits, d});
  number->setFadeTo(0.4f, 50, 0.6f);
  // Only x is mirrored by the drift; the rise and the drop are the same for both sides.
  const engine::Point rise = engine::Point(f.rise.x * d, f.rise.y) * k;
  const engine::Point drop = engine::Point(f.drop.x * d, f.drop.y) * k;
  // Two halves one after the other, each scaling and moving together, so the flight takes twice
  // halfTime before MKcallback runs.
  number->runAction(engine::Sequence::create(
      {engine::Spawn::create({engine::ScaleTo::create(f.halfTime, f.peakScale * k),
                              engine::MoveBy::create(f.halfTime, rise)}),
       engine::Spawn::create({engine::ScaleTo::create(f.halfTime, f.endScale * k),
                              engine::MoveBy::create(f.halfTime, drop)}),
       engine::CallFuncN::create([this](engine::Node* node) { MKcallback(node); })}));
}

void GameEngine::MKcallback(engine::Node* number) {
  if (number == nullptr) return;
  // Leaving the tree may drop the last other reference, and the number is still needed for the
  // pool.
  const engine::RefPtr<engine::Node> keep(number);
  number->removeFromParent();
  // Everything a number shows is set again when it is next shown (setNumber, place, scale, fade).
  if (numberPool.size() < kNumberPoolSize && dynamic_cast<MKNumber*>(number) != nullptr) {
    // With the pool full the number is not kept here and goes once nothing else holds it.
    numberPool.push_back(keep);
  }
}

void GameEngine::critvfx(engine::Point p) {
  if (roleLayer == nullptr) return;
  Data* data = Data::sharedData();
  // Two separate draws are added together and shift the label sideways; its height stays as the
  // caller gave it.
  const int r1 = data->getRand();
  const int r2 = data->getRand();
  p.x += static_cast<float>(signedMod(r1, 10)) * s();
  p.x += static_cast<float>(signedMod(r2, 20)) * s();
  engine::Sprite* label = engine::Sprite::create("Util/baoji.png");
  label->setPosition(p);
  label->setScale(1.7f * s() / sb());
  roleLayer->addChild(label, battletag::kCritZ);
  // Shrinks, settles and fades in 0.9 seconds; the final callback takes the label off the field.
  label->runAction(engine::Sequence::create(
      {engine::ScaleTo::create(0.4f, 0.8f * s()), engine::ScaleTo::create(0.2f, s()),
       engine::FadeOut::create(0.3f),
       engine::CallFuncN::create([this](engine::Node* n) { deacallback(n); })}));
}

void GameEngine::deavfx(engine::Point p) {
  if (roleLayer == nullptr) return;
  // Starts with no picture; the animation below supplies the frames.
  engine::Sprite* puff = engine::Sprite::create();
  puff->setPosition(p);
  puff->setScale(2 * s() / sb());
  roleLayer->addChild(puff, battletag::kPuffZ);
  engine::Animation* animation = engine::Animation::create();
  char name[32];
  // Eight frames, vfx_sw0.png to vfx_sw7.png, at 0.1 seconds each: the puff lasts 0.8 seconds.
  for (int i = 0; i < 8; ++i) {
    std::snprintf(name, sizeof name, "vfx_sw%d.png", i);
    animation->addSpriteFrameWithName(name);
  }
  animation->setDelayPerUnit(0.1f);
  puff->runAction(engine::Sequence::create(
      {engine::Animate::create(animation),
       engine::CallFuncN::create([this](engine::Node* n) { deacallback(n); })}));
}

// The shared end of critvfx and deavfx: each passes its own sprite, so effects that overlap do not
// remove one another.
void GameEngine::deacallback(engine::Node* effect) {
  if (effect != nullptr) effect->removeFromParent();
}

// --- the combo counter ---------------------------------------------------------------------------

void GameEngine::initCombo() {
  const float k = s() / sb();
  comboLabel = engine::Sprite::create("Util/btn_lianji.png");
  comboLabel->setPosition(VisibleRect::rightTop() + engine::Point(-160, -140) * s());
  comboLabel->setScale(k);
  comboLabel->setAnchorPoint({1, 0.5f});
  // Hidden until tolianji shows the first hit.
  comboLabel->setVisible(false);
  addChild(comboLabel);
  comboNumber = MKNumber::create();
  if (comboNumber != nullptr) {
    // The 10 is not seen: the number stays hidden until tolianji, which writes the real count in
    // the same call that shows it.
    comboNumber->setNumber(10, "Util/number_cheng.png", 0, false);
    comboNumber->setAnchor(1);
    comboNumber->setPosition(VisibleRect::rightTop() + engine::Point(-180, -140) * s());
    comboNumber->setScale(k);
    comboNumber->setVisible(false);
    addChild(comboNumber);
  }
}

void GameEngine::tolianji() {
  // With either node missing no combo is counted at all, so maxCombo stays as it was too.
  if (comboLabel == nullptr || comboNumber == nullptr) return;
  // combo is still the count before this hit, so the first hit is sized for 0.
  const float s0 = comboScale(combo, s(), sb());
  comboLabel->setScale(s0);
  comboNumber->setScale(s0);
  // The target is 0.3 above the starting scale, and the offsets from the right edge grow with it:
  // from 1.0 to 1.3, the label sits 65 in and the number 208 in.
  const float s1 = comboLabel->getScaleX() + 0.3f;
  comboLabel->setPosition(VisibleRect::rightTop() + engine::Point(-50 * s1, -260 * s()));
  comboNumber->setPosition(VisibleRect::rightTop() + engine::Point(-160 * s1, -260 * s()));
  for (engine::Node* n : {static_cast<engine::Node*>(comboLabel),
                          static_cast<engine::Node*>(comboNumber)}) {
    // Each hit puts both back at 260 units below the top, and this lifts them to 230 while they
    // grow.
    n->runAction(engine::Spawn::create({engine::MoveBy::create(0.05f, {0, 30 * s()}),
                                        engine::ScaleTo::create(0.05f, s1)}));
    n->setVisible(true);
  }
  // The timer is dropped, not just scheduled again, because rescheduling a live key keeps the time
  // already counted. The combo thus lasts 2 seconds from the latest hit.
  unschedule(battlekey::kComboReset);
  combo += 1;
  maxCombo = std::max(maxCombo, combo);
  comboNumber->UpdateNumber(combo);
  schedule(battlekey::kComboReset, [this](float) { lianjicallback(); }, 2.0f);
}

// Ends the combo but leaves maxCombo for the report. The timer repeats until the next hit drops
// it, which does no harm, since running this again changes nothing.
void GameEngine::lianjicallback() {
  if (comboLabel != nullptr) comboLabel->setVisible(false);
  if (comboNumber != nullptr) {
    comboNumber->setVisible(false);
    comboNumber->UpdateNumber(0);
  }
  combo = 0;
}

// --- the enemy tick ------------------------------------------------------------------------------

void GameEngine::robotLogic(float) {
  if (isPaused || player == nullptr) return;
  // Each enemy exactly once, though the dead leave the list as we go.
  const std::vector<engine::RefPtr<Role>> snapshot = roles;
  for (const engine::RefPtr<Role>& r : snapshot) {
    if (r.get() == player) continue;
    // roles holds the hero and robots, and the hero was passed over above, so the cast needs no
    // check.
    auto* e = static_cast<Robot*>(r.get());
    // The dead leave the list on this tick, so a body can stay for up to a second after the
    // killing blow.
    if (e->isDead()) {
      removeDead(e);
    } else {
      e->findTarget(player);
      e->setPosition(e->getPosition(), fieldSize);
    }
  }
}

// Takes one dead enemy out of the battle and settles its kill: the effect and the counts first,
// then a possible potion, then the rewards. It must run once for each death, as the counts have no
// check of their own.
void GameEngine::removeDead(Robot* e) {
  Data* data = Data::sharedData();
  const engine::RefPtr<Robot> keep(e);  // until we are done with it
  // The place is read before the enemy leaves the field; the puff and the potion both use it.
  const engine::Point at = e->getPosition();
  deavfx(at);
  std::erase_if(roles, [e](const engine::RefPtr<Role>& r) { return r.get() == e; });
  e->removeFromParent();
  enemiesOnField -= 1;
  // Lets go of the boss so that updateBoss stops looking at it.
  if (boss == e) boss = nullptr;
  // Stops at kBossDue: the sixth kill takes the phase from 5 to 6, and later kills leave it and
  // the intro phases after it alone.
  if (hasBoss && bossPhase < kBossDue) bossPhase += 1;

  const int drop = data->getRand();
  // potionDropped stays set until retry, so a battle yields at most one potion.
  if (absRandMod(drop, 10) < kPotionChance && !potionDropped) dropPotion(at);
  // Counted before the tower check, so tower kills add to it as well, up to the cap.
  data->ach_enemycount = addCapped(data->ach_enemycount, 1, kMaxDailyKills);
  if (data->isWushen) return;  // no experience on a tower floor
  const int type = e->roleType;
  // The range is tested before the array is read, which keeps the index within 0 to 9: kind 23
  // uses entry 3. A kind already marked is not counted again.
  if (type >= kFirstBossKind && type < kFirstBossKind + kAchievementKinds &&
      data->ach_enemys[type - kFirstBossKind] == 0) {
    data->ach_enemys[type - kFirstBossKind] = 1;
    data->enemyKillTotal += 1;
    hasNewAchievement = true;
  }
  // Paid for each story kill, whether or not it brought an achievement.
  player->addEx(e->expReward);
}

void GameEngine::dropPotion(engine::Point at) {
  potionDropped = potionOnField = true;
  potionSprite = engine::Sprite::createWithSpriteFrameName("game_yao.png");
  potionSprite->setScale(1.5f * s() / sb());
  // The z-order comes from the height on the field, cut to a whole number: y 300 at scale 1 gives
  // 322.5 and so 322.
  roleLayer->addChild(potionSprite.get(), static_cast<int>(std::trunc(at.y + 22.5f * s())));
  potionSprite->setPosition(at);
}

// --- level-up --------------------------------------------------------------------------------

void GameEngine::updateHero() {
  if (player == nullptr || roleLayer == nullptr) return;
  Data* data = Data::sharedData();
  player->addCurrentBlood(player->getTotalBlood());
  updatelife();
  data->toPlayMusic(kAddLifeSound, false);
  engine::Sprite* badge = engine::Sprite::createWithSpriteFrameName("level_up1.png");
  // Placed where the hero stands now; as a child of roleLayer it does not follow him.
  badge->setPosition(player->getPosition() + engine::Point(0, 100 * s()));
  badge->setScale(0.1f * s());
  roleLayer->addChild(badge, battletag::kLevelUpZ, battletag::kLevelUp);
  // Pops from a tenth of its size to 1.5, settles at 1.3, then rises 40 units, 0.9 seconds in all.
  badge->runAction(engine::Sequence::create(
      {engine::ScaleTo::create(0.3f, 1.5f * s()), engine::ScaleTo::create(0.1f, 1.3f * s()),
       engine::MoveBy::create(0.5f, {0, 40 * s()}),
       engine::CallFuncN::create([this](engine::Node* n) { updateHeroBack(n); })}));
  // Shows the level as Data has it, so the caller must have raised it already.
  if (levelNumber != nullptr) levelNumber->UpdateNumber(data->m_HeroLevel);
}

void GameEngine::updateHeroBack(engine::Node* badge) {
  // Its own badge: two level-ups in quick succession each remove theirs.
  if (badge != nullptr) badge->removeFromParent();
}
