/*
 * Keeps the one installed BattleScreens pointer and reaches the running battle and the result
 * screen through it.
 */
#include "data/BattleScreens.h"

#include "engine/core/Director.h"
#include "engine/core/Layer.h"

namespace {

BattleScreens*& slot() {
  // Stored without ownership; returned by reference so that install can replace it.
  static BattleScreens* screens = nullptr;
  return screens;
}

}  // namespace

BattleScreens* BattleScreens::installed() { return slot(); }

void BattleScreens::install(BattleScreens* screens) { slot() = screens; }

BattleLink* BattleScreens::runningLink() {
  return slot() != nullptr ? slot()->runningBattle() : nullptr;
}

bool BattleScreens::openResultOverScene(BattleLink* battle) {
  engine::Node* scene = engine::Director::getInstance()->getRunningScene();
  if (scene == nullptr || slot() == nullptr) return false;
  // runningLink may itself give null, so openResult has to accept a null battle.
  return slot()->openResult(*scene, battle != nullptr ? battle : runningLink());
}
