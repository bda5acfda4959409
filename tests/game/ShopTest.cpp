// The shop, used by touch: buying and its refusals, the saved result, the enhancement offers
// and the first-visit guide.
#include <string>

#include "app/GameCenter.h"
#include "shop/ShopRules.h"
#include "shop/store/ShopStore.h"
#include "shop/store/ShopView.h"
#include "tests/game/ShellFixture.h"
#include "tests/support/SaveFlushes.h"
#include "widgets/MKNumber.h"
#include "widgets/MyDialog.h"
#include "widgets/ScrollView.h"
#include "engine/media/MessageBox.h"

namespace {

// Plays the shop by touch in a launched shell and checks the result in three places: the nodes on
// screen, the shared Data and the save on disk. A test opens the shop, finds the page in view by
// its place on the scroll strip, then taps its buttons by slot. A page shows the Data it was built
// from, so a test that changes prices taps the tab again and must fetch the page anew. The guide
// counts as already done here, and a test of the first visit clears isOneShop before it opens the
// shop.
class ShopTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_NE(launchToMenu(), nullptr);
    settle(5);
    runLayer(CountingLayer::create());
    settle(2);
    data = Data::sharedData();
    data->isOneShop = true;
  }

  ShopView* openShop() {
    GameCenter::toShop();
    settle(2);
    return find<ShopView>();
  }
  // The page shown on the current tab.
  store* shownPage(ShopView* shop) {
    // Pages lie side by side on the strip, so page 2 of a strip 800 wide is the child at x 1600.
    // The cast passes over children of other types.
    ScrollView* scroll = shop->getScroll();
    for (engine::Node* child : scroll->getChildren()) {
      auto* page = dynamic_cast<store*>(child);
      if (page != nullptr && page->getPositionX() == scroll->getPage() * scroll->getPageSize().width) {
        return page;
      }
    }
    return nullptr;
  }
  void tapAndSettle(const engine::Node* node) {
    tap(node);
    settle(20);
  }
  static std::string messageShown() {
    MyDialog* dialog = find<MyDialog>();
    // The message picture is the dialog's second child, so this depends on the order in which
    // MyDialog adds its children.
    if (dialog == nullptr || dialog->getChildren().size() < 2) return "";
    return dialog->getChildren()[1]->resourceName();
  }
  // Looks in the bag alone. The hold mark in GoodsInfo and the worn equipment are not consulted,
  // so a worn item that is not in the bag gives false.
  bool holds(int index) const {
    for (const MyGoodsInfo& g : data->myGoods) {
      if (g.id == index) return true;
    }
    return false;
  }

  Data* data = nullptr;
};

