// The battle's controls. Fingers are routed here to the controls they began on; every control's
// press, slide and release then goes through pressButton, moveButton and releaseButton, which are
// what a key or a pad calls too, so every input obeys the same rules.
//
//   fingers     onTouchesBegan, onTouchesMoved, onTouchesEnded, onTouchesCancelled
//   keys, pads  keyPress, keyRelease, steer, the guide and the teaching picture as a screen
//   buttons     buttonAt, pressButton, moveButton, releaseButton
//   joystick    initWithRect, updateVelocity
//   actions     actionHit, change
#include <cmath>

#include "battle/GameEngine.h"
#include "battle/Player.h"
#include "data/BattleRules.h"
#include "data/BattleScreens.h"
#include "data/Counters.h"
#include "data/Data.h"
#include "data/SkillTable.h"
#include "data/Sounds.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/gfx/Sprite.h"
#include "widgets/GuideCaption.h"
#include "widgets/InputIds.h"
#include "widgets/MKNumber.h"

namespace {

constexpr float kPressed = 0.8f;
constexpr float kWeaponPressed = 1.2f;
constexpr float kWeaponScale = 1.5f;
constexpr const char* kSkillLockKey = "skillremove";
constexpr int kWeaponClasses = 3;
constexpr int kTeachShrinkTag = 7701;  // the teaching picture's shrink, so a second tap starts none
// Keys and pad buttons are kept in touchTargets beside the fingers, from kKeyFinger on
// (widgets/InputIds.h), so a new battle (which clears the table) forgets what an old one was
// pressed with.

float unit() { return Data::sharedData()->scale / Data::sharedData()->scaleBase; }

engine::Sprite* controlNode(const GameEngine& g, BattleButton b) {
  switch (b) {
    case BattleButton::pause:
      return g.pauseButton;
    case BattleButton::attack:
      return g.attackButton;
    case BattleButton::skill0:
    case BattleButton::skill1:
    case BattleButton::skill2:
      return g.skillButtons[static_cast<size_t>(skillSlotOf(b))];
    case BattleButton::potion:
      return g.potionButton;
    case BattleButton::weapon:
      return g.weaponButton;
    case BattleButton::buff:
      return g.buffButton;
    case BattleButton::joystick:
      return g.joystickBase;
    case BattleButton::none:
      break;
  }
  return nullptr;
}

// Whether a control takes a press now: skills only with a skill in the slot and no cooldown left,
// the potion only when it has recharged, the buff button only while the fight is on.
bool isAvailable(const GameEngine& g, BattleButton b) {
  const Data* data = Data::sharedData();
  if (opensOverlay(b) && g.battleState != kFighting) return false;
  if (const int j = skillSlotOf(b); j >= 0) {
    const int w = clampWeapon(data->weapon_id);
    const int id = data->skill_used[w][j];
    return id >= 0 && id < kSkillsPerClass && g.skills[w][j].cdLeft < 1;
  }
  if (b == BattleButton::potion) return g.potionCooldownLeft < 1;
  return b != BattleButton::none;
}

// The control's touch area on screen.
bool isInside(const GameEngine& g, BattleButton b, engine::Point p) {
  const engine::Sprite* node = controlNode(g, b);
  if (node == nullptr || !node->isVisible()) return false;
  const engine::Point local = g.convertToNodeSpace(p);
  return touchArea(node->boundingBox(), buttonMargin(b), Data::sharedData()->scale)
      .containsPoint(local);
}

// A button back to its normal look.
void restoreLook(GameEngine& g, BattleButton b) {
  engine::Sprite* node = controlNode(g, b);
  if (node == nullptr) return;
  switch (b) {
    case BattleButton::buff:
      node->setDisplayFrameName("buff_buy1.png");
      node->setAnchorPoint({0, 0.5f});
      break;
    case BattleButton::weapon:
      node->setScale(kWeaponScale * unit());
      break;
    case BattleButton::joystick:
    case BattleButton::none:
      break;
    default:
      node->setScale(unit());
      break;
  }
}

// Every button back to its normal look, as any lifted finger does.
void restoreLooks(GameEngine& g) {
  for (BattleButton b : kButtonOrder) restoreLook(g, b);
}

}  // namespace

// --- the buff panel --------------------------------------------------------------------------------

void GameEngine::openBuffView() {
  // A decided battle sells nothing: its end is on its way or already up.
  if (battleState != kFighting || getChildByTag(kBuffViewTag) != nullptr) return;
  if (screens_ != nullptr && screens_->openBuffPanel(*this, *this)) {
    Data::sharedData()->toPlayMusic(kClickSound, false);
  }
}

// --- gates -------------------------------------------------------------------------------------

bool GameEngine::takesPresses() const {
  return !isTeaching && Data::sharedData()->view_equip_index != 1 && player != nullptr;
}

// --- keys and pads ------------------------------------------------------------------------------

bool GameEngine::keyPress(int key, BattleButton b) {
  // The guide waits for its circle; the buff key is that circle too.
  if (b == BattleButton::buff && isGuideShown()) {
    touchTargets[kKeyFinger + key] = b;
    return true;
  }
  if (!takesPresses() || !pressButton(b)) return false;
  touchTargets[kKeyFinger + key] = b;
  return true;
}

