// The end of a battle, the revive, the slow-motion finish, the achievement flourish and the two
// levels of pause.
#include "battle/GameEngine.h"
#include "battle/Player.h"
#include "battle/Role.h"
#include "data/BattleScreens.h"
#include "data/Data.h"
#include "engine/base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/gfx/Sprite.h"
#include "widgets/GuideCaption.h"
#include "widgets/ScreenKit.h"
#include "widgets/VisibleRect.h"

namespace {

// endSlowMotion() cancels the two timed steps by these same keys, so scheduling under any other
// key would leave a step it cannot stop.
constexpr const char* kSlowKey = "toSeepSlow";
constexpr const char* kRestKey = "toViewRest";
constexpr float kSlowTimeScale = 0.25f;
constexpr int kFlourishZ = 99;

engine::Director* director() { return engine::Director::getInstance(); }

}  // namespace

void GameEngine::gameover() {
  Data* data = Data::sharedData();
  data->buffState = kNoDayBonus;
  attackHeld = false;
  if (player != nullptr) {
    player->idle();
    ENGINE_LOG("hp===%d/%d", player->getCurrentBlood(), player->totalBlood);
  }
  onEnemyPause();
  closeFightOverlays();
  const bool won = battleState == kWon;
  // A screen that could not be built leaves the battle paused but says so.
  if (!won) {
    reportOpened(screens_ != nullptr && screens_->openResult(*this, this), "result screen");
  } else if (data->isWushen) {
    reportOpened(screens_ != nullptr && screens_->openCardFlip(*this, *this), "card flip");
  } else if (hasNewAchievement) {
    addsss();
  } else {
    reportOpened(screens_ != nullptr && screens_->openTaskNotice(*this, *this), "task notice");
  }
  data->toPlayMusic(won ? "Music/mp3/win.mp3" : "Music/mp3/lose.mp3", false);
}

void GameEngine::closeFightOverlays() {
  // A guide still waiting comes in a later fight. A buff panel still up goes as its own close
  // would, but the battle stays paused: what was bought in it is saved.
  Data* data = Data::sharedData();
  if (data->view_equip_index == 1) data->view_equip_index = 0;
  if (guideCircle != nullptr) guideCircle->setVisible(false);
  if (guideArrow != nullptr) guideArrow->setVisible(false);
  if (guideCaption != nullptr) guideCaption->setVisible(false);
  if (engine::Node* panel = getChildByTag(kBuffViewTag)) {
    closeSafely(panel);
    data->setDate();
  }
}

// Brings the battle back after a defeat. The order matters: live() first, then the blood values
// and bars read from the player, and onResume() last, because it may start an attack at once if
// the key is still held.
void GameEngine::relife() {
  if (player == nullptr) return;
  Data::sharedData()->isSkilling = false;
  player->live();
  trailBlood = player->getCurrentBlood();
  trailStep = 1;
  // reOrderRoles() looks for a victory only in this state, so without it the revived battle could
  // not be won.
  battleState = kFighting;
  updatelife();
  updateTrailBar();
  if (lifeTrailBar != nullptr) {
    lifeTrailBar->setOpacity(100);
    lifeTrailBar->setAnchorPoint({0, 0.5f});
  }
  onResume();
}

// --- the slow-motion finish ------------------------------------------------------------------

void GameEngine::toViewSlow() {
  Data* data = Data::sharedData();
  const float k = data->scale;
  // The delay equals the bars' slide of 0.25 s, so time slows just as they arrive.
  scheduleOnce(kSlowKey, [this](float) { toSeepSlow(); }, 0.25f);
  const float wide = (director()->getFrameSize().width + 3) / 1136 * 12;
  struct Bar {
    engine::Point at;
    float dy;
    int tag;
  };
  // Both bars start outside the screen and slide in. With k = 1 the top one goes from 50 above the
  // edge to 20 below it, and the bottom one mirrors that.
  const Bar bars[] = {
      {VisibleRect::top() + engine::Point(0, 50 * k), -70 * k, battletag::kTopBar},
      {VisibleRect::bottom() - engine::Point(0, 50 * k), 70 * k, battletag::kBottomBar}};
  for (const Bar& b : bars) {
    removeChildByTag(b.tag);  // never two pairs
    engine::Sprite* bar = engine::Sprite::create("Util/black.png");
    bar->setPosition(b.at);
    bar->setScale(wide, k);
    addChild(bar, battletag::kOverlayZ, b.tag);
    bar->runAction(engine::MoveBy::create(0.25f, engine::Point(0, b.dy)));
  }
}

