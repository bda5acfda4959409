#include "screens/LevelView.h"

#include <cstdio>

#include "data/Data.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "screens/GameMap.h"
#include "screens/MapRules.h"
#include "widgets/MKNumber.h"
#include "widgets/VisibleRect.h"

namespace {
constexpr const char* kClick = "Music/mp3/btn.mp3";
constexpr uint8_t kDim = 100;
constexpr int kStartKind = 2;  // Data::toNext: from a level panel into its battle

// The hub under the panel, looked up afresh: the panel keeps no pointer to it.
GameMap* hubBelow() {
  engine::Node* scene = engine::Director::getInstance()->getRunningScene();
  if (scene == nullptr) return nullptr;
  for (engine::Node* child : scene->getChildren()) {
    if (auto* hub = dynamic_cast<GameMap*>(child)) return hub;
  }
  return nullptr;
}
}  // namespace

LevelView* LevelView::create() { return engine::createWith(&LevelView::init); }

bool LevelView::init() {
  const engine::Size frame = engine::Director::getInstance()->getFrameSize();
  if (!initWithColor(engine::Color4B{0, 0, 0, kDim}, frame.width, frame.height)) return false;
  setTouchEnabled(true);
  setTouchPriority(-10);
  Data::sharedData()->isLevelOpen = 1;
  initPanel();
  return true;
}

void LevelView::initPanel() {
  Data* data = Data::sharedData();
  const float S = data->scale;
  const float s = S / data->scaleBase;
  const engine::Point c = VisibleRect::center();
  auto at = [&](float x, float y) { return c + engine::Point(x, y) * S; };
  auto add = [&](engine::Node* parent, engine::Sprite* sprite, engine::Point p, float k) {
    sprite->setPosition(p);
    sprite->setScale(k * s);
    parent->addChild(sprite, 1);
    return sprite;
  };
  auto frame = [](const char* name) { return engine::Sprite::createWithSpriteFrameName(name); };
  auto picture = [](const char* name) { return engine::Sprite::create(name); };

  // One panel from four copies of its quarter.
  struct Quarter {
    engine::Point anchor;
    bool flipX, flipY;
    float rotation;
  };
  for (const Quarter& q : {Quarter{{1, 0}, false, false, 0}, Quarter{{0, 0}, true, false, 0},
                           Quarter{{1, 0}, false, false, 180}, Quarter{{1, 1}, false, true, 0}}) {
    engine::Sprite* quarter = add(this, picture("bg/ditu00.png"), c, 1);
    quarter->setAnchorPoint(q.anchor);
    quarter->setFlipX(q.flipX);
    quarter->setFlipY(q.flipY);
    quarter->setRotation(q.rotation);
  }

  engine::Node* boxes = engine::Node::create();
  addChild(boxes, 1);
  struct Box {
    const char* file;
    float x, y, kx, ky;
  };
  for (const Box& b : {Box{"bg/kuang11.png", -224, 32, 0.68f, 1.05f}, Box{"bg/kuang11.png", 147, 32, 1.2f, 1},
                       Box{"bg/kuang11.png", -225, -170, 0.5f, 0.75f}, Box{"bg/kuang02.png", 17, 211, 1, 1},
                       Box{"bg/kuang02.png", 32, -215, 0.6f, 1}, Box{"bg/kuang02.png", 263, -215, 0.6f, 1}}) {
    engine::Sprite* box = add(boxes, picture(b.file), at(b.x, b.y), 1);
    box->setScale(b.kx * s, b.ky * s);
  }

  add(this, frame("level_title1.png"), at(-3, 211), 1);
  MKNumber* number = MKNumber::create();
  number->setNumber(data->m_CurLevel + 1, "Util/number_huang.png", 0, false);
  number->setPosition(at(117, 215));
  number->setScale(s);
  addChild(number, 1);

  char name[32];
  chapterPicture = maprules::chapterPicture(data->m_CurLevel);
  std::snprintf(name, sizeof name, "level_map%d.png", chapterPicture);
  add(this, frame(name), at(-223, 33), 1);
  add(this, frame("level_icon1.png"), at(-136, -42), 1);
  add(this, frame("level_txt0.png"), at(153, 103), 1);
  const int tip = data->getRand();
  tipPicture = maprules::tipPicture(tip);
  std::snprintf(name, sizeof name, "level_txt%d.png", tipPicture);
  add(this, frame(name), at(157, 20), 1);

  if (maprules::isBossLevel(data->m_CurLevel)) {
    add(this, frame("level_boss1.png"), at(-222, -169), 1.2f);
    add(this, frame("level_2.png"), at(-222, -229), 1.8f);
  } else {
    add(this, frame("level_common.png"), at(-222, -184), 1.2f);
    add(this, frame("level_1.png"), at(-222, -229), 1.8f);
  }

  add(this, frame("level_btn.png"), at(-38, -220), 1);
  add(this, frame("level_btn.png"), at(330, -220), 1);
  backBtn = add(this, frame("level_back1.png"), at(36, -214), 1);
  startBtn = add(this, frame("level_start1.png"), at(255, -214), 1);
  closeBtn = add(this, picture("Util/tuichu1.png"), at(362, 250), 1);
}

// A button's box grown by 50 on the left and at the bottom.
engine::Rect LevelView::hitRect(const engine::Sprite* btn) const {
  const float k = 50 * Data::sharedData()->scale;
  return Data::sharedData()->getRect(btn->boundingBox(), engine::Rect(-k, -k, k, k));
}

bool LevelView::onTouchBegan(engine::Touch* touch) {
  // The hub's back and music buttons stay in use under the panel.
  if (GameMap* hub = hubBelow(); hub != nullptr && hub->staysActiveUnderPanel(touch->getLocation())) {
    return false;
  }
  const engine::Point p = convertTouchToNodeSpace(touch);
  if (hitRect(backBtn).containsPoint(p)) backBtn->setDisplayFrameName("level_back2.png");
  if (hitRect(startBtn).containsPoint(p)) startBtn->setDisplayFrameName("level_start2.png");
  if (hitRect(closeBtn).containsPoint(p)) closeBtn->setTextureFile("Util/tuichu2.png");
  return true;
}

void LevelView::showNormal() {
  backBtn->setDisplayFrameName("level_back1.png");
  startBtn->setDisplayFrameName("level_start1.png");
  closeBtn->setTextureFile("Util/tuichu1.png");
}

void LevelView::onTouchEnded(engine::Touch* touch) {
  showNormal();
  const engine::Point p = convertTouchToNodeSpace(touch);
  if (hitRect(backBtn).containsPoint(p)) {
    close();
  } else if (hitRect(startBtn).containsPoint(p)) {
    // The panel stays until the loading screen clears the scene.
    Data::sharedData()->toNext(this, kStartKind);
  } else if (hitRect(closeBtn).containsPoint(p)) {
    close();
  }
}

void LevelView::onTouchCancelled(engine::Touch*) { showNormal(); }

void LevelView::focusTargets(std::vector<FocusTarget>& out) const {
  addFocus(out, startBtn);
  addFocus(out, closeBtn);
  addFocus(out, backBtn, true);
}

void LevelView::close() {
  Data* data = Data::sharedData();
  data->isLevelOpen = 0;
  data->toPlayMusic(kClick, false);
  removeFromParentAndCleanup(true);
}
