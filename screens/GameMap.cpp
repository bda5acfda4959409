/*
 * Runs the hub: a map of levels that can be dragged and zoomed, with fixed buttons and counters
 * above it. A touch that starts on a button belongs to that button; otherwise the first finger
 * drags the map and a second one pinches, with touchState going 0, 1, 2 and touchOwners
 * remembering what a finger holds. Gestures, the wheel and showLevel change mapOffset or the map's
 * scale, and update clamps the offset and places the map each frame. While isLevelOpen is not 0,
 * the function buttons open nothing.
 */
#include "screens/GameMap.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>

#include "data/Counters.h"
#include "data/Data.h"
#include "data/ScreenSwitch.h"
#include "data/Sounds.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "screens/MapRules.h"
#include "screens/hero/HeroView.h"
#include "screens/skills/SkillView.h"
#include "screens/upgrade/Equipment.h"
#include "widgets/ScreenKit.h"
#include "widgets/VisibleRect.h"

namespace {
constexpr float kPressed = 0.8f;
constexpr float kStartMapScale = 0.7f;
constexpr int kTeachZ = 2;
constexpr float kCounterInterval = 0.5f;
constexpr const char* kCounterTimer = "updateN";
// The story steps at which the hub shows its tutorial: the welcome, then the five buttons.
bool teachesAt(int step) { return step == 4 || (step >= 6 && step <= 10); }
}  // namespace

GameMap* GameMap::create() { return engine::createWith(&GameMap::init); }

bool GameMap::init() {
  if (!engine::Layer::init()) return false;
  Data* data = Data::sharedData();
  setTouchMode(engine::TouchMode::AllAtOnce);
  setTouchPriority(kModalPriority);
  setTouchEnabled(true);
  // The wheel comes with the keys.
  setKeypadEnabled(true);
  // The function buttons open nothing unless this is 0, so a value left over from before would
  // leave them dead.
  data->isLevelOpen = 0;
  // A battle left through its pause menu may have paused the engine.
  engine::Director::getInstance()->resume();
  data->initCache(kHubSheets);

  mapView = MapView::create();
  // With the anchor at the lower left corner, mapOffset is simply the distance of the map's corner
  // from the visible corner, and zooming keeps that corner in place.
  mapView->setAnchorPoint({0, 0});
  mapView->setPosition(VisibleRect::leftBottom());
  addChild(mapView, 1);
  mapOffset = touchPoint1 = touchPoint2 = engine::Point();
  pinchDistance = 0;
  pinchScale = data->scale;
  touchState = 0;
  mapView->setScale(kStartMapScale);

  // The order matters: addButtons and writeButtonRects need the sprites made by initUI, and
  // showLevel below needs them too, to find which parts of the screen are covered.
  initUI();
  addButtons();
  writeButtonRects();
  // The phone opened the map at its corner; here it opens on the newest level, clear of the
  // banner, the counters and the buttons, wherever the frame's shape puts them.
  showLevel(maprules::newestLevel(data->m_Maxlevel), std::nullopt);
  scheduleUpdate();
  data->toPlayMusic(kMenuMusic, true);
  if (teachesAt(data->view_story_index)) {
    if (engine::Node* teach = screenSwitch().makeTeach(*this)) addChild(teach, kTeachZ, kTeachTag);
  }
  schedule(kCounterTimer, [this](float) { updateN(); }, kCounterInterval);
  data->buffState = kNoDayBonus;
  return true;
}

