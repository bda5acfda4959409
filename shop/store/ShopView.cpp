#include "shop/store/ShopView.h"

#include <algorithm>

#include "data/Counters.h"
#include "data/Data.h"
#include "shop/ShopRules.h"
#include "shop/store/ShopStore.h"
#include "widgets/ClipLayer.h"
#include "widgets/FramePanel.h"
#include "widgets/GuideCaption.h"
#include "widgets/GuideWords.h"
#include "widgets/MKNumber.h"
#include "widgets/ScrollView.h"

namespace {

constexpr int kRightAligned = 1;

struct Tab {
  const char* on;
  const char* off;
  float x;
  int firstTag;
  int pages;
  int openPage;  // the page the tab opens on
};
constexpr Tab kTabs[] = {{"shopwq1.png", "shopwq2.png", -108, kWeaponPages, 6, 1},
                         {"shopfj1.png", "shopfj2.png", 82, kArmourPages, 6, 0},
                         {"shopjn1.png", "shopjn2.png", 272, kSkillPages, 5, 1},
                         {"shopqh1.png", "shopqh2.png", -303, kFirstOfferPage, 2, 0}};
constexpr float kDotX[] = {-208, -138, -68, 2, 72, 142};
constexpr float kGuideWordsY = -222;  // just under the first visit's tip
// On the frame's bottom rim: even the shown page's dot, drawn larger, stays inside the frame, so
// it never lies over the hub's buttons and labels below the shop, on any frame shape.
constexpr float kDotY = -282;
constexpr float kDotGrow = 24;  // a dot is small: a finger beside it still turns the page
// The enhancement tab's two pages show on the middle dots.
constexpr int kFirstOfferDot = 2;

}  // namespace

ShopView* ShopView::create() { return engine::createWith(&ShopView::init); }

bool ShopView::guideActive() {
  const Data* data = Data::sharedData();
  return !data->isOneShop && !data->isWushen;
}

bool ShopView::init() {
  if (!initScreen(kDim)) return false;
  Data* data = Data::sharedData();
  data->initCache(kShopSheets);

  addFramePanel(this, place::at(-20, 0), place::spriteScale(), 0);
  // The frame's two halves sit in a node 15 units to the left.
  engine::Node* frameNode = engine::Node::create();
  frameNode->setPosition(place::offset(-15, 0));
  addChild(frameNode);
  engine::Sprite* left = place::picture(frameNode, "bg/kuang12.png", place::at(-15, -60));
  left->setAnchorPoint(engine::Point(1, 0.5f));
  left->setFlipX(true);
  engine::Sprite* right = place::picture(frameNode, "bg/kuang12.png", place::at(-15, -60));
  right->setAnchorPoint(engine::Point(0, 0.5f));

  place::frame(this, "shop_tie.png", place::at(-231, 330));
  place::frame(this, "shop_tie.png", place::at(170, 333));
  place::frame(this, "shop_title.png", place::at(-35, 238));

  for (size_t t = 0; t < tabBtns.size(); ++t) {
    tabBtns[t] = place::frame(this, kTabs[t].off, place::at(kTabs[t].x, 150), 1);
  }
  backBtn = place::picture(this, "Util/tuichu1.png", place::at(342, 250), 1);

  auto counter = [&](const char* label, float y, const char* digits, float ny) {
    place::picture(this, label, place::at(232, y), 1);
    MKNumber* n = MKNumber::create();
    n->setNumber(0, digits, 0, false);
    n->setAnchor(kRightAligned);
    n->setPosition(place::at(297, ny));
    n->setScale(place::spriteScale(0.5f));
    addChild(n, 1);
    return n;
  };
  relifeNumber = counter("Util/txt_jinbi.png", 190, "Util/number_hong.png", 195);
  moneyNumber = counter("Util/txt_gouyu.png", 230, "Util/number_huang.png", 230);

  const engine::Point clipAt = place::at(-386, -270);
  ClipLayer* clip = ClipLayer::create(engine::Size(732, 380) * data->scale);
  clip->setPosition(clipAt);
  addChild(clip, 1);
  // Children of the content node use the screen's coordinates.
  content = engine::Node::create();
  content->setPosition(engine::Point(0, 0) - clipAt);
  clip->addChild(content);

  for (size_t i = 0; i < dots.size(); ++i) {
    dots[i] = place::frame(this, "dian.png", place::at(kDotX[i], kDotY), 1);
  }
  guide[0] = place::picture(this, "teach/rw_frame.png", place::at(0, -100), 2);
  guide[1] = place::picture(this, "teach/teach_shop.png", place::at(0, -100), 2);
  // Under the tip, on a plate of its own so it reads over the cards.
  guideWords = GuideCaption::create(tapPress(guide::kFirstCard), GuideCaption::Layout::stacked,
                                    "teach/teach_say.png");
  guideWords->setPosition(place::at(0, kGuideWordsY));
  guideWords->setScale(place::spriteScale());
  addChild(guideWords, 2);

  initButtons();
  change(0);
  schedule("updateNumber", [this](float) { updateNumber(); }, 0.2f);
  updateNumber();
  return true;
}

