#include "screens/MapView.h"

#include "data/Data.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "screens/LevelView.h"
#include "widgets/ScreenKit.h"
#include "widgets/VisibleRect.h"

namespace {
constexpr int kPanelZ = 99;
constexpr float kPressed = 0.8f;
// The numbers under the icons: drawn at 0.9, so at the hub's smallest zoom a digit still stands
// about 18 pixels tall on a 1136 x 800 frame; just under the icon they leave it and the marker
// over it clear.
constexpr const char* kOpenDigits = "Util/number_huang.png";
constexpr const char* kLockedDigits = "Util/number_bai.png";
constexpr float kNumberScale = 0.9f;
constexpr int kNumberGap = 3;
constexpr float kNumberBelow = 4;  // design units between the icon's foot and the digits' top
constexpr uint8_t kLockedOpacity = 170;
constexpr int kNumberZ = 3;
}  // namespace

MapView* MapView::create() { return engine::createWith(&MapView::init); }

bool MapView::init() {
  if (!engine::Layer::init()) return false;
  Data* data = Data::sharedData();
  const float s = data->scale / data->scaleBase;
  const engine::Point origin = VisibleRect::leftBottom();
  setTouchEnabled(true);
  setTouchPriority(kModalPriority);
  setSwallowsTouches(false);

  engine::Sprite* left = engine::Sprite::create("bg/map_bg1.jpg");
  left->setAnchorPoint({0, 0});
  left->setPosition(origin);
  left->setScale(s);
  addChild(left, 1);
  // The two halves overlap by 3 units, so no seam shows.
  engine::Sprite* right = engine::Sprite::create("bg/map_bg2.jpg");
  right->setAnchorPoint({0, 0});
  right->setPosition(origin + engine::Point((left->getContentSize().width - 3) * s, 0));
  right->setScale(s);
  addChild(right, 1);

  const int marker = maprules::markerLevel(data->m_Maxlevel);
  for (int v = 0; v < maprules::kLevelCount; ++v) {
    const engine::Point at = maprules::levelPosition(v) * data->scale;
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(maprules::levelIconFrame(v, data->m_Maxlevel));
    icon->setVisible(maprules::isLevelIconVisible(v, data->m_Maxlevel));
    icon->setPosition(at);
    icon->setScale(s);
    addChild(icon, 1);
    levelIcons[v] = icon;
    addLevelNumber(v, data->m_Maxlevel);
    if (v == marker) {
      startMarker = engine::Sprite::createWithSpriteFrameName("map_start.png");
      startMarker->setPosition(at + engine::Point(0, 50 * data->scale));
      startMarker->setScale(s);
      addChild(startMarker, 2);
      markerFire = engine::ParticleSystem::create("Xml/huoyan.plist");
      markerFire->setScale(s / 1.7f);
      markerFire->setPosition(at + engine::Point(5, 50) * data->scale);
      addChild(markerFire, 10);
    }
  }
  engine::Sprite* tower = engine::Sprite::createWithSpriteFrameName("map_icon12.png");
  tower->setPosition(engine::Point(2436, 1713) * data->scale);
  tower->setScale(s);
  addChild(tower, 1);

  data->setDate();
  return true;
}

void MapView::addLevelNumber(int v, int maxLevel) {
  const Data* data = Data::sharedData();
  const bool open = maprules::isLevelUnlocked(v, maxLevel);
  MKNumber* number = MKNumber::create();
  number->setNumber(v + 1, open ? kOpenDigits : kLockedDigits, kNumberGap, false);
  number->setScale(kNumberScale * data->scale / data->scaleBase);
  // Under the icon, centred: the icon's half height, the gap and the digits' half height.
  const engine::Sprite* icon = levelIcons[v];
  const float iconHalf = icon->getContentSize().height / data->scaleBase / 2;
  const float digitsHalf = number->glyphBox().size.height / number->getScaleY() / data->scaleBase / 2;
  const engine::Point at = maprules::levelPosition(v) - engine::Point(0, iconHalf + kNumberBelow + digitsHalf * kNumberScale);
  number->setPosition(at * data->scale);
  number->setVisible(icon->isVisible());
  if (!open) number->setOpacity(kLockedOpacity);
  addChild(number, kNumberZ);
  levelNumbers[v] = number;
}

