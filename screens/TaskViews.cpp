/*
 * Builds the common parts of the task screens and swaps one screen for the next. Positions are
 * given in design units about the visible centre, and the place helpers turn them into screen
 * positions and scales. A screen sets up its layer first, then adds its frame and pictures to it.
 */
#include "screens/TaskViews.h"

#include "data/Data.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"
#include "widgets/FramePanel.h"
#include "widgets/ScreenLayer.h"

namespace taskviews {

void addTaskFrame(engine::Node* parent) {
  const float s = place::spriteScale();
  addFramePanel(parent, place::at(0, 0), s, 1);
  // The holder sits 20 units above the centre and its boxes are placed relative to it: the top one
  // at (7, 212) ends up at (7, 232) from the centre.
  engine::Node* holder = engine::Node::create();
  holder->setPosition(place::at(0, 20));
  parent->addChild(holder, 1);
  engine::Sprite* top = engine::Sprite::create("bg/kuang02.png");
  top->setPosition(place::offset(7, 212));
  top->setScale(1.093f * s, s);
  holder->addChild(top);
  engine::Sprite* box = engine::Sprite::create("bg/kuang11.png");
  box->setPosition(place::offset(14, -63));
  box->setScale(2.023f * s, 1.996f * s);
  holder->addChild(box);
}

void replaceWith(ScreenLayer* current, engine::Node* next) {
  engine::Node* scene = engine::Director::getInstance()->getRunningScene();
  // Both are checked before anything changes, so a failure leaves the current screen usable.
  if (next == nullptr || scene == nullptr) {
    ENGINE_WARN("tasks: the next screen could not be shown; staying");
    return;
  }
  // The next screen is in the scene before the current one closes.
  scene->addChild(next, kOverlayZ);
  current->close();
}

bool initLayer(engine::LayerColor* layer) {
  const engine::Size frame = engine::Director::getInstance()->getFrameSize();
  if (!layer->initWithColor(ScreenLayer::kDim, frame.width, frame.height)) return false;
  layer->setTouchPriority(kModalPriority);
  layer->setSwallowsTouches(true);
  layer->setTouchEnabled(true);
  return true;
}

engine::Sprite* addFrame(engine::Node* parent, const char* frame, float x, float y, int z) {
  return place::frame(parent, frame, place::at(x, y), z);
}

engine::Sprite* addPicture(engine::Node* parent, const char* file, float x, float y, int z) {
  return place::picture(parent, file, place::at(x, y), z);
}

}  // namespace taskviews
