/*
 * Builds the shop's pages and the dialog that explains or sells what they show, and turns taps
 * into selections, purchases and free grants. A page's tag decides whether it holds goods or
 * enhancement offers, so it must be set before initstore. Priced goods go through Store_Dialog,
 * which buys on confirmation and reports back through markHeld, while free goods and offers are
 * applied straight from the tap. Money and the chosen slot live in the shared Data, but each goods
 * slot also keeps its own record, which helps decide its button.
 */
#include "shop/store/ShopStore.h"

#include "data/Data.h"
#include "data/ScreenSwitch.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/media/MessageBox.h"
#include "shop/ShopRules.h"
#include "shop/store/ShopView.h"
#include "widgets/MKNumber.h"

namespace {

constexpr const char* kBuy = "shop_buy.png";
constexpr const char* kBought = "shop_buy2.png";
// What the shop gives away says so on its card and its button, or a player thinks the price was
// forgotten.
constexpr const char* kFreeBuy = "shop_free_buy.png";
constexpr const char* kFree = "shop_free.png";
constexpr const char* kRelease = "tofankui";
constexpr float kPressed = 0.9f;
constexpr float kBuyGrow = 20;
constexpr float kButtonGrow = 20;
constexpr float kPressTime = 0.2f;
constexpr int kRightAligned = 1;
// The same columns that initItems computes: 240 * k - 262 gives -262, -22 and 218.
constexpr float kOfferX[] = {-262, -22, 218};
constexpr const char* kClassLabels[] = {"agt_bishou0.png", "agt_dao0.png", "agt_jian0.png"};

MKNumber* addNumber(engine::Node* parent, int value, const char* digits, float x, float y, float k,
                    int anchor) {
  MKNumber* n = MKNumber::create();
  n->setNumber(value, digits, 0, false);
  // Zero leaves the number with the alignment it was created with.
  if (anchor != 0) n->setAnchor(anchor);
  n->setPosition(place::at(x, y));
  n->setScale(place::spriteScale(k));
  parent->addChild(n, 3);
  return n;
}

// A page's taps come from the strip, in the page's own space: its buttons are tested here.
bool hitGrown(const engine::Node* node, engine::Point p, float grow) {
  // Hidden nodes take no taps, and null is allowed because a page may leave slots unfilled.
  return node != nullptr && node->isVisible() &&
         grownBox(node->boundingBox(), grow, grow).containsPoint(p);
}
bool hit(const engine::Node* node, engine::Point p) {
  return node != nullptr && node->isVisible() && node->boundingBox().containsPoint(p);
}

// The upper bound is excluded: kSkillPages itself is already a skill page.
bool armourPage(int tag) { return tag >= kArmourPages && tag < kSkillPages; }

}  // namespace

// --- store --------------------------------------------------------------------------------------

store* store::create() { return engine::createWith(&store::init); }

void store::initstore() {
  if (isOfferPage()) {
    initOffers();
  } else {
    initItems();
  }
  const int tag = getTag();
  // shopPage numbers slots across pages as tag * kSlotsPerPage + k, the value tapItem writes.
  // Polling it lets a page drop its frame when a slot elsewhere is chosen. Offer pages keep theirs
  // hidden, and unfilled slots have no frame.
  schedule("select", [this, tag](float) {
    const int selected = Data::sharedData()->shopPage;
    for (int k = 0; k < kSlotsPerPage; ++k) {
      if (engine::Sprite* s = slots[static_cast<size_t>(k)].selection) {
        s->setVisible(!isOfferPage() && selected == tag * kSlotsPerPage + k);
      }
    }
  });
}

