/*
 * Offers one more bag cell at the price current when the dialog is built, and buys it on ok. After
 * init has loaded the sheets and claimed touches, initDialog must run to fix the price and create
 * both buttons; without them touches have no effect. A release on either button closes the dialog,
 * with ok trying the purchase first.
 */
#include "screens/Equipemnt_Dialog.h"

#include <cmath>

#include "data/Data.h"
#include "engine/core/Touch.h"
#include "screens/ProgressionRules.h"
#include "screens/ProgressionViews.h"
#include "screens/TaskViews.h"
#include "widgets/MKNumber.h"

namespace {
constexpr int kDialogSheets = 16;
}

Equipemnt_Dialog* Equipemnt_Dialog::create() {
  return engine::createWith(&Equipemnt_Dialog::init);
}

bool Equipemnt_Dialog::init() {
  if (!engine::Layer::init()) return false;
  Data::sharedData()->initCache(kDialogSheets);
  setTouchPriority(-11);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  return true;
}

void Equipemnt_Dialog::initDialog(int) {
  Data* data = Data::sharedData();
  taskviews::addFrame(this, "dialog_frame.png", 0, 0, 1);
  taskviews::addFrame(this, "d_t_buy.png", 0, 50, 1);
  price = progression::cellPrice(data->myPageSize);
  // The currency picture appears only when the money covers the price; the number is drawn either
  // way.
  if (data->m_CurMoney >= price) taskviews::addPicture(this, "Util/txt_gouyu.png", 0, -68, 1);
  progression::addNumber(this, price, progression::kDigitsGold, 15, -70, 0.6f);
  okBtn = taskviews::addFrame(this, "dialog_ok1.png", -168, -150, 1);
  cancelBtn = taskviews::addFrame(this, "dialog_cancle1.png", 152, -150, 1);
}

bool Equipemnt_Dialog::onTouchBegan(engine::Touch* touch) {
  if (okBtn == nullptr) return true;
  Data* data = Data::sharedData();
  const engine::Point p = convertTouchToNodeSpace(touch);
  for (engine::Sprite* b : {okBtn, cancelBtn}) {
    if (b->boundingBox().containsPoint(p)) b->setScale(0.9f * data->scale / data->scaleBase);
  }
  return true;
}

void Equipemnt_Dialog::onTouchEnded(engine::Touch* touch) {
  if (okBtn == nullptr) return;
  Data* data = Data::sharedData();
  const float s = data->scale / data->scaleBase;
  okBtn->setScale(s);
  cancelBtn->setScale(s);
  const engine::Point p = convertTouchToNodeSpace(touch);
  // The touch margin follows the screen scale and is cut to a whole number: a scale of 1.5 over a
  // base of 2 gives 15.
  const float e = std::trunc(20 * data->scale / data->scaleBase);
  auto area = [&](engine::Sprite* b) {
    return data->getRect(b->boundingBox(), engine::Rect(-e, -e, e, e));
  };
  const bool ok = area(okBtn).containsPoint(p);
  if (!ok && !area(cancelBtn).containsPoint(p)) return;
  if (ok) okCallback();
  // Pairs with the initCache call in init, so both must name the same sheet group. A release off
  // both buttons returns earlier and keeps the sheets for the dialog still open.
  data->releaseCache(kDialogSheets);
  progression::closeOverlay(this);
}

// The price is compared first, so buyCell never runs at a price other than the one shown. A
// refusal shows no message, and the dialog still closes because onTouchEnded carries on after this
// returns.
void Equipemnt_Dialog::okCallback() {
  Data* data = Data::sharedData();
  // The money may have been spent, or the cell bought, since the dialog opened.
  if (price != progression::cellPrice(data->myPageSize) || !progression::buyCell(*data)) return;
  data->toDialog("d_t_addlock.png", nullptr, this, 1);
  if (hero) hero->updatePage();
}