void GameEngine::keyRelease(int key, bool act) {
  const auto it = touchTargets.find(kKeyFinger + key);
  if (it == touchTargets.end()) return;
  const BattleButton b = it->second;
  touchTargets.erase(it);
  if (act && b == BattleButton::buff && isGuideShown()) {
    takeGuide();
    return;
  }
  // A key has no place to be lifted at: it always lets go over its own button.
  restoreLook(*this, b);
  if (act || b == BattleButton::attack || b == BattleButton::joystick) releaseButton(b);
}

bool GameEngine::isFingerOn(BattleButton b) const {
  for (auto it = touchTargets.begin(); it != touchTargets.end() && it->first < kKeyFinger; ++it) {
    if (it->second == b) return true;
  }
  return false;
}

bool GameEngine::isKeyHeld(BattleButton b) const {
  for (auto it = touchTargets.lower_bound(kKeyFinger); it != touchTargets.end(); ++it) {
    if (it->second == b) return true;
  }
  return false;
}

void GameEngine::steer(engine::Point direction) {
  keyDirection = direction;
  if (direction.x == 0 && direction.y == 0) {
    // Keys let go; a thumb still on the joystick keeps it where it is.
    if (!isFingerOn(BattleButton::joystick)) updateVelocity(engine::Point(0, 0));
    return;
  }
  // A slide is ignored while paused or teaching, as a finger's is.
  if (isPaused || isTeaching || joystickBase == nullptr) return;
  const float rim = joystickBase->boundingBox().size.width / 2;
  updateVelocity(engine::Point(direction.x * rim, direction.y * rim));
}

bool GameEngine::isGuideShown() const {
  return battleState == kFighting && isPaused && Data::sharedData()->view_equip_index == 1 &&
         guideCircle != nullptr && guideCircle->isVisible();
}

void GameEngine::takeGuide() {
  if (!isGuideShown()) return;
  guideCircle->setVisible(false);
  guideArrow->setVisible(false);
  if (guideCaption != nullptr) guideCaption->setVisible(false);
  openBuffView();
}

void GameEngine::focusTargets(std::vector<FocusTarget>& out) const {
  if (isTeaching && teachPicture != nullptr) {
    FocusTarget anywhere;
    const engine::Size frame = engine::Director::getInstance()->getFrameSize();
    anywhere.area = engine::Rect(0, 0, frame.width, frame.height);
    anywhere.ring = false;
    out.push_back(anywhere);
  } else if (isGuideShown()) {
    addFocus(out, guideCircle);
  }
}

// --- fingers -----------------------------------------------------------------------------------

void GameEngine::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
  if (!takesPresses()) return;
  for (engine::Touch* t : touches) {
    const BattleButton b = buttonAt(t->getLocation());
    if (b == BattleButton::none || !pressButton(b)) continue;
    touchTargets[t->getID()] = b;
    // One control per event: a second finger landing in the same event is not looked at.
    break;
  }
}

void GameEngine::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
  if (isPaused || isTeaching) return;
  for (engine::Touch* t : touches) {
    const auto it = touchTargets.find(t->getID());
    if (it != touchTargets.end()) moveButton(it->second, t->getLocation());
  }
}

void GameEngine::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
  restoreLooks(*this);
  // Every lifted finger forgets its control and lets go of what it held, whatever else is up, so
  // neither the attack nor the joystick can stay held. Only one button acts per event, and none
  // while the battle is paused.
  bool acted = false;
  for (engine::Touch* t : touches) {
    const auto it = touchTargets.find(t->getID());
    if (it == touchTargets.end()) continue;
    const BattleButton b = it->second;
    touchTargets.erase(it);
    if (b == BattleButton::joystick || b == BattleButton::attack) {
      releaseButton(b);
    } else if (!acted && !isPaused && !isTeaching && isInside(*this, b, t->getLocation())) {
      releaseButton(b);
      acted = true;
    }
  }
  if (isTeaching) {
    // The first battle's teaching picture: any lifted finger sends it away, once.
    if (teachPicture != nullptr && teachPicture->getActionByTag(kTeachShrinkTag) == nullptr) {
      engine::Action* shrink = engine::Sequence::create(
          {engine::ScaleTo::create(1.0f, 0.1f * Data::sharedData()->scale),
           engine::CallFuncN::create([this](engine::Node* n) { toCallBackTeach(n); })});
      shrink->setTag(kTeachShrinkTag);
      teachPicture->runAction(shrink);
    }
    return;
  }

  // The buff guide: a finger on the circle over the buff button opens the panel.
  if (isGuideShown()) {
    for (engine::Touch* t : touches) {
      if (!guideCircle->boundingBox().containsPoint(convertToNodeSpace(t->getLocation()))) continue;
      takeGuide();
      break;
    }
  }
}

void GameEngine::onTouchesCancelled(const std::vector<engine::Touch*>& touches) {
  onTouchesEnded(touches);
}

// --- buttons -----------------------------------------------------------------------------------

