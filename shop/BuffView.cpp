/*
 * Runs a purchase as one path through the panel. The button table sends a tap to buy or, in the
 * guide, to takeGuideTier; both set isClosing and m_CurArt and then call toBuff, which finds the
 * tier from m_CurArt, swaps the panel for a rising effect and ends in callback. The close button
 * goes to callback directly. isClosing keeps the buttons shut from the tap until the layer is
 * gone.
 */
#include "shop/BuffView.h"

#include "data/BattleLink.h"
#include "data/BattleScreens.h"
#include "data/Counters.h"
#include "data/Data.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Actions.h"
#include "engine/gfx/Animation.h"
#include "engine/gfx/Sprite.h"
#include "engine/media/LabelBMFont.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "widgets/GuideCaption.h"
#include "widgets/GuideWords.h"
#include "widgets/MKNumber.h"

namespace {

// Tier numbers run from 1 to kBuffTiers, so tier t sits at kTiers[t - 1]; tierButtons is indexed
// the same way.
const BuffTier* const kTiers = buffTier(1);  // the table, tier 1 first
constexpr float kButtonY = -120;
constexpr float kButtonGrow = 20;
constexpr float kCloseGrow = 40;
constexpr float kPressed = 0.9f;
constexpr int kGuideTier = 3;
constexpr float kEffectTime = 1.0f;
constexpr const char* kGuidePlate = "teach/teach_say.png";
constexpr float kGuideCaptionY = -268;  // below the panel
constexpr engine::Color3B kFreeColour{120, 230, 120};

// A picture from the panel's sheet (a frame) or from its own file, at a design offset from
// the panel's centre.
engine::Sprite* framed(engine::Node* parent, const char* frame, engine::Point at, int z = 0) {
  return place::frame(parent, frame, place::offset(at.x, at.y), z);
}
engine::Sprite* file(engine::Node* parent, const char* name, engine::Point at, int z = 0) {
  return place::picture(parent, name, place::offset(at.x, at.y), z);
}

MKNumber* number(engine::Node* parent, int value, engine::Point at) {
  MKNumber* n = MKNumber::create();
  n->setNumber(value, "Util/number_hong.png", 0, false);
  n->setPosition(place::offset(at.x, at.y));
  n->setScale(place::spriteScale(0.5f));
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
  // Stored before init runs, because init already pauses the enemies through it. It may still be
  // null after this, so each use tests it.
  battle_ = battle != nullptr ? battle : BattleScreens::runningLink();
  return init();
}

bool BuffView::init() {
  // Fails before the enemies are paused, so a panel that was not built leaves none waiting for a
  // resume.
  if (!initScreen(kDim)) return false;
  setTag(kBuffViewTag);

  Data* data = Data::sharedData();
  data->initCache(kBuffSheets);
  if (battle_ != nullptr) battle_->onEnemyPause();
  // Read once: takeGuideTier later sets view_equip_index to 2, but this panel stays a guide panel
  // until it closes.
  isGuide = data->view_equip_index == 1;

  // Holds the goods, prices and buttons, so toBuff hides them with one call. The title, the effect
  // and the guide caption are children of the layer instead: the first two must show after that,
  // and takeGuideTier hides the caption itself.
  panel = engine::Node::create();
  panel->setPosition(place::at(0, 0));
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
    // Under the panel, so the free tier's button and its circle stay clear.
    guideCaption = GuideCaption::create(tapPress(guide::kFreeTier), GuideCaption::Layout::stacked,
                                        kGuidePlate);
    guideCaption->setPosition(place::at(0, kGuideCaptionY));
    guideCaption->setScale(place::spriteScale());
    addChild(guideCaption, 2);
  } else {
    for (int i = 1; i <= kBuffTiers; ++i) {
      if (isTierSold(i, data->m_CurArt)) tierButtons[i - 1]->setDisplayFrameName("buff_btn2.png");
    }
  }
  for (int i = 0; i < kBuffTiers; ++i) {
    // The guide's tier costs nothing: its card says so rather than show a price not paid.
    if (isGuide && i == kGuideTier - 1) {
      freeLabel = engine::LabelBMFont::create(guide::kFree, guide::kFont);
      freeLabel->setPosition(place::offset(kTiers[i].x, -60));
      freeLabel->setScale(place::spriteScale(1.4f));
      freeLabel->setColor(kFreeColour);
      panel->addChild(freeLabel);
      continue;
    }
    file(panel, "Util/txt_gouyu.png", {kTiers[i].x, -60});
    number(panel, kTiers[i].price, {kTiers[i].x + 30, -60});
  }
  file(panel, "Util/txt_jinbi.png", {202, 120});
  number(panel, truncToInt(data->buff_relife), {267, 120});
  closeButton = file(panel, "Util/tuichu1.png", {262, 180});

  title = engine::Sprite::createWithSpriteFrameName(kTiers[0].title);
  title->setPosition(place::at(0, 0));
  title->setScale(place::spriteScale());
  title->setVisible(false);
  addChild(title);
  effect = engine::Sprite::create();
  effect->setPosition(place::at(0, -100));
  effect->setScale(place::spriteScale());
  effect->setVisible(false);
  addChild(effect);
  initButtons();
  return true;
}

