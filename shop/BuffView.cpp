#include "shop/BuffView.h"

#include "data/BattleLink.h"
#include "data/BattleScreens.h"
#include "data/Counters.h"
#include "data/Data.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/gfx/Animation.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "widgets/MKNumber.h"
#include "widgets/VisibleRect.h"

namespace {

const BuffTier* const kTiers = buffTier(1);  // the table, tier 1 first
constexpr float kButtonY = -120;
constexpr float kButtonMargin = 20;
constexpr float kCloseMargin = 40;
constexpr float kPressed = 0.9f;
constexpr int kBuffCacheGroup = 15;
constexpr int kGuideTier = 3;
constexpr float kEffectTime = 1.0f;

float sc() { return Data::sharedData()->scale; }
float unit() { return Data::sharedData()->scale / Data::sharedData()->scaleBase; }

// A picture from the panel's sheet (a frame) or from its own file, at a design offset.
engine::Sprite* place(engine::Sprite* s, engine::Node* parent, engine::Point at, int z) {
  s->setPosition(at * sc());
  s->setScale(unit());
  parent->addChild(s, z);
  return s;
}
engine::Sprite* framed(engine::Node* parent, const char* frame, engine::Point at, int z = 0) {
  return place(engine::Sprite::createWithSpriteFrameName(frame), parent, at, z);
}
engine::Sprite* file(engine::Node* parent, const char* name, engine::Point at, int z = 0) {
  return place(engine::Sprite::create(name), parent, at, z);
}

MKNumber* number(engine::Node* parent, int value, engine::Point at) {
  MKNumber* n = MKNumber::create();
  n->setNumber(value, "Util/number_hong.png", 0, false);
  n->setPosition(at * sc());
  n->setScale(0.5f * unit());
  parent->addChild(n);
  return n;
}

// The guide's blink: in 0.5 s, hold 0.2 s, out 0.5 s, for ever.
engine::Action* blinking() {
  return engine::RepeatForever::create(
      engine::Sequence::create({engine::FadeIn::create(0.5f), engine::DelayTime::create(0.2f),
                                engine::FadeOut::create(0.5f)}));
}

}  // namespace

BuffView* BuffView::create(BattleLink* battle) {
  return engine::createWith(&BuffView::initWith, battle);
}

bool BuffView::initWith(BattleLink* battle) {
  battle_ = battle != nullptr ? battle : BattleScreens::runningLink();
  return init();
}

bool BuffView::init() {
  const engine::Size frame = engine::Director::getInstance()->getFrameSize();
  if (!initWithColor(engine::Color4B{0, 0, 0, 100}, frame.width, frame.height)) return false;
  setTouchPriority(-10);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  setTag(kBuffViewTag);

  Data* data = Data::sharedData();
  data->initCache(kBuffCacheGroup);
  if (battle_ != nullptr) battle_->onEnemyPause();
  isGuide = data->view_equip_index == 1;

  panel = engine::Node::create();
  panel->setPosition(VisibleRect::center());
  addChild(panel);
  framed(panel, "buff_bg.png", {0, 0});
  const char* icons[kBuffTiers] = {"buff_icon1.png", "buff_icon2.png", "buff_icon3.png"};
  for (int i = 0; i < kBuffTiers; ++i) {
    framed(panel, "buff_iconbg.png", {kTiers[i].x, 30});
    framed(panel, icons[i], {kTiers[i].x, 30});
    tierButtons[i] = framed(panel, "buff_btn1.png", {kTiers[i].x, kButtonY});
  }
  if (isGuide) {
    tierButtons[kGuideTier - 1]->setDisplayFrameName("buff_btn0.png");
    guideCircle = file(panel, "teach/teach_quan.png", {192, kButtonY}, 2);
    guideArrow = file(panel, "teach/teach_jian.png", {212, kButtonY}, 2);
    guideArrow->runAction(blinking());
  } else {
    for (int i = 1; i <= kBuffTiers; ++i) {
      if (isTierSold(i, data->m_CurArt)) tierButtons[i - 1]->setDisplayFrameName("buff_btn2.png");
    }
  }
  for (int i = 0; i < kBuffTiers; ++i) {
    file(panel, "Util/txt_gouyu.png", {kTiers[i].x, -60});
    number(panel, kTiers[i].price, {kTiers[i].x + 30, -60});
  }
  file(panel, "Util/txt_jinbi.png", {202, 120});
  number(panel, truncToInt(data->buff_relife), {267, 120});
  closeButton = file(panel, "Util/tuichu1.png", {262, 180});

  title = engine::Sprite::createWithSpriteFrameName(kTiers[0].title);
  title->setPosition(VisibleRect::center());
  title->setScale(unit());
  title->setVisible(false);
  addChild(title);
  effect = engine::Sprite::create();
  effect->setPosition(VisibleRect::center() + engine::Point(0, -100 * sc()));
  effect->setScale(unit());
  effect->setVisible(false);
  addChild(effect);
  return true;
}

