#include "autoplay/BattleBrain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/GameEngine.h"
#include "battle/Player.h"
#include "battle/Robot.h"
#include "data/BattleRules.h"
#include "data/Data.h"
#include "data/SkillTable.h"
#include "engine/core/Director.h"
#include "engine/gfx/Sprite.h"
#include "widgets/VisibleRect.h"

namespace autoplay {
namespace {

// Below this share of full blood the hero drinks.
constexpr float kDrinkAt = 0.4f;
// Skills are kept for enemies within this many design units.
constexpr float kSkillRange = 320;
// Frames between two button taps, and between taps on a picture or a dialogue line.
constexpr int kButtonGap = 12;
constexpr int kTapGap = 20;
// How close, in design units, the hero's line must be to the enemy's before it swings.
constexpr float kDepthSlack = 6;

bool inReach(Player& hero, bool faceRight, Role& enemy) {
  const engine::Rect blow = attackBox(hero.getPosition(), hero.body(), !faceRight, hero.roleType);
  return blow.intersectsRect(hurtBand(enemy.getPosition(), enemy.body()));
}

}  // namespace

void BattleBrain::reset() {
  lastHeroBlood_ = -1;
  lastPotions_ = -1;
  seen_.clear();
  buttonWait_ = tapWait_ = 0;
}

void BattleBrain::letGo(Gestures& fingers) {
  if (stickDown_) fingers.up(Gestures::kStick, stickAt_);
  if (attackDown_) fingers.up(Gestures::kAttack, {0, 0});
  stickDown_ = attackDown_ = false;
}

void BattleBrain::steer(GameEngine& battle, Gestures& fingers, engine::Point offset) {
  const engine::Point centre = battle.joystickCentre;
  if (offset.x == 0 && offset.y == 0) {
    if (stickDown_) fingers.up(Gestures::kStick, stickAt_);
    stickDown_ = false;
    return;
  }
  const engine::Point at = centre + offset;
  // A finger the battle did not take (it was put down while the battle looked away, under a
  // guide or a picture) leaves the knob at rest: lift it and put it down again.
  if (stickDown_ && battle.knobOffset.x == 0 && battle.knobOffset.y == 0 && ++stillKnob_ > 3) {
    fingers.up(Gestures::kStick, stickAt_);
    stickDown_ = false;
  }
  if (!stickDown_) {
    stillKnob_ = 0;
    fingers.down(Gestures::kStick, centre);
    stickDown_ = true;
    stickAt_ = centre;  // a new finger starts at the centre and still has to slide
  }
  if (at.x != stickAt_.x || at.y != stickAt_.y) fingers.move(Gestures::kStick, at);
  stickAt_ = at;
}

void BattleBrain::holdAttack(GameEngine& battle, Gestures& fingers, bool hold) {
  const engine::Point at = screenCentre(battle.attackButton);
  // A pause lets go of the attack on the battle's side: press it again.
  if (hold && attackDown_ && !battle.attackHeld) {
    fingers.up(Gestures::kAttack, at);
    attackDown_ = false;
  }
  if (hold && !attackDown_) {
    fingers.down(Gestures::kAttack, at);
    attackDown_ = true;
  } else if (!hold && attackDown_) {
    fingers.up(Gestures::kAttack, at);
    attackDown_ = false;
  }
}

bool BattleBrain::useButtons(GameEngine& battle, Gestures& fingers, float nearest) {
  if (buttonWait_ > 0) {
    --buttonWait_;
    return false;
  }
  Data* data = Data::sharedData();
  Player& hero = *battle.player;
  const float blood = static_cast<float>(hero.getCurrentBlood());
  const float full = static_cast<float>(std::max(1, hero.getTotalBlood()));
  if (blood / full < kDrinkAt && data->m_xue > 0 && battle.potionCooldownLeft < 1 &&
      battle.potionButton != nullptr && battle.potionButton->isVisible()) {
    fingers.tap(screenCentre(battle.potionButton), Gestures::kButton);
    buttonWait_ = kButtonGap;
    return true;
  }
  if (nearest > kSkillRange * data->scale || data->isSkilling || !hero.canAct()) return false;
  const int w = clampWeapon(data->weapon_id);
  for (int j = 0; j < 3; ++j) {
    engine::Sprite* button = battle.skillButtons[static_cast<size_t>(j)];
    if (button == nullptr || !button->isVisible() || data->skill_used[w][j] < 0) continue;
    if (battle.skills[w][j].cdLeft >= 1) continue;
    fingers.tap(screenCentre(button), Gestures::kButton);
    buttonWait_ = kButtonGap;
    return true;
  }
  return false;
}

void BattleBrain::watch(GameEngine& battle, BattleTally& tally) {
  Player& hero = *battle.player;
  const int blood = hero.getCurrentBlood();
  if (lastHeroBlood_ >= 0 && blood < lastHeroBlood_) tally.damageTaken += lastHeroBlood_ - blood;
  lastHeroBlood_ = blood;
  const int potions = Data::sharedData()->m_xue;
  if (lastPotions_ >= 0 && potions < lastPotions_) tally.potionsUsed += lastPotions_ - potions;
  lastPotions_ = potions;

  std::vector<Seen> now;
  now.reserve(battle.roles.size());
  for (const auto& r : battle.roles) {
    if (r.get() == nullptr || r.get() == &hero) continue;
    const int b = std::max(0, r->getCurrentBlood());
    for (const Seen& s : seen_) {
      if (s.role.get() == static_cast<engine::Node*>(r.get()) && b < s.blood) {
        tally.damageDealt += s.blood - b;
      }
    }
    now.push_back({engine::RefPtr<engine::Node>(r.get()), b});
  }
  seen_ = std::move(now);
}

void BattleBrain::think(GameEngine& battle, Gestures& fingers, BattleTally& tally) {
  if (battle.player == nullptr || battle.attackButton == nullptr) return;
  Data* data = Data::sharedData();
  watch(battle, tally);
  if (battle.battleState != kFighting) {
    letGo(fingers);
    return;
  }
  // What the fingers did last has not all reached the battle yet: look again once it has, or
  // the brain would press again what the battle has not seen pressed.
  if (fingers.busy()) return;
  // The first battle's teaching picture goes with a tap anywhere (the dialogue over the battle
  // is a screen of its own).
  if (battle.isTeaching) {
    letGo(fingers);
    if (--tapWait_ <= 0 && !fingers.busy()) {
      fingers.tap(VisibleRect::center());
      tapWait_ = kTapGap;
    }
    return;
  }
  // The buff guide waits for a finger on its circle.
  if (battle.isPaused) {
    letGo(fingers);
    if (data->view_equip_index == 1 && battle.guideCircle != nullptr &&
        battle.guideCircle->isVisible() && --tapWait_ <= 0 && !fingers.busy()) {
      fingers.tap(screenCentre(battle.guideCircle));
      tapWait_ = kTapGap;
    }
    return;
  }
  if (engine::Director::getInstance()->isPaused()) return;

  Player& hero = *battle.player;
  const engine::Point at = hero.getPosition();
  Role* target = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const auto& r : battle.roles) {
    Role* e = r.get();
    if (e == nullptr || e == &hero || !e->canAct() || !e->isVisible()) continue;
    const engine::Point d = e->getPosition() - at;
    // Walking along the depth line is slower than across the field.
    const float cost = std::fabs(d.x) + 2 * std::fabs(d.y);
    if (cost < best) {
      best = cost;
      target = e;
    }
  }