// Every button under the finger shows pressed; a touch end tries close first, then the tiers on
// offer. In the guide only the free tier answers, without a pressed look. Nothing answers once a
// purchase or the close has begun. No click: the effect is the answer.
void BuffView::initButtons() {
  buttons.press = ButtonTable::Press::every;
  const auto open = [this] { return !isClosing; };
  if (isGuide) {
    buttons.add({.node = tierButtons[kGuideTier - 1],
                 .grow = {kButtonGrow, kButtonGrow},
                 .action = [this] { takeGuideTier(); },
                 .click = Click::none,
                 .when = open});
    return;
  }
  buttons.add({.node = closeButton,
               .grow = {kCloseGrow, kCloseGrow},
               .look = ButtonLook::shrunk(kPressed),
               .action =
                   [this] {
                     isClosing = true;
                     callback();
                   },
               .back = true,
               .click = Click::none,
               .when = open});
  // The tiers enter the table after close, so a touch tries close first, while focusRank -1 puts
  // them ahead of it for the keys. The lambdas copy i, as they outlive the loop, and they read
  // m_CurArt when asked, not when the panel is built.
  for (int i = 1; i <= kBuffTiers; ++i) {
    buttons.add({.node = tierButtons[i - 1],
                 .grow = {kButtonGrow, kButtonGrow},
                 .look = ButtonLook::shrunk(kPressed),
                 .action = [this, i] { buy(i); },
                 .click = Click::none,
                 .focusRank = -1,
                 .when = [this, i] {
                   return !isClosing && isTierOffered(i, Data::sharedData()->m_CurArt);
                 }});
  }
}

void BuffView::focusTargets(std::vector<FocusTarget>& out) const {
  if (isClosing) {
    FocusTarget wait;
    wait.area = focusArea(this);
    wait.ring = false;
    out.push_back(wait);
    return;
  }
  ScreenLayer::focusTargets(out);
}

// Charges nothing and checks no money. With view_equip_index at 2 a panel built afterwards is an
// ordinary shop. m_CurArt is set before toBuff, which reads it to pick the title.
void BuffView::takeGuideTier() {
  Data* data = Data::sharedData();
  isClosing = true;
  data->m_CurArt = kTiers[kGuideTier - 1].art;
  data->view_equip_index = 2;
  toBuff();  // saved when the effect ends, as a bought tier is
  guideCircle->setVisible(false);
  guideArrow->setVisible(false);
  guideCaption->setVisible(false);
}

void BuffView::buy(int tier) {
  Data* data = Data::sharedData();
  const BuffTier& t = kTiers[tier - 1];
  // Too little money changes nothing, and the panel stays open for another choice. The exact price
  // is enough: at a price of 50, for example, 50 buys and leaves 0, while 49 returns here.
  if (data->m_CurMoney < t.price) return;
  isClosing = true;
  data->m_CurMoney -= t.price;
  // Assigned, not added: a new tier replaces the one held. callback saves it together with the
  // money.
  data->m_CurArt = t.art;
  toBuff();
}

void BuffView::toBuff() {
  Data* data = Data::sharedData();
  panel->setVisible(false);
  title->setVisible(true);
  effect->setVisible(true);
  // Without a match the title keeps the tier 1 picture from init and the battle's icon is left
  // alone, but the effect still runs and closes the panel.
  const int tier = tierOfArt(data->m_CurArt);
  if (tier > 0) {
    title->setDisplayFrameName(kTiers[tier - 1].title);
    if (battle_ != nullptr) battle_->showArtTier(kTiers[tier - 1].icon);
  }

  const float r = static_cast<float>(engine::rand48().nextUnit());
  // Spreads the frame time around 0.1 s: r = 0 gives 0.09, r = 0.5 gives 0.1 and r = 1 would give
  // 0.11.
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
    // Run apart from the sequence below: a RepeatForever does not finish, so inside that sequence
    // it would keep callback from being reached.
    effect->runAction(engine::RepeatForever::create(
        engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, delay))));
  }
  const engine::Point up = place::offset(0, 200);
  title->runAction(engine::Spawn::create(
      {engine::MoveBy::create(kEffectTime, up), engine::FadeOut::create(kEffectTime)}));
  effect->runAction(engine::Sequence::create(
      {engine::Spawn::create(
           {engine::MoveBy::create(kEffectTime, up), engine::FadeOut::create(kEffectTime)}),
       engine::CallFunc::create([this] { callback(); })}));
}

void BuffView::callback() {
  // A second call does nothing, so the one pause in init is matched by one resume and one save.
  if (returned_) return;
  returned_ = true;
  isClosing = true;
  Data* data = Data::sharedData();
  if (battle_ != nullptr) battle_->onEnemyResume();
  data->setDate();
  // Possibly inside this panel's own touch handler or action: it stays alive to the frame's end.
  close();
}
