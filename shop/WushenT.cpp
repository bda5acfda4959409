/*
 * Runs two tower panels laid over the current scene: an introduction, and a paged floor picker
 * that starts the battle. A touch lights the button under it, and its release hands that button to
 * press, which swaps one panel for the other, closes it or goes to loading. The picker builds one
 * w_boss page per three floors, and a tap on a page can change m_CurWushen in the shared Data. The
 * pages poll that value to place the selection frame, while the picker polls the strip to enlarge
 * the right dot.
 */
#include "shop/WushenT.h"

#include <string>

#include "data/Data.h"
#include "data/EndRules.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "shop/PanelKit.h"
#include "shop/ShopRules.h"
#include "widgets/ClipLayer.h"
#include "widgets/ScrollView.h"

namespace {

constexpr const char* kClick = "Music/mp3/btn.mp3";
constexpr int kTowerSheets = 14;
constexpr int kTowerTarget = 11;  // Data::toLoading: a tower floor
constexpr int kOverlayZ = 999;
constexpr float kGrow = 50;
constexpr int kFloorsPerPage = 3;
constexpr float kDotX[] = {-108, -32, 43, 122};

// The two pictures of one button, between which showLooks switches.
struct Look {
  const char* normal;
  const char* pressed;
};
constexpr Look kClose{"Util/tuichu1.png", "Util/tuichu2.png"};
constexpr Look kStart{"Util/btn_hit1.png", "Util/btn_hit2.png"};
constexpr Look kBack{"Util/btn_back1.png", "Util/btn_back2.png"};

// Floors count from 0 in the code and from 1 in the picture names: floor 0 with
// "wushenT2_enemy%da.png" gives wushenT2_enemy1a.png. A name longer than 47 characters would be
// cut.
std::string floorFrame(const char* pattern, int floor) {
  char name[48];
  std::snprintf(name, sizeof name, pattern, floor + 1);
  return name;
}

// Setup shared by both panels; each init gives up at once when it fails. The layer covers the
// frame with translucent black and swallows touches, so they do not fall through to what lies
// behind.
bool initPanel(engine::LayerColor* layer) {
  const engine::Size size = engine::Director::getInstance()->getFrameSize();
  if (!layer->initWithColor(engine::Color4B{0, 0, 0, 100}, size.width, size.height)) return false;
  layer->setTouchPriority(-10);
  layer->setSwallowsTouches(true);
  layer->setTouchEnabled(true);
  Data::sharedData()->initCache(kTowerSheets);
  panel::backdrop(layer, 0, 0);
  return true;
}

// The first of close, start and back that holds p.
WushenT::Button towerButtonAt(engine::Point p, const engine::Sprite* close,
                              const engine::Sprite* start, const engine::Sprite* back) {
  // Each box is grown by kGrow, so neighbours may overlap; start then wins over back, and back
  // over close.
  if (panel::hitGrown(start, p, kGrow, kGrow)) return WushenT::Button::start;
  if (panel::hitGrown(back, p, kGrow, kGrow)) return WushenT::Button::back;
  if (panel::hitGrown(close, p, kGrow, kGrow)) return WushenT::Button::close;
  return WushenT::Button::none;
}

// Sets all three pictures on each call, so passing none returns every button to normal. The
// sprites are used unchecked and must still exist.
void showLooks(WushenT::Button pressed, engine::Sprite* close, engine::Sprite* start,
               engine::Sprite* back) {
  close->setTextureFile(pressed == WushenT::Button::close ? kClose.pressed : kClose.normal);
  start->setTextureFile(pressed == WushenT::Button::start ? kStart.pressed : kStart.normal);
  back->setTextureFile(pressed == WushenT::Button::back ? kBack.pressed : kBack.normal);
}

// Puts `next` over the running scene in place of `panel`.
void replacePanel(engine::Node* panel, engine::Node* next) {
  // The caller has built next before this runs, while the old panel is still up. A null next just
  // closes the panel.
  engine::Node* scene = engine::Director::getInstance()->getRunningScene();
  panel::closeLayer(panel);
  panel->removeAllChildren();
  if (scene != nullptr && next != nullptr) scene->addChild(next, kOverlayZ);
}

}  // namespace

// --- WushenT ------------------------------------------------------------------------------------

WushenT* WushenT::create() { return engine::createWith(&WushenT::init); }

bool WushenT::init() {
  if (!initPanel(this)) return false;
  engine::Node* frames = engine::Node::create();
  addChild(frames);
  // One frame picture serves plates of different shapes, so width and height scale apart: the
  // first plate is 0.68 wide by 1.05 high before spriteScale.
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
    engine::Sprite* s = panel::file(frames, p.file, p.x, p.y);
    s->setScale(panel::spriteScale(p.sx), panel::spriteScale(p.sy));
  }
  panel::frame(this, "wushen_icon3.png", -326, -198, 1);
  panel::file(this, "bg/every_life_icon.png", -228, -198, 1, 0.5f);
  panel::frame(this, "wushen_icon4.png", -130, -198, 1);
  panel::frame(this, "wushen_icon_txt.png", -228, -129, 1);
  panel::frame(this, "wushen_show.png", -227, 31, 1);
  panel::frame(this, "wushen_show_txt.png", 142, 5, 1);
  panel::frame(this, "wushen_txt.png", 24, 208, 1);
  closeBtn = panel::file(this, kClose.normal, 362, 250, 1);
  startBtn = panel::file(this, kStart.normal, 265, -215, 1);
  backBtn = panel::file(this, kBack.normal, 40, -215, 1);
  return true;
}

