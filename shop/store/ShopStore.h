#pragma once
// One page of the shop (`store`) and the shop's own dialog (`Store_Dialog`). An item page shows
// the three classes of one tier of weapons, armour or skills; the two offer pages show the
// enhancement offers. The scroll view hands a page its taps.
#include <array>

#include "data/Records.h"
#include "engine/base/Ref.h"
#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"
#include "shop/ShopRules.h"
#include "widgets/ScreenLayer.h"

class MKNumber;

class store : public engine::Layer {
 public:
  static store* create();
  bool init() override { return engine::Layer::init(); }
  // Builds the page for its tag (set before).
  void initstore();
  // Refreshes an enhancement page's counts and looks, then saves.
  void updateQH();
  // The buy buttons come back from their press.
  void tofankui();
  // A purchase through the dialog: the slot's button shows bought.
  void markHeld(int slot);

  // The tap the scroll view hands on.
  void onTouchEnded(engine::Touch* touch) override;
  void tapAt(engine::Point p);
  const char* typeName() const override { return "store"; }

  bool isOfferPage() const { return getTag() >= kFirstOfferPage; }
  engine::Sprite* getBuyButton(int k) const { return slots[static_cast<size_t>(k)].buy; }
  engine::Sprite* getCard(int k) const { return slots[static_cast<size_t>(k)].card; }
  engine::Sprite* getIcon(int k) const { return slots[static_cast<size_t>(k)].icon; }
  engine::Sprite* getSelection(int k) const { return slots[static_cast<size_t>(k)].selection; }
  MKNumber* getPriceNumber(int k) const { return slots[static_cast<size_t>(k)].price; }
  // "Free" where a price would stand, on what the shop gives away; null on what it sells.
  engine::Sprite* getFreeLabel(int k) const { return slots[static_cast<size_t>(k)].freeLabel; }
  MKNumber* getRemaining(int k) const { return slots[static_cast<size_t>(k)].remaining; }
  int goodsIndex(int k) const { return slots[static_cast<size_t>(k)].index; }

 private:
  struct Slot {
    int index = -1;  // goods index on item pages
    GoodsInfo goods;
    engine::Sprite* title = nullptr;
    engine::Sprite* selection = nullptr;
    engine::Sprite* card = nullptr;
    engine::Sprite* icon = nullptr;
    engine::Sprite* levelLabel = nullptr;
    MKNumber* level = nullptr;
    engine::Sprite* priceLabel = nullptr;
    MKNumber* price = nullptr;
    engine::Sprite* freeLabel = nullptr;
    engine::Sprite* buy = nullptr;
    engine::Sprite* classLabel = nullptr;
    MKNumber* remaining = nullptr;
  };
  void initItems();
  void initOffers();
  void pressBuy(int k);
  bool tapGuide(engine::Point p);
  bool tapItem(int k, engine::Point p);
  bool tapOffer(int k, engine::Point p);
  bool isBought(int k) const;

  std::array<Slot, 3> slots{};
};

class Store_Dialog : public ScreenLayer {
 public:
  enum Mode { kBuy = 0, kInfo = 1 };
  static Store_Dialog* create();
  bool init() override;
  // The tag (goods index, or an offer's OfferDialogTag) is set before.
  void initDialog(int mode);
  // The purchase, in the shop's order of refusals.
  void okCallback();
  // The page whose button shows the purchase; may stay empty.
  void setPage(store* page) { this->page = page; }
  // Opens a dialog over the running scene.
  static Store_Dialog* open(int tag, int mode, store* page);

  // Lets go of the dialog's sheets and the page, then leaves.
  void close() override;
  const char* typeName() const override { return "Store_Dialog"; }

  int getMode() const { return mode; }
  engine::Sprite* getOkBtn() const { return okBtn; }
  engine::Sprite* getCancelBtn() const { return cancelBtn; }
  engine::Sprite* getText() const { return text; }
  engine::Sprite* getStatLabel() const { return statLabel; }
  MKNumber* getStatNumber() const { return statNumber; }

 private:
  int mode = kBuy;
  engine::RefPtr<store> page;
  engine::Sprite* okBtn = nullptr;
  engine::Sprite* cancelBtn = nullptr;
  engine::Sprite* text = nullptr;
  engine::Sprite* statLabel = nullptr;
  MKNumber* statNumber = nullptr;
};