void GameMap::initUI() {
  Data* data = Data::sharedData();
  using place::From;
  // A sprite made through this helper also goes into overMap, the list from which coveredAreas
  // learns what hides the map. One made another way must be added by hand, as the two counter
  // pictures are.
  auto frame = [this](const char* name, engine::Point at) {
    engine::Sprite* sprite = place::frame(this, name, at, 1);
    overMap.push_back(sprite);
    return sprite;
  };
  auto top = [](float x, float y) { return VisibleRect::top() + place::offset(x, y); };
  auto rb = [](float x, float y) { return place::at(x, y, From::rightBottom); };
  auto rt = [](float x, float y) { return place::at(x, y, From::rightTop); };

  backBtn = frame("map_btn_back.png", place::at(50, 50, From::leftBottom));
  titleBg = frame("map_title_bg.png", top(0, -60));
  frame("map_title_vfx.png", top(35, -70));
  frame("map_title_txt.png", top(0, -60));
  musicBtn = frame(data->isMusic ? "map_btn_music.png" : "map_btn_music2.png", place::at(50, -50, From::leftTop));
  shopBtn = frame("map_btn_shop.png", rb(-580, 70));
  shopTxt = frame("map_btn_shop_txt.png", rb(-580, 40));
  heroBtn = frame("map_btn_hero.png", rb(-460, 70));
  heroTxt = frame("map_btn_hero_txt.png", rb(-460, 40));
  goodsBtn = frame("map_btn_goods.png", rb(-340, 70));
  goodsTxt = frame("map_btn_goods_txt.png", rb(-340, 40));
  skillBtn = frame("map_btn_skill.png", rb(-220, 70));
  skillTxt = frame("map_btn_skill_txt.png", rb(-220, 40));
  wushenBtn = frame("map_btn_wushenbg.png", rb(-100, 70));
  wushenVfx = frame("map_btn_wushenvfx.png", rb(-100, 70));
  // Steps of 30 degrees in 0.2 seconds make a full turn every 2.4 seconds.
  wushenVfx->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.2f, 30)));
  wushenTxt = frame("map_btn_wushen_txt.png", rb(-100, 40));

  engine::Sprite* gouyu = place::picture(this, "Util/txt_gouyu.png", rt(-140, -40), 1);
  gouyu->setScaleX(place::spriteScale(1.5f));
  overMap.push_back(gouyu);
  moneyNumber = MKNumber::create();
  moneyNumber->setNumber(data->m_CurMoney, "Util/number_huang.png", 0, false);
  moneyNumber->setAnchor(2);
  moneyNumber->setPosition(rt(-110, -40));
  moneyNumber->setScale(place::spriteScale(0.6f));
  addChild(moneyNumber, 1);
  overMap.push_back(place::picture(this, "Util/txt_jinbi.png", rt(-140, -80), 1));
  relifeNumber = MKNumber::create();
  relifeNumber->setNumber(truncToInt(data->buff_relife), "Util/number_hong.png", 0, false);
  relifeNumber->setAnchor(2);
  relifeNumber->setPosition(rt(-110, -80));
  relifeNumber->setScale(place::spriteScale(0.6f));
  addChild(relifeNumber, 1);
}

engine::Sprite* GameMap::button(Button b) const {
  switch (b) {
    case Button::Back: return backBtn;
    case Button::Music: return musicBtn;
    case Button::Shop: return shopBtn;
    case Button::Hero: return heroBtn;
    case Button::Goods: return goodsBtn;
    case Button::Skill: return skillBtn;
    case Button::Wushen: return wushenBtn;
  }
  return nullptr;
}

// The box grown to the left and downward: by 50 for back and music, 20 for the others.
engine::Rect GameMap::hitRect(Button b) const {
  // addButtons passes the same 50 and 20 as the growth of the tap areas, so the two places must
  // change together.
  const float k = b == Button::Back || b == Button::Music ? 50 : 20;
  return grownBox(button(b)->boundingBox(), k, k);
}

// The shared list is filled by position, so the order of kShared matters to whoever reads it, and
// the list must not be longer than these six. Back goes to the map view instead. The frame size is
// noted so that update can rewrite the areas after a resize.
void GameMap::writeButtonRects() {
  Data* data = Data::sharedData();
  static constexpr Button kShared[] = {Button::Music, Button::Shop, Button::Hero,
                                       Button::Goods, Button::Skill, Button::Wushen};
  for (size_t i = 0; i < data->hubButtonRects.size(); ++i) data->hubButtonRects[i] = hitRect(kShared[i]);
  mapView->hubOwnAreas = {hitRect(Button::Back)};
  rectsFrame = engine::Director::getInstance()->getFrameSize();
}

// These are the two buttons whose actions in addButtons don't test isLevelOpen; the two places
// must agree.
bool GameMap::staysActiveUnderPanel(engine::Point framePoint) const {
  const engine::Point p = convertToNodeSpace(framePoint);
  return hitRect(Button::Back).containsPoint(p) || hitRect(Button::Music).containsPoint(p);
}

