/*
 * Plays a guided tour of the hub from a table of steps, with view_story_index in Data choosing the
 * row. init builds the overlay's sprites and starts their entrance; initTeach then fills in the
 * caption, the raised hub sprites and the pointers for the current row. A tap runs nextStep, which
 * advances the index and then either calls initTeach again or goes to leave, whose exit animation
 * ends in callback. The hub must be handed over through initTeach before taps can show further
 * steps.
 */
#include "story/TeachView.h"

#include "data/Data.h"
#include "engine/core/Actions.h"
#include "widgets/GuideCaption.h"
#include "widgets/GuideWords.h"

namespace teach {

namespace {
// There is no row for 5 or 11, the values left behind when a visit ends, so a lookup there finds
// nothing and the guide stays idle.
constexpr TeachStep kSteps[] = {
    {4, "teach/teach_txt.png", {HubPart::none, HubPart::none, HubPart::none}},
    {6, "teach/teach_txt0.png", {HubPart::shopBtn, HubPart::shopTxt, HubPart::none}},
    {7, "teach/teach_txt1.png", {HubPart::heroBtn, HubPart::heroTxt, HubPart::none}},
    {8, "teach/teach_txt2.png", {HubPart::goodsBtn, HubPart::goodsTxt, HubPart::none}},
    {9, "teach/teach_txt3.png", {HubPart::skillBtn, HubPart::skillTxt, HubPart::none}},
    {10, "teach/teach_txt4.png", {HubPart::wushenBtn, HubPart::wushenVfx, HubPart::wushenTxt}},
};
}  // namespace

// The result points into the static table, so callers may keep it, but they must check it for null
// first.
const TeachStep* teachStep(int step) {
  for (const TeachStep& s : kSteps) {
    if (s.step == step) return &s;
  }
  return nullptr;
}

bool endsTeaching(int step) { return step == 4 || step == 10; }

// For example 9 gives 10 and 10 gives 11, while 5 stays 5: nothing here moves the index from the
// welcome's end to the first button.
int nextTeachStep(int step) {
  if (endsTeaching(step) || (step >= 6 && step <= 9)) return step + 1;
  return step;
}

}  // namespace teach

namespace {
// Z orders among the hub layer's children. Lowering sets this fixed value, not one remembered from
// before the lift.
constexpr int kLifted = 4;
constexpr int kLowered = 1;
constexpr int kWelcome = 4;
constexpr int kFirstButton = 6;
constexpr int kTowerStep = 10;
constexpr float kWordsY = -108;  // in the speech frame, under the step's caption
}  // namespace

TeachView* TeachView::create() { return engine::createWith(&TeachView::init); }

