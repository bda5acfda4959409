#include "screens/GameMenu.h"

#include <cmath>
#include <cstdio>

#include "data/Data.h"
#include "data/ScreenSwitch.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/gfx/Animation.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/media/Audio.h"
#include "widgets/VisibleRect.h"

namespace {
constexpr const char* kClick = "Music/mp3/btn.mp3";
constexpr const char* kMenuMusic = "Music/mp3/menu.mp3";
constexpr float kButtonScale = 0.8f;
// The story intro counts its panels in view_story_index; up to 3 it has not been watched.
constexpr int kStoryPanels = 3;
}  // namespace

GameMenu* GameMenu::create() { return engine::createWith(&GameMenu::init); }

bool GameMenu::init() {
  const engine::Size frame = engine::Director::getInstance()->getFrameSize();
  if (!initWithColor(engine::Color4B{0, 0, 0, 255}, frame.width, frame.height)) return false;
  isReady = false;
  Data* data = Data::sharedData();

  setTouchEnabled(true);
  setKeypadEnabled(true);
  setPosition(0, 0);
  data->isDialog = 0;
  data->initCache(1);

  initUI();
  data->toPlayMusic(kMenuMusic, true);
  const float a = data->scaleMax / data->scaleBase;
  for (engine::Sprite* btn : {newBtn, continueBtn, helpBtn}) btn->setScale(kButtonScale * a);

  showDay();
  firstStart();
  data->setDate();
  return true;
}

engine::Sprite* GameMenu::place(engine::Sprite* sprite, engine::Point at, float scale, int z) {
  sprite->setPosition(at);
  sprite->setScale(scale);
  addChild(sprite, z);
  return sprite;
}

engine::Sprite* GameMenu::addPicture(const char* file, engine::Point at, float scale, int z) {
  return place(engine::Sprite::create(file), at, scale, z);
}

engine::Sprite* GameMenu::addFrame(const char* frame, engine::Point at, float scale, int z) {
  return place(engine::Sprite::createWithSpriteFrameName(frame), at, scale, z);
}

// A looping animation of the four frames of `pattern` (%d = 0..3), each with its own pace.
engine::Sprite* GameMenu::addFrameLoop(const char* pattern, engine::Point at, float scale, int z) {
  char name[64];
  engine::Animation* animation = engine::Animation::create();
  for (int i = 0; i < 4; ++i) {
    std::snprintf(name, sizeof name, pattern, i);
    animation->addSpriteFrameWithName(name);
  }
  const double r = engine::rand48().nextUnit() * 2.0 - 1.0;
  animation->setDelayPerUnit(static_cast<float>(0.1 + r / 100.0));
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
    data->myGoods.push_back(entry);
    data->setGoodsInfohold(entry.id, 1);
    data->setGoodsInfolevel(entry.id, 0);
    data->myGoodsCount += 1;
  }
}

bool GameMenu::onTouchBegan(engine::Touch* touch) {
  Data* data = Data::sharedData();
  const float a = data->scaleMax / data->scaleBase;
  const float s = data->scale / data->scaleBase;
  const engine::Point p = convertTouchToNodeSpace(touch);
  if (musicBtn->boundingBox().containsPoint(p)) musicBtn->setScale(kButtonScale * s);
  if (newBtn->boundingBox().containsPoint(p)) newBtn->setDisplayFrameName("menu_new2.png");
  if (continueBtn->boundingBox().containsPoint(p)) {
    continueBtn->setDisplayFrameName("menu_continue2.png");
  }
  if (helpBtn->boundingBox().containsPoint(p)) helpBtn->setDisplayFrameName("menu_help2.png");
  if (aboutBtn->boundingBox().containsPoint(p)) aboutBtn->setScale(kButtonScale * a);
  return true;
}

void GameMenu::onTouchEnded(engine::Touch* touch) {
  Data* data = Data::sharedData();
  const float a = data->scaleMax / data->scaleBase;
  const float s = data->scale / data->scaleBase;
  newBtn->setDisplayFrameName("menu_new1.png");
  continueBtn->setDisplayFrameName("menu_continue1.png");
  helpBtn->setDisplayFrameName("menu_help1.png");
  aboutBtn->setScale(a);
  musicBtn->setScale(s);
  if (!isReady) return;

  // Hit boxes grow to the left and downward only.
  const float e = std::trunc(20 * data->scale);
  const float f = std::trunc(5 * data->scale);
  const engine::Rect grow(-e, -f, e, f);
  const engine::Point p = convertTouchToNodeSpace(touch);
  auto hit = [&](engine::Sprite* btn) { return data->getRect(btn->boundingBox(), grow).containsPoint(p); };

  if (hit(newBtn)) {
    if (data->view_story_index <= kStoryPanels) {
      screenSwitch().toStory();
      data->toPlayMusic(kClick, false);
    } else if (data->isDialog == 0) {
      dialogKind = 0;
      data->toDialog("d_t_new_game.png", &GameMenu::okCallback, this, 0);
      data->toPlayMusic(kClick, false);
    }
  }
  if (hit(continueBtn)) {
    if (data->view_story_index <= kStoryPanels) {
      screenSwitch().toStory();
    } else {
      data->toLoading(9);
    }
    data->toPlayMusic(kClick, false);
  }
  if (hit(helpBtn)) {
    screenSwitch().toHelp();
    data->toPlayMusic(kClick, false);
  }
  if (hit(aboutBtn)) {
    screenSwitch().toAbout();
    data->toPlayMusic(kClick, false);
  }
  if (hit(musicBtn)) {
    toggleMusic();
    data->toPlayMusic(kClick, false);
  }
}

void GameMenu::toggleMusic() {
  Data* data = Data::sharedData();
  data->setMusic(!data->isMusic);
  musicBtn->setDisplayFrameName(data->isMusic ? "map_btn_music.png" : "map_btn_music2.png");
  // A menu entered with the music off never started its tune: turning it on starts it.
  if (data->isMusic && !engine::Audio::getInstance().isBackgroundMusicPlaying()) {
    data->toPlayMusic(kMenuMusic, true);
  }
}

void GameMenu::focusTargets(std::vector<FocusTarget>& out) const {
  if (!isReady) return;
  for (const engine::Sprite* b : {continueBtn, newBtn, helpBtn, aboutBtn, musicBtn}) {
    addFocus(out, b);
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