void store::initItems() {
  Data* data = Data::sharedData();
  const int tag = getTag();
  // Each goods type spans six pages, one per tier: tag 8 is type 1, tier 2.
  const int type = tag / 6, tier = tag % 6;
  for (int k = 0; k < kSlotsPerPage; ++k) {
    Slot& s = slots[static_cast<size_t>(k)];
    const float X = 240.0f * static_cast<float>(k);
    // The index later becomes the dialog's tag. The record is read once here, so markHeld has to
    // enter a later purchase in it.
    s.index = shopGoodsIndex(*data, tag, k);
    s.goods = data->getGoodsInfo(s.index);
    s.title = place::frame(this, data->getGoodsStr(type, k, tier, 1), place::at(X - 262, 95), 1);
    s.selection = place::frame(this, "shop_at.png", place::at(X - 262, -35), 2);
    s.selection->setVisible(false);
    s.card = place::frame(this, "shopbg3.png", place::at(X - 260, -33), 0);
    const std::string icon = data->getGoodsStr(type, k, tier, 0);
    s.icon = tag >= kSkillPages ? place::picture(this, icon, place::at(X - 262, -33), 1)
                                    : place::frame(this, icon, place::at(X - 262, -33), 1);
    s.levelLabel = place::frame(this, "shop_s_level.png", place::at(X - 266, -109), 1);
    s.level = addNumber(this, s.goods.limit, "Util/number_lv.png", X - 193, -110, 1, 0);
    const bool free = isDirectGrant(s.goods);
    if (free) {
      s.freeLabel = place::frame(this, kFree, place::at(X - 262, -174), 1);
    } else {
      s.priceLabel = place::picture(this, "Util/txt_gouyu.png", place::at(X - 261, -174), 1);
      s.price = addNumber(this, static_cast<int>(shopPrice(s.goods)), "Util/number_huang.png",
                          X - 201, -174, 0.5f, kRightAligned);
    }
    // Bought is tested first, so free goods already owned do not show the free button. isBought
    // relies on the index and record set above.
    const char* buy = isBought(k) ? kBought : free ? kFreeBuy : kBuy;
    s.buy = place::frame(this, buy, place::at(X - 265, -237), 1);
    if (!armourPage(tag)) s.classLabel = place::frame(this, kClassLabels[k], place::at(X - 262, 40), 1);
  }
}

// Slots past offerCount stay empty, and none here gets an index or goods record, so code that
// needs those must keep off offer pages, as markHeld does.
void store::initOffers() {
  Data* data = Data::sharedData();
  const int tag = getTag();
  const bool first = tag == kFirstOfferPage;
  for (int k = 0; k < offerCount(tag); ++k) {
    const ShopOffer& offer = *shopOffer(tag, k);
    Slot& s = slots[static_cast<size_t>(k)];
    const float X = kOfferX[k];
    s.title = place::frame(this, offer.title, place::at(X, 95), 1);
    s.selection = place::frame(this, "shop_at.png", place::at(X, -35), 2);
    s.selection->setVisible(false);
    if (first) {
      s.icon = place::picture(this, offer.icon, place::at(X, -33), 1);
    } else {
      s.card = place::frame(this, "shopbg3.png", place::at(X + 2, -33), 0);
      s.icon = place::picture(this, offer.icon, place::at(X, -25), 1, offer.limit == OfferLimit::once ? 1.6f : 1);
    }
    // A negative count means there is nothing to count down: the slot gets no number and updateQH
    // passes over it.
    const int remaining = offerRemaining(*data, offer);
    if (remaining >= 0) {
      s.levelLabel = place::frame(this, "shop_s_level2.png", place::at(X - 4, -109), 1);
      s.remaining = addNumber(this, remaining, "Util/number_lv.png", X + 69, -110, 1, 0);
    }
    // Every enhancement offer is free.
    s.freeLabel = place::frame(this, kFree, place::at(X, -174), 1);
    s.buy = place::frame(this, offerExhausted(*data, offer) ? kBought : kFreeBuy,
                         place::at(X - 3, -237), 1);
  }
}

// Either a held record or being worn is enough to block another purchase.
bool store::isBought(int k) const {
  const Slot& s = slots[static_cast<size_t>(k)];
  return s.goods.hold != 0 || isWorn(*Data::sharedData(), s.index);
}

// Brings counters and buttons into line after an offer is applied. A button turned to bought is
// not turned back here.
void store::updateQH() {
  Data* data = Data::sharedData();
  for (int k = 0; k < offerCount(getTag()); ++k) {
    const ShopOffer& offer = *shopOffer(getTag(), k);
    Slot& s = slots[static_cast<size_t>(k)];
    if (s.remaining != nullptr) s.remaining->UpdateNumber(offerRemaining(*data, offer));
    if (offerExhausted(*data, offer)) s.buy->setDisplayFrameName(kBought);
  }
  data->setDate();
}

// Restores every button on the page, not just the pressed one, so a single timer name serves all
// the slots.
void store::tofankui() {
  for (Slot& s : slots) {
    if (s.buy != nullptr) s.buy->setScale(place::spriteScale());
  }
  unschedule(kRelease);
}

