#include "app/Controls.h"

#include <cmath>
#include <limits>

#include "app/GameCenter.h"
#include "battle/GameEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "widgets/PlayerSettings.h"

namespace {

using engine::Key;
using engine::PadButton;

static_assert(static_cast<int>(Key::Num9) < kPadSources, "a key would read as a pad button");
static_assert(kPadSources + static_cast<int>(PadButton::RightTrigger) < kUnpluggedSource,
              "a pad button would read as the pulled-out pad");

bool isDirection(Control c) {
  return c == Control::up || c == Control::down || c == Control::left || c == Control::right;
}

// Anything that is not a direction comes out as right, so callers must pass directions only;
// `change` tests with `isDirection` first.
FocusMove focusMoveFor(Control c) {
  switch (c) {
    case Control::up: return FocusMove::up;
    case Control::down: return FocusMove::down;
    case Control::left: return FocusMove::left;
    default: return FocusMove::right;
  }
}

// The battle on screen, as the services that run it know it.
GameEngine* battle() { return GameCenter::runningBattle(); }

}  // namespace

BattleButton battleButtonFor(Control c) {
  switch (c) {
    case Control::attack: return BattleButton::attack;
    case Control::skill0: return BattleButton::skill0;
    case Control::skill1: return BattleButton::skill1;
    case Control::skill2: return BattleButton::skill2;
    case Control::potion: return BattleButton::potion;
    case Control::weapon: return BattleButton::weapon;
    case Control::buff: return BattleButton::buff;
    case Control::pause: return BattleButton::pause;
    default: return BattleButton::none;
  }
}

// The ring is a child of the scene and would stay there after this object has gone. With the
// director already gone there is no scene to tidy.
Controls::~Controls() {
  if (ring_ && engine::Director::getInstanceIfAlive() != nullptr) ring_->removeFromParent();
}

bool Controls::keyChanged(engine::Key key, bool down) {
  // A screen waiting for a new key takes the next press whatever it means, and its release.
  if (down && playersettings::takeCapturedKey(key)) {
    captured_.insert(key);
    return true;
  }
  if (!down && captured_.erase(key) != 0) return true;
  return change(sourceOf(key), bindingFor(key), down);
}

bool Controls::padButtonChanged(engine::PadButton button, bool down) {
  return change(sourceOf(button), bindingFor(button), down);
}

bool Controls::padStickMoved(engine::Point value) {
  stick_ = value;
  if (battleRuns() && !screenHasFocus()) {
    steerBattle();
    return true;
  }
  // A panel may have opened over the battle mid-push. While the last direction sent was not zero,
  // the new value still goes through, so letting the stick go stops the hero.
  if (steering_) steerBattle();
  // On screens the stick moves the focus once per push past half way.
  static constexpr float kPush = 0.5f;
  // Pushing up through 0.6 to 0.8 moves the focus once; the stick must fall back to 0.5 or less on
  // both axes before it can move it again.
  const bool pushed = std::fabs(value.x) > kPush || std::fabs(value.y) > kPush;
  if (!pushed) {
    stickPushed_ = false;
    return true;
  }
  if (stickPushed_) return true;
  stickPushed_ = true;
  // The longer axis decides: (0.6, -0.7) goes down. An exact tie goes to the vertical.
  Control c = std::fabs(value.x) > std::fabs(value.y) ? (value.x > 0 ? Control::right : Control::left)
                                                     : (value.y > 0 ? Control::up : Control::down);
  moveFocus(c);
  return true;
}

void Controls::padConnectionChanged(bool connected) {
  if (connected) return;
  // A pad pulled out mid-fight would leave the hero running: let go and pause, as a player
  // who lost the controller would want.
  releaseAll();
  pauseBattle();
}

void Controls::pauseBattle() {
  if (!battleRuns() || screenHasFocus()) return;
  // Through the pause button's own gates, as if a finger had tapped it.
  if (GameEngine* g = battle(); g != nullptr && g->keyPress(kUnpluggedSource, BattleButton::pause)) {
    g->keyRelease(kUnpluggedSource);
  }
}

bool Controls::battleRuns() const {
  GameEngine* g = battle();
  if (g == nullptr || !g->isRunning()) return false;
  // A layer over the battle that takes touches first (the task screens, say) keeps fingers
  // off the controls: keys stay off them too, even when that layer lists no buttons.
  const std::vector<engine::Ref*> owners =
      engine::Director::getInstance()->getTouchDispatcher().ownersInOrder();
  // The battle must be the very first owner in touch order. An empty list counts as not running.
  return !owners.empty() && owners.front() == static_cast<engine::Ref*>(g);
}

bool Controls::screenHasFocus() { return focus_.refresh(); }

bool Controls::focusIsBattle() const {
  GameEngine* g = battle();
  return g != nullptr && focus_.ownerIs(g);
}