engine::Point GameMap::clampedOffset(engine::Point offset) const {
  const Data* data = Data::sharedData();
  // The limits depend on the map's current scale, so a new scale must be set before this is
  // called.
  return maprules::clampMapOffset(offset, engine::Size(data->visibleWidth, data->visibleHeight),
                                  data->scale, mapView->getScale());
}

namespace {
// A picture's box as it stands upright: the tower's glow spins, and its ring never reaches
// past the square it was drawn in.
engine::Rect uprightBox(const engine::Node* node) {
  // Size times scale leaves out the rotation, where a bounding box would swell and shrink as the
  // glow turns. A 100 by 40 picture anchored at its middle and standing at (200, 100) has its
  // corner at (150, 80).
  const engine::Size size(node->getContentSize().width * node->getScaleX(),
                          node->getContentSize().height * node->getScaleY());
  const engine::Point& anchor = node->getAnchorPoint();
  const engine::Point corner =
      node->getPosition() - engine::Point(anchor.x * size.width, anchor.y * size.height);
  return {corner, size};
}
}  // namespace

std::vector<engine::Rect> GameMap::coveredAreas() const {
  const engine::Rect seen = VisibleRect::getVisibleRect();
  std::vector<engine::Rect> out;
  for (const engine::Node* node : overMap) out.push_back(uprightBox(node));
  for (Button b : {Button::Back, Button::Music, Button::Shop, Button::Hero, Button::Goods, Button::Skill,
                   Button::Wushen}) {
    out.push_back(hitRect(b));
  }
  for (const MKNumber* number : {moneyNumber, relifeNumber}) {
    const auto& glyphs = number->getContainer()->getChildren();
    if (glyphs.empty()) continue;
    engine::Rect row = glyphs.front()->worldBoundingBox();
    for (const engine::Node* glyph : glyphs) row = maprules::enclosing(row, glyph->worldBoundingBox());
    // The row is stretched to the right edge of the screen: with the edge at 960 and the row
    // starting at 850, a width of 60 becomes 110. A row that already reaches further keeps its
    // width.
    row.size.width = std::max(row.size.width, seen.getMaxX() - row.getMinX());
    out.push_back(row);
  }
  // Map offsets count from the visible corner, so the areas are moved to the same origin.
  for (engine::Rect& r : out) r.origin = r.origin - seen.origin;
  return out;
}

void GameMap::showLevel(int level, std::optional<engine::Point> from) {
  const Data* data = Data::sharedData();
  const float m = mapView->getScale();
  // The box comes in the map's own units and is multiplied by the map's scale: at 0.7, a box
  // starting at 300 starts at 210 on the screen. level counts from 0, like levelIcons.
  const engine::Rect box = mapView->levelBox(level);
  const engine::Rect onScreen(box.origin * m, engine::Size(box.size.width * m, box.size.height * m));
  const engine::Size map(maprules::kMapWidth * data->scale * m, maprules::kMapHeight * data->scale * m);
  const engine::Size visible(data->visibleWidth, data->visibleHeight);
  mapOffset = from ? maprules::mapOffsetKeeping(*from, onScreen, map, visible, coveredAreas())
                   : maprules::mapOffsetShowing(onScreen, map, visible, coveredAreas());
  mapView->setPosition(VisibleRect::leftBottom() + mapOffset);
}

void GameMap::update(float) {
  const engine::Size frame = engine::Director::getInstance()->getFrameSize();
  if (frame.width != rectsFrame.width || frame.height != rectsFrame.height) writeButtonRects();
  // Clamping each frame also covers a pinch, which changes the scale without touching the offset,
  // and a change of the visible size.
  mapOffset = clampedOffset(mapOffset);
  mapView->setPosition(VisibleRect::leftBottom() + mapOffset);
}

void GameMap::updateN() {
  Data* data = Data::sharedData();
  moneyNumber->UpdateNumber(data->m_CurMoney);
  relifeNumber->UpdateNumber(truncToInt(data->buff_relife));
}

// A running pinch blocks the wheel because the pinch computes its scale from pinchScale, taken at
// its start, so its next move would overwrite the wheel's change.
void GameMap::scrollWheel(float steps) {
  // Under the tutorial or a panel the map stays as it is, as it does for fingers.
  if (getChildByTag(kTeachTag) != nullptr || Data::sharedData()->isLevelOpen != 0 || touchState == 2) return;
  mapView->setScale(maprules::wheelMapScale(mapView->getScale(), steps));
  mapOffset = clampedOffset(mapOffset);
}

