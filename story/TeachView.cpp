#include "story/TeachView.h"

#include "data/Data.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "widgets/VisibleRect.h"

namespace teach {

namespace {
constexpr TeachStep kSteps[] = {
    {4, "teach/teach_txt.png", {HubPart::none, HubPart::none, HubPart::none}},
    {6, "teach/teach_txt0.png", {HubPart::shopBtn, HubPart::shopTxt, HubPart::none}},
    {7, "teach/teach_txt1.png", {HubPart::heroBtn, HubPart::heroTxt, HubPart::none}},
    {8, "teach/teach_txt2.png", {HubPart::goodsBtn, HubPart::goodsTxt, HubPart::none}},
    {9, "teach/teach_txt3.png", {HubPart::skillBtn, HubPart::skillTxt, HubPart::none}},
    {10, "teach/teach_txt4.png", {HubPart::wushenBtn, HubPart::wushenVfx, HubPart::wushenTxt}},
};
}  // namespace

const TeachStep* teachStep(int step) {
  for (const TeachStep& s : kSteps) {
    if (s.step == step) return &s;
  }
  return nullptr;
}

bool endsTeaching(int step) { return step == 4 || step == 10; }

int nextTeachStep(int step) {
  if (endsTeaching(step) || (step >= 6 && step <= 9)) return step + 1;
  return step;
}

}  // namespace teach

namespace {
constexpr uint8_t kDim = 100;
constexpr int kLifted = 4;
constexpr int kLowered = 1;
constexpr int kWelcome = 4;
constexpr int kFirstButton = 6;
constexpr int kTowerStep = 10;
}  // namespace

TeachView* TeachView::create() { return engine::createWith(&TeachView::init); }

bool TeachView::init() {
  const engine::Size frame = engine::Director::getInstance()->getFrameSize();
  if (!initWithColor(engine::Color4B{0, 0, 0, kDim}, frame.width, frame.height)) return false;
  setTouchEnabled(true);
  setTouchPriority(-10);
  Data* data = Data::sharedData();
  const float S = data->scale;
  const float s = S / data->scaleBase;
  const engine::Point c = VisibleRect::center();
  const engine::Point lb = VisibleRect::leftBottom();
  auto add = [&](engine::Sprite* sprite, engine::Point p, float k) {
    sprite->setPosition(p);
    sprite->setScale(k);
    addChild(sprite, 1);
    return sprite;
  };

  frameSprite = add(engine::Sprite::create("teach/teach_frame.png"), c, s);
  frameSprite->setOpacity(0);
  frameSprite->runAction(engine::Sequence::create({engine::DelayTime::create(1), engine::FadeIn::create(0.5f)}));
  guide = add(engine::Sprite::create("teach/teach_hero.png"), lb + engine::Point(-370, 190) * S, s);
  guide->runAction(engine::Sequence::create({
      engine::DelayTime::create(0.3f),
      engine::MoveTo::create(0.5f, lb + engine::Point(190, 190) * S),
      engine::MoveTo::create(0.2f, lb + engine::Point(170, 190) * S),
  }));
  caption = add(engine::Sprite::create(), c, s);
  caption->setOpacity(0);
  arrow = add(engine::Sprite::create("teach/teach_jian.png"), c, 0.1f * S);
  ring = add(engine::Sprite::create("teach/teach_quan.png"), c, 0.1f * S);
  for (auto [sprite, k] : {std::pair{arrow, 1.0f}, std::pair{ring, 0.82f}}) {
    sprite->setRotation(-90);
    sprite->setOpacity(0);
    sprite->runAction(engine::Sequence::create({
        engine::DelayTime::create(1),
        engine::Spawn::create({engine::FadeIn::create(0.5f), engine::ScaleTo::create(0.5f, k * S)}),
    }));
  }
  return true;
}

