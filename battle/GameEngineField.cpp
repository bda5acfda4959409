// The field: backgrounds, hero movement, camera, depth order, victory, potion pickup and the
// skills' target points.
#include "battle/FieldRules.h"
#include "battle/GameEngine.h"
#include "battle/Player.h"
#include "battle/Robot.h"
#include "data/Counters.h"
#include "data/Data.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/gfx/Sprite.h"
#include "widgets/VisibleRect.h"

namespace {

// Builds the scrolled field and runs the rules that play out on it: the hero's step, the camera,
// draw order, the win decision, potion pickup and target points for skills. initField has to come
// first, since it creates mapLayer and sets the fieldSize that movement and camera work with. The
// x offset of mapLayer ties the rest together: setViewpointCenter writes it after the hero moves,
// and isVisible and getEnemyPos read it to pass between field and screen positions.
constexpr float kBattleEndDelay = 2.0f;  // from the decision to the result

}  // namespace

void GameEngine::initField() {
  Data* data = Data::sharedData();
  mapLayer = engine::Layer::create();
  addChild(mapLayer);
  const float k = data->scaleMax / data->scaleBase;
  if (data->isWushen) {
    engine::Sprite* bg = engine::Sprite::create(kTowerBackground);
    bg->setAnchorPoint({0, 0});
    bg->setPosition(0, 0);
    bg->setScale(k);
    mapLayer->addChild(bg);
    fieldSize = fieldSizeFor(true, data->scaleMax, data->scaleBase);
    return;
  }
  const FieldBackground pictures = fieldBackground(data->m_CurLevel);
  float w = 0;
  for (int pair = 0; pair < 2; ++pair) {
    engine::Sprite* far = engine::Sprite::create(pictures.farPicture);
    engine::Sprite* near = engine::Sprite::create(pictures.nearPicture);
    // Measured once, from the first far picture, so the second pair starts at x = w, where the
    // first ends.
    if (pair == 0) w = far->getContentSize().width * k;
    for (engine::Sprite* bg : {far, near}) {
      bg->setAnchorPoint({0, 0});
      bg->setScale(k);
      bg->setPosition(pair * w, 0);
    }
    mapLayer->addChild(far);
    // Z 1 keeps both near pictures over both far ones, including the far picture of the second
    // pair, which is added later.
    mapLayer->addChild(near, 1);
  }
  fieldSize = fieldSizeFor(false, data->scaleMax, data->scaleBase);
}

void GameEngine::updatingPosition(engine::Point v, float dt) {
  if (isPaused || player == nullptr) return;
  // Done before the state checks, so the camera follows the hero even in states that return early
  // below.
  setViewpointCenter(player->getPosition());
  player->setPosition(player->getPosition(), fieldSize);

  const RoleState st = player->state;
  if (st != RoleState::idle && st != RoleState::move) {
    // An attacking hero can turn but takes no step; v.x of 0 keeps the facing.
    if (st == RoleState::attack) {
      if (v.x > 0) player->setDirection(RoleDirection::right);
      if (v.x < 0) player->setDirection(RoleDirection::left);
    }
    return;
  }
  if (v.x == 0 && v.y == 0) {
    // idle() is called only on leaving move, not again on each call while the stick rests.
    if (st == RoleState::move) {
      player->idle();
      isWalking = false;
    }
    return;
  }
  Data* data = Data::sharedData();
  const engine::Point step = heroStep(v, data->weapon_id, data->scale, dt);
  player->setPosition(player->getPosition() + step, fieldSize);
  // The camera is set again after the step, or it would trail the hero by one call.
  setViewpointCenter(player->getPosition());
  if (v.x > 0) player->setDirection(RoleDirection::right);
  if (v.x < 0) player->setDirection(RoleDirection::left);
  if (st == RoleState::idle) {
    player->move();
    isWalking = true;
  }
}

void GameEngine::setViewpointCenter(engine::Point p) {
  if (isPaused || mapLayer == nullptr) return;
  const float w = engine::Director::getInstance()->getVisibleSize().width;
  mapLayer->setPosition(cameraOffsetX(p.x, w, fieldSize.width), 0);
}

void GameEngine::reOrderRoles(float) {
  if (isPaused || player == nullptr) return;
  Data* data = Data::sharedData();
  if (battleState == kFighting) {
    const bool storyCleared = !hasBoss && roles.size() == 1 && enemiesLeft <= 0 &&
                              enemiesOnField <= 0;
    // The phase test comes first because a null boss counts as beaten, which must not hold before
    // the boss has arrived.
    const bool bossBeaten =
        bossPhase == kBossOnField && (!boss || boss->getCurrentBlood() <= 0);
    if (storyCleared || bossBeaten) {
      // Leaving kFighting keeps later calls from scheduling gameover() again.
      battleState = kWon;
      if (bossBeaten) toViewSlow();
      // One-shot: it runs even if the battle is paused meanwhile.
      scheduleOnce(battlekey::kGameOver, [this](float) { gameover(); }, kBattleEndDelay);
    }
  }

  for (const engine::RefPtr<Role>& r : roles) {
    const int z = depthOrder(data->scaleMax, r->getPositionY(), r->halfHeight, r->bodyScale);
    if (z != r->getZOrder()) roleLayer->reorderChild(r.get(), z);
  }

  if (potionOnField && potionSprite &&
      player->getHurtRect().intersectsRect(potionSprite->boundingBox())) {
    potionOnField = false;
    potionSprite->removeFromParent();
    potionSprite = nullptr;
    data->m_xue = addCapped(data->m_xue, 1, kMaxPotions);
    data->setDate();
    updatePotionCount();
  }
}

bool GameEngine::isVisible(Role* r) const {
  // Field x plus the layer's offset gives screen x: a role at 900 with the layer at -600 counts as
  // 300. A role exactly on either edge is not visible.
  const float x = r->getPositionX() + (mapLayer != nullptr ? mapLayer->getPositionX() : 0);
  return x > 0 && x < Data::sharedData()->visibleWidth;
}

engine::Point GameEngine::getEnemyPos(int n) {
  // The effects live in the scrolled field: "the screen's centre" is where the player sees it,
  // not the field's point under the unscrolled centre, which may be off screen.
  const engine::Point centre =
      VisibleRect::center() - engine::Point(mapLayer != nullptr ? mapLayer->getPositionX() : 0, 0);
  const size_t count = roles.size();
  // Fewer than two roles means no enemy to pick, and returning here also keeps the remainders
  // below from dividing by zero.
  if (count < 2) {
    ENGINE_LOG("count=%d", static_cast<int>(count));
    return centre;
  }
  // A nonzero n picks a repeatable index: magnitude 7 among 5 roles gives roles[2]. If that is the
  // hero or off screen, the call with 0 skips this branch, so it recurses only once.
  if (n != 0) {
    Role* r = roles[randMagnitude(n) % count].get();
    if (r != player && isVisible(r)) return r->getPosition();
    return getEnemyPos(0);
  }
  const int pick = Data::sharedData()->getRand();
  Role* r = roles[randMagnitude(pick) % count].get();
  if (r != player && isVisible(r)) return r->getPosition();
  // The random pick missed, so the first visible enemy in list order is taken; the centre is left
  // for when none is visible.
  for (const engine::RefPtr<Role>& e : roles) {
    if (e.get() != player && isVisible(e.get())) return e->getPosition();
  }
  return centre;
}
