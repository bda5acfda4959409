/*
 * Asks whether to buy one more bag cell and carries out the answer. initDialog fixes the price
 * shown and registers the two buttons; the touch methods just pass positions to the button table,
 * which runs the actions. OK tries the purchase and then closes, cancel closes at once. The sheets
 * loaded in init are released in close, so the two calls must stay paired.
 */
#include "screens/hero/Equipemnt_Dialog.h"

#include "data/Data.h"
#include "engine/core/Touch.h"
#include "screens/ProgressionRules.h"
#include "screens/ProgressionViews.h"
#include "widgets/MKNumber.h"
#include "widgets/ScreenKit.h"

namespace {
constexpr float kGrow = 20;
constexpr float kPressed = 0.9f;
}  // namespace

Equipemnt_Dialog* Equipemnt_Dialog::create() {
  return engine::createWith(&Equipemnt_Dialog::init);
}

bool Equipemnt_Dialog::init() {
  if (!engine::Layer::init()) return false;
  Data::sharedData()->initCache(kDialogSheets);
  setTouchPriority(kDialogPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  return true;
}

void Equipemnt_Dialog::initDialog(int) {
  Data* data = Data::sharedData();
  using place::at;
  place::frame(this, "dialog_frame.png", at(0, 0), 1);
  place::frame(this, "d_t_buy.png", at(0, 50), 1);
  // Kept in the member because okCallback compares it with the price at the time of the tap.
  price = progression::cellPrice(data->myPageSize);
  // This picture appears only when the money covers the price; the number is drawn either way.
  if (data->m_CurMoney >= price) place::picture(this, "Util/txt_gouyu.png", at(0, -68), 1);
  progression::addNumber(this, price, progression::kDigitsGold, 15, -70, 0.6f);
  okBtn = place::frame(this, "dialog_ok1.png", at(-168, -150), 1);
  cancelBtn = place::frame(this, "dialog_cancle1.png", at(152, -150), 1);

  // As the question box: pressed over the picture alone, the press counted in the picture
  // grown by whole pixels; no click.
  buttons.press = ButtonTable::Press::every;
  // The purchase comes before close(), so the message and the refresh still run on an open dialog.
  // A refused purchase closes the dialog too.
  buttons.add({.node = okBtn,
               .grow = {kGrow, kGrow},
               .look = ButtonLook::shrunk(kPressed),
               .action = [this] {
                 okCallback();
                 close();
               },
               .click = Click::none,
               .pressOnPicture = true,
               .wholePixels = true});
  buttons.add({.node = cancelBtn,
               .grow = {kGrow, kGrow},
               .look = ButtonLook::shrunk(kPressed),
               .action = [this] { close(); },
               .back = true,
               .click = Click::none,
               .pressOnPicture = true,
               .wholePixels = true,
               .safeChoice = true});
}

bool Equipemnt_Dialog::onTouchBegan(engine::Touch* touch) {
  return buttons.began(touch->getLocation());
}

void Equipemnt_Dialog::onTouchEnded(engine::Touch* touch) { buttons.ended(touch->getLocation()); }

void Equipemnt_Dialog::onTouchCancelled(engine::Touch*) { buttons.cancelled(); }

void Equipemnt_Dialog::close() {
  Data::sharedData()->releaseCache(kDialogSheets);
  closeSafely(this);
}

void Equipemnt_Dialog::okCallback() {
  // A changed price means the bag has grown since the offer was drawn; returning then keeps the
  // player from paying a price that was not shown. buyCell makes the final check and its false
  // result also ends here, with no message.
  Data* data = Data::sharedData();
  // The money may have been spent, or the cell bought, since the dialog opened.
  if (price != progression::cellPrice(data->myPageSize) || !progression::buyCell(*data)) return;
  data->toDialog("d_t_addlock.png", nullptr, this, kMessageDialog);
  // The redraw turns the bought cell from locked to usable.
  if (hero) hero->updatePage();
}