// A ring left in a scene that has since been replaced does not count, so the first push on a new
// scene shows the ring instead of moving the focus.
bool Controls::ringInScene() const {
  return ring_ && ring_->getParent() == engine::Director::getInstance()->getRunningScene() &&
         focus_.isRingShown();
}

void Controls::moveFocus(Control direction) {
  // On a screen that has not shown the ring yet the first push only shows where it is; where
  // the focus is a tap anywhere there is no ring to show, and the push moves at once.
  if (!ringInScene()) {
    if (focus_.show()) keepRing();
    engine::Rect shown;
    if (focus_.ringArea(shown) || !focus_.hasOwner()) return;
  }
  if (focus_.move(focusMoveFor(direction))) keepRing();
}

// Makes sure the ring sits in the running scene. One that is already there is kept; after a scene
// switch the old one is detached and a new one made. The highest z-order puts it above overlays,
// which are added at 999.
void Controls::keepRing() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (scene == nullptr) return;
  if (ring_ && ring_->getParent() == scene) return;
  if (ring_) ring_->removeFromParent();
  ring_ = createFocusRing(focus_);
  scene->addChild(ring_.get(), std::numeric_limits<int>::max());
}

// Returns whether the event was used. A release is looked up by source in three records, battle
// buttons, directions and the ok tap, without asking what is on screen now; a press is judged by
// the present state.
bool Controls::change(Source source, Binding binding, bool down) {
  // A release goes where its press went.
  if (!down) {
    if (battleHeld_.erase(source) != 0) {
      if (GameEngine* g = battle()) g->keyRelease(source);
      return true;
    }
    if (directions_.erase(source) != 0) {
      steerBattle();
      return true;
    }
    if (okSource_ == source) {
      okSource_.reset();
      focus_.press(false);
      return true;
    }
    // No record is left when `releaseAll` has already let go of the key or its press was refused.
    // The release still counts as used if the key means anything at all.
    return binding.battle != Control::none || binding.screen != Control::none;
  }

  // Asked before `focusIsBattle`, because this call refreshes `focus_` and the other only reads
  // it.
  const bool onScreen = screenHasFocus();
  if (battleRuns() && (!onScreen || focusIsBattle())) {
    // The fight; or the battle's own picture, where a battle key it refuses is a screen key
    // (Space and pad A tap the teaching picture, the buff key answers the guide's circle).
    const Control c = binding.battle;
    // Directions steer only when no screen holds the focus. With the battle's own picture up they
    // match no battle button and fall through to move the focus.
    if (!onScreen && isDirection(c)) {
      directions_[source] = c;
      steerBattle();
      return true;
    }
    const BattleButton b = battleButtonFor(c);
    // Only an accepted press is recorded, so the battle never gets a release from here for a press
    // it refused.
    if (b != BattleButton::none && battle()->keyPress(source, b)) {
      battleHeld_.insert(source);
      return true;
    }
    // In a plain fight a refused battle key stops here and does not turn into its screen meaning:
    // a refused Space is not an ok.
    if (!onScreen) return c != Control::none;
  }

  const Control c = binding.screen;
  if (isDirection(c)) {
    moveFocus(c);
    return true;
  }
  if (c == Control::ok) {
    // `okSource_` is set only when the focus took the press, so a refused ok leaves nothing for
    // the release to lift.
    if (!focus_.press(true)) return false;
    okSource_ = source;
    keepRing();
    return true;
  }
  if (c == Control::back) return focus_.back();
  return false;
}

// Opposite directions cancel out. Up with Right gives (1, 1), length about 1.41, which is cut to
// about (0.71, 0.71), so diagonals are no faster; W with Up gives (0, 2) and is cut to (0, 1).
// Lengths below 1 are kept, so a half-pushed stick stays a half push.
void Controls::steerBattle() {
  GameEngine* g = battle();
  engine::Point dir = stick_;
  for (const auto& [source, c] : directions_) {
    if (c == Control::up) dir.y += 1;
    if (c == Control::down) dir.y -= 1;
    if (c == Control::left) dir.x -= 1;
    if (c == Control::right) dir.x += 1;
  }
  const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
  if (len > 1) dir = {dir.x / len, dir.y / len};
  // Remembers whether the last direction was other than zero, which tells `padStickMoved` and
  // `releaseAll` that a stop may still have to be sent.
  steering_ = len > 0;
  if (g != nullptr) g->steer(dir);
}

void Controls::releaseAll() {
  for (const Source source : battleHeld_) {
    if (GameEngine* g = battle()) g->keyRelease(source, false);
  }
  battleHeld_.clear();
  directions_.clear();
  stick_ = {};
  // The directions and the stick are already emptied, so the sum is zero: the hero is told to stop
  // and `steering_` goes false. Steering before the clearing would send the old direction again.
  if (steering_) steerBattle();
  if (okSource_) {
    okSource_.reset();
    focus_.press(false);
  }
}