// The time scale acts on the director's scheduler, so everything it drives slows down, not just
// the player. The 0.5 s below therefore lasts about 2 real seconds.
void GameEngine::toSeepSlow() {
  if (player != nullptr) player->hit();
  director()->getScheduler().setTimeScale(kSlowTimeScale);
  // Counted in game time: a quarter as fast as the clock.
  scheduleOnce(kRestKey, [this](float) { toViewRest(); }, 0.5f);
}

void GameEngine::toSeepRest() { director()->getScheduler().setTimeScale(1.0f); }

// The scheduler belongs to the director, not to this battle, so a scale left at 0.25 would carry
// over into whatever runs next.
void GameEngine::toViewRest() {
  toSeepRest();
  removeChildByTag(battletag::kTopBar);
  removeChildByTag(battletag::kBottomBar);
}

// Ends the finish at whatever stage it has reached. The timers go first: a toSeepSlow() still
// pending would slow time again after the reset.
void GameEngine::endSlowMotion() {
  unschedule(kSlowKey);
  unschedule(kRestKey);
  toViewRest();
}

// --- the achievement flourish ----------------------------------------------------------------

void GameEngine::addsss() {
  Data* data = Data::sharedData();
  const float k = data->scale;
  // Crown and text are children of the glow, so one set of actions moves and scales all three, and
  // removing the glow removes them too.
  engine::Sprite* glow = engine::Sprite::createWithSpriteFrameName("shenghunbg.png");
  glow->setPosition(VisibleRect::center());
  glow->setScale(k / data->scaleBase);
  addChild(glow, kFlourishZ);
  const engine::Size size = glow->getContentSize();
  engine::Sprite* crown = engine::Sprite::createWithSpriteFrameName("shenghun.png");
  crown->setPosition(size.width / 2, size.height / 2);
  glow->addChild(crown);
  engine::Sprite* text = engine::Sprite::createWithSpriteFrameName("shenghuntxt.png");
  text->setPosition(size.width / 2, size.height / 4);
  glow->addChild(text);

  // This blinking never ends by itself; it runs beside the sequence below and stops when
  // ssscallback() removes the glow.
  glow->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::FadeIn::create(0.4f), engine::FadeOut::create(0.4f),
       engine::DelayTime::create(0.2f)})));
  // Takes 0.5 + 0.5 + 3 = 4 s before the callback. The eased move starts slowly and rushes into
  // the corner at the end.
  glow->runAction(engine::Sequence::create(
      {engine::ScaleTo::create(0.5f, 0.9f * k), engine::ScaleTo::create(0.5f, 2 * k),
       engine::EaseExponentialIn::create(engine::MoveTo::create(3.0f, VisibleRect::leftTop())),
       engine::CallFuncN::create([this](engine::Node* n) { ssscallback(n); })}));
}

void GameEngine::ssscallback(engine::Node* flourish) {
  if (flourish != nullptr) flourish->removeFromParent();
  reportOpened(screens_ != nullptr && screens_->openTaskNotice(*this, *this), "task notice");
}

// --- pause ---------------------------------------------------------------------------------------

void GameEngine::onEnemyPause() {
  // The soft pause: updatingPosition(), setViewpointCenter() and reOrderRoles() return early on
  // this flag, while the engine itself keeps running.
  isPaused = true;
  attackHeld = false;
  for (const engine::RefPtr<Role>& r : roles) r->pauseSchedulerAndActions();
  if (player != nullptr) player->idle();
}

void GameEngine::onEnemyResume() {
  isPaused = false;
  for (const engine::RefPtr<Role>& r : roles) r->resumeSchedulerAndActions();
  // Keys held through a panel or the dialogue send nothing new: they take hold again at once.
  if (keyDirection.x != 0 || keyDirection.y != 0) steer(keyDirection);
  // onEnemyPause() cleared attackHeld, so it has to be rebuilt from the key's present state.
  if (isKeyHeld(BattleButton::attack)) {
    attackHeld = true;
    actionHit();
  }
}

void GameEngine::onPause() {
  onEnemyPause();
  // The teaching picture shrinks away with an action: the engine must keep running for it.
  if (!isTeaching) director()->pause();
}

// Undoes either level of pause, including the teaching case in which onPause() left the director
// running.
void GameEngine::onResume() {
  onEnemyResume();
  director()->resume();
}
