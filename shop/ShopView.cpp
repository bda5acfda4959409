/*
 * Shows the shop as four tabs of swipeable pages over the running scene. change rebuilds the
 * ScrollView for a tab with one store per page, and updateNumber polls Data and the current page
 * five times a second, so purchases, page turns and the end of the guide appear without any
 * notification. Touches go through buttonAt to press, while keys use focusTargets and, at a page's
 * edge, focusTurn. scroll is null once the shop has been left, so code that may run afterwards has
 * to test it.
 */
#include "shop/ShopView.h"

#include "data/Counters.h"
#include "data/Data.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "shop/PanelKit.h"
#include "shop/ShopRules.h"
#include "shop/ShopStore.h"
#include "widgets/ClipLayer.h"
#include "widgets/MKNumber.h"
#include "widgets/ScrollView.h"

namespace {

constexpr int kShopSheets = 5;
constexpr const char* kClick = "Music/mp3/btn.mp3";
constexpr int kRightAligned = 1;

// A tab's position in kTabs is its number everywhere: in change, in updateNumber's tests for 2 and
// 3, and, plus one, as a Button. Its pages carry the tags firstTag, firstTag + 1 and so on, so the
// skills run from 12 to 16.
struct Tab {
  const char* on;
  const char* off;
  float x;
  int firstTag;
  int pages;
  int openPage;  // the page the tab opens on
};
constexpr Tab kTabs[] = {{"shopwq1.png", "shopwq2.png", -108, 0, 6, 1},
                         {"shopfj1.png", "shopfj2.png", 82, 6, 6, 0},
                         {"shopjn1.png", "shopjn2.png", 272, 12, 5, 1},
                         {"shopqh1.png", "shopqh2.png", -303, kFirstOfferPage, 2, 0}};
// One dot for each page of the longest tabs, which have six.
constexpr float kDotX[] = {-208, -138, -68, 2, 72, 142};

}  // namespace

ShopView* ShopView::create() { return engine::createWith(&ShopView::init); }

bool ShopView::guideActive() {
  const Data* data = Data::sharedData();
  // Worked out afresh on each call, so the guide ends as soon as isOneShop is set. It does not run
  // in tower mode.
  return !data->isOneShop && !data->isWushen;
}

bool ShopView::init() {
  const engine::Size size = engine::Director::getInstance()->getFrameSize();
  if (!initWithColor(engine::Color4B{0, 0, 0, 100}, size.width, size.height)) return false;
  Data* data = Data::sharedData();
  setTouchPriority(-10);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  // The sheets have to be loaded before the sprites below ask for their frames by name.
  data->initCache(kShopSheets);

  panel::backdrop(this, -20, 0);
  // The frame's two halves sit in a node 15 units to the left.
  engine::Node* frameNode = engine::Node::create();
  frameNode->setPosition(panel::offset(-15, 0));
  addChild(frameNode);
  // Both halves use the same picture at the same point. Anchored at the right and the left edge
  // they meet there, and the left one is mirrored.
  engine::Sprite* left = panel::file(frameNode, "bg/kuang12.png", -15, -60);
  left->setAnchorPoint(engine::Point(1, 0.5f));
  left->setFlipX(true);
  engine::Sprite* right = panel::file(frameNode, "bg/kuang12.png", -15, -60);
  right->setAnchorPoint(engine::Point(0, 0.5f));

  panel::frame(this, "shop_tie.png", -231, 330);
  panel::frame(this, "shop_tie.png", 170, 333);
  panel::frame(this, "shop_title.png", -35, 238);

  for (size_t t = 0; t < tabBtns.size(); ++t) {
    // Every tab starts with its unselected picture; change lights the open one.
    tabBtns[t] = panel::frame(this, kTabs[t].off, kTabs[t].x, 150, 1);
  }
  backBtn = panel::file(this, "Util/tuichu1.png", 342, 250, 1);

  auto counter = [&](const char* label, float y, const char* digits, float ny) {
    panel::file(this, label, 232, y, 1);
    MKNumber* n = MKNumber::create();
    // A placeholder until updateNumber fills in the real value at the end of init.
    n->setNumber(0, digits, 0, false);
    n->setAnchor(kRightAligned);
    n->setPosition(panel::at(297, ny));
    n->setScale(panel::spriteScale(0.5f));
    addChild(n, 1);
    return n;
  };
  relifeNumber = counter("Util/txt_jinbi.png", 190, "Util/number_hong.png", 195);
  moneyNumber = counter("Util/txt_gouyu.png", 230, "Util/number_huang.png", 230);

  const engine::Point clipAt = panel::at(-386, -270);
  ClipLayer* clip = ClipLayer::create(engine::Size(732, 380) * data->scale);
  clip->setPosition(clipAt);
  addChild(clip, 1);
  // Children of the content node use the screen's coordinates.
  content = engine::Node::create();
  // Cancels the clip's own position: a child at screen point P ends up at clipAt - clipAt + P,
  // which is P again.
  content->setPosition(engine::Point(0, 0) - clipAt);
  clip->addChild(content);

  for (size_t i = 0; i < dots.size(); ++i) {
    dots[i] = panel::frame(this, "dian.png", kDotX[i], -300, 1);
  }
  guide[0] = panel::file(this, "teach/rw_frame.png", 0, -100, 2);
  guide[1] = panel::file(this, "teach/teach_shop.png", 0, -100, 2);

  // Needs content and tabBtns, so it comes after both are built.
  change(0);
  schedule("updateNumber", [this](float) { updateNumber(); }, 0.2f);
  // Called once directly, or the counters would stand at 0 until the first tick.
  updateNumber();
  return true;
}