// All rows run in one launched game, so a row has to undo what it changed in Data and leave the
// shop before the next one opens it.
TEST_F(ShopTest, ABuyIsRefusedInItsOrderOrPaidOnce) {
  struct Case {
    const char* what;
    int tab;    // armour opens on its first tier, skills on their second
    int gold;   // the goods' level-1 gold, set here: the shop asks 0.8 of it
    int label;  // the price shown
    int money;
    int heroLevel;  // 0: the goods' own limit; -1: one below it
    bool held;
    bool fullBag;
    const char* message;
    // The fraction is cut after the subtraction: 1000 - 266.4 = 733.6 leaves 733, where taking off
    // the label's 266 would leave 734.
    int moneyAfter;  // -1: nothing bought
  };
  // The third row pins the exact comparison: 266 money matches the label but is below 266.4, so
  // the buy is refused. The bag rows show that its size limits armour but not skills.
  const Case cases[] = {
      {"money equal to the price", 1, 500, 400, 400, 0, false, false, "d_t_buyOK.png", 0},
      {"a price with a fraction", 1, 333, 266, 1000, 0, false, false, "d_t_buyOK.png", 733},
      {"money equal to the label of a price with a fraction", 1, 333, 266, 266, 0, false, false,
       "", -1},
      {"too little money", 1, 500, 400, 399, 0, false, false, "", -1},
      {"too low a level", 1, 500, 400, 500, -1, false, false, "d_t_notlevel.png", -1},
      {"already held", 1, 500, 400, 500, 0, true, false, "", -1},
      {"a full bag", 1, 500, 400, 500, 0, false, true, "d_t_max.png", -1},
      {"a skill with a full bag: skills take no cell", 2, 500, 400, 500, 0, false, true,
       "d_t_buyOK.png", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool bought = c.moneyAfter >= 0;
    ShopView* shop = openShop();
    ASSERT_NE(shop, nullptr);
    tapAndSettle(shop->getTabButton(c.tab));
    store* page = shownPage(shop);
    ASSERT_NE(page, nullptr);
    // Slot 1 is used throughout. The index leads from the card to the goods entry whose price and
    // limit the row sets.
    const int index = page->goodsIndex(1);
    GoodsInfo& goods = data->goodsInfos[static_cast<size_t>(index)];
    goods.figures[0].gold = c.gold;
    data->m_CurMoney = c.money;
    // The hero's level is kept at 1 or more when the goods have no limit. The refusal row goes one
    // below the limit, the nearest level that must fail.
    data->m_HeroLevel = c.heroLevel < 0 ? goods.limit - 1 : std::max(1, goods.limit);
    data->myGoods.clear();
    data->myGoodsCount = 0;
    // With no goods in it, a bag of size 0 is already full, so the row needs no filler items.
    if (c.fullBag) data->myPageSize = 0;
    // The page was built before the changes: a new tab change builds it afresh.
    tapAndSettle(shop->getTabButton(c.tab));
    page = shownPage(shop);
    // The rebuilt page must offer the same goods in this slot, or the price and limit set above
    // would belong to another card.
    ASSERT_EQ(page->goodsIndex(1), index);
    ASSERT_NE(page->getPriceNumber(1), nullptr);
    EXPECT_EQ(page->getPriceNumber(1)->getValue(), c.label);
    // Held since the page was built: the dialog's own test refuses it.
    goods.hold = c.held ? 1 : 0;

    tapAndSettle(page->getBuyButton(1));
    Store_Dialog* dialog = find<Store_Dialog>();
    // The unrounded price decides here as well: 399 is below 400, and 266 is below 266.4. Lack of
    // money is settled at the buy button, while the other refusals come only after OK in the
    // dialog.
    if (c.money < c.gold * 0.8) {
      EXPECT_EQ(dialog, nullptr) << "too little money opens nothing";
    } else {
      ASSERT_NE(dialog, nullptr);
      tapAndSettle(dialog->getOkBtn());
      EXPECT_EQ(find<Store_Dialog>(), nullptr);
    }
    EXPECT_EQ(holds(index), bought);
    EXPECT_EQ(messageShown(), c.message);
    // A refusal must leave the money exactly as the row set it.
    EXPECT_EQ(data->m_CurMoney, bought ? c.moneyAfter : c.money);
    if (bought) {
      // The same page object is asked again, so the button has to change in place, without a tab
      // change.
      EXPECT_EQ(page->getBuyButton(1)->resourceName(), "shop_buy2.png");
      EXPECT_EQ(savedOnDisk().getIntegerForKey("m_CurMoney", -1), c.moneyAfter);
    }
    // An item already held is reported through the engine's message box and not through MyDialog,
    // which is why that row expects no message picture.
    EXPECT_EQ(engine::recordedMessageBoxes().size(), c.held ? 1u : 0u);

    if (MyDialog* message = find<MyDialog>()) tapAndSettle(message->getOkBtn());
    tapAndSettle(shop->getBackButton());
    EXPECT_EQ(find<ShopView>(), nullptr);
    // The goods entry and the bag size outlive the shop view. Left as they are, a held mark or a
    // size of 0 would make later rows fail for the wrong reason.
    goods.hold = 0;
    data->myPageSize = 8;
    engine::clearRecordedMessageBoxes();
  }
}

// The item and the payment must reach the disk in the same state: one without the other would give
// a free item or take money for nothing after a restart.
TEST_F(ShopTest, TheSaveHoldsTheItemAndTheLowerMoneyTogether) {
  ShopView* shop = openShop();
  tapAndSettle(shop->getTabButton(1));
  store* page = shownPage(shop);
  const int index = page->goodsIndex(0);
  // 333 gold at level 1: the shop asks 266.4, so 1000 money leaves 733.
  data->goodsInfos[static_cast<size_t>(index)].figures[0].gold = 333;
  data->m_CurMoney = 1000;
  data->m_HeroLevel = std::max(1, data->getGoodsInfo(index).limit);
  tapAndSettle(shop->getTabButton(1));  // built afresh with that price
  page = shownPage(shop);
  tapAndSettle(page->getBuyButton(0));
  tapAndSettle(find<Store_Dialog>()->getOkBtn());
  // Read back from the file, as the next start would, before anything else saves.
  engine::KeyValueStore disk = savedOnDisk();
  // The saved count bounds the search, so an entry left beyond it from a longer list is not taken
  // for an owned item.
  const int count = disk.getIntegerForKey("myGoodsCount", 0);
  bool saved = false;
  for (int i = 0; i < count; ++i) {
    // The default of -1 matches no goods, so a missing key cannot pass as the bought item.
    saved |= disk.getIntegerForKey("MyGoodsId" + std::to_string(i), -1) == index;
  }
  EXPECT_TRUE(saved);
  EXPECT_EQ(disk.getIntegerForKey("m_CurMoney", 0), 733);
}

TEST_F(ShopTest, EnhancementsCountDownToTheirCaps) {
  ShopView* shop = openShop();
  tapAndSettle(shop->getTabButton(3));
  store* page = shownPage(shop);
  ASSERT_EQ(page->getTag(), 20);
  // Seven taps against a cap of 5: the last two must change neither the value nor the save.
  for (int i = 0; i < 7; ++i) tapAndSettle(page->getBuyButton(2));
  EXPECT_EQ(data->buff_hp, 5);
  EXPECT_EQ(page->getRemaining(2)->getValue(), 0);
  EXPECT_EQ(page->getBuyButton(2)->resourceName(), "shop_buy2.png");
  // The caps are separate: using up slot 2 leaves slot 0 on offer.
  EXPECT_EQ(page->getBuyButton(0)->resourceName(), "shop_free_buy.png");
  EXPECT_EQ(savedOnDisk().getIntegerForKey("buff_hp", 0), 5);

  // Swipe to the second page: the potion once, revive tokens without end.
  touchDown(0, engine::Point(700, 300));
  step();
  // Eight moves of 50 carry the finger from 700 to 300, with a step after each so that the strip
  // follows a drag and not a jump. Moving left brings in the next page.
  for (int x = 650; x >= 300; x -= 50) {
    touchMove(0, engine::Point(static_cast<float>(x), 300));
    step();
  }
  touchUp(0, engine::Point(300, 300));
  settle(40);
  page = shownPage(shop);
  ASSERT_EQ(page->getTag(), 21);
  // The tokens held at the start are read, not assumed, so the check is on the gain of 3.
  const float relife = data->buff_relife;
  for (int i = 0; i < 3; ++i) {
    tapAndSettle(page->getBuyButton(0));
    tapAndSettle(page->getBuyButton(1));
  }
  // Three taps raise the potion's value by one step only, from 0.3 to 1.3.
  EXPECT_FLOAT_EQ(data->buff_yao, 1.3f);
  EXPECT_EQ(page->getRemaining(0)->getValue(), 0);
  EXPECT_EQ(page->getBuyButton(0)->resourceName(), "shop_buy2.png");
  EXPECT_FLOAT_EQ(data->buff_relife, relife + 3);
  EXPECT_EQ(shop->getRelifeNumber()->getValue(), static_cast<int>(relife + 3));
}

TEST_F(ShopTest, TheGuideLetsOnlyTheFirstCardThrough) {
  // The flag has to be cleared before the shop opens, because the guide's visibility is checked
  // right after opening.
  data->isOneShop = false;
  ShopView* shop = openShop();
  ASSERT_TRUE(shop->getGuide()->isVisible());
  // Tabs, the back button and another card's buy button are each tried while the guide is up, and
  // none of them may act.
  tapAndSettle(shop->getTabButton(1));
  EXPECT_EQ(shop->getTab(), 0);
  tapAndSettle(shop->getBackButton());
  EXPECT_NE(find<ShopView>(), nullptr);
  store* page = shownPage(shop);
  EXPECT_EQ(page->getTag(), 1);
  tapAndSettle(page->getBuyButton(2));
  EXPECT_EQ(find<Store_Dialog>(), nullptr);
  // The card itself is tapped, not its buy button, so the dialog opens in its information mode
  // with OK as the one visible choice.
  tapAndSettle(page->getCard(0));
  Store_Dialog* info = find<Store_Dialog>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->getMode(), Store_Dialog::kInfo);
  EXPECT_FALSE(info->getCancelBtn()->isVisible());
  // Checked while the dialog is still open: the visit is marked and saved before OK, so quitting
  // at this point does not bring the guide back.
  EXPECT_TRUE(data->isOneShop);
  EXPECT_TRUE(savedOnDisk().getBoolForKey("isOneShop", false));
  tapAndSettle(info->getOkBtn());
  EXPECT_FALSE(shop->getGuide()->isVisible());
  EXPECT_EQ(missingTotal(), 0) << missingNames;
}

