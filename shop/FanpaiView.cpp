#include "shop/FanpaiView.h"

#include <algorithm>

#include "data/BattleScreens.h"
#include "data/Counters.h"
#include "data/Data.h"
#include "engine/base/Log.h"
#include "engine/core/Actions.h"
#include "shop/Rewards.h"
#include "widgets/MKNumber.h"
#include "widgets/VisibleRect.h"

namespace {

constexpr float kBackScale = 1.5f;
constexpr float kBackPressed = 1.2f;
constexpr float kHalfTurn = 0.2f;
constexpr float kBackGrow = 50;
// Darker than the panels: the cards stand out.
constexpr engine::Color4B kDarker{0, 0, 0, 200};
constexpr float kRowY[2] = {180, -190};
constexpr float kFitMargin = 4;

// How the two rows of cards fit under the title: on the design's frame they stand where the
// layout has them, but a flatter frame shows less than its 800 units of height (the layout
// scale is between the fit and the cover scale). There the rows shrink by `factor` and move
// down by `shift` just enough to clear the title and stay inside the frame.
struct CardFit {
  float factor = 1;
  float shift = 0;
};
CardFit fitCards(float visibleUnits, float titleUnits, float cardUnits) {
  const float top = kRowY[0] + cardUnits / 2, bottom = kRowY[1] - cardUnits / 2;
  CardFit fit;
  fit.factor = std::min(1.f, (visibleUnits - titleUnits - 2 * kFitMargin) / (top - bottom));
  fit.shift = std::min(0.f, visibleUnits / 2 - titleUnits - kFitMargin - top * fit.factor);
  return fit;
}

}  // namespace

FanpaiView* FanpaiView::create(BattleLink* battle) {
  return engine::createWith(&FanpaiView::initWith, battle);
}

bool FanpaiView::initWith(BattleLink* battle) {
  battle_ = battle != nullptr ? battle : BattleScreens::runningLink();
  return init();
}

// Data's random source is passed in as a function, so the rule for a card's value stays in
// cardValue.
int FanpaiView::getMoney() {
  Data* data = Data::sharedData();
  return cardValue([data] { return data->getRand(); });
}

bool FanpaiView::init() {
  if (!initScreen(kDarker)) return false;
  Data* data = Data::sharedData();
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
    const CardFit fit = fitCards(VisibleRect::getVisibleRect().size.height / k,
                                 title->getContentSize().height / b,
                                 c.card->getContentSize().height / b);
    c.card->setPosition(VisibleRect::center() +
                        engine::Point((-268.0f + 280 * col) * fit.factor,
                                      kRowY[row] * fit.factor + fit.shift) * k);
    c.card->setScale(s * fit.factor);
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
  initButtons();
  return true;
}

// The cards first, on their pictures: a tap on one after the turn only brings the way on. Back,
// once shown, counts 50 units grown and is drawn at 1.2 instead of 1.5 while pressed. The card
// and back make their own click (a card only when it turns).
void FanpaiView::initButtons() {
  buttons.press = ButtonTable::Press::every;  // back shows pressed over a card too
  for (int i = 0; i < kCards; ++i) {
    buttons.add({.node = cards[static_cast<size_t>(i)].card,
                 .action = [this, i] { pai(i); },
                 .click = Click::none});
  }
  buttons.add({.node = backBtn,
               .grow = {kBackGrow, kBackGrow},
               .look = ButtonLook::shrunk(kBackPressed / kBackScale),
               .action = [this] { toResult(); },
               .back = true,
               .click = Click::none});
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
  playClick();
}

// Finds the card by the node the action ran on, then swaps its question mark for the coin, icon
// and number hidden since init.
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

// Keys follow the same lock as touches: the cards before the choice, the back button alone after
// it.
void FanpaiView::focusTargets(std::vector<FocusTarget>& out) const {
  if (turned >= 0) {
    addFocus(out, backBtn, true);
    return;
  }
  for (const Card& c : cards) addFocus(out, c.card);
}

void FanpaiView::toResult() {
  Data* data = Data::sharedData();
  // The card and the result screen's payout reach the save together, in one write.
  const Data::SaveScope oneSave(*data);
  data->setDate();
  playClick();
  close();
  BattleScreens::openResultOverScene(battle_);
}