// The dialog passes the goods' class as the slot, so the range is checked first. Record and
// picture change together: isBought reads the one, the player sees the other.
void store::markHeld(int slot) {
  if (slot < 0 || slot >= kSlotsPerPage || isOfferPage()) return;
  Slot& s = slots[static_cast<size_t>(slot)];
  s.goods.hold = 1;
  s.buy->setDisplayFrameName(kBought);
}

// Shrinks the button to 0.9 until tofankui restores it 0.2 s later.
void store::pressBuy(int k) {
  slots[static_cast<size_t>(k)].buy->setScale(place::spriteScale(kPressed));
  scheduleOnce(kRelease, [this](float) { tofankui(); }, kPressTime);
}

void store::onTouchEnded(engine::Touch* touch) { tapAt(convertTouchToNodeSpace(touch)); }

// The guide comes first and takes the tap whole. Otherwise the first slot to handle it ends the
// search, so one tap cannot act on two slots where grown boxes meet.
void store::tapAt(engine::Point p) {
  if (tapGuide(p)) return;
  for (int k = 0; k < kSlotsPerPage; ++k) {
    if (isOfferPage() ? tapOffer(k, p) : tapItem(k, p)) return;
  }
}

// While the guide is up this returns true even for a miss, so nothing else on the page reacts.
bool store::tapGuide(engine::Point p) {
  if (!ShopView::guideActive()) return false;
  Data* data = Data::sharedData();
  const Slot& first = slots[0];
  if (!isOfferPage() && first.card != nullptr && first.card->boundingBox().containsPoint(p)) {
    Store_Dialog::open(first.index, Store_Dialog::kInfo, nullptr);
    playClick();
    data->isOneShop = true;
  }
  data->setDate();
  return true;
}

// True means the tap is used up, not that something was bought: goods already owned and too little
// money return true as well.
bool store::tapItem(int k, engine::Point p) {
  Data* data = Data::sharedData();
  Slot& s = slots[static_cast<size_t>(k)];
  if (s.buy == nullptr) return false;
  if (hitGrown(s.buy, p, kBuyGrow)) {
    if (isBought(k)) return true;
    // Pressed before the price is checked, so the button still answers when money is short.
    pressBuy(k);
    if (isDirectGrant(s.goods)) {
      grantGoods(*data, s.index);
      markHeld(k);
      return true;
    }
    // Having exactly the price is enough: 500 against 500 opens the dialog, while 500 against 499
    // ends here without a sound.
    if (shopPrice(s.goods) > data->m_CurMoney) return true;
    Store_Dialog::open(s.index, Store_Dialog::kBuy, this);
    playClick();
    return true;
  }
  // Frame and card are tested in turn, not as alternatives: a tap inside both selects the slot and
  // opens its information.
  bool acted = false;
  // The frame is hidden until chosen, but its place answers taps all the same.
  if (s.selection->boundingBox().containsPoint(p)) {
    data->shopPage = k + getTag() * kSlotsPerPage;
    ENGINE_LOG("shop: %s", s.goods.goodsName.c_str());
    playClick();
    acted = true;
  }
  if (s.card->boundingBox().containsPoint(p)) {
    Store_Dialog::open(s.index, Store_Dialog::kInfo, nullptr);
    playClick();
    acted = true;
  }
  return acted;
}

// Returns false for a slot without an offer, so tapAt moves on to the next.
bool store::tapOffer(int k, engine::Point p) {
  const ShopOffer* offer = shopOffer(getTag(), k);
  if (offer == nullptr) return false;
  Data* data = Data::sharedData();
  Slot& s = slots[static_cast<size_t>(k)];
  if (hit(s.icon, p)) {
    // The dialog finds the offer again from this tag. Goods indexes travel in the same field, so
    // the two ranges must not meet.
    Store_Dialog::open(offerDialogTag(getTag(), k), Store_Dialog::kInfo, nullptr);
    playClick();
    return true;
  }
  if (!hitGrown(s.buy, p, kBuyGrow)) return false;
  // The offer and the page's refresh both save: one write of the two.
  const Data::SaveScope oneSave(*data);
  if (!applyOffer(*data, *offer)) return true;  // exhausted: no press, no sound
  updateQH();
  pressBuy(k);
  // Offers without a limit make no click, though their button still shows the press.
  if (offer->limit != OfferLimit::none) playClick();
  return true;
}

