#include "battle/GameEngine.h"

#include "data/Data.h"
#if __has_include("battle/Role.h")
#include "battle/Role.h"
#else
// Until the fighters land, a stand-in keeps the roles list destructible.
class Role : public engine::Node {};
#endif
#include "engine/core/Director.h"

GameEngine::GameEngine() = default;

GameEngine::~GameEngine() {
  Data* data = Data::sharedData();
  if (data->gameEngine == this) data->gameEngine = nullptr;
}

engine::Scene* GameEngine::scene() {
  engine::Scene* s = engine::Scene::create();
  if (GameEngine* layer = GameEngine::create()) s->addChild(layer);
  return s;
}

GameEngine* GameEngine::create() { return engine::createWith(&GameEngine::init); }

bool GameEngine::init() {
  if (!engine::Layer::init()) return false;
  return true;
}

void GameEngine::retry() {}
void GameEngine::initUI() {}
void GameEngine::initRole() {}
void GameEngine::update(float) {}
void GameEngine::updatingPosition(engine::Point, float) {}
void GameEngine::setViewpointCenter(engine::Point) {}
void GameEngine::updateAddRole(float) {}
void GameEngine::reOrderRoles(float) {}
void GameEngine::updateTime(float) {}
void GameEngine::toPool(float) {}
void GameEngine::toWar(float) {}
void GameEngine::robotLogic(float) {}
void GameEngine::cdupdate(float) {}
engine::Point GameEngine::getEnemyPos(int) { return {}; }
void GameEngine::hitcallback1() {}
void GameEngine::hitcallback2(Robot*) {}
void GameEngine::MKNumberHurt(int, engine::Point, bool) {}
void GameEngine::critvfx(engine::Point) {}
void GameEngine::deavfx(engine::Point) {}
void GameEngine::toHurt() {}
void GameEngine::HurtCallBack() {}
void GameEngine::tolianji() {}
void GameEngine::lianjicallback() {}
void GameEngine::toSkill() {}
void GameEngine::updateHero() {}
void GameEngine::updateHeroBack(engine::Node*) {}
void GameEngine::updateF() {}
void GameEngine::updatelife() {}
void GameEngine::gameover() {}
