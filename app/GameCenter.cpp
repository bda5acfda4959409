#include "app/GameCenter.h"

#include "battle/GameEngine.h"
#include "data/Data.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "screens/GameMap.h"
#include "screens/GameMenu.h"
#include "shop/About.h"
#include "shop/DayView.h"
#include "shop/Help.h"
#include "shop/ShopView.h"
#include "story/StoryView.h"

namespace {

void toScreen(engine::Node* layer, const char* what) {
  if (layer == nullptr) {
    ENGINE_ERROR("GameCenter: the %s could not be built", what);
    return;
  }
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(layer);
  Data::sharedData()->toScene(1, scene, 0);
}

void addOverlay(engine::Node* parent, engine::Node* layer) {
  if (layer == nullptr) return;
  if (parent == nullptr) parent = engine::Director::getInstance()->getRunningScene();
  if (parent == nullptr) {
    ENGINE_WARN("GameCenter: no running scene for the %s overlay", layer->typeName());
    return;
  }
  parent->addChild(layer, GameCenter::kOverlayZ);
}

}  // namespace

void GameCenter::toMenu() { toScreen(GameMenu::create(), "main menu"); }

void GameCenter::toAbout() { toScreen(About::create(), "about screen"); }

void GameCenter::toStory() { toScreen(StoryView::create(), "story intro"); }

void GameCenter::toMap() {
  // Every return to the hub writes the whole save, once, with what the hub's map saves too.
  const Data::SaveScope oneSave(*Data::sharedData());
  Data::sharedData()->setDate();
  toScreen(GameMap::create(), "world hub");
}

void GameCenter::toGame() { toScreen(GameEngine::create(), "battle"); }

void GameCenter::toHelp() { addOverlay(nullptr, Help::create()); }

void GameCenter::toShop() { addOverlay(nullptr, ShopView::create()); }

void GameCenter::toEvery() { addOverlay(nullptr, EveryView::create()); }

void GameCenter::tolife() { addOverlay(nullptr, LifeView::create()); }

void GameCenter::toDay(engine::Node* layer) { addOverlay(layer, DayView::create()); }
