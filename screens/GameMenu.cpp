#include "screens/GameMenu.h"

#include <cstdio>
#include <functional>
#include <utility>

#include "data/Data.h"
#include "data/ScreenSwitch.h"
#include "data/Sounds.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/gfx/Animation.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/media/Audio.h"
#include "widgets/VisibleRect.h"

namespace {
// The resting size of the three main buttons, but the pressed size of the about and music buttons,
// which go back to full scale on release.
constexpr float kButtonScale = 0.8f;
// The story intro counts its panels in view_story_index; up to 3 it has not been watched.
constexpr int kStoryPanels = 3;
// The loading screen's target that ends in the world hub.
}  // namespace

GameMenu* GameMenu::create() { return engine::createWith(&GameMenu::init); }

bool GameMenu::init() {
  if (!initScreen(engine::Color4B{0, 0, 0, 255}, kOrdinaryPriority)) return false;
  isReady = false;
  Data* data = Data::sharedData();

  setKeypadEnabled(true);
  setPosition(0, 0);
  data->isDialog = 0;
  data->initCache(kMenuSheets);

  initUI();
  data->toPlayMusic(kMenuMusic, true);
  const float a = data->scaleMax / data->scaleBase;
  for (engine::Sprite* btn : {newBtn, continueBtn, helpBtn}) btn->setScale(kButtonScale * a);
  addButtons();

  showDay();
  firstStart();
  data->setDate();
  return true;
}

engine::Sprite* GameMenu::put(engine::Sprite* sprite, engine::Point at, float scale, int z) {
  sprite->setPosition(at);
  sprite->setScale(scale);
  addChild(sprite, z);
  return sprite;
}

engine::Sprite* GameMenu::addPicture(const char* file, engine::Point at, float scale, int z) {
  return put(engine::Sprite::create(file), at, scale, z);
}

engine::Sprite* GameMenu::addFrame(const char* frame, engine::Point at, float scale, int z) {
  return put(engine::Sprite::createWithSpriteFrameName(frame), at, scale, z);
}

// A looping animation of the four frames of `pattern` (%d = 0..3), each with its own pace.
engine::Sprite* GameMenu::addFrameLoop(const char* pattern, engine::Point at, float scale, int z) {
  char name[64];
  engine::Animation* animation = engine::Animation::create();
  for (int i = 0; i < 4; ++i) {
    std::snprintf(name, sizeof name, pattern, i);
    animation->addSpriteFrameWithName(name);
  }
  // With a unit random number from 0 to 1, r runs from -1 to 1 and the delay from 0.09 to 0.11.
  // Loops of the same pattern therefore drift apart instead of flickering in step.
  const double r = engine::rand48().nextUnit() * 2.0 - 1.0;
  animation->setDelayPerUnit(static_cast<float>(0.1 + r / 100.0));
  // Reuses the buffer for frame 0, so the sprite has a real picture and size before the animation
  // first steps.
  std::snprintf(name, sizeof name, pattern, 0);
  engine::Sprite* sprite = addFrame(name, at, scale, z);
  sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
  return sprite;
}

void GameMenu::initUI() {
  Data* data = Data::sharedData();
  const float a = data->scaleMax / data->scaleBase;
  const float s = data->scale / data->scaleBase;
  const engine::Point c = VisibleRect::center();
  auto atA = [&](engine::Point anchor, float x, float y) {
    return anchor + engine::Point(x, y) * data->scaleMax;
  };

  addPicture("bg/menu_bg2.jpg", c, a, 0);
  addFrameLoop("menu_s%d.png", atA(c, -182, 253), 0.4f * a, 0)->setFlipX(true);
  addFrameLoop("menu_s%d.png", atA(c, 182, 250), 0.4f * a, 0);
  addPicture("bg/menu_hero.png", atA(c, -133, -91), a, 0);
  engine::Sprite* enemy = addPicture("bg/menu_enemy.png", atA(c, 275, 70), a, 0);
  addFrameLoop("menu_fire%d.png", atA(c, -40, -15), 6 * a, 0);
  addPicture("bg/menu_logo.png", atA(c, 0, 200), a, 1);
  newBtn = addFrame("menu_new1.png", atA(c, 0, 25), a, 1);
  continueBtn = addFrame("menu_continue1.png", atA(c, 0, -85), a, 1);
  helpBtn = addFrame("menu_help1.png", atA(c, 0, -195), a, 1);
  aboutBtn = addFrame("menu_about.png", atA(VisibleRect::rightTop(), -50, -50), a, 1);
  static constexpr struct {
    float x, y, k;
  } kFires[] = {{-398, -265, 1.5f}, {-220, -307, 1.9f}, {67, -305, 1.8f}, {242, -295, 1.7f},
                {332, -156, 1.0f}};
  for (const auto& fire : kFires) addFrameLoop("menu_fire%d.png", atA(c, fire.x, fire.y), fire.k * a, 1);
  musicBtn = addFrame(data->isMusic ? "map_btn_music.png" : "map_btn_music2.png",
                      VisibleRect::leftTop() + engine::Point(50, -50) * data->scale, s, 1);
  // The small round buttons stand in the two upper corners: settings beside the music, quit
  // beside about.
  settingsBtn = addFrame("menu_settings.png",
                         VisibleRect::leftTop() + engine::Point(140, -50) * data->scale, s, 1);
  if (hasQuitButton()) {
    quitBtn = addFrame("menu_quit.png", atA(VisibleRect::rightTop(), -140, -50), a, 1);
  }

  // The enemy hovers: up while swelling a little, down again, a short rest.
  const float up = 15 * data->scaleMax;
  enemy->runAction(engine::RepeatForever::create(engine::Sequence::create({
      engine::Spawn::create({engine::MoveBy::create(2, engine::Point(0, up)),
                             engine::ScaleTo::create(2, 1.01f * a)}),
      engine::Spawn::create({engine::MoveBy::create(2, engine::Point(0, -up)),
                             engine::ScaleTo::create(2, a)}),
      engine::DelayTime::create(0.5f),
  })));
}