void ShopView::change(int t) {
  // An unknown tab leaves the open one untouched.
  if (t < 0 || t >= static_cast<int>(std::size(kTabs))) return;
  Data* data = Data::sharedData();
  tab = t;
  // This also removes the old ScrollView, so scroll must be replaced below before anything reads
  // it.
  content->removeAllChildren();
  // No page and slot combine to -1, so no slot of the previous tab stays chosen.
  data->shopPage = -1;
  for (size_t i = 0; i < tabBtns.size(); ++i) {
    tabBtns[i]->setDisplayFrameName(static_cast<int>(i) == t ? kTabs[i].on : kTabs[i].off);
  }
  const Tab& info = kTabs[t];
  scroll = ScrollView::create();
  // Page sizes are design units, like every other length on this screen.
  scroll->initSize(engine::Size(720, 800) * data->scale);
  content->addChild(scroll, 1);
  for (int p = 0; p < info.pages; ++p) {
    store* page = store::create();
    // The tag decides what the page holds, and slotCount reads it back later to learn how many
    // offers there are.
    page->setTag(info.firstTag + p);
    page->initstore();
    scroll->addPage(page);
  }
  // The pages must have been added before one of them can be shown.
  scroll->setPage(info.openPage);
}

void ShopView::updateNumber() {
  const Data* data = Data::sharedData();
  moneyNumber->UpdateNumber(data->m_CurMoney);
  relifeNumber->UpdateNumber(truncToInt(data->buff_relife));
  for (engine::Sprite* g : guide) g->setVisible(guideActive());
  const int shown = scroll != nullptr ? scroll->getPage() : 0;
  for (size_t i = 0; i < dots.size(); ++i) {
    const int n = static_cast<int>(i);
    bool visible = true;
    // The skills have five pages, so the sixth dot is hidden; the two offer pages use dots 2 and
    // 3.
    if (tab == 2) visible = n < 5;
    if (tab == 3) visible = n == 2 || n == 3;
    dots[i]->setVisible(visible);
    // The enhancement tab's two pages show on the middle dots.
    const int dotPage = tab == 3 ? n - 2 : n;
    dots[i]->setScale(panel::spriteScale(dotPage == shown ? 1.5f : 1));
  }
}

store* ShopView::shownPage() const {
  // Null when the shop has been left or the page is not a store, so callers check the result.
  return scroll != nullptr ? dynamic_cast<store*>(scroll->getPageLayer(scroll->getPage())) : nullptr;
}

