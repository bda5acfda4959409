// Scene flow, the dialog and the synchronous sheet cache of Data.
#include <initializer_list>
#include <string>

#include "data/BattleLink.h"
#include "data/Data.h"
#include "data/ScreenSwitch.h"
#include "data/Sounds.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/media/MessageBox.h"

namespace {

constexpr int kLoadingZ = 9999;
constexpr int kDialogZ = kOverlayZ;

// Each bare name becomes a path under ui_plist, so "day" loads ui_plist/day.plist. The sheets are
// loaded one after another inside the call, with no callback.
void addSheets(std::initializer_list<const char*> names) {
  engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
  for (const char* name : names) cache.addSpriteFramesWithFile(std::string("ui_plist/") + name + ".plist");
}

}  // namespace

// Neither int affects the switch. A null scene is logged and leaves the running scene in place.
void Data::toScene(int, engine::Scene* scene, int) {
  if (scene == nullptr) {
    ENGINE_WARN("toScene: no scene to show");
    return;
  }
  engine::Director::getInstance()->replaceScene(scene);
}

// Swaps the children of the running scene for a loading screen instead of replacing the scene
// itself. The target is only passed on to the loading screen, which gets it once it is in place.
void Data::toLoading(int target) {
  engine::Director* director = engine::Director::getInstance();
  // Built before anything on screen is touched, so a failure returns with the current screen
  // intact. The base ScreenSwitch gives null here, so without an installed switch the method ends
  // at the error below.
  engine::Layer* loading = screenSwitch().makeLoading();
  if (loading == nullptr) {
    ENGINE_ERROR("toLoading: the loading screen could not be built");
    return;
  }
  engine::Scene* scene = director->getRunningScene();
  // With no scene running yet there is nothing to hang the loading screen on, so an empty scene is
  // started first.
  if (scene == nullptr) {
    scene = engine::Scene::create();
    director->runWithScene(scene);
  }
  // The caller is usually one of these children, still inside its own handler: they stay alive
  // to the end of the frame, stopped.
  for (engine::Node* child : scene->getChildren()) {
    child->retain();
    child->autorelease();
  }
  scene->removeAllChildrenWithCleanup(true);
  // The layer must be in the scene before initLoading, which expects a loading screen that has
  // already been added.
  scene->addChild(loading, kLoadingZ);
  screenSwitch().initLoading(loading, target);
  // A pause may still be in force when the switch is asked for; without this the loading screen
  // would stay frozen.
  director->resume();
}

void Data::toMap() {
  releaseCache(kResultSheets);
  toLoading(kHubTarget);
  toPlayMusic(kClickSound, false);
}

// Kind 1 goes on to the next battle through the result screen, kind 2 to the loading screen with
// the level target. The choice is kept in nextKind, a field that outlives the call.
void Data::toNext(engine::Layer* layer, int kind) {
  if (kind == 1) {
    nextKind = 1;
  } else if (kind == 2) {
    nextKind = 0;
  } else {
    engine::MessageBox("LEVEL ERROR !", "");
  }
  if (nextKind == 1) {
    // The cast gives null both for a null layer and for a layer of another type, so both end in
    // the warning and no battle starts.
    if (auto* result = dynamic_cast<NextBattle*>(layer)) {
      result->tonext();
    } else {
      ENGINE_WARN("toNext: %s is no battle result screen",
                  layer != nullptr ? layer->typeName() : "none");
    }
    return;
  }
  isLevelOpen = 0;
  toPlayMusic(kClickSound, false);
  toLoading(kLevelTarget);
}

void Data::toExit(GameMenu* menu) {
  if (isDialog != 0) return;
  if (menu == nullptr) {
    ENGINE_WARN("toExit: no menu to ask from");
    return;
  }
  screenSwitch().askExit(menu);
  toPlayMusic(kClickSound, false);
}

// Returns null when a dialog is already open, when no scene runs or when the switch can't build
// one, so callers must check the result. In the first two cases onOk is dropped without being
// called.
MyDialog* Data::toDialog(const std::string& image, std::function<void()> onOk, engine::Ref* target,
                         int kind) {
  if (isDialog != 0) return nullptr;
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (scene == nullptr) {
    ENGINE_WARN("toDialog: no running scene for %s", image.c_str());
    return nullptr;
  }
  return screenSwitch().openDialog(scene, kDialogZ, image, std::move(onOk), target, kind);
}

void Data::initCache(int id) {
  switch (id) {
    case kBattleSheets: addSheets({"buff", "Image_vfx_stop"}); break;
    case kMenuSheets: addSheets({"menu", "every_day"}); break;
    case kHubSheets: addSheets({"Map", "Against", "title_level"}); break;
    // These four ids share one set, which includes the three hub sheets.
    case kShopSheets:
    case kSpareShopSheets10:
    case kSpareShopSheets12:
    case kUpgradeSheets:
      addSheets({"Rw_shop_equipment_jn", "wushenT2", "Map", "Against", "title_level"});
      break;
    case kTowerSheets: addSheets({"wushent", "wushenT2"}); break;
    case kLevelSheets:
    case kTowerFloorSheets: addSheets({"Image_vfx_stop"}); break;
    case kBuffSheets: addSheets({"buff"}); break;
    case kDialogSheets: addSheets({"dialog"}); break;
    case kResultSheets: addSheets({"task_game_fanpai"}); break;
    case kDaySheets: addSheets({"day"}); break;
    case kSettingsSheets: addSheets({"settings"}); break;
    // An id without a case loads nothing and logs nothing.
    default: break;
  }
}
