#include "app/GameCenter.h"

#include "battle/GameEngine.h"
#include "battle/StopView.h"
#include "data/BattleScreens.h"
#include "data/Data.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "screens/GameMap.h"
#include "screens/GameMenu.h"
#include "screens/TaskView1.h"
#include "shop/About.h"
#include "shop/BuffView.h"
#include "shop/DayView.h"
#include "shop/FanpaiView.h"
#include "shop/GameOver.h"
#include "shop/Help.h"
#include "shop/ShopView.h"
#include "story/JuqingView.h"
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

// Builds each overlay the battle asks for and adds it where and how the battle had it.
class BattleHost final : public BattleScreens {
 public:
  bool openResult(engine::Node& over, BattleLink* battle) override {
    return add(over, GameOver::create(battle), GameCenter::kOverlayZ);
  }
  bool openCardFlip(engine::Node& over, BattleLink& battle) override {
    return add(over, FanpaiView::create(&battle), GameCenter::kOverlayZ);
  }
  bool openTaskNotice(engine::Node& over, BattleLink& battle) override {
    return add(over, TaskView1::create(&battle), GameCenter::kOverlayZ);
  }
  bool openDialogue(engine::Node& over, BattleLink& battle) override {
    return add(over, JuqingView::create(&battle), kDialogueZ);
  }
  bool openBuffPanel(engine::Node& over, BattleLink& battle) override {
    return add(over, BuffView::create(&battle), kBuffViewZ);
  }
  bool openPauseMenu(engine::Node& over, BattleLink& battle) override {
    return add(over, StopView::create(&battle), GameCenter::kOverlayZ);
  }
  void battleShown(GameEngine& battle) override { running_ = &battle; }
  void battleGone(GameEngine& battle) override {
    if (running_ == &battle) running_ = nullptr;
  }
  BattleLink* runningBattle() override { return running_; }
  GameEngine* running() const { return running_; }

 private:
  static constexpr int kDialogueZ = 998;  // under the result layers
  static bool add(engine::Node& over, engine::Node* layer, int z) {
    if (layer == nullptr) return false;
    over.addChild(layer, z);
    return true;
  }
  GameEngine* running_ = nullptr;
};

// Never destroyed: a battle freed late at exit may still say it goes.
BattleHost& host() {
  static BattleHost* h = new BattleHost();
  return *h;
}

// Battles built without being handed the services (tests, benches) find them here.
const bool kInstalled = (BattleScreens::install(&host()), true);

}  // namespace

BattleScreens& GameCenter::battleScreens() { return host(); }

GameEngine* GameCenter::runningBattle() { return host().running(); }

void GameCenter::toMenu() { toScreen(GameMenu::create(), "main menu"); }

void GameCenter::toAbout() { toScreen(About::create(), "about screen"); }

void GameCenter::toStory() { toScreen(StoryView::create(), "story intro"); }

void GameCenter::toMap() {
  // Every return to the hub writes the whole save, once, with what the hub's map saves too.
  const Data::SaveScope oneSave(*Data::sharedData());
  Data::sharedData()->setDate();
  toScreen(GameMap::create(), "world hub");
}

void GameCenter::toGame() { toScreen(GameEngine::create(&host()), "battle"); }

void GameCenter::toHelp() { addOverlay(nullptr, Help::create()); }

void GameCenter::toShop() { addOverlay(nullptr, ShopView::create()); }

void GameCenter::toEvery() { addOverlay(nullptr, EveryView::create()); }

void GameCenter::tolife() { addOverlay(nullptr, LifeView::create()); }

void GameCenter::toDay(engine::Node* layer) { addOverlay(layer, DayView::create()); }