void ShopView::change(int t) {
  if (t < 0 || t >= static_cast<int>(std::size(kTabs))) return;
  Data* data = Data::sharedData();
  tab = t;
  content->removeAllChildren();
  data->shopPage = -1;
  for (size_t i = 0; i < tabBtns.size(); ++i) {
    tabBtns[i]->setDisplayFrameName(static_cast<int>(i) == t ? kTabs[i].on : kTabs[i].off);
  }
  const Tab& info = kTabs[t];
  scroll = ScrollView::create();
  // Page sizes are design units, like every other length on this screen.
  scroll->initSize(engine::Size(720, 800) * data->scale);
  // A page dot's tap turns the page and nothing else: the buy buttons reach down to the dots.
  scroll->letThrough = [this](engine::Point p) { return isDot(buttons.buttonAt(p)); };
  content->addChild(scroll, 1);
  for (int p = 0; p < info.pages; ++p) {
    store* page = store::create();
    page->setTag(info.firstTag + p);
    page->initstore();
    scroll->addPage(page);
  }
  scroll->setPage(info.openPage);
}

void ShopView::updateNumber() {
  const Data* data = Data::sharedData();
  moneyNumber->UpdateNumber(data->m_CurMoney);
  relifeNumber->UpdateNumber(truncToInt(data->buff_relife));
  for (engine::Sprite* g : guide) g->setVisible(guideActive());
  guideWords->setVisible(guideActive());
  const int shown = scroll != nullptr ? scroll->getPage() : 0;
  for (size_t i = 0; i < dots.size(); ++i) {
    const int n = static_cast<int>(i);
    bool visible = true;
    if (tab == 2) visible = n < 5;
    if (tab == 3) visible = n == kFirstOfferDot || n == kFirstOfferDot + 1;
    dots[i]->setVisible(visible);
    dots[i]->setScale(place::spriteScale(pageOfDot(n) == shown ? 1.5f : 1));
  }
}

bool ShopView::isDot(const Button* b) const {
  return b != nullptr && std::find(dots.begin(), dots.end(), b->node) != dots.end();
}

int ShopView::pageOfDot(int dot) const { return tab == 3 ? dot - kFirstOfferDot : dot; }

void ShopView::toPage(int dot) {
  if (scroll == nullptr || !scroll->turnTo(pageOfDot(dot))) return;
  updateNumber();
}

store* ShopView::shownPage() const {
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
    if (page != nullptr && !page->isOfferPage()) addFocus(out, page->getCard(0));
    // Off the item pages the guide waits all the same: keys must not reach the hub below.
    if (out.empty()) addTapAnywhere(out, this);
    return;
  }
  ScreenLayer::focusTargets(out);
}

const engine::Node* ShopView::focusTurn(const FocusTarget& from, FocusMove move) {
  if ((move != FocusMove::left && move != FocusMove::right) || guideActive()) return nullptr;
  const store* page = shownPage();
  if (page == nullptr) return nullptr;
  const bool toRight = move == FocusMove::right;
  const int count = slotCount(page);
  for (bool buy : {false, true}) {
    for (int k = 0; k < count; ++k) {
      if (from.node != slotNode(page, k, buy)) continue;
      // Along the row of cards or of buy buttons: the page dots below are nearer than the next
      // slot, but an arrow along a row stays in it.
      const int next = k + (toRight ? 1 : -1);
      if (next >= 0 && next < count) return slotNode(page, next, buy);
      const int before = scroll->getPage();
      const int shown = scroll->turnForKeys(toRight);
      if (shown < 0) return nullptr;
      const auto* turned = dynamic_cast<const store*>(scroll->getPageLayer(shown));
      if (shown == before || turned == nullptr) return from.node;
      return slotNode(turned, toRight ? 0 : slotCount(turned) - 1, buy);
    }
  }
  return nullptr;
}

// The tabs, then back, then the page dots; no pressed look but back's. While the first-visit guide is up the tabs
// are not there and back only shows its press: the guide's tap on the first card is the way on.
void ShopView::initButtons() {
  for (size_t t = 0; t < tabBtns.size(); ++t) {
    buttons.add({.node = tabBtns[t],
                 .grow = {50, 20},
                 .action = [this, t] { change(static_cast<int>(t)); },
                 .when = [] { return !guideActive(); }});
  }
  buttons.add({.node = backBtn,
               .grow = {50, 30},
               .look = ButtonLook::pictures("Util/tuichu1.png", "Util/tuichu2.png"),
               .action = [this] { toBack(); },
               .back = true,
               .click = Click::none});
  // The page dots turn to their page (a hidden dot is not there).
  for (size_t i = 0; i < dots.size(); ++i) {
    buttons.add({.node = dots[i],
                 .grow = {kDotGrow, kDotGrow},
                 .action = [this, i] { toPage(static_cast<int>(i)); },
                 .focusRank = 1,
                 .when = [] { return !guideActive(); }});
  }
  buttons.addFocusSource(-1, [this](std::vector<FocusTarget>& out) {
    const store* page = shownPage();
    if (page == nullptr) return;
    for (int k = 0; k < slotCount(page); ++k) {
      addFocus(out, slotNode(page, k, false));
      addFocus(out, slotNode(page, k, true));
    }
  });
}

void ShopView::toBack() {
  if (guideActive()) return;
  Data::sharedData()->setDate();
  playClick();
  close();
  // The pages go with the screen at once; nothing of the table is pressed again.
  buttons.clear();
  removeAllChildren();
  scroll = nullptr;
}