  const float s = data->scale;
  const float rim = battle.joystickBase->boundingBox().size.width / 2;
  if (target == nullptr) {
    // Nothing to fight: pick up a dropped potion, else wait for the next wave.
    holdAttack(battle, fingers, false);
    engine::Point offset;
    if (battle.potionOnField && battle.potionSprite) {
      const engine::Point d = battle.potionSprite->getPosition() - at;
      if (d.length() > 10 * s) offset = d * (rim / std::max(1.0f, d.length()));
    }
    steer(battle, fingers, offset);
    return;
  }

  const engine::Point e = target->getPosition();
  const bool right = e.x >= at.x;
  const bool reach = inReach(hero, right, *target);
  useButtons(battle, fingers, std::fabs(e.x - at.x) + std::fabs(e.y - at.y));
  if (reach) {
    // Face the enemy: a touch of the stick turns the hero, even mid-swing.
    const bool facing = hero.facingRight() == right;
    steer(battle, fingers, facing ? engine::Point() : engine::Point(right ? rim : -rim, 0));
    holdAttack(battle, fingers, true);
    return;
  }
  holdAttack(battle, fingers, false);
  // Stand off at about half the blow's width on the side the hero is on, on the enemy's line.
  const engine::Rect blow = attackBox(at, hero.body(), !right, hero.roleType);
  const float standX = e.x + (right ? -1.0f : 1.0f) * blow.size.width * 0.5f;
  engine::Point d(standX - at.x, e.y - at.y);
  if (std::fabs(d.y) < kDepthSlack * s) d.y = 0;
  const float len = d.length();
  engine::Point offset;
  if (len > 0) {
    // Full speed from afar, slowing down close by so the hero does not overshoot.
    const float k = std::min(1.0f, len / (60 * s));
    offset = d * (rim * std::max(0.35f, k) / len);
  }
  steer(battle, fingers, offset);
}

}  // namespace autoplay