TEST_F(ShopTest, TheSecondTierIsGivenAndAWornItemIsNotSoldAgain) {
  ShopView* shop = openShop();
  store* page = shownPage(shop);
  // The weapon tab opens on its second tier, page 1 of the strip, whose first card is a gift.
  ASSERT_EQ(page->getTag(), 1);
  EXPECT_EQ(page->getPriceNumber(0), nullptr) << "a given item shows no price";
  // With no money at all, the taking can succeed only if no price is asked.
  data->m_CurMoney = 0;
  const int given = page->goodsIndex(0);
  tapAndSettle(page->getBuyButton(0));
  EXPECT_TRUE(holds(given));
  EXPECT_EQ(data->m_CurMoney, 0);
  EXPECT_EQ(find<Store_Dialog>(), nullptr);
  EXPECT_EQ(page->getBuyButton(0)->resourceName(), "shop_buy2.png");

  // The first tier: each class's first weapon is worn from the start.
  data->m_CurMoney = 100000;
  // The opposite drag, from 300 to 800, goes back from page 1 to page 0.
  touchDown(0, engine::Point(300, 300));
  step();
  for (int x = 350; x <= 800; x += 50) {
    touchMove(0, engine::Point(static_cast<float>(x), 300));
    step();
  }
  touchUp(0, engine::Point(800, 300));
  settle(40);
  page = shownPage(shop);
  ASSERT_EQ(page->getTag(), 0);
  // The rest depends on this: the first card must be the weapon worn now. With 100000 money in
  // hand, a refusal cannot come from the price.
  ASSERT_EQ(data->equiment_used[0], page->goodsIndex(0));
  EXPECT_EQ(page->getBuyButton(0)->resourceName(), "shop_buy2.png");
  tapAndSettle(page->getBuyButton(0));
  EXPECT_EQ(find<Store_Dialog>(), nullptr);
  // The worn weapon is not in the bag, so a second copy would show up here.
  EXPECT_FALSE(holds(page->goodsIndex(0)));
  EXPECT_EQ(data->m_CurMoney, 100000);
}