namespace {
// What keys press in a page's slot: the card (on the first enhancement page, which has none,
// the icon that opens the offer's card) or the buy button.
const engine::Node* slotNode(const store* page, int k, bool buy) {
  if (buy) return page->getBuyButton(k);
  return page->isOfferPage() ? page->getIcon(k) : page->getCard(k);
}
int slotCount(const store* page) {
  return page->isOfferPage() ? offerCount(page->getTag()) : kSlotsPerPage;
}
}  // namespace

void ShopView::focusTargets(std::vector<FocusTarget>& out) const {
  const store* page = shownPage();
  if (guideActive()) {
    // While the guide runs, the first card is the one target offered to keys.
    if (page != nullptr && !page->isOfferPage()) addFocus(out, page->getCard(0));
    // Off the item pages the guide waits all the same: keys must not reach the hub below.
    if (out.empty()) addTapAnywhere(out, this);
    return;
  }
  if (page != nullptr) {
    for (int k = 0; k < slotCount(page); ++k) {
      addFocus(out, slotNode(page, k, false));
      addFocus(out, slotNode(page, k, true));
    }
  }
  for (const engine::Sprite* t : tabBtns) addFocus(out, t);
  addFocus(out, backBtn, true);
}

// Turns the page when a key moves off its outer slot. Moving right from the buy button of the last
// slot lands on the buy button of slot 0 on the next page; moving left lands on the last slot of
// the page before. Null means no turn was made here.
const engine::Node* ShopView::focusTurn(const FocusTarget& from, FocusMove move) {
  if ((move != FocusMove::left && move != FocusMove::right) || guideActive()) return nullptr;
  const store* page = shownPage();
  if (page == nullptr) return nullptr;
  const bool toRight = move == FocusMove::right;
  for (bool buy : {false, true}) {
    // Only the outermost slot in the direction of the move may turn the page; the loop tries its
    // card first and then its buy button.
    if (from.node != slotNode(page, toRight ? slotCount(page) - 1 : 0, buy)) continue;
    const int before = scroll->getPage();
    const int shown = scroll->turnForKeys(toRight);
    if (shown < 0) return nullptr;
    const auto* next = dynamic_cast<const store*>(scroll->getPageLayer(shown));
    // The page did not change, so the focus stays where it was.
    if (shown == before || next == nullptr) return from.node;
    return slotNode(next, toRight ? 0 : slotCount(next) - 1, buy);
  }
  return nullptr;
}

ShopView::Button ShopView::buttonAt(engine::Point p) const {
  for (size_t t = 0; t < tabBtns.size(); ++t) {
    // The shift by one keeps 0 free for Button::none, and press takes it off again. Tabs are
    // tested before the back button, so they win where the grown boxes overlap.
    if (panel::hitGrown(tabBtns[t], p, 50, 20)) return static_cast<Button>(t + 1);
  }
  if (panel::hitGrown(backBtn, p, 50, 30)) return Button::back;
  return Button::none;
}

bool ShopView::onTouchBegan(engine::Touch* touch) {
  if (buttonAt(convertTouchToNodeSpace(touch)) == Button::back) {
    backBtn->setTextureFile("Util/tuichu2.png");
  }
  // Claims touches that hit no button as well, which together with swallowing keeps them from the
  // scene below.
  return true;
}

void ShopView::onTouchEnded(engine::Touch* touch) {
  // Restored before the guide test, so the back button cannot stay pressed. What counts is where
  // the finger lifts, not where it went down.
  backBtn->setTextureFile("Util/tuichu1.png");
  if (guideActive()) return;
  press(buttonAt(convertTouchToNodeSpace(touch)));
}

void ShopView::press(Button b) {
  Data* data = Data::sharedData();
  switch (b) {
    case Button::none: return;
    case Button::back:
      data->setDate();
      data->toPlayMusic(kClick, false);
      // The layer is kept alive until the frame ends, so its children and scroll can still be
      // cleared after this call.
      panel::closeLayer(this);
      removeAllChildren();
      scroll = nullptr;
      return;
    default:
      // Pressing the open tab rebuilds it too and returns it to its opening page.
      change(static_cast<int>(b) - 1);
      data->toPlayMusic(kClick, false);
      return;
  }
}
