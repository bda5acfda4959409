#include "shop/FanpaiView.h"

#include "data/BattleScreens.h"
#include "data/Counters.h"
#include "data/Data.h"
#include "engine/base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "shop/Rewards.h"
#include "widgets/MKNumber.h"
#include "widgets/VisibleRect.h"

namespace {

constexpr int kResultSheets = 8;
constexpr float kBackScale = 1.5f;
constexpr float kBackPressed = 1.2f;
constexpr float kHalfTurn = 0.2f;
constexpr const char* kClick = "Music/mp3/btn.mp3";

}  // namespace

FanpaiView* FanpaiView::create(BattleLink* battle) {
  return engine::createWith(&FanpaiView::initWith, battle);
}

bool FanpaiView::initWith(BattleLink* battle) {
  battle_ = battle != nullptr ? battle : BattleScreens::runningLink();
  return init();
}

int FanpaiView::getMoney() {
  Data* data = Data::sharedData();
  return cardValue([data] { return data->getRand(); });
}

bool FanpaiView::init() {
  const engine::Size frame = engine::Director::getInstance()->getFrameSize();
  if (!initWithColor(engine::Color4B{0, 0, 0, 200}, frame.width, frame.height)) return false;
  Data* data = Data::sharedData();
  setTouchPriority(-10);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  data->initCache(kResultSheets);

  for (Card& c : cards) c.value = getMoney();
  turned = -1;

  const float k = data->scale;
  const float s = k / data->scaleBase;
  const float b = data->scaleBase;
  engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("pai_title.png");
  title->setAnchorPoint({0.5f, 1});
  title->setPosition(VisibleRect::top());
  title->setScale(s);
  addChild(title, 2);

  backBtn = engine::Sprite::createWithSpriteFrameName("map_btn_back.png");
  backBtn->setPosition(VisibleRect::rightBottom() + engine::Point(-100, 400) * k);
  backBtn->setScale(kBackScale * s);
  backBtn->setFlipX(true);
  backBtn->setVisible(false);
  addChild(backBtn, 3);

  auto part = [b](engine::Node* parent, engine::Node* child, float x, float y, bool visible) {
    child->setPosition(engine::Point(x, y) * b);
    child->setVisible(visible);
    parent->addChild(child);
  };
  for (int i = 0; i < kCards; ++i) {
    Card& c = cards[static_cast<size_t>(i)];
    const int col = i % 3;
    const int row = i / 3;
    c.card = engine::Sprite::createWithSpriteFrameName("pai_bg1.png");
    c.card->setPosition(VisibleRect::center() +
                        engine::Point(-268.0f + 280 * col, 180.0f - 370 * row) * k);
    c.card->setScale(s);
    addChild(c.card, 1);
    c.wenhao = engine::Sprite::createWithSpriteFrameName("pai_wenhao.png");
    part(c.card, c.wenhao, 178, 253, true);
    c.coin = engine::Sprite::createWithSpriteFrameName("pai_jinbi.png");
    part(c.card, c.coin, 105, 240, false);
    c.towerIcon = engine::Sprite::createWithSpriteFrameName("wushen_icon4.png");
    part(c.card, c.towerIcon, 105, 160, false);
    c.number = MKNumber::create();
    c.number->setNumber(c.value, "Util/number_huang.png", 0, false);
    c.number->setScale(0.6f);
    part(c.card, c.number, 105, 80, false);
    c.okMark = engine::Sprite::createWithSpriteFrameName("pai_ok.png");
    part(c.card, c.okMark, 110, 60, true);
  }
  return true;
}

void FanpaiView::pai(int i) {
  if (i < 0 || i >= kCards) {
    ENGINE_WARN("FanpaiView: no card %d", i);
    return;
  }
  if (i == turned) return;
  if (turned >= 0) {
    backBtn->setVisible(true);
    return;
  }
  turned = i;
  backBtn->setVisible(true);
  for (Card& c : cards) c.okMark->setVisible(false);
  Card& c = cards[static_cast<size_t>(i)];
  c.card->runAction(engine::Sequence::create(
      {engine::TurnY::create(kHalfTurn, 0, 90),
       engine::CallFuncN::create([this](engine::Node* n) { callback(n); }),
       engine::TurnY::create(kHalfTurn, 270, 360)}));
  Data* data = Data::sharedData();
  // Saved with the floor's reward and progress when the result screen is built: the card flip
  // is part of the won floor, and a save of the card alone would pay it without the floor.
  data->m_CurMoney = addCapped(data->m_CurMoney, c.value, kMaxMoney);
  data->toPlayMusic(kClick, false);
}

void FanpaiView::callback(engine::Node* node) {
  for (Card& c : cards) {
    if (c.card != node) continue;
    c.card->setDisplayFrameName("pai_bg2.png");
    c.wenhao->setVisible(false);
    c.coin->setVisible(true);
    c.towerIcon->setVisible(true);
    c.number->setVisible(true);
  }
}

void FanpaiView::focusTargets(std::vector<FocusTarget>& out) const {
  if (turned >= 0) {
    addFocus(out, backBtn, true);
    return;
  }
  for (const Card& c : cards) addFocus(out, c.card);
}

bool FanpaiView::backHit(engine::Point p) const {
  Data* data = Data::sharedData();
  const float m = 50 * data->scale;
  return data->getRect(backBtn->boundingBox(), engine::Rect(-m, -m, m, m)).containsPoint(p);
}

bool FanpaiView::onTouchBegan(engine::Touch* touch) {
  Data* data = Data::sharedData();
  if (backHit(convertTouchToNodeSpace(touch))) {
    backBtn->setScale(kBackPressed * data->scale / data->scaleBase);
  }
  return true;
}

void FanpaiView::onTouchEnded(engine::Touch* touch) {
  Data* data = Data::sharedData();
  backBtn->setScale(kBackScale * data->scale / data->scaleBase);
  const engine::Point p = convertTouchToNodeSpace(touch);
  for (int i = 0; i < kCards; ++i) {
    if (cards[static_cast<size_t>(i)].card->boundingBox().containsPoint(p)) {
      pai(i);
      return;
    }
  }
  if (backBtn->isVisible() && backHit(p)) toResult();
}

void FanpaiView::toResult() {
  Data* data = Data::sharedData();
  // The card and the result screen's payout reach the save together, in one write.
  const Data::SaveScope oneSave(*data);
  data->setDate();
  data->toPlayMusic(kClick, false);
  retain();
  autorelease();
  removeFromParentAndCleanup(true);
  BattleScreens::openResultOverScene(battle_);
}
