#include "battle/StopView.h"

#include "data/BattleLink.h"
#include "data/BattleScreens.h"
#include "data/Data.h"
#include "data/ScreenSwitch.h"
#include "data/Sounds.h"
#include "engine/base/Log.h"
#include "engine/media/Audio.h"
#include "widgets/FramePanel.h"

namespace {

constexpr float kButtonGrow = 20;
constexpr float kCloseGrow = 50;
constexpr float kSettingsPressed = 0.85f;

}  // namespace

StopView* StopView::create(BattleLink* battle) {
  return engine::createWith(&StopView::initWith, battle);
}

bool StopView::initWith(BattleLink* battle) {
  battle_ = battle != nullptr ? battle : BattleScreens::runningLink();
  return init();
}

bool StopView::init() {
  if (!initScreen(kDim)) return false;
  using place::at;
  auto picture = [this](const char* file, float x, float y) {
    return place::picture(this, file, at(x, y), 1);
  };
  auto frame = [this](const char* name, float x, float y) {
    return place::frame(this, name, at(x, y), 1);
  };

  addFramePanel(this, at(0, 0), place::spriteScale(), 1);
  for (float x : {-217.0f, 7.0f, 213.0f}) picture("bg/kuang05.png", x, 81);
  picture("bg/zi02.png", -226, -60);
  picture("bg/zi03.png", -2, -60);
  picture("bg/zi04.png", 211, -60);
  musicIcon = frame("stop_music1.png", -228, 85);
  poolIcon = frame("stop_pool1.png", 6, 85);
  vibrationIcon = frame("stop_vibration1.png", 211, 85);
  musicLabel = frame("stop_on.png", -228, -10);
  poolLabel = frame("stop_on.png", 4, -10);
  vibrationLabel = frame("stop_on.png", 210, -10);
  restartButton = frame("stop_restart1.png", -203, -176);
  mapButton = frame("stop_map1.png", 6, -176);
  continueButton = frame("stop_continue1.png", 215, -176);
  closeButton = picture("Util/tuichu1.png", 362, 250);
  // The settings mirror the close button, in the frame's other upper corner.
  settingsButton = frame("stop_settings.png", -362, 250);
  showSwitches();
  initButtons();
  return true;
}

// Tried in this order, the first whose grown box holds the point; each press clicks after its
// action. Keys focus continue first; the close button is the back key's (it resumes too).
void StopView::initButtons() {
  const engine::Size grow{kButtonGrow, kButtonGrow};
  buttons.add({.node = restartButton,
               .grow = grow,
               .look = ButtonLook::frames("stop_restart1.png", "stop_restart2.png"),
               .action = [this] { askRestart(); }});
  buttons.add({.node = mapButton,
               .grow = grow,
               .look = ButtonLook::frames("stop_map1.png", "stop_map2.png"),
               .action = [] {
                 reloadSave();
                 Data::sharedData()->toLoading(kHubTarget);
               }});
  buttons.add({.node = continueButton,
               .grow = grow,
               .look = ButtonLook::frames("stop_continue1.png", "stop_continue2.png"),
               .action = [this] { resume(); },
               .focusRank = -1});
  buttons.add({.node = musicIcon, .grow = grow, .action = [this] { toggleMusic(); }});
  buttons.add({.node = poolIcon, .grow = grow, .action = [this] {
                 Data* data = Data::sharedData();
                 data->setPool(!data->isPool);
                 showSwitches();
               }});
  buttons.add({.node = vibrationIcon, .grow = grow, .action = [this] {
                 Data* data = Data::sharedData();
                 data->isVibration = !data->isVibration;
                 showSwitches();
               }});
  buttons.add({.node = settingsButton,
               .grow = {kButtonGrow, kButtonGrow},
               .look = ButtonLook::shrunk(kSettingsPressed),
               .action = [this] { screenSwitch().toSettings(this, [this] { showSwitches(); }); },
               .focusRank = 1});
  buttons.add({.node = closeButton,
               .grow = {kCloseGrow, kCloseGrow},
               .look = ButtonLook::pictures("Util/tuichu1.png", "Util/tuichu2.png"),
               .action = [this] { resume(); },
               .back = true});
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

void StopView::reloadSave() {
  Data* data = Data::sharedData();
  // The save puts m_CurLevel back to the newest level and the tower to its first floor; a
  // restarted replay must play the same level again.
  const int level = data->m_CurLevel;
  // Level and floor must be copied before readDate, which overwrites them.
  const int floor = data->m_CurWushen;
  data->readDate();
  data->m_CurLevel = level;
  data->m_CurWushen = floor;
  // The reloaded switches decide the volumes, not the ones flipped since the last save.
  data->setMusic(data->isMusic);
  data->setPool(data->isPool);
}

void StopView::askRestart() {
  Data::sharedData()->toDialog("d_t_restart.png", [this] { restart(); }, this, kConfirmDialog);
}

void StopView::restart() {
  Data* data = Data::sharedData();
  BattleLink* battle = battle_;
  reloadSave();
  if (battle == nullptr) {
    ENGINE_WARN("StopView: no battle to restart; back to the map");
    data->toLoading(kHubTarget);
    return;
  }
  close();  // retry would remove us anyway; the battle is rebuilt under no menu
  battle->retry();
  battle->onResume();
}

void StopView::resume() {
  if (battle_ != nullptr) battle_->onResume();
  close();
}

void StopView::toggleMusic() {
  Data* data = Data::sharedData();
  data->setMusic(!data->isMusic);
  // A battle entered with the music off never started its tune: turning it on starts one.
  if (data->isMusic && !engine::Audio::getInstance().isBackgroundMusicPlaying()) {
    data->toPlayMusic(data->isWushen ? kGame2Music : kGame1Music, true);
  }
  showSwitches();
}
