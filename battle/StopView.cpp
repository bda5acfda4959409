#include "battle/StopView.h"

#include "data/BattleLink.h"
#include "data/BattleScreens.h"
#include "data/Data.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/media/Audio.h"
#include "widgets/FramePanel.h"
#include "widgets/VisibleRect.h"

namespace {

constexpr float kButtonMargin = 20;
constexpr float kCloseMargin = 50;
constexpr const char* kClick = "Music/mp3/btn.mp3";
constexpr int kHubTarget = 9;

}  // namespace

StopView* StopView::create(BattleLink* battle) {
  return engine::createWith(&StopView::initWith, battle);
}

bool StopView::initWith(BattleLink* battle) {
  battle_ = battle != nullptr ? battle : BattleScreens::runningLink();
  return init();
}

bool StopView::init() {
  const engine::Size frame = engine::Director::getInstance()->getFrameSize();
  if (!initWithColor(engine::Color4B{0, 0, 0, 100}, frame.width, frame.height)) return false;
  setTouchPriority(-10);
  setSwallowsTouches(true);
  setTouchEnabled(true);

  Data* data = Data::sharedData();
  const float k = data->scale;
  const float s = k / data->scaleBase;
  const engine::Point c = VisibleRect::center();
  auto place = [&](engine::Sprite* sprite, float x, float y) {
    sprite->setPosition(c + engine::Point(x, y) * k);
    sprite->setScale(s);
    addChild(sprite, 1);
    return sprite;
  };
  auto picture = [&](const char* file, float x, float y) {
    return place(engine::Sprite::create(file), x, y);
  };
  auto frameSprite = [&](const char* name, float x, float y) {
    return place(engine::Sprite::createWithSpriteFrameName(name), x, y);
  };

  addFramePanel(this, c, s, 1);
  for (float x : {-217.0f, 7.0f, 213.0f}) picture("bg/kuang05.png", x, 81);
  picture("bg/zi02.png", -226, -60);
  picture("bg/zi03.png", -2, -60);
  picture("bg/zi04.png", 211, -60);
  musicIcon = frameSprite("stop_music1.png", -228, 85);
  poolIcon = frameSprite("stop_pool1.png", 6, 85);
  vibrationIcon = frameSprite("stop_vibration1.png", 211, 85);
  musicLabel = frameSprite("stop_on.png", -228, -10);
  poolLabel = frameSprite("stop_on.png", 4, -10);
  vibrationLabel = frameSprite("stop_on.png", 210, -10);
  restartButton = frameSprite("stop_restart1.png", -203, -176);
  mapButton = frameSprite("stop_map1.png", 6, -176);
  continueButton = frameSprite("stop_continue1.png", 215, -176);
  closeButton = picture("Util/tuichu1.png", 362, 250);
  showSwitches();
  return true;
}

void StopView::showSwitches() {
  Data* data = Data::sharedData();
  musicIcon->setDisplayFrameName(data->isMusic ? "stop_music1.png" : "stop_music2.png");
  musicLabel->setDisplayFrameName(data->isMusic ? "stop_on.png" : "stop_off.png");
  poolIcon->setDisplayFrameName(data->isPool ? "stop_pool1.png" : "stop_pool2.png");
  poolLabel->setDisplayFrameName(data->isPool ? "stop_on.png" : "stop_off.png");
  vibrationIcon->setDisplayFrameName(data->isVibration ? "stop_vibration1.png"
                                                       : "stop_vibration2.png");
  vibrationLabel->setDisplayFrameName(data->isVibration ? "stop_on.png" : "stop_off.png");
}

void StopView::focusTargets(std::vector<FocusTarget>& out) const {
  for (const engine::Sprite* b : {continueButton, restartButton, mapButton, musicIcon, poolIcon,
                                  vibrationIcon}) {
    addFocus(out, b);
  }
  addFocus(out, closeButton, true);
}

StopView::Button StopView::buttonAt(engine::Point p) const {
  Data* data = Data::sharedData();
  auto inside = [&](const engine::Sprite* b, float margin) {
    const float m = margin * data->scale;
    return data->getRect(b->boundingBox(), engine::Rect(-m, -m, m, m)).containsPoint(p);
  };
  if (inside(restartButton, kButtonMargin)) return Button::restart;
  if (inside(mapButton, kButtonMargin)) return Button::map;
  if (inside(continueButton, kButtonMargin)) return Button::resume;
  if (inside(musicIcon, kButtonMargin)) return Button::music;
  if (inside(poolIcon, kButtonMargin)) return Button::pool;
  if (inside(vibrationIcon, kButtonMargin)) return Button::vibration;
  if (inside(closeButton, kCloseMargin)) return Button::close;
  return Button::none;
}

bool StopView::onTouchBegan(engine::Touch* touch) {
  switch (buttonAt(convertTouchToNodeSpace(touch))) {
    case Button::close: closeButton->setTextureFile("Util/tuichu2.png"); break;
    case Button::restart: restartButton->setDisplayFrameName("stop_restart2.png"); break;
    case Button::map: mapButton->setDisplayFrameName("stop_map2.png"); break;
    case Button::resume: continueButton->setDisplayFrameName("stop_continue2.png"); break;
    default: break;
  }
  return true;
}

void StopView::onTouchEnded(engine::Touch* touch) {
  if (closeButton == nullptr) return;
  closeButton->setTextureFile("Util/tuichu1.png");
  restartButton->setDisplayFrameName("stop_restart1.png");
  mapButton->setDisplayFrameName("stop_map1.png");
  continueButton->setDisplayFrameName("stop_continue1.png");
  pressButton(buttonAt(convertTouchToNodeSpace(touch)));
}

void StopView::reloadSave() {
  Data* data = Data::sharedData();
  // The save puts m_CurLevel back to the newest level and the tower to its first floor; a
  // restarted replay must play the same level again.
  const int level = data->m_CurLevel;
  const int floor = data->m_CurWushen;
  data->readDate();
  data->m_CurLevel = level;
  data->m_CurWushen = floor;
  // The reloaded switches decide the volumes, not the ones flipped since the last save.
  data->setMusic(data->isMusic);
  data->setPool(data->isPool);
}

void StopView::close() {
  retain();
  autorelease();
  removeFromParentAndCleanup(true);
}

void StopView::pressButton(Button b) {
  Data* data = Data::sharedData();
  BattleLink* battle = battle_;
  const engine::RefPtr<StopView> keep(this);
  switch (b) {
    case Button::none: return;
    case Button::restart:
      reloadSave();
      if (battle == nullptr) {
        ENGINE_WARN("StopView: no battle to restart; back to the map");
        data->toLoading(kHubTarget);
        break;
      }
      close();  // retry would remove us anyway; the battle is rebuilt under no menu
      battle->retry();
      battle->onResume();
      break;
    case Button::map:
      reloadSave();
      data->toLoading(kHubTarget);
      break;
    case Button::resume:
    case Button::close:
      if (battle != nullptr) battle->onResume();
      close();
      break;
    case Button::music:
      data->setMusic(!data->isMusic);
      // A battle entered with the music off never started its tune: turning it on starts one.
      if (data->isMusic && !engine::Audio::getInstance().isBackgroundMusicPlaying()) {
        data->toPlayMusic(data->isWushen ? "Music/mp3/game2.mp3" : "Music/mp3/game1.mp3", true);
      }
      showSwitches();
      break;
    case Button::pool:
      data->setPool(!data->isPool);
      showSwitches();
      break;
    case Button::vibration:
      data->isVibration = !data->isVibration;
      showSwitches();
      break;
  }
  data->toPlayMusic(kClick, false);
}
