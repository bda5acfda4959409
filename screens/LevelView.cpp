#include "screens/LevelView.h"

#include <cstdio>

#include "data/Data.h"
#include "engine/core/Director.h"
#include "screens/GameMap.h"
#include "screens/MapRules.h"
#include "widgets/FramePanel.h"
#include "widgets/MKNumber.h"
#include "widgets/VisibleRect.h"

namespace {
constexpr int kStartKind = 2;  // Data::toNext: from a level panel into its battle
constexpr float kGrow = 50;

// The hub under the panel, looked up afresh: the panel keeps no pointer to it.
GameMap* hubBelow() {
  // Looks at the scene's direct children only, so a hub nested deeper would not be found. Callers
  // must be ready for null.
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
  if (!initScreen(kDim)) return false;
  Data::sharedData()->isLevelOpen = 1;
  initPanel();
  initButtons();
  return true;
}

void LevelView::initPanel() {
  Data* data = Data::sharedData();
  using place::at;
  addFramePanel(this, at(0, 0), place::spriteScale(), 1);

  engine::Node* boxes = engine::Node::create();
  addChild(boxes, 1);
  struct Box {
    const char* file;
    float x, y, kx, ky;
  };
  for (const Box& b : {Box{"bg/kuang11.png", -224, 32, 0.68f, 1.05f}, Box{"bg/kuang11.png", 147, 32, 1.2f, 1},
                       Box{"bg/kuang11.png", -225, -170, 0.5f, 0.75f}, Box{"bg/kuang02.png", 17, 211, 1, 1},
                       Box{"bg/kuang02.png", 32, -215, 0.6f, 1}, Box{"bg/kuang02.png", 263, -215, 0.6f, 1}}) {
    engine::Sprite* box = place::picture(boxes, b.file, at(b.x, b.y), 1);
    box->setScale(place::spriteScale(b.kx), place::spriteScale(b.ky));
  }

  place::frame(this, "level_title1.png", at(-3, 211), 1);
  MKNumber* number = MKNumber::create();
  number->setNumber(data->m_CurLevel + 1, "Util/number_huang.png", 0, false);
  number->setPosition(at(117, 215));
  number->setScale(place::spriteScale());
  addChild(number, 1);

  char name[32];
  chapterPicture = maprules::chapterPicture(data->m_CurLevel);
  std::snprintf(name, sizeof name, "level_map%d.png", chapterPicture);
  place::frame(this, name, at(-223, 33), 1);
  place::frame(this, "level_icon1.png", at(-136, -42), 1);
  place::frame(this, "level_txt0.png", at(153, 103), 1);
  const int tip = data->getRand();
  tipPicture = maprules::tipPicture(tip);
  std::snprintf(name, sizeof name, "level_txt%d.png", tipPicture);
  place::frame(this, name, at(157, 20), 1);

  if (maprules::isBossLevel(data->m_CurLevel)) {
    place::frame(this, "level_boss1.png", at(-222, -169), 1, 1.2f);
    place::frame(this, "level_2.png", at(-222, -229), 1, 1.8f);
  } else {
    place::frame(this, "level_common.png", at(-222, -184), 1, 1.2f);
    place::frame(this, "level_1.png", at(-222, -229), 1, 1.8f);
  }

  place::frame(this, "level_btn.png", at(-38, -220), 1);
  place::frame(this, "level_btn.png", at(330, -220), 1);
  backBtn = place::frame(this, "level_back1.png", at(36, -214), 1);
  startBtn = place::frame(this, "level_start1.png", at(255, -214), 1);
  closeBtn = place::picture(this, "Util/tuichu1.png", at(362, 250), 1);
}

// Hit in order back, start, close, each in its box grown by 50 on the left and at the bottom;
// every button under the finger shows pressed. Keys start the level first; back is the panel's
// back button.
void LevelView::initButtons() {
  buttons.press = ButtonTable::Press::every;
  // The hub's back and music buttons stay in use under the panel.
  buttons.letThrough = [](engine::Point p) {
    GameMap* hub = hubBelow();
    return hub != nullptr && hub->staysActiveUnderPanel(p);
  };
  buttons.add({.node = backBtn,
               .grow = {kGrow, kGrow},
               .look = ButtonLook::frames("level_back1.png", "level_back2.png"),
               .action = [this] { close(); },
               .back = true,
               .focusRank = 2});
  // The panel stays until the loading screen clears the scene.
  buttons.add({.node = startBtn,
               .grow = {kGrow, kGrow},
               .look = ButtonLook::frames("level_start1.png", "level_start2.png"),
               .action = [this] { Data::sharedData()->toNext(this, kStartKind); },
               .click = Click::none});
  buttons.add({.node = closeBtn,
               .grow = {kGrow, kGrow},
               .look = ButtonLook::pictures("Util/tuichu1.png", "Util/tuichu2.png"),
               .action = [this] { close(); },
               .focusRank = 1});
}

void LevelView::close() {
  Data::sharedData()->isLevelOpen = 0;
  ScreenLayer::close();
}
