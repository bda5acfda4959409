/*
 * Builds three panels shown one after another: the sign-in cards, the lives panel and the daily
 * challenge. A successful claim opens a reward dialog whose confirmation calls okCallback; that
 * leads to the lives panel, whose button leads to the challenge. Both steps ask screenSwitch for
 * the next panel before closing their own. Progress is kept in the shared Data, where day_index
 * decides both the marks and the battle bonus.
 */
#include "shop/daily/DayView.h"

#include "data/Data.h"
#include "data/ScreenSwitch.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "shop/ShopRules.h"
#include "widgets/FramePanel.h"

namespace {

constexpr const char* kClaimed = "day_ok.png";

struct DaySlot {
  float x, y;
};
// Three cards above and two below. The index is the day counted from 0, and the day pictures, the
// marks and the today frame share it.
constexpr DaySlot kDays[] = {{-218, 60}, {0, 60}, {228, 60}, {-110, -125}, {110, -125}};

// The chain's layers are clear: the menu shows through around their frames.
constexpr engine::Color4B kClear{255, 255, 255, 0};

// Draws one picture twice at the same point. The first copy is anchored by its left edge and the
// mirrored one by its right, so they meet at x and form a symmetrical frame.
void frameHalves(engine::Node* parent, const char* file, float x, float y, float k) {
  engine::Sprite* left = place::picture(parent, file, place::at(x, y), 1, k);
  left->setAnchorPoint(engine::Point(0, 0.5f));
  engine::Sprite* right = place::picture(parent, file, place::at(x, y), 1, k);
  right->setAnchorPoint(engine::Point(1, 0.5f));
  right->setFlipX(true);
}

}  // namespace

// --- DayView ------------------------------------------------------------------------------------

DayView* DayView::create() { return engine::createWith(&DayView::init); }

bool DayView::init() {
  if (!initScreen(kClear)) return false;
  const Data* data = Data::sharedData();
  addFramePanel(this, place::at(-10, 5), place::spriteScale(), 1);
  engine::Sprite* frame = place::picture(this, "bg/kuang11.png", place::at(7, -30), 1);
  frame->setScale(place::spriteScale(2.0f), place::spriteScale(1.9f));
  engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui_plist/every_day.plist");
  for (size_t i = 0; i < std::size(kDays); ++i) {
    place::frame(this, "day_" + std::to_string(i + 1) + ".png", place::at(kDays[i].x, kDays[i].y), 1);
  }
  // With day_index 2 and day_count 3, marks 0 and 1 show as claimed, mark 2 is hidden until the
  // claim, and 3 and 4 keep day_no.png. If day_count were 2 as well, no claim would be waiting and
  // mark 2 would stay visible with day_no.png.
  for (size_t i = 0; i < marks.size(); ++i) {
    marks[i] = place::frame(this, "day_no.png", place::at(kDays[i].x, kDays[i].y), 1);
    const int n = static_cast<int>(i);
    if (n < data->day_index) {
      marks[i]->setDisplayFrameName(kClaimed);
    } else if (n == data->day_index && data->day_index < data->day_count) {
      // Today's mark waits, hidden, for the claim.
      marks[i]->setDisplayFrameName(kClaimed);
      marks[i]->setVisible(false);
    }
  }
  // Today's card is the one the claim pays, marked before and after the claim.
  const DaySlot& today = kDays[static_cast<size_t>(todayCard(*data))];
  todayMark = place::frame(this, "day_today.png", place::at(today.x, today.y), 2);
  place::frame(this, "day_title.png", place::at(5, 231), 1);
  claimBtn = place::frame(this, "day_btn0.png", place::at(-6, -275), 1);
  // The chain's buttons are hit on their pictures alone and make no click.
  buttons.add({.node = claimBtn,
               .look = ButtonLook::frames("day_btn0.png", "day_btn1.png"),
               .action =
                   [this] {
                     Data* data = Data::sharedData();
                     // Read ahead of claimDay, which may change day_index; the mark to show
                     // belongs to the day being claimed.
                     const int before = data->day_index;
                     const DailyReward* reward = claimDay(*data);
                     if (reward == nullptr) return;  // claimed already today
                     // Folds the index into 0 to 4: 7 gives 2, and -1, whose remainder in C++ is
                     // -1, gives 4. Without the added 5 a negative index would reach outside
                     // marks.
                     const int mark = ((before % 5) + 5) % 5;
                     marks[static_cast<size_t>(mark)]->setDisplayFrameName(kClaimed);
                     // This may be the mark init left hidden, so changing its frame alone would
                     // not show it.
                     marks[static_cast<size_t>(mark)]->setVisible(true);
                     // The chain goes on from the dialog's confirmation, not from the claim, so
                     // this panel stays up behind the reward.
                     data->toDialog(reward->picture, &DayView::okCallback, this,
                                    kFileMessageDialog);
                   },
               .click = Click::none});
  return true;
}