WushenT::Button WushenT::buttonAt(engine::Point p) const {
  return towerButtonAt(p, closeBtn, startBtn, backBtn);
}

// Returns true wherever the touch lands, on a button or not.
bool WushenT::onTouchBegan(engine::Touch* touch) {
  showLooks(buttonAt(convertTouchToNodeSpace(touch)), closeBtn, startBtn, backBtn);
  return true;
}

void WushenT::onTouchEnded(engine::Touch* touch) {
  // The looks go back first, because press clears the pointers that showLooks dereferences.
  showLooks(Button::none, closeBtn, startBtn, backBtn);
  press(buttonAt(convertTouchToNodeSpace(touch)));
}

// Start leads to the floor picker; back and close both just shut the panel. The pointers are
// cleared because replacePanel has removed the sprites from this layer.
void WushenT::press(Button b) {
  if (b == Button::none) return;
  Data::sharedData()->toPlayMusic(kClick, false);
  replacePanel(this, b == Button::start ? WushenT2::create() : nullptr);
  closeBtn = startBtn = backBtn = nullptr;
}

void WushenT::focusTargets(std::vector<FocusTarget>& out) const {
  addFocus(out, startBtn);
  addFocus(out, backBtn, true);
  addFocus(out, closeBtn);
}

// --- WushenT2 -----------------------------------------------------------------------------------

WushenT2* WushenT2::create() { return engine::createWith(&WushenT2::init); }

bool WushenT2::init() {
  if (!initPanel(this)) return false;
  Data* data = Data::sharedData();
  engine::Node* frames = engine::Node::create();
  addChild(frames);
  panel::file(frames, "bg/kuang02.png", 17, 209);
  for (float x : {-284.0f, 287.0f}) {
    engine::Sprite* s = panel::file(frames, "bg/kuang02.png", x, -244);
    s->setScaleX(panel::spriteScale(0.6f));
  }
  // kDotX is indexed by dot, so it needs at least as many entries as dots.
  for (size_t i = 0; i < dots.size(); ++i) dots[i] = panel::frame(this, "dian.png", kDotX[i], -200, 1);
  panel::frame(this, "wushen_txt.png", 24, 208, 1);
  closeBtn = panel::file(this, kClose.normal, 362, 250, 1);
  startBtn = panel::file(this, kStart.normal, 285, -245, 1);
  backBtn = panel::file(this, kBack.normal, -285, -245, 1);

  // The content is moved back by the clip's own offset, so the two cancel and the pages can be
  // laid out in the panel's coordinates.
  const engine::Point clipAt = panel::at(-378, -270);
  ClipLayer* clip = ClipLayer::create(engine::Size(765, 470) * data->scale);
  clip->setPosition(clipAt);
  addChild(clip, 1);
  engine::Node* content = engine::Node::create();
  content->setPosition(engine::Point(0, 0) - clipAt);
  clip->addChild(content);
  scroll = ScrollView::create();
  scroll->initSize(engine::Size(765, 800) * data->scale);
  content->addChild(scroll, 1);
  for (int first = 0; first < kTowerFloors; first += kFloorsPerPage) {
    w_boss* page = w_boss::create();
    // The tag is the page's first floor (0, 3, 6 and so on) and must be set before initboss, which
    // reads it. A page lays out three cards whatever is left, so a floor count not divisible by
    // three would show cards past the last floor.
    page->setTag(first);
    page->initboss();
    scroll->addPage(page);
  }
  scroll->setPage(0);

  // Called once after setPage, so the right dot is large before the timer first fires.
  updateWushen();
  schedule("updateWushen", [this](float) { updateWushen(); }, 0.5f);
  return true;
}

// Asks the strip for its page instead of being told of a turn, so the dots catch up within about
// half a second however the page was changed.
void WushenT2::updateWushen() {
  for (size_t i = 0; i < dots.size(); ++i) {
    const bool shown = static_cast<int>(i) == scroll->getPage();
    dots[i]->setScale(panel::spriteScale(shown ? 1.5f : 1));
  }
}

WushenT2::Button WushenT2::buttonAt(engine::Point p) const {
  return towerButtonAt(p, closeBtn, startBtn, backBtn);
}

bool WushenT2::onTouchBegan(engine::Touch* touch) {
  showLooks(buttonAt(convertTouchToNodeSpace(touch)), closeBtn, startBtn, backBtn);
  return true;
}