bool TeachView::init() {
  if (!initScreen(kDim)) return false;
  buttons.anywhere = [this] { nextStep(); };
  using place::at;
  using place::From;

  // Starts transparent and waits one second, the time the guide below needs to arrive: 0.3 + 0.5 +
  // 0.2.
  frameSprite = place::picture(this, "teach/teach_frame.png", at(0, 0), 1);
  frameSprite->setOpacity(0);
  frameSprite->runAction(engine::Sequence::create({engine::DelayTime::create(1), engine::FadeIn::create(0.5f)}));
  guide = place::picture(this, "teach/teach_hero.png", at(-370, 190, From::leftBottom), 1);
  // Walks in from off the left edge, overshoots to 190 and settles back at 170.
  guide->runAction(engine::Sequence::create({
      engine::DelayTime::create(0.3f),
      engine::MoveTo::create(0.5f, at(190, 190, From::leftBottom)),
      engine::MoveTo::create(0.2f, at(170, 190, From::leftBottom)),
  }));
  // Has no picture yet; initTeach sets the texture and starts the fade.
  caption = place::add(this, engine::Sprite::create(), at(0, 0), 1);
  caption->setOpacity(0);
  words = GuideCaption::create(tapPress(guide::kTapToGoOn), GuideCaption::Layout::row);
  words->setPosition(at(0, kWordsY));
  words->setScale(place::spriteScale());
  words->setOpacity(0);
  addChild(words, 1);
  arrow = place::picture(this, "teach/teach_jian.png", at(0, 0), 1, 0.1f);
  ring = place::picture(this, "teach/teach_quan.png", at(0, 0), 1, 0.1f);
  // Both grow from the small size given above to their full one, the ring to 0.82 of the data
  // scale.
  for (auto [sprite, k] : {std::pair{arrow, 1.0f}, std::pair{ring, 0.82f}}) {
    sprite->setRotation(-90);
    sprite->setOpacity(0);
    sprite->runAction(engine::Sequence::create({
        engine::DelayTime::create(1),
        engine::Spawn::create({engine::FadeIn::create(0.5f), engine::ScaleTo::create(0.5f, k * Data::sharedData()->scale)}),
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

// Serves for raising and lowering alike; parts for which the hub returns no sprite are skipped.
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
  const int index = Data::sharedData()->view_story_index;
  const teach::TeachStep* step = teach::teachStep(index);
  if (step == nullptr) return;
  // Hidden only once a row is found, so a step without one leaves the back button alone; leave
  // shows it again.
  h->hubPart(HubPart::backBtn)->setVisible(false);
  caption->setTextureFile(step->caption);

  // The first step of a visit fades its text in after 1.5 s, when the frame's own delay and fade
  // (1 + 0.5) are over.
  if (index == kWelcome || index == kFirstButton) {
    for (engine::Node* n : {static_cast<engine::Node*>(caption), static_cast<engine::Node*>(words)}) {
      n->setOpacity(0);
      n->runAction(engine::Sequence::create({engine::DelayTime::create(1.5f), engine::FadeIn::create(0.5f)}));
    }
  } else {
    // A quick tap can arrive while the first step's fade is still waiting or running, so it is
    // stopped before full opacity is set.
    caption->stopAllActions();
    caption->setOpacity(255);
    words->stopAllActions();
    words->setOpacity(255);
    // At step 7, for instance, this puts the shop button and its text back down before the hero's
    // are raised.
    if (const teach::TeachStep* previous = teach::teachStep(index - 1)) lift(*previous, kLowered);
  }
  if (index == kTowerStep) {
    caption->setScale(place::spriteScale(0.8f));
    caption->setPosition(place::at(20, 0));
  }
  // The welcome has no target, so it must return before the position of the first lifted part is
  // read.
  if (index == kWelcome) {
    arrow->setVisible(false);
    ring->setVisible(false);
    return;
  }
  lift(*step, kLifted);
  // The hub part's position is used unconverted in this overlay, which relies on both layers
  // sharing the same coordinates.
  const engine::Point target = h->hubPart(step->lifted[0])->getPosition();
  arrow->setPosition(target + place::offset(0, 90));
  ring->setPosition(target);
}

// The welcome, or a button that yields no focus target, falls back to the tap anywhere, so keys
// can still go on.
void TeachView::focusTargets(std::vector<FocusTarget>& out) const {
  const teach::TeachStep* step = teach::teachStep(Data::sharedData()->view_story_index);
  TeachHub* h = liveHub();
  if (step != nullptr && step->lifted[0] != HubPart::none && h != nullptr) {
    addFocus(out, h->hubPart(step->lifted[0]));
    if (!out.empty()) return;
  }
  addTapAnywhere(out, this);
}

void TeachView::nextStep() {
  Data* data = Data::sharedData();
  const int index = data->view_story_index;
  // Also swallows taps during the exit walk: the index is then already 5 or 11, which have no row.
  if (teach::teachStep(index) == nullptr) return;
  data->view_story_index = teach::nextTeachStep(index);
  if (!teach::endsTeaching(index)) {
    initTeach(hub);
    return;
  }
  // Only the tower step has raised parts to put back; the welcome lifted none.
  if (index == kTowerStep) {
    lift(*teach::teachStep(kTowerStep), kLowered);
    ring->runAction(engine::FadeOut::create(0.5f));
  }
  leave();
}

// The guide walks back out and the overlay goes; the hub's back button returns at once.
void TeachView::leave() {
  if (TeachHub* h = liveHub()) h->hubPart(HubPart::backBtn)->setVisible(true);
  // A tap may come before the entrance has finished, and two walks must not move the guide at
  // once. The exit lasts 0.5 + 0.2 + 0.5 = 1.2 s before callback runs.
  guide->stopAllActions();
  guide->runAction(engine::Sequence::create({
      engine::DelayTime::create(0.5f),
      engine::MoveTo::create(0.2f, place::at(190, 190, place::From::leftBottom)),
      engine::MoveTo::create(0.5f, place::at(-370, 190, place::From::leftBottom)),
      engine::CallFunc::create([this] { callback(); }),
  }));
  frameSprite->stopAllActions();
  frameSprite->runAction(engine::FadeOut::create(0.5f));
  words->stopAllActions();
  words->runAction(engine::FadeOut::create(0.5f));
}

void TeachView::callback() {
  Data::sharedData()->setDate();
  // Called from the guide's own action: the layer stays alive until it returns.
  close();
}