// --- Store_Dialog -------------------------------------------------------------------------------

Store_Dialog* Store_Dialog::create() { return engine::createWith(&Store_Dialog::init); }

bool Store_Dialog::init() { return initScreen(engine::Color4B{0, 0, 0, 0}, kDialogPriority); }

// Tag and page go in before initDialog, which reads the tag to pick its pictures. Returns null
// when no scene is running. With a null page a purchase marks no slot.
Store_Dialog* Store_Dialog::open(int tag, int mode, store* page) {
  engine::Node* scene = engine::Director::getInstance()->getRunningScene();
  if (scene == nullptr) return nullptr;
  Store_Dialog* dialog = create();
  dialog->setTag(tag);
  dialog->setPage(page);
  dialog->initDialog(mode);
  scene->addChild(dialog, kOverlayZ);
  return dialog;
}

void Store_Dialog::initDialog(int m) {
  Data* data = Data::sharedData();
  mode = m;
  // Paired with the releaseCache in close.
  data->initCache(kDialogSheets);
  place::frame(this, "dialog_frame.png", place::at(0, 0));
  const int tag = getTag();
  const ShopOffer* offer = offerByDialogTag(tag);
  std::string picture = "d_t_buy.png";
  if (mode == kInfo) picture = offer != nullptr ? offer->text : data->getGoodsStr(tag, 2);
  text = place::frame(this, picture, place::at(0, 50), 1);
  okBtn = place::frame(this, "dialog_ok1.png", place::at(-168, -150), 1);
  cancelBtn = place::frame(this, "dialog_cancle1.png", place::at(152, -150), 1);
  if (mode == kInfo) {
    // Offers have no goods record, so the stat line is kept to tags below the offers' range.
    if (tag < kDamageOfferTag) {
    const StatLine line = statLine(data->getGoodsInfo(tag));
      statLabel = place::picture(this, line.label, place::at(0, -68), 1);
      statNumber = addNumber(this, line.value, "Util/number_huang.png", 15, -70, 0.6f, 0);
      text->setScale(place::spriteScale(1.5f));
    }
    okBtn->setPosition(place::at(0, -130));
    cancelBtn->setVisible(false);
  }
  // Both buttons under the finger show pressed; no click. Keys: cancel first on a purchase (it
  // spends), OK on an information card, which has no cancel; back is cancel, or that OK.
  buttons.press = ButtonTable::Press::every;
  buttons.add({.node = okBtn,
               .grow = {kButtonGrow, kButtonGrow},
               .look = ButtonLook::shrunk(kPressed),
               .action =
                   [this] {
                     // Holds the dialog until the lambda ends, since close may drop the last other
                     // reference while this code is still running.
                     const engine::RefPtr<Store_Dialog> keep(this);
                     okCallback();
                     close();
                   },
               .back = mode == kInfo,
               .click = Click::none});
  buttons.add({.node = cancelBtn,
               .grow = {kButtonGrow, kButtonGrow},
               .look = ButtonLook::shrunk(kPressed),
               .action = [this] { close(); },
               .back = true,
               .click = Click::none,
               .safeChoice = true});
}

// Makes the purchase and reports its result; the OK button's action closes the dialog afterwards,
// whatever the outcome.
void Store_Dialog::okCallback() {
  if (mode == kInfo) return;
  Data* data = Data::sharedData();
  const int index = getTag();
  switch (buyGoods(*data, index)) {
    // No message here: tapItem already stops a purchase the player cannot pay for before the
    // dialog opens.
    case BuyRefusal::money: return;
    case BuyRefusal::level: data->toDialog("d_t_notlevel.png", {}, nullptr, kMessageDialog); return;
    case BuyRefusal::held: engine::MessageBox("已持有请不要重复购买", "提示"); return;
    case BuyRefusal::full: data->toDialog("d_t_max.png", {}, nullptr, kMessageDialog); return;
    case BuyRefusal::none: break;
  }
  data->toDialog("d_t_buyOK.png", {}, nullptr, kMessageDialog);
  // goodsClass serves as the slot number on the page, and markHeld ignores one out of range.
  if (page != nullptr) page->markHeld(data->getGoodsInfo(index).goodsClass);
}

void Store_Dialog::close() {
  Data::sharedData()->releaseCache(kDialogSheets);
  page = nullptr;
  ScreenLayer::close();
}
