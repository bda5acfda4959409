/*
 * Carries the player through three panels: a claim in DayView opens the reward dialog, whose
 * confirmation calls okCallback and leads to LifeView; its button leads to EveryView, where the
 * player closes the chain or starts the challenge. DayView and LifeView ask for the next panel
 * before they close their own layer. The first and last panels choose pictures by day_index in
 * Data, and initChainLayer gives all three the same touch setup.
 */
#include "shop/DayView.h"

#include "data/Data.h"
#include "data/ScreenSwitch.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "shop/PanelKit.h"
#include "shop/ShopRules.h"

namespace {

constexpr int kTowerTarget = 11;  // Data::toLoading: the tower battle
constexpr int kPictureFromFile = 2;  // Data::toDialog kind
constexpr const char* kClaimed = "day_ok.png";

struct DaySlot {
  float x, y;
};
// Index 0 is day 1: three places in the upper row, two below. The marks use the same places, so
// marks may not have more entries than this table.
constexpr DaySlot kDays[] = {{-218, 60}, {0, 60}, {228, 60}, {-110, -125}, {110, -125}};

// Alpha 0 makes the layer itself invisible; the backdrop each init adds gives the look.
bool initChainLayer(engine::LayerColor* layer) {
  const engine::Size size = engine::Director::getInstance()->getFrameSize();
  if (!layer->initWithColor(engine::Color4B{255, 255, 255, 0}, size.width, size.height)) {
    return false;
  }
  layer->setTouchPriority(-10);
  layer->setSwallowsTouches(true);
  layer->setTouchEnabled(true);
  return true;
}

// Makes a symmetric frame from a picture of one half. The plain copy has its left edge at x and
// the flipped copy its right edge, so the two meet there.
void frameHalves(engine::Node* parent, const char* file, float x, float y, float k) {
  engine::Sprite* left = panel::file(parent, file, x, y, 1, k);
  left->setAnchorPoint(engine::Point(0, 0.5f));
  engine::Sprite* right = panel::file(parent, file, x, y, 1, k);
  right->setAnchorPoint(engine::Point(1, 0.5f));
  right->setFlipX(true);
}

}  // namespace

// --- DayView ------------------------------------------------------------------------------------

DayView* DayView::create() { return engine::createWith(&DayView::init); }

bool DayView::init() {
  if (!initChainLayer(this)) return false;
  const Data* data = Data::sharedData();
  panel::backdrop(this, -10, 5, 1);
  engine::Sprite* frame = panel::file(this, "bg/kuang11.png", 7, -30, 1);
  frame->setScale(panel::spriteScale(2.0f), panel::spriteScale(1.9f));
  engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui_plist/every_day.plist");
  for (size_t i = 0; i < std::size(kDays); ++i) {
    panel::frame(this, "day_" + std::to_string(i + 1) + ".png", kDays[i].x, kDays[i].y, 1);
  }
  // Marks below day_index are claimed, and a claim is open while day_count is above it. With
  // day_index 2 and day_count 3, marks 0 and 1 show claimed, mark 2 is ready but hidden, and 3 and
  // 4 keep day_no.png; with 2 and 2, mark 2 keeps it too.
  for (size_t i = 0; i < marks.size(); ++i) {
    marks[i] = panel::frame(this, "day_no.png", kDays[i].x, kDays[i].y, 1);
    const int n = static_cast<int>(i);
    if (n < data->day_index) {
      marks[i]->setDisplayFrameName(kClaimed);
    } else if (n == data->day_index && data->day_index < data->day_count) {
      // Today's mark waits, hidden, for the claim.
      marks[i]->setDisplayFrameName(kClaimed);
      marks[i]->setVisible(false);
    }
  }
  panel::frame(this, "day_title.png", 5, 231, 1);
  claimBtn = panel::frame(this, "day_btn0.png", -6, -275, 1);
  return true;
}

bool DayView::onTouchBegan(engine::Touch* touch) {
  if (panel::hit(claimBtn, convertTouchToNodeSpace(touch))) {
    claimBtn->setDisplayFrameName("day_btn1.png");
  }
  return true;
}