TeachHub* TeachView::liveHub() const {
  // Before the hub adds the overlay it has no parent yet; afterwards it must still be the hub's.
  if (hub == nullptr) return nullptr;
  if (getParent() != nullptr && getParent() != hub->hubLayer()) return nullptr;
  return hub;
}

void TeachView::lift(const teach::TeachStep& step, int z) {
  TeachHub* h = liveHub();
  if (h == nullptr) return;
  for (HubPart part : step.lifted) {
    if (engine::Sprite* sprite = h->hubPart(part)) h->hubLayer()->reorderChild(sprite, z);
  }
}

void TeachView::initTeach(TeachHub* map) {
  hub = map;
  TeachHub* h = liveHub();
  if (h == nullptr) return;
  Data* data = Data::sharedData();
  const float S = data->scale;
  const float s = S / data->scaleBase;
  const int index = data->view_story_index;
  const teach::TeachStep* step = teach::teachStep(index);
  if (step == nullptr) return;
  h->hubPart(HubPart::backBtn)->setVisible(false);
  caption->setTextureFile(step->caption);

  if (index == kWelcome || index == kFirstButton) {
    caption->setOpacity(0);
    caption->runAction(engine::Sequence::create({engine::DelayTime::create(1.5f), engine::FadeIn::create(0.5f)}));
  } else {
    caption->stopAllActions();
    caption->setOpacity(255);
    if (const teach::TeachStep* previous = teach::teachStep(index - 1)) lift(*previous, kLowered);
  }
  if (index == kTowerStep) {
    caption->setScale(0.8f * s);
    caption->setPosition(VisibleRect::center() + engine::Point(20, 0) * S);
  }
  if (index == kWelcome) {
    arrow->setVisible(false);
    ring->setVisible(false);
    return;
  }
  lift(*step, kLifted);
  const engine::Point target = h->hubPart(step->lifted[0])->getPosition();
  arrow->setPosition(target + engine::Point(0, 90) * S);
  ring->setPosition(target);
}

void TeachView::focusTargets(std::vector<FocusTarget>& out) const {
  const teach::TeachStep* step = teach::teachStep(Data::sharedData()->view_story_index);
  TeachHub* h = liveHub();
  if (step != nullptr && step->lifted[0] != HubPart::none && h != nullptr) {
    addFocus(out, h->hubPart(step->lifted[0]));
    if (!out.empty()) return;
  }
  addTapAnywhere(out, this);
}

void TeachView::onTouchEnded(engine::Touch*) {
  Data* data = Data::sharedData();
  const int index = data->view_story_index;
  if (teach::teachStep(index) == nullptr) return;
  data->view_story_index = teach::nextTeachStep(index);
  if (!teach::endsTeaching(index)) {
    initTeach(hub);
    return;
  }
  if (index == kTowerStep) {
    lift(*teach::teachStep(kTowerStep), kLowered);
    ring->runAction(engine::FadeOut::create(0.5f));
  }
  leave();
}

// The guide walks back out and the overlay goes; the hub's back button returns at once.
void TeachView::leave() {
  Data* data = Data::sharedData();
  const float S = data->scale;
  const engine::Point lb = VisibleRect::leftBottom();
  if (TeachHub* h = liveHub()) h->hubPart(HubPart::backBtn)->setVisible(true);
  guide->stopAllActions();
  guide->runAction(engine::Sequence::create({
      engine::DelayTime::create(0.5f),
      engine::MoveTo::create(0.2f, lb + engine::Point(190, 190) * S),
      engine::MoveTo::create(0.5f, lb + engine::Point(-370, 190) * S),
      engine::CallFunc::create([this] { callback(); }),
  }));
  frameSprite->stopAllActions();
  frameSprite->runAction(engine::FadeOut::create(0.5f));
}

void TeachView::callback() {
  Data::sharedData()->setDate();
  // Called from the guide's own action: stay alive until it returns.
  retain();
  autorelease();
  removeFromParentAndCleanup(true);
}
