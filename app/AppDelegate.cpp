#include "app/AppDelegate.h"

#include "app/GameCenter.h"
#include "app/Logo.h"
#include "data/Data.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/media/Audio.h"
#include "screens/GameMenu.h"
#include "widgets/PlayerSettings.h"

std::unique_ptr<engine::ApplicationDelegate> makeGameDelegate(LaunchBattle battle,
                                                              std::optional<CalendarDate> today) {
  return std::make_unique<AppDelegate>(battle, today);
}

// The director keeps a plain pointer to `controls`, a member that dies with this object, so it is
// cleared here. A listener set by someone else since is left alone.
AppDelegate::~AppDelegate() {
  engine::Director* director = engine::Director::getInstanceIfAlive();
  if (director != nullptr && director->getInputListener() == &controls) {
    director->setInputListener(nullptr);
  }
}

bool AppDelegate::applicationDidFinishLaunching() {
  engine::Director* director = engine::Director::getInstance();
  if (launched && director->getRunningScene() != nullptr) {
    ENGINE_INFO("AppDelegate: already running; not launching again");
    return true;
  }
  GameCenter::install();
  if (today) {
    const CalendarDate day = *today;
    Data::setCalendar([day] { return day; });
    ENGINE_INFO("AppDelegate: the daily check sees %04d-%02d-%02d", day.year, day.month, day.day);
  }
  // The first use of Data computes the screen scales from the frame size the host set.
  Data::sharedData()->readDate();
  // The player's volumes and keys, from the settings file the host opened.
  playersettings::load();
  director->setAnimationInterval(1.0 / 60);
  const int target = prepareBattle();
  Logo* logo = Logo::create();
  if (logo == nullptr) return false;
  logo->nextTarget = target;
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(logo);
  director->runWithScene(scene);
  director->setInputListener(&controls);
  launched = true;
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  // Keys held as the window goes away are never released here.
  controls.releaseAll();
  // Coming back must not drop the player into the fight: the battle waits in its pause menu,
  // as when the pad is pulled out (a phone's game resumed at once; a desktop window loses its
  // focus far more often).
  controls.pauseBattle();
  engine::Director::getInstance()->stopAnimation();
  engine::Audio::getInstance().pauseBackgroundMusic();
  engine::Audio::getInstance().pauseAllEffects();
}

void AppDelegate::applicationWillEnterForeground() {
  engine::Director::getInstance()->startAnimation();
  engine::Audio::getInstance().resumeBackgroundMusic();
  engine::Audio::getInstance().resumeAllEffects();
}

void AppDelegate::applicationWillTerminate() {
  Data* data = Data::sharedData();
  if (GameCenter::runningBattle() != nullptr) {
    ENGINE_INFO("AppDelegate: closing inside a battle; the save stays as the battle left it");
    return;
  }
  data->setDate();
  ENGINE_INFO("AppDelegate: closing; saved");
}

int AppDelegate::prepareBattle() {
  if (battle.level <= 0 && battle.tower <= 0) return 0;
  Data* data = Data::sharedData();
  // A save that was never started gets what the main menu would have given it, and keeps it.
  if (!data->isOneGame) {
    GameMenu::firstStart();
    data->setDate();
  }
  if (battle.tower > 0) {
    data->m_CurWushen = battle.tower - 1;
    data->isWushen = true;
    ENGINE_INFO("AppDelegate: straight to tower floor %d", battle.tower);
    return kTowerTarget;
  }
  data->m_CurLevel = battle.level - 1;
  data->isWushen = false;
  ENGINE_INFO("AppDelegate: straight to story level %d", battle.level);
  return kLevelTarget;
}
