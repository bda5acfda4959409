/*
 * Plays one cast skill as a transparent layer, from set-up to removal. initskill looks up the
 * skill's record, fixes where it hits, loads its sheet and starts the animation and timers;
 * frameSkill then does the timed work, and callback ends it all. The battle has to be set before
 * initskill, which already consults it for the target's place and for healing. Data's isSkilling
 * flag is raised in initskill and lowered in callback, so every way out goes through callback.
 */
#include "battle/ToSkill.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "battle/GameEngine.h"
#include "battle/Player.h"
#include "data/Data.h"
#include "data/SkillRules.h"
#include "data/SkillTable.h"
#include "engine/base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/gfx/Animation.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "widgets/VisibleRect.h"

namespace {

constexpr int kEffectZ = 999;
// Seconds each picture stays up: ten pictures run for one second.
constexpr float kFrameTime = 0.1f;

float s() { return Data::sharedData()->scale; }
float unit() { return Data::sharedData()->scale / Data::sharedData()->scaleBase; }

// The skill's upgrade level: the level of its goods record (the skill tree raises it).
int skillLevel(int w, int id) {
  // An index outside the goods list, negative or too large, counts as level 0.
  Data* data = Data::sharedData();
  const int index = data->getOnlyId(2, w, id);
  if (index < 0 || static_cast<size_t>(index) >= data->goodsInfos.size()) return 0;
  return data->goodsInfos[static_cast<size_t>(index)].level;
}

// Looks names up in the shared frame cache, so the record's sheet must be loaded first. The result
// can be shorter than count, or empty.
std::vector<engine::SpriteFrame*> framesOf(const SkillRecord& r, int count) {
  std::vector<engine::SpriteFrame*> frames;
  char name[64];
  for (int i = 0; i < count; ++i) {
    if (!skillFrameName(r, i, name, sizeof name)) continue;
    // A frame the sheet lacks is left out rather than shown as a gap.
    if (engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance().findFrame(name)) {
      frames.push_back(f);
    }
  }
  return frames;
}

}  // namespace

ToSkill* ToSkill::create() { return engine::createWith(&ToSkill::init); }

bool ToSkill::init() {
  const engine::Size frame = engine::Director::getInstance()->getFrameSize();
  return initWithColor(engine::Color4B{255, 255, 255, 0}, frame.width, frame.height);
}

// Asked afresh at each use, since the battle can stop running while the skill is still playing.
GameEngine* ToSkill::runningBattle() const {
  return battle_ != nullptr && battle_->isRunning() ? battle_ : nullptr;
}

void ToSkill::initskill(int w, int sk, int duration, Player* caster, int scroll) {
  Data* data = Data::sharedData();
  record_ = skillRecord(w, sk);
  if (record_ == nullptr || caster == nullptr) {
    ENGINE_WARN("ToSkill: nothing to cast for skill %d of class %d", sk, w);
    callback();
    return;
  }
  const SkillRecord& r = *record_;
  data->isSkilling = true;
  weapon = w;
  skillId = sk;
  remaining = duration;
  hero = caster;
  scrollX = scroll;
  tick = 0;

  data->toPlayMusic(r.sound, false);
  // Kept apart from the anchor: the picture is drawn at anchor + offset, while getRect measures
  // the hit area from the anchor alone.
  offset = engine::Point(0, static_cast<float>(r.offsetY) * s());
  halfW = skillHalfExtent(r.hitWidth, s());
  halfH = skillHalfExtent(r.hitHeight, s());
  hitsAll = r.hitsAll;
  const engine::Point heroAt = caster->getPosition();
  const bool facingLeft = caster->getDirection() == RoleDirection::left;
  GameEngine* battle = runningBattle();
  switch (r.anchor) {
    case SkillAnchor::target:
      anchor = battle != nullptr ? battle->getEnemyPos(0) : VisibleRect::center();
      break;
    case SkillAnchor::hero:
      anchor = heroAt;
      break;
    case SkillAnchor::screen:
      // Turns the middle of the screen into a field position by taking the scroll back out: a
      // centre x of 568 with scrollX at -300 gives 868.
      anchor = VisibleRect::center() - engine::Point(static_cast<float>(scrollX), 0);
      break;
    case SkillAnchor::heroAhead: {
      const float ahead = std::trunc(340 * s());
      anchor = engine::Point(heroAt.x + (facingLeft ? -ahead : ahead), heroAt.y);
      break;
    }
    case SkillAnchor::heroInField:
      anchor = engine::Point(
          heroInFieldAnchorX(heroAt.x, facingLeft, skillFieldWidth(data->isWushen, data->scaleMax),
                             s()),
          heroAt.y);
      break;
  }
  // Healing is granted here, at the cast, and not on a later tick like the two buffs.
  if (r.work == SkillWork::heal && battle != nullptr) {
    battle->healPool = skillBonus(w, sk, skillLevel(w, sk));
    battle->updateF();
  }

  engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(r.sheet);
  const std::vector<engine::SpriteFrame*> frames = framesOf(r, r.frameCount);
  effect = engine::Sprite::create();
  effect->setPosition(anchor + offset);
  effect->setScale(2 * unit());
  effect->setFlipX(r.mirrorsLeft && facingLeft);
  addChild(effect, kEffectZ);

  followsHero = data->getSkillInfo(w, sk).isBuff;
  engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, kFrameTime);
  // A buff, or a skill with no duration, plays once and the end of its animation calls callback.
  // Any other skill loops its animation, which never ends by itself, so the one-second timer has
  // to end it.
  if (followsHero || duration < 1) {
    effect->runAction(engine::Sequence::create(
        {engine::Animate::create(animation), engine::CallFunc::create([this] { callback(); })}));
  } else {
    effect->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    schedule(toskillkey::kLasting, [this](float) { updateSkill(); }, 1.0f);
  }
  schedule(toskillkey::kClock, [this](float) { frameSkill(); }, kSkillTick);
  // Read by frameSkill for strike damage and for the attack and defense buffs.
  bonus = skillBonus(w, sk, skillLevel(w, sk));
}

