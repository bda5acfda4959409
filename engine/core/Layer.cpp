/*
 * Ties a node's touch and keypad input to its time in the running scene. The setters store what is
 * wanted and pass it on at once only if the layer is running or already registered; otherwise
 * onEnter picks it up, and onExit withdraws it. Scenes get the same frame-sized content and corner
 * placement, but no input.
 */
#include "engine/core/Layer.h"

#include "engine/core/Director.h"

namespace engine {

Layer::Layer() {
  anchor_ = {0.5f, 0.5f};
  ignoreAnchorForPosition_ = true;
}

Layer::~Layer() {
  // A layer can outlive the director, and then there is nothing left to unregister from.
  if (Director* d = Director::getInstanceIfAlive()) {
    d->getTouchDispatcher().removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    d->getTouchDispatcher().removeDelegate(static_cast<StandardTouchDelegate*>(this));
    d->unregisterKeypad(this);
  }
}

Layer* Layer::create() { return createWith(&Layer::init); }

bool Layer::init() {
  setContentSize(Director::getInstance()->getFrameSize());
  return true;
}

void Layer::registerTouch() {
  // Together with registered_, this keeps repeated calls from adding the layer twice.
  if (registered_) return;
  TouchDispatcher& td = Director::getInstance()->getTouchDispatcher();
  if (touchMode_ == TouchMode::OneByOne) {
    td.addTargetedDelegate(this, touchPriority_, swallows_, this);
  } else {
    td.addStandardDelegate(this, touchPriority_, this);
  }
  registered_ = true;
}

void Layer::unregisterTouch() {
  if (!registered_) return;
  TouchDispatcher& td = Director::getInstance()->getTouchDispatcher();
  // Both kinds are removed because setTouchMode stores the new mode before calling here, so
  // touchMode_ no longer tells which kind was added.
  td.removeDelegate(static_cast<TargetedTouchDelegate*>(this));
  td.removeDelegate(static_cast<StandardTouchDelegate*>(this));
  registered_ = false;
}

void Layer::setTouchEnabled(bool enabled) {
  if (touchEnabled_ == enabled) return;
  touchEnabled_ = enabled;
  // Outside the running scene only the flag changes; onEnter reads it later.
  if (!isRunning()) return;
  if (enabled) {
    registerTouch();
  } else {
    unregisterTouch();
  }
}

// Changing how a running layer listens re-registers it, which also makes it the newest handler.
void Layer::setTouchMode(TouchMode mode) {
  if (touchMode_ == mode) return;
  touchMode_ = mode;
  if (registered_) {
    unregisterTouch();
    registerTouch();
  }
}

void Layer::setTouchPriority(int priority) {
  if (touchPriority_ == priority) return;
  touchPriority_ = priority;
  if (registered_) {
    unregisterTouch();
    registerTouch();
  }
}

void Layer::setSwallowsTouches(bool swallow) {
  if (swallows_ == swallow) return;
  swallows_ = swallow;
  if (registered_) {
    unregisterTouch();
    registerTouch();
  }
}

void Layer::setKeypadEnabled(bool enabled) {
  if (keypadEnabled_ == enabled) return;
  keypadEnabled_ = enabled;
  if (!isRunning()) return;
  if (enabled) {
    Director::getInstance()->registerKeypad(this);
  } else {
    Director::getInstance()->unregisterKeypad(this);
  }
}

void Layer::onEnter() {
  // Registration comes before the base call, which enters the children, so a child layer registers
  // after its parent.
  if (touchEnabled_) registerTouch();
  if (keypadEnabled_) Director::getInstance()->registerKeypad(this);
  Node::onEnter();
}

void Layer::onExit() {
  unregisterTouch();
  if (keypadEnabled_) Director::getInstance()->unregisterKeypad(this);
  Node::onExit();
}

Scene::Scene() {
  anchor_ = {0.5f, 0.5f};
  ignoreAnchorForPosition_ = true;
}

Scene* Scene::create() { return createWith(&Scene::init); }

bool Scene::init() {
  setContentSize(Director::getInstance()->getFrameSize());
  return true;
}

}  // namespace engine
