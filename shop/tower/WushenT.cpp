/*
 * Runs the two tower panels and the floor pages inside the second one. The first panel is a static
 * display whose start button swaps it for the second, and leaving the second swaps back. The
 * second panel holds a clipped strip of pages, three floors to a page, and its start button loads
 * the tower on the chosen floor. The choice lives in `m_CurWushen` of the shared `Data`: a page's
 * tap goes through `selectFloor`, each page polls the field to move its selection frame, and
 * `start` reads it. A page takes its first floor from its tag, so the tag must be set before
 * `initboss`.
 */
#include "shop/tower/WushenT.h"

#include <string>

#include "data/Data.h"
#include "data/EndRules.h"
#include "data/ScreenSwitch.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "shop/ShopRules.h"
#include "widgets/ClipLayer.h"
#include "widgets/FramePanel.h"
#include "widgets/ScrollView.h"

namespace {

constexpr float kGrow = 50;
constexpr int kFloorsPerPage = 3;
constexpr float kDotX[] = {-108, -32, 43, 122};

// Each look's normal picture also builds its button's sprite, so a button starts out with the
// picture it returns to after a press.
const ButtonLook kCloseLook = ButtonLook::pictures("Util/tuichu1.png", "Util/tuichu2.png");
const ButtonLook kStartLook = ButtonLook::pictures("Util/btn_hit1.png", "Util/btn_hit2.png");
const ButtonLook kBackLook = ButtonLook::pictures("Util/btn_back1.png", "Util/btn_back2.png");

// Floors count from 0 in the code and from 1 in the picture names: floor 0 with
// "wushenT2_level%d.png" gives "wushenT2_level1.png". The pattern must hold exactly one %d, and a
// name longer than 47 characters would be cut.
std::string floorFrame(const char* pattern, int floor) {
  char name[48];
  std::snprintf(name, sizeof name, pattern, floor + 1);
  return name;
}

// The dimmed layer, the tower's sheets and the large frame both panels stand on.
bool initPanel(ScreenLayer* layer) {
  if (!layer->initScreen(ScreenLayer::kDim)) return false;
  Data::sharedData()->initCache(kTowerSheets);
  addFramePanel(layer, place::at(0, 0), place::spriteScale(), 0);
  return true;
}

// Both panels' start, back and close: tried in that order, each in its box grown by 50 to the
// left and at the bottom, clicking before it acts; a new finger moves the pressed look.
void addTowerButtons(ButtonTable& buttons, engine::Sprite* start, engine::Sprite* back,
                     engine::Sprite* close, std::function<void()> onStart,
                     std::function<void()> onLeave) {
  buttons.restoreOnBegan = true;
  const engine::Size grow{kGrow, kGrow};
  buttons.add({.node = start, .grow = grow, .look = kStartLook, .action = std::move(onStart),
               .click = Click::before});
  // Back takes a copy of `onLeave` because close uses it too; only the last of the two may move it
  // away.
  buttons.add({.node = back, .grow = grow, .look = kBackLook, .action = onLeave, .back = true,
               .click = Click::before, .focusRank = 2});
  buttons.add({.node = close, .grow = grow, .look = kCloseLook, .action = std::move(onLeave),
               .click = Click::before, .focusRank = 2});
}

// Puts `next` over the running scene in place of `panel`.
void replacePanel(ScreenLayer* panel, engine::Node* next) {
  // `next` hangs on the scene, not on the panel, so it outlives the removal of the panel's
  // children. A null `next` just closes the panel.
  engine::Node* scene = engine::Director::getInstance()->getRunningScene();
  panel->close();
  panel->removeAllChildren();
  if (scene != nullptr && next != nullptr) scene->addChild(next, kOverlayZ);
}

}  // namespace

// --- WushenT ------------------------------------------------------------------------------------

WushenT* WushenT::create() { return engine::createWith(&WushenT::init); }