// The gifts and every enhancement cost nothing: their cards say "free" where a price would stand
// and their buttons say so too, and taking one leaves the money as it was, in one save.
TEST_F(ShopTest, WhatTheShopGivesSaysFreeAndCostsNothing) {
  struct Case {
    const char* what;
    int tab;
    int page;  // on the tab's strip
    int slot;
    const char* buttonAfter;
  };
  const Case cases[] = {
      {"the second weapon tier", 0, 1, 2, "shop_buy2.png"},
      {"the fifth skill", 2, 4, 0, "shop_buy2.png"},
      {"a damage step", 3, 0, 0, "shop_free_buy.png"},
      {"the potion upgrade", 3, 1, 0, "shop_buy2.png"},
      {"a revive token, never sold out", 3, 1, 1, "shop_free_buy.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShopView* shop = openShop();
    ASSERT_NE(shop, nullptr);
    tapAndSettle(shop->getTabButton(c.tab));
    // The page is set directly, since the drag is covered by other tests and some of these pages
    // lie several swipes away.
    shop->getScroll()->setPage(c.page);
    settle(2);
    store* page = shownPage(shop);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getFreeLabel(c.slot), nullptr);
    EXPECT_TRUE(page->getFreeLabel(c.slot)->isVisible());
    EXPECT_EQ(page->getFreeLabel(c.slot)->resourceName(), "shop_free.png");
    EXPECT_EQ(page->getPriceNumber(c.slot), nullptr);
    EXPECT_EQ(page->getBuyButton(c.slot)->resourceName(), "shop_free_buy.png");

    data->m_CurMoney = 321;
    // An offer page raises a number in Data, reached through the offer's member pointer. Any other
    // page puts goods into the bag and has no offer, so the two kinds are checked differently
    // below.
    const ShopOffer* offer = page->isOfferPage() ? shopOffer(page->getTag(), c.slot) : nullptr;
    const float before = offer != nullptr ? data->*offer->value : 0;
    // Created just before the tap so that the count covers this one taking and not the opening of
    // the shop.
    SaveFlushes saves;
    tapAndSettle(page->getBuyButton(c.slot));
    if (offer != nullptr) {
      EXPECT_FLOAT_EQ(data->*offer->value, before + 1);
    } else {
      EXPECT_TRUE(holds(page->goodsIndex(c.slot)));
    }
    EXPECT_EQ(find<Store_Dialog>(), nullptr) << "nothing to confirm: nothing is paid";
    EXPECT_EQ(data->m_CurMoney, 321);
    EXPECT_EQ(saves.count(), 1);
    EXPECT_EQ(savedOnDisk().getIntegerForKey("m_CurMoney", -1), 321);
    EXPECT_EQ(page->getBuyButton(c.slot)->resourceName(), c.buttonAfter);
    tapAndSettle(shop->getBackButton());
  }

  // What is sold shows its price and no "free".
  ShopView* shop = openShop();
  // The third weapon page is sold for money, the counterpart to the gift on the page before it.
  shop->getScroll()->setPage(2);
  settle(2);
  store* sold = shownPage(shop);
  ASSERT_NE(sold, nullptr);
  EXPECT_EQ(sold->getFreeLabel(0), nullptr);
  EXPECT_NE(sold->getPriceNumber(0), nullptr);
  EXPECT_EQ(sold->getBuyButton(0)->resourceName(), "shop_buy.png");
  EXPECT_EQ(missingTotal(), 0) << missingNames;
}

