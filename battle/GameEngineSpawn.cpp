// The wave spawner: one enemy a second from one of the level's two regular groups, at most six
// on the field, until the kills bring the boss.
#include "battle/EnemyKinds.h"
#include "battle/GameEngine.h"
#include "battle/Player.h"
#include "battle/Robot.h"
#include "data/BattleRules.h"
#include "data/Data.h"
#include "data/EndRules.h"
#include "engine/base/Log.h"
#include "engine/core/Actions.h"

namespace {

constexpr int kMaxOnField = 6;
constexpr float kFadeIn = 1.0f;

}  // namespace

void GameEngine::updateAddRole(float) {
  Data* data = Data::sharedData();
  if (isPaused || data->isWushen || enemiesOnField >= kMaxOnField || player == nullptr) return;
  if (hasBoss && bossIntroDue(bossPhase, mapInfo.number1, mapInfo.number2, enemiesOnField)) {
    bossPhase = kBossIntro;
    addBossvfx();
  }
  if (bossPhase == kBossIntro) return;

  const int r = data->getRand();
  const int group = absRandMod(r, 2);
  int& count = group == 0 ? mapInfo.number1 : mapInfo.number2;
  const int monster = group == 0 ? mapInfo.monster1 : mapInfo.monster2;
  if (count <= 0 || enemiesLeft <= 0) return;

  // An enemy that could not be built is counted as gone, so the level can still be won.
  addEnemy(monster);
  count -= 1;
  enemiesLeft -= 1;
  ENGINE_LOG("enemycount%d=%d max=%d cur=%d robottype=%d", group, count, enemiesLeft,
             enemiesOnField, monster);
}

Robot* GameEngine::addEnemy(int type) {
  Data* data = Data::sharedData();
  Robot* e = Robot::initRobot(type, this);
  if (e == nullptr) {
    ENGINE_WARN("GameEngine: enemy kind %d could not be built; skipped", type);
    return nullptr;
  }
  roleLayer->addChild(e, battletag::kFighterZ);
  const float s = data->scale;
  const int rx = data->getRand();
  const int ry = data->getRand();
  const float dx = static_cast<float>(randMagnitude(rx) % 1000) * s;
  const float dy = static_cast<float>(randMagnitude(ry) % 300) * s;
  engine::Point at = player->getPosition() + engine::Point(dx, dy);
  if (at.x < 400 * s) at.x += 400 * s;
  ENGINE_LOG("myPostion=%f,%f", at.x, at.y);
  e->setPosition(at, fieldSize);
  const float body = waveBodyScale(e->roleType);
  e->setScale(body * s);
  e->bodyScale = body;
  roles.push_back(e);
  enemiesOnField += 1;
  e->isLive = false;
  e->setOpacity(0);
  e->runAction(engine::Sequence::create(
      {engine::FadeIn::create(kFadeIn), engine::CallFunc::create([e] { e->live(); })}));
  return e;
}
