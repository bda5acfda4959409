#include "shop/About.h"

#include "data/ScreenSwitch.h"

namespace {
constexpr engine::Color4B kWhite{255, 255, 255, 255};
}

About* About::create() { return engine::createWith(&About::init); }

bool About::init() {
  // A screen of its own: the touches it does not claim go on.
  if (!initScreen(kWhite, kOrdinaryPriority, false)) return false;
  setKeypadEnabled(true);
  place::picture(this, "bg/menu_logo.png", place::at(-284, 0));
  place::picture(this, "Util/about.png", place::at(284, 0));
  // Enter and A are the tap that leaves; the back key leaves through keyBackClicked.
  buttons.anywhere = [] { screenSwitch().toMenu(); };
  return true;
}

void About::keyBackClicked() { screenSwitch().toMenu(); }