bool BuffView::hits(engine::Sprite* button, engine::Point p, float margin) const {
  if (button == nullptr || !button->isVisible()) return false;
  const engine::Rect box = button->boundingBox();
  const engine::Point o = panel->convertToWorldSpace(box.origin);
  const engine::Point c = panel->convertToWorldSpace(box.origin + engine::Point(box.size.width,
                                                                                 box.size.height));
  const engine::Rect world(o, engine::Size(c.x - o.x, c.y - o.y));
  const float m = margin * sc();
  return Data::sharedData()->getRect(world, engine::Rect(-m, -m, m, m)).containsPoint(p);
}

void BuffView::focusTargets(std::vector<FocusTarget>& out) const {
  if (isClosing) {
    FocusTarget wait;
    wait.area = focusArea(this);
    wait.ring = false;
    out.push_back(wait);
    return;
  }
  if (isGuide) {
    addFocus(out, tierButtons[kGuideTier - 1]);
    return;
  }
  const float art = Data::sharedData()->m_CurArt;
  for (int i = 1; i <= kBuffTiers; ++i) {
    if (isTierOffered(i, art)) addFocus(out, tierButtons[i - 1]);
  }
  addFocus(out, closeButton, true);
}

bool BuffView::onTouchBegan(engine::Touch* touch) {
  if (isClosing || isGuide) return true;
  const engine::Point p = touch->getLocation();
  const float art = Data::sharedData()->m_CurArt;
  if (hits(closeButton, p, kCloseMargin)) closeButton->setScale(kPressed * unit());
  for (int i = 1; i <= kBuffTiers; ++i) {
    engine::Sprite* b = tierButtons[i - 1];
    if (isTierOffered(i, art) && hits(b, p, kButtonMargin)) b->setScale(kPressed * unit());
  }
  return true;
}

void BuffView::restoreLooks() {
  closeButton->setScale(unit());
  for (engine::Sprite* b : tierButtons) b->setScale(unit());
}

void BuffView::onTouchCancelled(engine::Touch*) { restoreLooks(); }

void BuffView::onTouchEnded(engine::Touch* touch) {
  restoreLooks();
  // A second finger, or the same one again, during the closing effect must not buy or close twice.
  if (isClosing) return;
  Data* data = Data::sharedData();
  const engine::Point p = touch->getLocation();
  if (isGuide) {
    if (!hits(tierButtons[kGuideTier - 1], p, kButtonMargin)) return;
    isClosing = true;
    data->m_CurArt = kTiers[kGuideTier - 1].art;
    data->view_equip_index = 2;
    toBuff();  // saved when the effect ends, as a bought tier is
    guideCircle->setVisible(false);
    guideArrow->setVisible(false);
    return;
  }
  if (hits(closeButton, p, kCloseMargin)) {
    isClosing = true;
    callback();
    return;
  }
  for (int i = 1; i <= kBuffTiers; ++i) {
    const BuffTier& t = kTiers[i - 1];
    if (!isTierOffered(i, data->m_CurArt) || !hits(tierButtons[i - 1], p, kButtonMargin)) continue;
    if (data->m_CurMoney < t.price) return;
    isClosing = true;
    data->m_CurMoney -= t.price;
    data->m_CurArt = t.art;
    toBuff();
    return;
  }
}

void BuffView::toBuff() {
  Data* data = Data::sharedData();
  panel->setVisible(false);
  title->setVisible(true);
  effect->setVisible(true);
  const int tier = tierOfArt(data->m_CurArt);
  if (tier > 0) {
    title->setDisplayFrameName(kTiers[tier - 1].title);
    if (battle_ != nullptr) battle_->showArtTier(kTiers[tier - 1].icon);
  }

  const float r = static_cast<float>(engine::rand48().nextUnit());
  const float delay = 0.1f + (2 * r - 1) / 100;
  std::vector<engine::SpriteFrame*> frames;
  char name[32];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(name, sizeof name, "buff_vfx%d.png", i);
    if (engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance().spriteFrameByName(name)) {
      frames.push_back(f);
    }
  }
  if (!frames.empty()) {
    effect->runAction(engine::RepeatForever::create(
        engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, delay))));
  }
  const engine::Point up(0, 200 * sc());
  title->runAction(engine::Spawn::create(
      {engine::MoveBy::create(kEffectTime, up), engine::FadeOut::create(kEffectTime)}));
  effect->runAction(engine::Sequence::create(
      {engine::Spawn::create(
           {engine::MoveBy::create(kEffectTime, up), engine::FadeOut::create(kEffectTime)}),
       engine::CallFunc::create([this] { callback(); })}));
}

void BuffView::callback() {
  if (returned_) return;
  returned_ = true;
  isClosing = true;
  Data* data = Data::sharedData();
  if (battle_ != nullptr) battle_->onEnemyResume();
  data->setDate();
  // Possibly inside this panel's own touch handler or action: stay alive to the frame's end.
  retain();
  autorelease();
  removeFromParentAndCleanup(true);
}