void MapView::setPosition(const engine::Point& p) {
  // The base class must be named here, or the method would call itself without end.
  engine::Node::setPosition(p);
  mapPosition = p;
}

bool MapView::ignores(engine::Point framePoint) const {
  Data* data = Data::sharedData();
  if (data->isLevelOpen != 0) return true;
  for (const engine::Rect& r : data->hubButtonRects) {
    if (r.containsPoint(framePoint)) return true;
  }
  for (const engine::Rect& r : hubOwnAreas) {
    if (r.containsPoint(framePoint)) return true;
  }
  return false;
}

// An icon's box grown by 20 on the left and 10 at the bottom, so a finger just off it counts.
engine::Rect MapView::iconHitRect(int level) const {
  return grownBox(levelIcons[level]->boundingBox(), 20, 10);
}

engine::Rect MapView::levelBox(int level) const {
  if (level < 0 || level >= maprules::kLevelCount) return {};
  engine::Rect box = iconHitRect(level);
  const MKNumber* number = levelNumbers[level];
  if (number != nullptr && number->isVisible()) box = maprules::enclosing(box, number->glyphBox());
  if (startMarker == nullptr || level != maprules::markerLevel(Data::sharedData()->m_Maxlevel)) return box;
  return maprules::enclosing(box, grownBox(startMarker->boundingBox(), 20, 20));
}

// The map's own rule, unlike a button table's: the marker is pressed on its picture but let go
// within a growth of 20; every level under the finger shows pressed and the later one is
// chosen; the release opens only the level chosen as that touch began.
bool MapView::onTouchBegan(engine::Touch* touch) {
  // A touch that begins on no level chooses none, so it cannot open the last one chosen.
  selectedLevel = kNoLevel;
  if (ignores(touch->getLocation())) return true;
  Data* data = Data::sharedData();
  const float s = data->scale / data->scaleBase;
  const engine::Point p = convertTouchToNodeSpace(touch);
  if (startMarker != nullptr && startMarker->boundingBox().containsPoint(p)) {
    startMarker->setScale(kPressed * s);
    selectedLevel = data->m_Maxlevel - 1;
    return true;
  }
  // No early exit: where boxes overlap the later level wins.
  for (int v = 0; v < data->m_Maxlevel && v < maprules::kLevelCount; ++v) {
    if (iconHitRect(v).containsPoint(p)) {
      levelIcons[v]->setScale(kPressed * s);
      selectedLevel = v;
    }
  }
  return true;
}

void MapView::onTouchEnded(engine::Touch* touch) {
  Data* data = Data::sharedData();
  const float s = data->scale / data->scaleBase;
  // Pressed looks come back even when the release lands on a button.
  if (startMarker != nullptr) startMarker->setScale(s);
  for (int v = 0; v < data->m_Maxlevel && v < maprules::kLevelCount; ++v) levelIcons[v]->setScale(s);
  if (ignores(touch->getLocation())) return;
  const engine::Point p = convertTouchToNodeSpace(touch);

  int chosen = -1;
  if (startMarker != nullptr && selectedLevel != kNoLevel && selectedLevel + 1 == data->m_Maxlevel &&
      grownBox(startMarker->boundingBox(), 20, 20).containsPoint(p)) {
    chosen = data->m_Maxlevel - 1;
  } else {
    for (int v = 0; v < data->m_Maxlevel && v < maprules::kLevelCount; ++v) {
      if (v == selectedLevel && iconHitRect(v).containsPoint(p)) {
        chosen = v;
        break;
      }
    }
  }
  if (chosen >= 0) openLevel(chosen);
}

void MapView::onTouchCancelled(engine::Touch*) {
  Data* data = Data::sharedData();
  const float s = data->scale / data->scaleBase;
  if (startMarker != nullptr) startMarker->setScale(s);
  for (int v = 0; v < data->m_Maxlevel && v < maprules::kLevelCount; ++v) levelIcons[v]->setScale(s);
}

void MapView::openLevel(int level) {
  Data* data = Data::sharedData();
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (scene == nullptr) return;
  data->m_CurLevel = level;
  playClick();
  LevelView* panel = LevelView::create();
  if (panel == nullptr) {
    ENGINE_ERROR("MapView: the panel of level %d could not be built", level + 1);
    data->isLevelOpen = 0;
    return;
  }
  scene->addChild(panel, kPanelZ);
}