bool WushenT::init() {
  if (!initPanel(this)) return false;
  using place::at;
  engine::Node* frames = engine::Node::create();
  addChild(frames);
  // Centre in design units and a separate scale for each axis, since the same two pictures serve
  // as plates of different shapes.
  struct Plate {
    const char* file;
    float x, y, sx, sy;
  };
  for (const Plate& p : {Plate{"bg/kuang11.png", -228, 32, 0.68f, 1.05f},
                         Plate{"bg/kuang11.png", 147, 8, 1.2f, 1.2f},
                         Plate{"bg/kuang11.png", -225, -170, 0.8f, 0.8f},
                         Plate{"bg/kuang02.png", 17, 211, 1, 1},
                         Plate{"bg/kuang02.png", 32, -215, 0.6f, 1},
                         Plate{"bg/kuang02.png", 263, -215, 0.6f, 1}}) {
    engine::Sprite* s = place::picture(frames, p.file, at(p.x, p.y));
    s->setScale(place::spriteScale(p.sx), place::spriteScale(p.sy));
  }
  place::frame(this, "wushen_icon3.png", at(-326, -198), 1);
  place::picture(this, "bg/every_life_icon.png", at(-228, -198), 1, 0.5f);
  place::frame(this, "wushen_icon4.png", at(-130, -198), 1);
  place::frame(this, "wushen_icon_txt.png", at(-228, -129), 1);
  place::frame(this, "wushen_show.png", at(-227, 31), 1);
  place::frame(this, "wushen_show_txt.png", at(142, 5), 1);
  place::frame(this, "wushen_txt.png", at(24, 208), 1);
  closeBtn = place::picture(this, kCloseLook.normal, at(362, 250), 1);
  startBtn = place::picture(this, kStartLook.normal, at(265, -215), 1);
  backBtn = place::picture(this, kBackLook.normal, at(40, -215), 1);
  // Keys: start first; back is the back button.
  addTowerButtons(buttons, startBtn, backBtn, closeBtn,
                  [this] { replaceBy(WushenT2::create()); }, [this] { replaceBy(nullptr); });
  return true;
}

// The button table and the sprite pointers are emptied after the swap because the sprites they
// name were children just removed from the panel.
void WushenT::replaceBy(engine::Node* next) {
  replacePanel(this, next);
  buttons.clear();
  closeBtn = startBtn = backBtn = nullptr;
}

// --- WushenT2 -----------------------------------------------------------------------------------

WushenT2* WushenT2::create() { return engine::createWith(&WushenT2::init); }

bool WushenT2::init() {
  if (!initPanel(this)) return false;
  using place::at;
  Data* data = Data::sharedData();
  engine::Node* frames = engine::Node::create();
  addChild(frames);
  place::picture(frames, "bg/kuang02.png", at(17, 209));
  for (float x : {-284.0f, 287.0f}) {
    engine::Sprite* s = place::picture(frames, "bg/kuang02.png", at(x, -244));
    s->setScaleX(place::spriteScale(0.6f));
  }
  for (size_t i = 0; i < dots.size(); ++i) dots[i] = place::frame(this, "dian.png", at(kDotX[i], -200), 1);
  place::frame(this, "wushen_txt.png", at(24, 208), 1);
  closeBtn = place::picture(this, kCloseLook.normal, at(362, 250), 1);
  startBtn = place::picture(this, kStartLook.normal, at(285, -245), 1);
  backBtn = place::picture(this, kBackLook.normal, at(-285, -245), 1);

  const engine::Point clipAt = at(-378, -270);
  ClipLayer* clip = ClipLayer::create(engine::Size(765, 470) * data->scale);
  clip->setPosition(clipAt);
  addChild(clip, 1);
  engine::Node* content = engine::Node::create();
  // Undoes the clip's own offset, so the strip's children can be placed in screen coordinates:
  // what sits at `clipAt` in `content` lands on the clip's origin.
  content->setPosition(engine::Point(0, 0) - clipAt);
  clip->addChild(content);
  scroll = ScrollView::create();
  scroll->initSize(engine::Size(765, 800) * data->scale);
  content->addChild(scroll, 1);
  // The tag is the page's first floor: 0, 3, 6 and so on. A page draws three floors whatever the
  // total, so `kTowerFloors` has to be a multiple of `kFloorsPerPage`, or the last page would show
  // floors past the end.
  for (int first = 0; first < kTowerFloors; first += kFloorsPerPage) {
    w_boss* page = w_boss::create();
    page->setTag(first);
    page->initboss();
    scroll->addPage(page);
  }
  scroll->setPage(0);

  // Keys: start first, the shown page's floor cards, back and close; back is the back button.
  addTowerButtons(buttons, startBtn, backBtn, closeBtn, [this] { start(); },
                  [this] { toPanel(); });
  // The page is looked up on each call, so the keys reach the cards of the page shown at that
  // moment. `toPanel` sets `scroll` to null, hence the check.
  buttons.addFocusSource(1, [this](std::vector<FocusTarget>& out) {
    if (scroll == nullptr) return;
    if (const auto* page = dynamic_cast<const w_boss*>(scroll->getPageLayer(scroll->getPage()))) {
      for (int k = 0; k < kFloorsPerPage; ++k) addFocus(out, page->getCard(k));
    }
  });

  // Called once by hand so the dots are right before the first half-second tick.
  updateWushen();
  schedule("updateWushen", [this](float) { updateWushen(); }, 0.5f);
  return true;
}

