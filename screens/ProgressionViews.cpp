/*
 * Draws numbers and plays the upgrade effect for a screen, and links that effect to the payment. A
 * screen builds the hidden sprites once with addUpgradeEffect, then startUpgrade records the item
 * in the caller's `pending` and starts the animation. payUpgrade later takes the item from
 * `pending` and charges for it, and hideUpgradeEffect puts the sprites away for the next run.
 */
#include "screens/ProgressionViews.h"

#include <cstdio>

#include "data/Data.h"
#include "screens/ProgressionRules.h"
#include "engine/core/Actions.h"
#include "engine/gfx/Animation.h"
#include "engine/gfx/Sprite.h"
#include "widgets/MKNumber.h"
#include "widgets/VisibleRect.h"

namespace progression {

// x and y are design units from the screen's centre, not from the parent's corner.
MKNumber* addNumber(engine::Node* parent, int value, const char* digits, float x, float y,
                    float k) {
  Data* data = Data::sharedData();
  MKNumber* n = MKNumber::create();
  n->setNumber(value, digits, 0, false);
  n->setPosition(VisibleRect::center() + engine::Point(x, y) * data->scale);
  n->setScale(k * data->scale / data->scaleBase);
  parent->addChild(n, 1);
  return n;
}

void addUpgradeEffect(engine::Node* parent, float x, float y, float k, engine::Sprite** flash,
                      engine::Sprite** anim) {
  Data* data = Data::sharedData();
  const engine::Point at = VisibleRect::center() + engine::Point(x, y) * data->scale;
  *flash = engine::Sprite::createWithSpriteFrameName("sj00.png");
  *anim = engine::Sprite::create();
  // Both start hidden and lie at 2, above the numbers at 1. `anim` has no picture until its frames
  // play.
  for (engine::Sprite* s : {*flash, *anim}) {
    s->setPosition(at);
    s->setScale(k * data->scale / data->scaleBase);
    s->setVisible(false);
    parent->addChild(s, 2);
  }
}

// Two timelines run side by side: atLevel fires after 0.2 + 0.1 = 0.3 s, done after 12 frames of
// 0.1 s = 1.2 s. Stopping a sprite's earlier actions also drops their callback.
void playUpgradeEffect(engine::Sprite* flash, engine::Sprite* anim, engine::Sprite* levelImage,
                       std::function<void()> atLevel, std::function<void()> done) {
  Data* data = Data::sharedData();
  const float s = data->scale / data->scaleBase;
  flash->setVisible(true);
  anim->setVisible(true);
  engine::Animation* frames = engine::Animation::create();
  char name[16];
  for (int i = 1; i <= 12; ++i) {
    std::snprintf(name, sizeof name, "sj%02d.png", i);
    frames->addSpriteFrameWithName(name);
  }
  frames->setDelayPerUnit(0.1f);
  anim->stopAllActions();
  anim->runAction(engine::Sequence::create(
      {engine::Animate::create(frames), engine::CallFunc::create(std::move(done))}));
  levelImage->stopAllActions();
  levelImage->runAction(engine::Sequence::create(
      {engine::ScaleTo::create(0.2f, 2 * s), engine::ScaleTo::create(0.1f, 1.3f * s),
       engine::CallFunc::create(std::move(atLevel)), engine::ScaleTo::create(0.1f, 1.4f * s)}));
}

// Money is not checked here; upgradeItem does that when payUpgrade runs.
void startUpgrade(engine::Node* screen, int item, int& pending, engine::Sprite* flash,
                  engine::Sprite* anim, engine::Sprite* levelImage, std::function<void()> atLevel,
                  std::function<void()> done) {
  Data* data = Data::sharedData();
  if (data->getGoodsInfo(item).level >= kMaxLevel) {
    data->toDialog("d_t_maxupdate.png", nullptr, screen, kMessageDialog);
    return;
  }
  // One upgrade at a time: a second tap while the level swells would pay twice for one look.
  if (pending >= 0) return;
  // Stays set until payUpgrade resets it to -1, and blocks further starts until then.
  pending = item;
  playUpgradeEffect(flash, anim, levelImage, std::move(atLevel), std::move(done));
}

void payUpgrade(int& pending, int goodsType) {
  const int item = pending;
  // Cleared before the upgrade is tried, so a refused one does not block the next. With nothing
  // pending the item is -1, which upgradeItem refuses.
  pending = -1;
  upgradeItem(*Data::sharedData(), item, goodsType);
}

void hideUpgradeEffect(engine::Sprite* flash, engine::Sprite* anim) {
  flash->setVisible(false);
  anim->setVisible(false);
}

}  // namespace progression