TEST_F(ShopTest, APageDotTurnsToItsPageByTouchOrByKeys) {
  ShopView* shop = openShop();
  const float width = shop->getScroll()->getPageSize().width;
  // A tab with two pages uses dots 2 and 3, so there the page is the dot less 2: dot 3 gives page
  // 1 and dot 2 gives page 0.
  const struct Case {
    int tab;
    int dot;
    int page;  // the enhancement tab's two pages are its middle dots
  } cases[] = {{0, 4, 4}, {0, 0, 0}, {2, 3, 3}, {3, 3, 1}, {3, 2, 0}, {1, 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE("tab " + std::to_string(c.tab) + " dot " + std::to_string(c.dot));
    // Tapping the current tab would build its pages afresh, so it is skipped. The second row then
    // really travels from page 4 back to page 0.
    if (shop->getTab() != c.tab) tapAndSettle(shop->getTabButton(c.tab));
    ASSERT_EQ(shop->getTab(), c.tab);
    tap(shop->getDot(c.dot));
    settle(40);
    EXPECT_EQ(shop->getScroll()->getPage(), c.page);
    // The strip moves left as pages advance: page 3 rests at minus three widths.
    EXPECT_FLOAT_EQ(shop->getScroll()->getPositionX(), -c.page * width) << "the strip shows it";
    // The shown dot is compared with dot 2, or with dot 3 when it is dot 2 itself. Both exist on
    // the two-page tab too.
    EXPECT_GT(shop->getDot(c.dot)->getScale(), shop->getDot(c.dot == 2 ? 3 : 2)->getScale())
        << "its dot is the large one";
  }

  // Keys: the ring goes down from the cards to the dots, and Enter turns the page.
  tapAndSettle(shop->getTabButton(0));
  ASSERT_EQ(shop->getScroll()->getPage(), 1);
  // The presses are bounded, so a ring that never reaches the dot ends in a failed check and not
  // in an endless loop.
  for (int i = 0; i < 6 && !ringOn(shop->getDot(0)); ++i) key(engine::Key::Down);
  ASSERT_TRUE(ringOn(shop->getDot(0)));
  key(engine::Key::Enter);
  settle(40);
  EXPECT_EQ(shop->getScroll()->getPage(), 0);
  EXPECT_FLOAT_EQ(shop->getScroll()->getPositionX(), 0);
}

TEST_F(ShopTest, ThePageDotsWaitForTheFirstVisitsGuide) {
  data->isOneShop = false;
  ShopView* shop = openShop();
  // Dot 4 would turn to page 4 on a later visit. Here the tab must stay on page 1, where it
  // opened.
  tap(shop->getDot(4));
  settle(40);
  EXPECT_EQ(shop->getScroll()->getPage(), 1) << "only the guided card counts";
}

// The shop on every frame shape: the first visit's tip is an opaque plate that leaves the first
// card, which it asks for, in sight, and the page dots lie inside the shop's frame (nothing of the
// hub shows through there, its labels included).
class ShopShapeTest : public ShopTest, public ::testing::WithParamInterface<engine::Size> {
 protected:
  // Set in the constructor because SetUp, which launches the game, runs after it.
  ShopShapeTest() { frameSize = GetParam(); }
};

TEST_P(ShopShapeTest, TheTipAndTheDotsFitTheFrame) {
  data->isOneShop = false;
  ShopView* shop = openShop();
  engine::Rect frame;
  bool first = true;
  for (engine::Node* n : shop->getChildren()) {
    if (n->resourceName() != "bg/ditu00.png") continue;
    const engine::Rect b = n->boundingBox();
    // The frame is drawn from several pieces of one picture, and their boxes are joined into one.
    // The first piece starts the union, so the empty rectangle's own corner cannot stretch it.
    if (first) {
      frame = b;
      first = false;
      continue;
    }
    const float x0 = std::min(frame.getMinX(), b.getMinX());
    const float y0 = std::min(frame.getMinY(), b.getMinY());
    frame = engine::Rect(x0, y0, std::max(frame.getMaxX(), b.getMaxX()) - x0,
                         std::max(frame.getMaxY(), b.getMaxY()) - y0);
  }
  ASSERT_FALSE(first) << "the shop's frame";
  // Touching an edge still counts as inside.
  auto inside = [](const engine::Rect& outer, const engine::Rect& r) {
    return r.getMinX() >= outer.getMinX() && r.getMaxX() <= outer.getMaxX() &&
           r.getMinY() >= outer.getMinY() && r.getMaxY() <= outer.getMaxY();
  };
  for (int i = 0; i < 6; ++i) {
    // At the size of the shown page's dot.
    const engine::Sprite* dot = shop->getDot(i);
    // Each dot is measured at its enlarged size, since any of them may become the shown page's
    // dot. The position is taken as the centre, so half the size is taken off for the corner.
    const engine::Size large = dot->getContentSize() * place::spriteScale(1.5f);
    const engine::Point at = dot->getPosition();
    EXPECT_TRUE(inside(frame, engine::Rect(at.x - large.width / 2, at.y - large.height / 2,
                                           large.width, large.height)))
        << "dot " << i;
  }
  const engine::Node* plate = nullptr;
  for (engine::Node* n : shop->getChildren()) {
    if (n->resourceName() == "teach/rw_frame.png") plate = n;
  }
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate->getOpacity(), 255);
  EXPECT_TRUE(inside(plate->boundingBox(), shop->getGuide()->boundingBox())) << "the words on it";
  store* page = shownPage(shop);
  ASSERT_NE(page, nullptr);
  // The card sits inside the scroll strip, so its own box would be relative to its parent. The
  // world box gives its place on screen.
  EXPECT_FALSE(plate->boundingBox().intersectsRect(page->getCard(0)->worldBoundingBox()))
      << "the card it asks for stays in sight";
  EXPECT_TRUE(inside(frame, plate->boundingBox()));
}