void WushenT2::updateWushen() {
  for (size_t i = 0; i < dots.size(); ++i) {
    const bool shown = static_cast<int>(i) == scroll->getPage();
    dots[i]->setScale(place::spriteScale(shown ? 1.5f : 1));
  }
}

void WushenT2::start() {
  Data* data = Data::sharedData();
  // A floor past the tower (an old save's) plays the last one.
  data->m_CurWushen = towerFloorIndex(data->m_CurWushen);
  data->toLoading(kTowerTarget);
}

void WushenT2::toPanel() {
  replacePanel(this, WushenT::create());
  buttons.clear();
  scroll = nullptr;
  closeBtn = startBtn = backBtn = nullptr;
}

// Acts only at the page's outer card in the arrow's direction; other moves return null. Going
// right from the third card of page 0 (floor 2) turns to page 1 and lands on its first card (floor
// 3); going left enters a page at its third card.
const engine::Node* WushenT2::focusTurn(const FocusTarget& from, FocusMove move) {
  if ((move != FocusMove::left && move != FocusMove::right) || scroll == nullptr) return nullptr;
  const bool toRight = move == FocusMove::right;
  const auto* page = dynamic_cast<const w_boss*>(scroll->getPageLayer(scroll->getPage()));
  if (page == nullptr || from.node != page->getCard(toRight ? kFloorsPerPage - 1 : 0)) return nullptr;
  // Read before the turn, because comparing it with the result tells whether the page changed. If
  // it did not, the focus stays on the same card.
  const int before = scroll->getPage();
  const int shown = scroll->turnForKeys(toRight);
  if (shown < 0) return nullptr;
  const auto* next = dynamic_cast<const w_boss*>(scroll->getPageLayer(shown));
  if (shown == before || next == nullptr) return from.node;
  return next->getCard(toRight ? 0 : kFloorsPerPage - 1);
}

// --- w_boss -------------------------------------------------------------------------------------

w_boss* w_boss::create() { return engine::createWith(&w_boss::init); }

void w_boss::initboss() {
  Data* data = Data::sharedData();
  const int t = getTag();
  for (int k = 0; k < kFloorsPerPage; ++k) {
    // Cards stand 255 units apart, with centres at -251, 4 and 259.
    const float X = 255.0f * static_cast<float>(k);
    const int n = t + k;
    const size_t i = static_cast<size_t>(k);
    cards[i] = place::frame(this, "wushenT2_enemybg.png", place::at(X - 251, 0));
    const engine::Point d = floorPictureOffset(n);
    // Locked and unlocked floors have different pictures. The choice is made once, when the page
    // is built; only the selection frame is refreshed later.
    const char* pattern = floorUnlocked(*data, n) ? "wushenT2_enemy%da.png" : "wushenT2_enemy%db.png";
    pictures[i] = place::frame(this, floorFrame(pattern, n), place::at(X - 252 + d.x, 30 + d.y), 1);
    selections[i] = place::frame(this, "wushenT3_enemybg.png", place::at(X - 251, 0), 2);
    selections[i]->setVisible(n == data->m_CurWushen);
    labels[i] = place::frame(this, floorFrame("wushenT2_level%d.png", n), place::at(X - 247, -118), 3);
  }
  // Every page polls for itself, so choosing a floor on one page also clears the frame on another
  // without the pages knowing each other.
  schedule("select", [this, t](float) {
    const int current = Data::sharedData()->m_CurWushen;
    for (int k = 0; k < kFloorsPerPage; ++k) {
      selections[static_cast<size_t>(k)]->setVisible(t + k == current);
    }
  });
}

// The cards' boxes are in the page's own coordinates, so the touch is converted before the test.
void w_boss::onTouchEnded(engine::Touch* touch) { tapAt(convertTouchToNodeSpace(touch)); }

void w_boss::tapAt(engine::Point p) {
  Data* data = Data::sharedData();
  for (int k = 0; k < kFloorsPerPage; ++k) {
    // The frame is hidden on cards not chosen; its place answers taps all the same.
    if (!selections[static_cast<size_t>(k)]->boundingBox().containsPoint(p)) continue;
    // Clicks only when `selectFloor` reports success. The frame is not moved here; the scheduled
    // "select" does that from `m_CurWushen`.
    if (selectFloor(*data, getTag() + k)) playClick();
    return;
  }
}
