#include "shop/Help.h"

#include "engine/core/Director.h"
#include "engine/gfx/Sprite.h"
#include "widgets/VisibleRect.h"

namespace {
constexpr float kDesignWidth = 1136;
constexpr float kDesignHeight = 800;
// The picture is drawn a little larger than the screen so no edge shows.
constexpr float kCover = 1.184f;
}  // namespace

Help* Help::create() { return engine::createWith(&Help::init); }

bool Help::init() {
  const engine::Size frame = engine::Director::getInstance()->getFrameSize();
  if (!initWithColor(engine::Color4B{255, 255, 255, 0}, frame.width, frame.height)) return false;
  setTouchPriority(-10);
  setSwallowsTouches(true);
  setTouchEnabled(true);

  engine::Sprite* picture = engine::Sprite::create("bg/fristgame.jpg");
  picture->setPosition(VisibleRect::center());
  picture->setScaleX((frame.width + 3) / kDesignWidth * kCover);
  picture->setScaleY((frame.height + 3) / kDesignHeight * kCover);
  addChild(picture);
  return true;
}

void Help::onTouchEnded(engine::Touch*) {
  // Still inside this layer's handler: keep it alive to the end of the frame.
  retain();
  autorelease();
  removeFromParentAndCleanup(true);
}
