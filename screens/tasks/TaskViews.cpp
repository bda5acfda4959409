/*
 * Draws the frame shared by the task list and the detail, and swaps one screen of the chain for
 * the next.
 */
#include "screens/tasks/TaskViews.h"

#include "data/Data.h"
#include "data/ScreenSwitch.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/gfx/Sprite.h"
#include "widgets/FramePanel.h"
#include "widgets/ScreenLayer.h"

namespace taskviews {

void addTaskFrame(engine::Node* parent) {
  const float s = place::spriteScale();
  addFramePanel(parent, place::at(0, 0), s, 1);
  // Both boxes are placed relative to this holder, so moving it moves them together.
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
  // Tested before anything is closed, so a failure leaves the player on a working screen.
  if (next == nullptr || scene == nullptr) {
    ENGINE_WARN("tasks: the next screen could not be shown; staying");
    return;
  }
  scene->addChild(next, kOverlayZ);
  current->close();
}

}  // namespace taskviews