// Advances the tick first, so the work and strikes below see the new value. The anchor follows the
// hero only after the strike, which therefore uses the place set on the tick before.
void ToSkill::frameSkill() {
  if (record_ == nullptr || ended_) return;
  const SkillRecord& r = *record_;
  tick = nextSkillTick(tick);
  GameEngine* battle = runningBattle();
  const bool facingLeft = hero && hero->getDirection() == RoleDirection::left;
  switch (r.work) {
    case SkillWork::sinkAndDrop:
      // Four ticks of 40 scaled units: at scale 0.5 the picture sinks 20 a tick, 80 in all.
      if (tick >= 2 && tick <= 5) effect->setPositionY(effect->getPositionY() - 40 * s());
      if ((tick == 3 || tick == 7) && getParent() != nullptr) {
        // Lowers the whole layer among its siblings, twice: at scale 0.5 by 500 each time.
        getParent()->reorderChild(this, getZOrder() - static_cast<int>(std::trunc(1000 * s())));
      }
      break;
    case SkillWork::rollForward: {
      const float step = rollStep(tick, s());
      // Moves only the picture; the anchor, and with it the hit area, stays put.
      effect->setPositionX(effect->getPositionX() + (facingLeft ? -step : step));
      break;
    }
    case SkillWork::defenseBuff:
      if (tick == 3 && hero) {
        // Assigned, not added, so a bonus already there is replaced and does not stack.
        hero->defBonus = bonus;
        hero->togangyu();
        if (battle != nullptr) battle->updateF();
      }
      break;
    case SkillWork::attackBuff:
      if (tick == 3 && hero) {
        hero->atkBonus = bonus;
        hero->togongji();
        if (battle != nullptr) battle->updateF();
      }
      break;
    case SkillWork::flashes:
      skill24();
      break;
    default:
      break;
  }
  if (strikesOn(r, tick) && battle != nullptr && hero) {
    battle->skillback(getRect(), skillStrikeDamage(hero->getDamage(), bonus), hitsAll);
  }
  if (followsHero && hero) {
    anchor = hero->getPosition();
    effect->setPosition(anchor + offset);
  }
}

// Counts down whole seconds: a duration of 3 goes 2, 1, 0 and ends on the third call.
void ToSkill::updateSkill() {
  remaining -= 1;
  ENGINE_LOG("cdtime=%d", remaining);
  if (remaining < 1) callback();
}

// Runs its body once; the flag turns later calls away, and frameSkill checks it too.
void ToSkill::callback() {
  if (ended_) return;
  ended_ = true;
  Data::sharedData()->isSkilling = false;
  unscheduleAllSelectors();
  // The record is null when initskill found no such skill, and then there is no sheet to name.
  if (record_ != nullptr) engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(record_->sheet);
  // Possibly inside this layer's own timer or action: stay alive to the frame's end.
  retain();
  autorelease();
  removeFromParentAndCleanup(true);
}

// Each call adds a fresh batch of flashes, all sharing one list of frames. They are children of
// this layer and go when it is removed.
void ToSkill::skill24() {
  if (record_ == nullptr) return;
  Data* data = Data::sharedData();
  const std::vector<engine::SpriteFrame*> frames = framesOf(*record_, kFlashFrames);
  const bool facingLeft = hero && hero->getDirection() == RoleDirection::left;
  const engine::Node* grandparent = getParent() != nullptr ? getParent()->getParent() : nullptr;
  // The map's x is read from two levels up, and counts as 0 when the layer has no grandparent.
  const float mapX = grandparent != nullptr ? grandparent->getPositionX() : 0;
  for (int i = 0; i < kFlashesPerTick; ++i) {
    // Drawn in separate statements to fix their order; C++ does not say which of two function
    // arguments is evaluated first.
    const int r1 = data->getRand();
    const int r2 = data->getRand();
    engine::Sprite* flash = engine::Sprite::create();
    flash->setPosition(
        flashPosition(r1, r2, data->visibleWidth, data->visibleHeight, s(), mapX));
    flash->setScale(2 * unit());
    flash->setFlipX(facingLeft);
    flash->runAction(
        engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, kFrameTime)));
    addChild(flash, kEffectZ);
  }
}

engine::Rect ToSkill::getRect() const { return skillArea(anchor, halfW, halfH); }
