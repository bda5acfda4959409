#include "shop/About.h"

#include <string>

#include "data/Data.h"
#include "data/ScreenSwitch.h"
#include "data/Version.h"
#include "engine/gfx/Sprite.h"
#include "widgets/VisibleRect.h"

namespace {
// Black as the title is; the title's backdrop covers it wherever the picture reaches.
constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr const char* kBackdrop = "bg/menu_bg2.jpg";
constexpr const char* kVersionFont = "Font/banben.fnt";
constexpr const char* kVersionWord = "版本 ";
// Under the about picture, in its column.
constexpr float kVersionAt[2] = {284, -245};
constexpr float kVersionScale = 1.5f;
}  // namespace

About* About::create() { return engine::createWith(&About::init); }

bool About::init() {
  // A screen of its own: the touches it does not claim go on.
  if (!initScreen(kBlack, kOrdinaryPriority, false)) return false;
  setKeypadEnabled(true);
  const Data* data = Data::sharedData();
  // The title's backdrop, covering the frame as it does there, so the about screen looks like
  // the rest of the game.
  place::picture(this, kBackdrop, VisibleRect::center())
      ->setScale(data->scaleMax / data->scaleBase);
  place::picture(this, "bg/menu_logo.png", place::at(-284, 0));
  place::picture(this, "Util/about.png", place::at(284, 0));
  const std::string version = std::string(kVersionWord) + kGameVersion;
  versionLabel = engine::LabelBMFont::create(version, kVersionFont);
  if (versionLabel != nullptr) {
    versionLabel->setPosition(place::at(kVersionAt[0], kVersionAt[1]));
    versionLabel->setScale(kVersionScale * data->scale);
    addChild(versionLabel);
  }
  // Enter and A are the tap that leaves; the back key leaves through keyBackClicked.
  buttons.anywhere = [] { screenSwitch().toMenu(); };
  return true;
}

void About::keyBackClicked() { screenSwitch().toMenu(); }