void GameMap::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
  if (touches.empty()) return;
  engine::Touch* touch = touches.front();
  const engine::Point p = convertTouchToNodeSpace(touch);
  // Buttons come before the map. The node is remembered as the owner so that the release can be
  // matched with the button the touch began on.
  if (const ::Button* hit = buttons.buttonAt(touch->getLocation())) {
    touchOwners[touch->getID()] = hit->node;
    buttons.began(touch->getLocation());  // its pressed look
    return;
  }
  if (touchState == 0) {
    touchState = 1;
    touchPoint1 = p;
    touchOwners[touch->getID()] = mapView;
    // The tags of mapView and titleBg hold the IDs of the first and second finger, from which
    // endGesture finds the one still down. titleBg serves only as a marker here. A third finger on
    // the map gets no owner and moves nothing.
    mapView->setTag(touch->getID());
  } else if (touchState == 1) {
    touchState = 2;
    touchPoint2 = p;
    pinchDistance = touchPoint1.distance(touchPoint2);
    pinchScale = mapView->getScale();
    touchOwners[touch->getID()] = titleBg;
    titleBg->setTag(touch->getID());
  }
}

void GameMap::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
  for (engine::Touch* touch : touches) {
    auto owner = touchOwners.find(touch->getID());
    if (owner == touchOwners.end()) continue;
    const engine::Point p = convertTouchToNodeSpace(touch);
    if (touchState == 2) {
      if (owner->second == titleBg) touchPoint2 = p;
      if (owner->second == mapView) touchPoint1 = p;
    } else if (touchState == 1 && owner->second == mapView) {
      // touchPoint1 follows the finger, so each move adds only its own step: from x 100 to 108 the
      // map shifts by 8, or less if the limits stop it.
      mapOffset = clampedOffset(mapOffset + (p - touchPoint1));
      touchPoint1 = p;
    }
  }
  // Done after the loop, so that one event moving both fingers gives one rescale from both new
  // places. The zero test covers two fingers that went down on the same spot.
  if (touchState == 2 && pinchDistance != 0) {
    mapView->setScale(maprules::pinchMapScale(pinchScale, pinchDistance, touchPoint1.distance(touchPoint2)));
  }
}

void GameMap::endGesture(engine::Touch* touch) {
  touchState = 0;
  touchPoint1 = touchPoint2 = engine::Point();
  pinchDistance = 0;
  pinchScale = Data::sharedData()->scale;
  // Must be read before the erase: indexing afterwards would insert an empty entry, and wasMap
  // would come out false.
  const bool wasMap = touchOwners[touch->getID()] == mapView;
  touchOwners.erase(touch->getID());
  // The other finger of the gesture no longer drags until it is put down again.
  const int other = wasMap ? titleBg->getTag() : mapView->getTag();
  auto it = touchOwners.find(other);
  if (it != touchOwners.end() && (it->second == mapView || it->second == titleBg)) touchOwners.erase(it);
  mapView->setTag(-1);
  titleBg->setTag(-1);
}

void GameMap::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
  buttons.restoreLooks();
  // Done after the looks are restored, since a pressed button is shrunk to 0.8 and its box with
  // it.
  writeButtonRects();
  for (engine::Touch* touch : touches) {
    auto owner = touchOwners.find(touch->getID());
    engine::Node* began = owner == touchOwners.end() ? nullptr : owner->second;
    if (began != nullptr && (began == mapView || began == titleBg)) {
      endGesture(touch);
      return;
    }
    if (owner != touchOwners.end()) touchOwners.erase(owner);
    const ::Button* hit = buttons.buttonAt(touch->getLocation());
    // A button acts only when the finger lifts on the one it went down on; sliding off it cancels
    // the press.
    if (began != nullptr && hit != nullptr && hit->node == began) buttons.ended(touch->getLocation());
  }
}

void GameMap::onTouchesCancelled(const std::vector<engine::Touch*>& touches) { onTouchesEnded(touches); }

void GameMap::focusTargets(std::vector<FocusTarget>& out) const { buttons.focusTargets(out); }