// The three shapes run from squat to wide, with width to height of about 1.42, 1.78 and 2.17.
INSTANTIATE_TEST_SUITE_P(FrameShapes, ShopShapeTest,
                         ::testing::Values(engine::Size(1136, 800), engine::Size(1280, 720),
                                           engine::Size(1170, 540)));

// These rules work on a plain GoodsInfo, so no game is launched.
TEST(ShopRulesTest, StatLinesAndPrices) {
  GoodsInfo g;
  // The last figure is the gold: 333 * 0.8 = 266.4, cut to 266. The first is the value a weapon's
  // line shows.
  g.figures[0] = {12, 34, 0, 0, 333};
  g.goodsType = 0;
  EXPECT_EQ(static_cast<int>(shopPrice(g)), 266);
  EXPECT_EQ(statLine(g).value, 12);
  g.goodsType = 1;
  g.goodsClass = 0;
  EXPECT_EQ(statLine(g).label, "Util/txt_hp.png");
  g.goodsType = 2;
  g.goodsId = 1;
  g.level = 2;
  // Skill 1 at level 2 gives 200 + 100 * 2 = 400. Skills take their value from id and level, not
  // from the figures above.
  EXPECT_EQ(statLine(g).value, 400);
  g.goodsId = 3;
  // The level adds 5 a step, here 10, to the 51 and 90 that stay the same.
  EXPECT_EQ(statLine(g).value, 10 + 51 + 90);
  EXPECT_EQ(statLine(g).label, "Util/txt_mofa.png");
}

}  // namespace