void DayView::onTouchEnded(engine::Touch* touch) {
  // Restored before the hit test, so a finger that slides off the button leaves it unpressed and
  // claims nothing.
  claimBtn->setDisplayFrameName("day_btn0.png");
  if (!panel::hit(claimBtn, convertTouchToNodeSpace(touch))) return;
  Data* data = Data::sharedData();
  // Read before claimDay gets the whole Data, so the mark shown below belongs to the day that was
  // open at the tap.
  const int before = data->day_index;
  const DailyReward* reward = claimDay(*data);
  if (reward == nullptr) return;  // claimed already today
  // Wraps the count to a mark from 0 to 4: 7 gives 2. A C++ remainder keeps its sign, so the added
  // 5 turns -1 into 4 instead of a negative index.
  const int mark = ((before % 5) + 5) % 5;
  marks[static_cast<size_t>(mark)]->setDisplayFrameName(kClaimed);
  marks[static_cast<size_t>(mark)]->setVisible(true);
  data->toDialog(reward->picture, &DayView::okCallback, this, kPictureFromFile);
}

void DayView::okCallback() {
  screenSwitch().tolife();
  panel::closeLayer(this);
}

// --- LifeView -----------------------------------------------------------------------------------

LifeView* LifeView::create() { return engine::createWith(&LifeView::init); }

bool LifeView::init() {
  if (!initChainLayer(this)) return false;
  panel::backdrop(this, -10, 5, 0, 0.65f);
  frameHalves(this, "bg/kuang12.png", -15, -14, 0.65f);
  panel::file(this, "bg/kuang11.png", -12, -9, 1);
  panel::file(this, "bg/kuang06.png", -16, 64, 1, 1.9f);
  panel::frame(this, "every_title1.png", -12, 187, 2);
  panel::frame(this, "every_life_icon.png", -16, 64, 2);
  panel::frame(this, "every_life_title.png", -5, -74, 2);
  panel::frame(this, "every_btnbg.png", -5, -153, 2);
  button = panel::frame(this, "every_btn00.png", -5, -153, 3);
  return true;
}

bool LifeView::onTouchBegan(engine::Touch* touch) {
  if (panel::hit(button, convertTouchToNodeSpace(touch))) button->setDisplayFrameName("every_btn01.png");
  return true;
}

void LifeView::onTouchEnded(engine::Touch* touch) {
  button->setDisplayFrameName("every_btn00.png");
  if (!panel::hit(button, convertTouchToNodeSpace(touch))) return;
  screenSwitch().toEvery();
  panel::closeLayer(this);
}

// --- EveryView ----------------------------------------------------------------------------------

EveryView* EveryView::create() { return engine::createWith(&EveryView::init); }

bool EveryView::init() {
  if (!initChainLayer(this)) return false;
  Data* data = Data::sharedData();
  panel::backdrop(this, -10, 5);
  engine::Sprite* frame = panel::file(this, "bg/kuang11.png", -135, -30, 1);
  frame->setScale(panel::spriteScale(1.1f), panel::spriteScale(1.67f));
  panel::frame(this, "every_title2.png", 8, 205, 1);
  panel::frame(this, "every_bg.png", 206, -36, 1);
  const DayBonus& bonus = dayBonus(data->day_index);
  bonusTitle = panel::frame(this, bonus.title, 211, -123, 2);
  bonusIcon = panel::frame(this, bonus.icon, 207, 23, 2);
  bonusText = panel::frame(this, bonus.text, -127, -22, 2);
  // Set as soon as the panel is built, so closing it without the challenge does not take the bonus
  // back. A 0 leaves the earlier buffState in place.
  if (bonus.buffState != 0) data->buffState = bonus.buffState;
  panel::frame(this, "every_btnbg.png", -181, -280, 1);
  closeBtn = panel::frame(this, "every_btn20.png", -181, -280, 2);
  panel::frame(this, "every_btnbg.png", 222, -280, 1);
  startBtn = panel::frame(this, "every_btn10.png", 222, -280, 2);
  return true;
}

EveryView::Button EveryView::buttonAt(engine::Point p) const {
  if (panel::hit(closeBtn, p)) return Button::close;
  if (panel::hit(startBtn, p)) return Button::start;
  return Button::none;
}

void EveryView::onTouchEnded(engine::Touch* touch) { press(buttonAt(convertTouchToNodeSpace(touch))); }

void EveryView::press(Button b) {
  Data* data = Data::sharedData();
  switch (b) {
    case Button::none: return;
    case Button::close: panel::closeLayer(this); return;
    case Button::start:
      // Goes before toLoading, so the challenge is set up in Data by the time the battle is asked
      // for.
      startDailyChallenge(*data);
      data->toLoading(kTowerTarget);
      return;
  }
}