void GameMenu::showDay() {
  if (Data::sharedData()->isTime()) screenSwitch().toDay(this);
  isReady = true;
}

// Does its work once per save: isOneGame guards it. The clearing comes before the flag and the
// entries, so that both are written onto the emptied data.
void GameMenu::firstStart() {
  Data* data = Data::sharedData();
  if (data->isOneGame) return;
  data->clearDate();
  data->isOneGame = true;
  for (int k = 0; k < 3; ++k) {
    MyGoodsInfo entry;
    entry.id = data->getOnlyId(2, k, 0);
    // An entry for goods the table lacks would hold a bag slot for good.
    if (entry.id < 0 || static_cast<size_t>(entry.id) >= data->goodsInfos.size()) {
      ENGINE_WARN("GameMenu: the item table has no first skill of class %d; not given", k);
      continue;
    }
    entry.number = 1;
    entry.type = 0;
    // The bag list, the held mark, the level and myGoodsCount describe the same item and must
    // change together. A class skipped above touches none of them.
    data->myGoods.push_back(entry);
    data->setGoodsInfohold(entry.id, 1);
    data->setGoodsInfolevel(entry.id, 0);
    data->myGoodsCount += 1;
  }
}

// The menu's buttons are pressed on their picture and hit a little to the left and below it
// (whole pixels); nothing acts before the menu is ready. The keys start at continue.
void GameMenu::addButtons() {
  auto ready = [this] { return isReady; };
  auto add = [&](engine::Sprite* node, ButtonLook look, std::function<void()> action,
                 Click click = Click::after, int rank = 1) {
    buttons.add({.node = node, .grow = {20, 5}, .look = std::move(look), .action = std::move(action),
                 .click = click, .focusRank = rank, .pressOnPicture = true, .wholePixels = true,
                 .when = ready});
  };
  buttons.press = ButtonTable::Press::every;
  add(newBtn, ButtonLook::frames("menu_new1.png", "menu_new2.png"), [this] { pressNew(); },
      Click::none);
  add(continueBtn, ButtonLook::frames("menu_continue1.png", "menu_continue2.png"),
      [] {
        if (Data::sharedData()->view_story_index <= kStoryPanels) {
          screenSwitch().toStory();
        } else {
          Data::sharedData()->toLoading(kHubTarget);
        }
      },
      Click::after, 0);
  add(helpBtn, ButtonLook::frames("menu_help1.png", "menu_help2.png"), [] { screenSwitch().toHelp(); });
  add(aboutBtn, ButtonLook::shrunk(kButtonScale), [] { screenSwitch().toAbout(); });
  add(musicBtn, ButtonLook::shrunk(kButtonScale), [this] { toggleMusic(); });
  add(settingsBtn, ButtonLook::shrunk(kButtonScale),
      [this] { screenSwitch().toSettings(this, nullptr); });
  // Quit asks as the back key does; the question clicks, so the button does not.
  if (quitBtn != nullptr) {
    add(quitBtn, ButtonLook::shrunk(kButtonScale), [this] { Data::sharedData()->toExit(this); },
        Click::none);
  }
}

bool GameMenu::hasQuitButton() {
#if defined(__EMSCRIPTEN__) || defined(AB_NO_QUIT_BUTTON)
  return false;
#else
  return true;
#endif
}

// New game: the intro when it was never watched, else the question (unless one is open).
void GameMenu::pressNew() {
  Data* data = Data::sharedData();
  if (data->view_story_index <= kStoryPanels) {
    screenSwitch().toStory();
    playClick();
  } else if (data->isDialog == 0) {
    dialogKind = 0;
    data->toDialog("d_t_new_game.png", &GameMenu::okCallback, this, kConfirmDialog);
    playClick();
  }
}

void GameMenu::toggleMusic() {
  Data* data = Data::sharedData();
  data->setMusic(!data->isMusic);
  // Read after setMusic, so the picture shows the new state.
  musicBtn->setDisplayFrameName(data->isMusic ? "map_btn_music.png" : "map_btn_music2.png");
  // A menu entered with the music off never started its tune: turning it on starts it.
  if (data->isMusic && !engine::Audio::getInstance().isBackgroundMusicPlaying()) {
    data->toPlayMusic(kMenuMusic, true);
  }
}

void GameMenu::keyBackClicked() {
  if (!isReady) return;
  Data::sharedData()->toExit(this);
}

void GameMenu::okCallback() {
  Data* data = Data::sharedData();
  if (dialogKind == 0) {
    // A new game: the first-start items are not given again.
    data->clearDate();
    data->setDate();
    screenSwitch().toStory();
  } else if (dialogKind == 1) {
    data->setDate();
    engine::Director::getInstance()->end();
  }
}