void DayView::okCallback() {
  screenSwitch().tolife();
  close();
}

// --- LifeView -----------------------------------------------------------------------------------

LifeView* LifeView::create() { return engine::createWith(&LifeView::init); }

bool LifeView::init() {
  if (!initScreen(kClear)) return false;
  addFramePanel(this, place::at(-10, 5), place::spriteScale(0.65f), 0);
  // One plate in the panel: the two smaller boxes the layout nests inside it framed the icon
  // three times over and squeezed the words under it.
  frameHalves(this, "bg/kuang12.png", -15, -14, 0.65f);
  place::frame(this, "every_title1.png", place::at(-12, 187), 2);
  place::frame(this, "every_life_icon.png", place::at(-16, 64), 2);
  place::frame(this, "every_life_title.png", place::at(-5, -74), 2);
  place::frame(this, "every_btnbg.png", place::at(-5, -153), 2);
  button = place::frame(this, "every_btn00.png", place::at(-5, -153), 3);
  buttons.add({.node = button,
               .look = ButtonLook::frames("every_btn00.png", "every_btn01.png"),
               .action =
                   [this] {
                     screenSwitch().toEvery();
                     close();
                   },
               .click = Click::none});
  return true;
}

// --- EveryView ----------------------------------------------------------------------------------

EveryView* EveryView::create() { return engine::createWith(&EveryView::init); }

// Building the panel already has an effect: it can store the day's bonus in Data, whether or not
// the player then starts the challenge.
bool EveryView::init() {
  if (!initScreen(kClear)) return false;
  Data* data = Data::sharedData();
  addFramePanel(this, place::at(-10, 5), place::spriteScale(), 0);
  engine::Sprite* frame = place::picture(this, "bg/kuang11.png", place::at(-135, -30), 1);
  frame->setScale(place::spriteScale(1.1f), place::spriteScale(1.67f));
  place::frame(this, "every_title2.png", place::at(8, 205), 1);
  place::frame(this, "every_bg.png", place::at(206, -36), 1);
  // day_index is read now, so a claim made earlier in the chain has already had its effect on it.
  const DayBonus& bonus = dayBonus(data->day_index);
  bonusTitle = place::frame(this, bonus.title, place::at(211, -123), 2);
  bonusIcon = place::frame(this, bonus.icon, place::at(207, 23), 2);
  bonusText = place::frame(this, bonus.text, place::at(-127, -22), 2);
  // A day without a bonus leaves buffState as it was; it does not clear it.
  if (bonus.buffState != kNoDayBonus) data->buffState = bonus.buffState;
  place::frame(this, "every_btnbg.png", place::at(-181, -280), 1);
  closeBtn = place::frame(this, "every_btn20.png", place::at(-181, -280), 2);
  place::frame(this, "every_btnbg.png", place::at(222, -280), 1);
  startBtn = place::frame(this, "every_btn10.png", place::at(222, -280), 2);
  // Keys reach close first: a player going through the chain with Enter lands on the title,
  // not in a battle; back closes too.
  buttons.add({.node = closeBtn, .action = [this] { close(); }, .back = true, .click = Click::none});
  buttons.add({.node = startBtn,
               .action =
                   [] {
                     Data* data = Data::sharedData();
                     // The challenge is prepared in Data before loading is asked for, so loading
                     // starts from the prepared state.
                     startDailyChallenge(*data);
                     data->toLoading(kTowerTarget);
                   },
               .click = Click::none});
  return true;
}
