#include "shop/Help.h"

#include "engine/core/Director.h"
#include "engine/gfx/Sprite.h"
#include "widgets/GuideCaption.h"
#include "widgets/GuideWords.h"
#include "widgets/VisibleRect.h"

namespace {
constexpr engine::Color4B kClear{255, 255, 255, 0};
constexpr float kDesignWidth = 1136;
constexpr float kDesignHeight = 800;
// The picture is drawn a little larger than the screen so no edge shows.
constexpr float kCover = 1.184f;
}  // namespace

Help* Help::create() { return engine::createWith(&Help::init); }

bool Help::init() {
  if (!initScreen(kClear)) return false;
  const engine::Size frame = engine::Director::getInstance()->getFrameSize();
  engine::Sprite* picture = engine::Sprite::create("bg/fristgame.jpg");
  picture->setPosition(VisibleRect::center());
  picture->setScaleX((frame.width + 3) / kDesignWidth * kCover);
  picture->setScaleY((frame.height + 3) / kDesignHeight * kCover);
  addControlsLegend(picture, guide::kTapToClose);
  addChild(picture);
  // Any tap closes it; Enter, A and the back key are that tap.
  buttons.anywhere = [this] { close(); };
  buttons.anywhereIsBack = true;
  return true;
}
