#include "app/AppDelegate.h"

#include "app/Logo.h"
#include "data/Data.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/media/Audio.h"

std::unique_ptr<engine::ApplicationDelegate> makeGameDelegate() {
  return std::make_unique<AppDelegate>();
}

bool AppDelegate::applicationDidFinishLaunching() {
  engine::Director* director = engine::Director::getInstance();
  if (launched && director->getRunningScene() != nullptr) {
    ENGINE_INFO("AppDelegate: already running; not launching again");
    return true;
  }
  // The first use of Data computes the screen scales from the frame size the host set.
  Data::sharedData()->readDate();
  director->setAnimationInterval(1.0 / 60);
  Logo* logo = Logo::create();
  if (logo == nullptr) return false;
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(logo);
  director->runWithScene(scene);
  launched = true;
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  engine::Director::getInstance()->stopAnimation();
  engine::Audio::getInstance().pauseBackgroundMusic();
  engine::Audio::getInstance().pauseAllEffects();
}

void AppDelegate::applicationWillEnterForeground() {
  engine::Director::getInstance()->startAnimation();
  engine::Audio::getInstance().resumeBackgroundMusic();
  engine::Audio::getInstance().resumeAllEffects();
}