void WushenT2::onTouchEnded(engine::Touch* touch) {
  showLooks(Button::none, closeBtn, startBtn, backBtn);
  press(buttonAt(convertTouchToNodeSpace(touch)));
}

// Start goes to loading and leaves the panel up. Back and close both return to the introduction,
// unlike there, where both end the visit.
void WushenT2::press(Button b) {
  if (b == Button::none) return;
  Data* data = Data::sharedData();
  data->toPlayMusic(kClick, false);
  if (b == Button::start) {
    // A floor past the tower (an old save's) plays the last one.
    data->m_CurWushen = towerFloorIndex(data->m_CurWushen);
    data->toLoading(kTowerTarget);
    return;
  }
  replacePanel(this, WushenT::create());
  // focusTargets and focusTurn test scroll for null, so clearing it keeps them from pages already
  // removed.
  scroll = nullptr;
  closeBtn = startBtn = backBtn = nullptr;
}

// Offers the cards of the shown page alone; cards on other pages are reached through focusTurn.
void WushenT2::focusTargets(std::vector<FocusTarget>& out) const {
  addFocus(out, startBtn);
  if (scroll != nullptr) {
    if (const auto* page = dynamic_cast<const w_boss*>(scroll->getPageLayer(scroll->getPage()))) {
      for (int k = 0; k < kFloorsPerPage; ++k) addFocus(out, page->getCard(k));
    }
  }
  addFocus(out, backBtn, true);
  addFocus(out, closeBtn);
}

// Turns the page when an arrow leaves its outer card: right from card 2 lands on card 0 of the
// next page, left from card 0 on card 2 of the one before. Null means no turn applies. If the
// strip stayed on the same page, the starting node comes back, so the focus stays put.
const engine::Node* WushenT2::focusTurn(const FocusTarget& from, FocusMove move) {
  if ((move != FocusMove::left && move != FocusMove::right) || scroll == nullptr) return nullptr;
  const bool toRight = move == FocusMove::right;
  const auto* page = dynamic_cast<const w_boss*>(scroll->getPageLayer(scroll->getPage()));
  if (page == nullptr || from.node != page->getCard(toRight ? kFloorsPerPage - 1 : 0)) return nullptr;
  const int before = scroll->getPage();
  const int shown = scroll->turnForKeys(toRight);
  if (shown < 0) return nullptr;
  const auto* next = dynamic_cast<const w_boss*>(scroll->getPageLayer(shown));
  if (shown == before || next == nullptr) return from.node;
  return next->getCard(toRight ? 0 : kFloorsPerPage - 1);
}

// --- w_boss -------------------------------------------------------------------------------------

w_boss* w_boss::create() { return engine::createWith(&w_boss::init); }

// Needs the tag set first. With tag 3 the cards stand for floors 3, 4 and 5, use pictures numbered
// 4, 5 and 6, and sit at x -251, 4 and 259.
void w_boss::initboss() {
  Data* data = Data::sharedData();
  const int t = getTag();
  for (int k = 0; k < kFloorsPerPage; ++k) {
    const float X = 255.0f * static_cast<float>(k);
    const int n = t + k;
    const size_t i = static_cast<size_t>(k);
    cards[i] = panel::frame(this, "wushenT2_enemybg.png", X - 251, 0);
    const engine::Point d = floorPictureOffset(n);
    const char* pattern = floorUnlocked(*data, n) ? "wushenT2_enemy%da.png" : "wushenT2_enemy%db.png";
    pictures[i] = panel::frame(this, floorFrame(pattern, n), X - 252 + d.x, 30 + d.y, 1);
    selections[i] = panel::frame(this, "wushenT3_enemybg.png", X - 251, 0, 2);
    selections[i]->setVisible(n == data->m_CurWushen);
    labels[i] = panel::frame(this, floorFrame("wushenT2_level%d.png", n), X - 247, -118, 3);
  }
  // The floor may be chosen on another page, so each page rereads it to hide its old frame. The
  // lambda keeps t from build time while tapAt reads the tag anew, so the tag must not change
  // later.
  schedule("select", [this, t](float) {
    const int current = Data::sharedData()->m_CurWushen;
    for (int k = 0; k < kFloorsPerPage; ++k) {
      selections[static_cast<size_t>(k)]->setVisible(t + k == current);
    }
  });
}

void w_boss::onTouchEnded(engine::Touch* touch) { tapAt(convertTouchToNodeSpace(touch)); }

// Stops at the first card hit, even if selectFloor returns false; the click sounds when it returns
// true.
void w_boss::tapAt(engine::Point p) {
  Data* data = Data::sharedData();
  for (int k = 0; k < kFloorsPerPage; ++k) {
    // The frame is hidden on cards not chosen; its place answers taps all the same.
    if (!selections[static_cast<size_t>(k)]->boundingBox().containsPoint(p)) continue;
    if (selectFloor(*data, getTag() + k)) data->toPlayMusic(kClick, false);
    return;
  }
}