void GameMap::focusReached(const FocusTarget& to) {
  const auto& icons = mapView->levelIcons;
  const auto* icon = std::find(std::begin(icons), std::end(icons), to.node);
  if (icon == std::end(icons)) return;
  // The map takes no taps under the hub's pieces or off the screen: a level the keys reach
  // there comes into the clear.
  showLevel(static_cast<int>(icon - std::begin(icons)), mapOffset);
}

engine::Sprite* GameMap::hubPart(HubPart part) const {
  switch (part) {
    case HubPart::none: return nullptr;
    case HubPart::shopBtn: return shopBtn;
    case HubPart::shopTxt: return shopTxt;
    case HubPart::heroBtn: return heroBtn;
    case HubPart::heroTxt: return heroTxt;
    case HubPart::goodsBtn: return goodsBtn;
    case HubPart::goodsTxt: return goodsTxt;
    case HubPart::skillBtn: return skillBtn;
    case HubPart::skillTxt: return skillTxt;
    case HubPart::wushenBtn: return wushenBtn;
    case HubPart::wushenVfx: return wushenVfx;
    case HubPart::wushenTxt: return wushenTxt;
    case HubPart::backBtn: return backBtn;
  }
  return nullptr;
}

// The hub's screens open over it and take themselves away when closed.
void GameMap::openOverlay(engine::Node* overlay) {
  if (overlay != nullptr) addChild(overlay, kOverlayZ);
}

// What each hub button does; its click comes after. Under a level panel only back and music
// act (and the shop's click sounds); the keys list the newest level, music, the other levels,
// back, then the five function buttons.
void GameMap::addButtons() {
  // These values are passed on as focus ranks, so reordering them changes the order the keys walk.
  enum Rank { kNewest, kMusic, kOlder, kBack, kFunctions };
  // Tested at each tap, not when the button is added, since a panel may open in between.
  auto free = [] { return Data::sharedData()->isLevelOpen == 0; };
  // An overlay's own click sounds only when it opens.
  auto overlay = [this, free](auto make) {
    // The captures are copies because the action outlives this function.
    return [this, free, make] {
      if (!free()) return;
      openOverlay(make());
      playClick();
    };
  };
  auto add = [&](engine::Sprite* node, float grow, std::function<void()> action, int rank,
                 Click click = Click::after) {
    buttons.add({.node = node, .grow = {grow, grow}, .look = ButtonLook::shrunk(kPressed),
                 .action = std::move(action), .back = node == backBtn, .click = click,
                 .focusRank = rank});
  };
  add(backBtn, 50, [] { Data::sharedData()->toLoading(kMenuTarget); }, kBack);
  add(musicBtn, 50,
      [this] {
        Data* data = Data::sharedData();
        data->setMusic(!data->isMusic);
        musicBtn->setDisplayFrameName(data->isMusic ? "map_btn_music.png" : "map_btn_music2.png");
        playClick();
        data->toPlayMusic(kMenuMusic, true);
      },
      kMusic, Click::none);
  add(shopBtn, 20, [free] { if (free()) screenSwitch().toShop(); }, kFunctions);
  add(heroBtn, 20, overlay([] { return HeroView::create(); }), kFunctions, Click::none);
  add(goodsBtn, 20, overlay([] { return Equipment::create(); }), kFunctions, Click::none);
  add(skillBtn, 20, overlay([] { return SkillView::create(); }), kFunctions, Click::none);
  add(wushenBtn, 20, overlay([] { return screenSwitch().makeWushen(); }), kFunctions, Click::none);

  const auto icons = [this](bool newest) {
    return [this, newest](std::vector<FocusTarget>& out) {
      // Read anew at each call, so levels opened since are included. With m_Maxlevel at 5 the
      // newest is icon 4 and the older ones are 0 to 3; with 0 nothing is listed. The cap at
      // kLevelCount stops a larger m_Maxlevel from indexing past the last level.
      const int open = std::min(Data::sharedData()->m_Maxlevel, maprules::kLevelCount);
      if (newest) {
        if (open >= 1) addFocus(out, mapView->levelIcons[open - 1]);
        return;
      }
      for (int v = 0; v + 1 < open; ++v) addFocus(out, mapView->levelIcons[v]);
    };
  };
  buttons.addFocusSource(kNewest, icons(true));
  buttons.addFocusSource(kOlder, icons(false));
}
