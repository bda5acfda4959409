/*
 * Sets up the dimmed touch layer, the pictures and the button areas of the task screens, and swaps
 * one screen for another. Offsets and margins come in design units and are multiplied by the scale
 * kept in Data. addFrame and addPicture differ in where the sprite comes from and leave the rest
 * to place.
 */
#include "screens/TaskViews.h"

#include "data/Data.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"
#include "widgets/FramePanel.h"
#include "widgets/VisibleRect.h"

namespace taskviews {

bool initLayer(engine::LayerColor* layer) {
  const engine::Size frame = engine::Director::getInstance()->getFrameSize();
  if (!layer->initWithColor(engine::Color4B{0, 0, 0, 100}, frame.width, frame.height)) return false;
  layer->setTouchPriority(-10);
  layer->setSwallowsTouches(true);
  layer->setTouchEnabled(true);
  return true;
}

namespace {
engine::Sprite* place(engine::Node* parent, engine::Sprite* sprite, float x, float y, int z) {
  Data* data = Data::sharedData();
  // The offset takes the full scale, the picture scale / scaleBase: with scale 3 and scaleBase 2,
  // an x of 10 moves it 30 and draws it at 1.5.
  sprite->setPosition(VisibleRect::center() + engine::Point(x, y) * data->scale);
  sprite->setScale(data->scale / data->scaleBase);
  parent->addChild(sprite, z);
  return sprite;
}
}  // namespace

engine::Sprite* addFrame(engine::Node* parent, const char* frame, float x, float y, int z) {
  return place(parent, engine::Sprite::createWithSpriteFrameName(frame), x, y, z);
}

engine::Sprite* addPicture(engine::Node* parent, const char* file, float x, float y, int z) {
  return place(parent, engine::Sprite::create(file), x, y, z);
}

engine::Rect hitArea(const engine::Node* node, float margin) {
  Data* data = Data::sharedData();
  const float m = margin * data->scale;
  return data->getRect(node->boundingBox(), engine::Rect(-m, -m, m, m));
}

void addTaskFrame(engine::Node* parent) {
  Data* data = Data::sharedData();
  const float k = data->scale;
  const float s = k / data->scaleBase;
  addFramePanel(parent, VisibleRect::center(), s, 1);
  engine::Node* holder = engine::Node::create();
  // The holder itself is not scaled, so its children carry k and s themselves; the top bar at 212
  // ends up 232 units above the centre.
  holder->setPosition(VisibleRect::center() + engine::Point(0, 20) * k);
  parent->addChild(holder, 1);
  engine::Sprite* top = engine::Sprite::create("bg/kuang02.png");
  top->setPosition(engine::Point(7, 212) * k);
  top->setScale(1.093f * s, s);
  holder->addChild(top);
  engine::Sprite* box = engine::Sprite::create("bg/kuang11.png");
  box->setPosition(engine::Point(14, -63) * k);
  box->setScale(2.023f * s, 1.996f * s);
  holder->addChild(box);
}

void replaceWith(engine::Node* current, engine::Node* next) {
  engine::Node* scene = engine::Director::getInstance()->getRunningScene();
  if (next == nullptr || scene == nullptr) {
    ENGINE_WARN("tasks: the next screen could not be shown; staying");
    return;
  }
  scene->addChild(next, kOverlayZ);
  // Holds a reference past the removal, so a caller that is a method of `current` can still
  // finish.
  current->retain();
  current->autorelease();
  current->removeFromParentAndCleanup(true);
}

}  // namespace taskviews
