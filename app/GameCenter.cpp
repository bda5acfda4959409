/*
 * Puts game screens up in one of two ways: a full screen goes into a fresh scene handed to
 * Data::toScene, while an overlay is attached to a node that is already showing. Two adapters
 * carry these switches to the rest of the game. BattleHost opens overlays for the battle and
 * remembers which battle is showing, and AppScreens forwards calls made through ScreenSwitch.
 * install() registers both, so it has to run before anything goes through those interfaces.
 */
#include "app/GameCenter.h"

#include "app/Loading.h"

#include "battle/GameEngine.h"
#include "battle/StopView.h"
#include "data/BattleScreens.h"
#include "data/Data.h"
#include "data/ScreenSwitch.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "screens/GameMap.h"
#include "screens/GameMenu.h"
#include "screens/settings/SettingsView.h"
#include "screens/tasks/TaskView1.h"
#include "shop/About.h"
#include "shop/BuffView.h"
#include "shop/FanpaiView.h"
#include "shop/GameOver.h"
#include "shop/Help.h"
#include "shop/daily/DayView.h"
#include "shop/store/ShopView.h"
#include "shop/tower/WushenT.h"
#include "story/JuqingView.h"
#include "story/StoryView.h"
#include "story/TeachView.h"
#include "widgets/MyDialog.h"

namespace {

// The layer is built by the caller's argument, before any scene is made, so a failed build is only
// logged and no switch is requested.
void toScreen(engine::Node* layer, const char* what) {
  if (layer == nullptr) {
    ENGINE_ERROR("GameCenter: the %s could not be built", what);
    return;
  }
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(layer);
  Data::sharedData()->toScene(1, scene, 0);
}

// A null layer is dropped without a log line, and that test comes first because the warning below
// asks the layer for its type name.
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
  // Only the battle on record may clear the record. If battle B is shown before the old battle A
  // goes, A's late call finds B here and leaves it, so input still reaches B.
  void battleGone(GameEngine& battle) override {
    if (running_ == &battle) running_ = nullptr;
  }
  BattleLink* runningBattle() override { return running_; }
  GameEngine* running() const { return running_; }

 private:
  static constexpr int kDialogueZ = 998;  // under the result layers
  // False tells the battle that nothing was opened, so it can avoid waiting on an overlay that
  // does not exist.
  static bool add(engine::Node& over, engine::Node* layer, int z) {
    if (layer == nullptr) return false;
    over.addChild(layer, z);
    return true;
  }
  // Borrowed, not owned: battleGone has to arrive before the battle is freed, or input would be
  // sent to a dead object.
  GameEngine* running_ = nullptr;
};

// Never destroyed: a battle freed late at exit may still say it goes.
BattleHost& host() {
  static BattleHost* h = new BattleHost();
  return *h;
}

}  // namespace

BattleScreens& GameCenter::battleScreens() { return host(); }

// Controls routes keys by this, and AppDelegate skips its closing save while it is not null.
GameEngine* GameCenter::runningBattle() { return host().running(); }

void GameCenter::toMenu() { toScreen(GameMenu::create(), "main menu"); }

void GameCenter::toAbout() { toScreen(About::create(), "about screen"); }

void GameCenter::toStory() { toScreen(StoryView::create(), "story intro"); }

void GameCenter::toMap() {
  // Every return to the hub writes the whole save, once, with what the hub's map saves too.
  const Data::SaveScope oneSave(*Data::sharedData());
  // The scope lasts until the function returns, so saves made while GameMap::create runs fall
  // inside it too.
  Data::sharedData()->setDate();
  toScreen(GameMap::create(), "world hub");
}

// The host is passed directly, so a battle started here does not depend on the one install()
// registers.
void GameCenter::toGame() { toScreen(GameEngine::create(&host()), "battle"); }

void GameCenter::toHelp() { addOverlay(nullptr, Help::create()); }

void GameCenter::toShop() { addOverlay(nullptr, ShopView::create()); }

void GameCenter::toEvery() { addOverlay(nullptr, EveryView::create()); }

void GameCenter::tolife() { addOverlay(nullptr, LifeView::create()); }

void GameCenter::toDay(engine::Node* layer) { addOverlay(layer, DayView::create()); }

void GameCenter::toSettings(engine::Node* layer, std::function<void()> closed) {
  addOverlay(layer, SettingsView::create(std::move(closed)));
}

namespace {

// What Data and the screens below reach through data/ScreenSwitch.h.
class AppScreens : public ScreenSwitch {
 public:
  engine::Layer* makeLoading() override { return Loading::create(); }
  // Loading::start is scheduled only from here, so a layer from makeLoading loads nothing until
  // this call. A layer of another type is ignored.
  void initLoading(engine::Layer* loading, int target) override {
    if (auto* screen = dynamic_cast<Loading*>(loading)) screen->initLoading(target);
  }
  // The dialog is set up before it joins the scene, so it never shows unconfigured. If it cannot
  // be created, null comes back and onOk is left unmoved.
  MyDialog* openDialog(engine::Scene* scene, int z, const std::string& image,
                       std::function<void()> onOk, engine::Ref* target, int kind) override {
    MyDialog* dialog = MyDialog::create();
    if (dialog == nullptr) return nullptr;
    dialog->initDialog(image, std::move(onOk), target, kind);
    scene->addChild(dialog, z);
    return dialog;
  }
  void askExit(GameMenu* menu) override {
    // Set before the dialog opens, so the kind is in place by the time the player can answer.
    menu->dialogKind = 1;
    Data::sharedData()->toDialog("d_t_exit.png", &GameMenu::okCallback, menu, kConfirmDialog);
  }
  // The GameCenter:: prefix matters in these forwards: without it each method would call itself
  // for ever.
  void toMenu() override { GameCenter::toMenu(); }
  void toAbout() override { GameCenter::toAbout(); }
  void toStory() override { GameCenter::toStory(); }
  void toMap() override { GameCenter::toMap(); }
  void toGame() override { GameCenter::toGame(); }
  void toHelp() override { GameCenter::toHelp(); }
  void toShop() override { GameCenter::toShop(); }
  void toEvery() override { GameCenter::toEvery(); }
  void tolife() override { GameCenter::tolife(); }
  void toDay(engine::Node* layer) override { GameCenter::toDay(layer); }
  void toSettings(engine::Node* layer, std::function<void()> closed) override {
    GameCenter::toSettings(layer, std::move(closed));
  }
  // This and makeTeach only build their node; unlike the overlays, it is left to the caller to add
  // it to a scene.
  engine::Node* makeWushen() override { return WushenT::create(); }
  engine::Node* makeTeach(TeachHub& hub) override {
    TeachView* teach = TeachView::create();
    if (teach == nullptr) return nullptr;
    teach->initTeach(&hub);
    return teach;
  }
};

}  // namespace

void GameCenter::install() {
  // Static because setScreenSwitch is given its address, which must stay valid after this returns.
  // A repeated call registers the same object again.
  static AppScreens screens;
  setScreenSwitch(&screens);
  // Battles built without being handed the services (tests, benches) find them here.
  BattleScreens::install(&host());
}