BattleButton GameEngine::buttonAt(engine::Point p) const {
  for (BattleButton b : kButtonOrder) {
    if (isAvailable(*this, b) && isInside(*this, b, p)) return b;
  }
  return BattleButton::none;
}

bool GameEngine::pressButton(BattleButton b) {
  engine::Sprite* node = controlNode(*this, b);
  if (node == nullptr || player == nullptr || !isAvailable(*this, b)) return false;
  switch (b) {
    case BattleButton::attack:
      node->setScale(kPressed * unit());
      attackHeld = true;
      actionHit();
      break;
    case BattleButton::weapon:
      node->setScale(kWeaponPressed * unit());
      break;
    case BattleButton::buff:
      buffButton->setDisplayFrameName("buff_buy2.png");
      buffButton->setAnchorPoint({0, 0.5f});
      break;
    case BattleButton::joystick:
      break;
    default:
      node->setScale(kPressed * unit());
      break;
  }
  return true;
}

void GameEngine::moveButton(BattleButton b, engine::Point p) {
  if (b == BattleButton::joystick) {
    updateVelocity(p - joystickCentre);
  } else if (b == BattleButton::attack) {
    // Sliding off the button lets go, unless a key holds it too; sliding back takes hold again.
    attackHeld = isInside(*this, b, p) || isKeyHeld(b);
  }
}

void GameEngine::releaseButton(BattleButton b) {
  if (player == nullptr) return;
  Data* data = Data::sharedData();
  // Letting go of the joystick or the attack leaves what keys still hold.
  if (b == BattleButton::joystick) {
    if (keyDirection.x != 0 || keyDirection.y != 0) {
      steer(keyDirection);
    } else {
      updateVelocity(engine::Point(0, 0));
    }
    return;
  }
  if (b == BattleButton::attack) {
    attackHeld = isKeyHeld(b);
    return;
  }
  if (isPaused) return;
  // A press begun in the fight and let go after its end opens nothing over the end.
  if (opensOverlay(b) && battleState != kFighting) return;

  if (const int j = skillSlotOf(b); j >= 0) {
    const int w = clampWeapon(data->weapon_id);
    const int id = data->skill_used[w][j];
    if (data->isSkilling || !isAvailable(*this, b) || !player->canAct()) return;
    data->isSkilling = true;
    scheduleOnce(kSkillLockKey, [this](float) { skillremove(); }, kSkillLock);
    data->curSkill = id;
    skills[w][j].cdLeft = skills[w][j].cd;
    castWeapon = w;
    castSkill = id;
    player->toskill();
    initskill();
    return;
  }
  switch (b) {
    case BattleButton::pause:
      onPause();
      if (screens_ != nullptr) screens_->openPauseMenu(*this, *this);
      data->toPlayMusic(kClickSound, false);
      break;
    case BattleButton::buff:
      openBuffView();
      break;
    case BattleButton::potion: {
      if (potionCooldownLeft != 0 || data->m_xue <= 0) break;
      data->m_xue -= 1;
      // The count is saved progress: a potion drunk stays drunk if the game is closed now.
      data->setDate();
      updatePotionCount();
      data->curSkill = kPotionSkill;
      potionCooldownLeft = potionCooldown;
      player->addCurrentBlood(
          truncToInt(static_cast<float>(player->getTotalBlood()) * data->buff_yao));
      updatelife();
      initskill();
      data->toPlayMusic(kAddLifeSound, false);
      break;
    }
    case BattleButton::weapon:
      data->weapon_id = data->weapon_id >= 0 && data->weapon_id < kWeaponClasses - 1
                            ? data->weapon_id + 1
                            : 0;
      // The switch replaces a skill movement still playing: that cast lands nothing.
      castWeapon = castSkill = -1;
      change();
      player->changeActions();
      data->toPlayMusic(kWarSound, false);
      break;
    default:
      break;
  }
}

// --- joystick ----------------------------------------------------------------------------------

void GameEngine::initWithRect() {
  if (joystickBase == nullptr) return;
  joystickCentre = joystickBase->getPosition();
  updateVelocity(engine::Point(0, 0));
}

void GameEngine::updateVelocity(engine::Point offset) {
  const float w = joystickBase != nullptr ? joystickBase->boundingBox().size.width : 0;
  const JoystickState js = joystickFor(offset, w);
  velocity = js.velocity;
  knobOffset = js.knobOffset;
  if (joystickKnob != nullptr) joystickKnob->setPosition(joystickCentre + knobOffset);
}

// --- actions -----------------------------------------------------------------------------------

void GameEngine::actionHit() {
  if (isPaused || player == nullptr) return;
  if (player->state == RoleState::idle || player->state == RoleState::move) player->hit();
}

void GameEngine::change() {
  Data* data = Data::sharedData();
  data->isSkilling = false;
  if (weaponIcon != nullptr) {
    const char* icons[3] = {"change0.png", "change1.png", "change2.png"};
    const int w = data->weapon_id == 0 ? 0 : data->weapon_id == 1 ? 1 : 2;
    weaponIcon->setDisplayFrameName(icons[w]);
  }
  initskill();
}
