#include "shop/About.h"

#include "data/Data.h"
#include "data/ScreenSwitch.h"
#include "engine/core/Director.h"
#include "engine/gfx/Sprite.h"
#include "widgets/VisibleRect.h"

About* About::create() { return engine::createWith(&About::init); }

bool About::init() {
  const engine::Size frame = engine::Director::getInstance()->getFrameSize();
  if (!initWithColor(engine::Color4B{255, 255, 255, 255}, frame.width, frame.height)) return false;
  setTouchPriority(0);
  setSwallowsTouches(false);
  setTouchEnabled(true);
  setKeypadEnabled(true);

  Data* data = Data::sharedData();
  const float s = data->scale / data->scaleBase;
  const engine::Point c = VisibleRect::center();
  engine::Sprite* logo = engine::Sprite::create("bg/menu_logo.png");
  logo->setPosition(c + engine::Point(-284, 0) * data->scale);
  logo->setScale(s);
  addChild(logo);
  engine::Sprite* about = engine::Sprite::create("Util/about.png");
  about->setPosition(c + engine::Point(284, 0) * data->scale);
  about->setScale(s);
  addChild(about);
  return true;
}

void About::onTouchEnded(engine::Touch*) { screenSwitch().toMenu(); }

void About::keyBackClicked() { screenSwitch().toMenu(); }
