#pragma once
// The battle layer: the scrolling field, the fighters, the spawner and the battle's clocks.
#include <string>
#include <vector>

#include "data/Records.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/Layer.h"

namespace engine {
class Sprite;
}
class Role;
class Player;
class Robot;
class MKNumber;

class GameEngine : public engine::Layer {
 public:
  static engine::Scene* scene();
  static GameEngine* create();
  bool init() override;
  ~GameEngine() override;

  // (Re)starts the battle from scratch in this layer.
  void retry();
  void initUI();
  void initRole();

  // Per frame, hero movement and camera.
  void update(float dt) override;
  virtual void updatingPosition(engine::Point v, float dt);
  void setViewpointCenter(engine::Point p);

  // Timed callbacks.
  void updateAddRole(float dt);
  void reOrderRoles(float dt);
  void updateTime(float dt);
  void toPool(float dt);
  void toWar(float dt);
  void robotLogic(float dt);
  void cdupdate(float dt);

  engine::Point getEnemyPos(int n);

  // Combat.
  void hitcallback1();             // the hero's swing lands
  void hitcallback2(Robot* e);     // enemy e's strike lands
  void MKNumberHurt(int n, engine::Point p, bool facingRight);
  void critvfx(engine::Point p);
  void deavfx(engine::Point p);
  void toHurt();
  void HurtCallBack();
  void tolianji();
  void lianjicallback();
  void toSkill();                  // a skill movement completed
  void updateHero();               // level-up effect
  void updateHeroBack(engine::Node* badge);
  void updateF();                  // refresh of the buff icons
  void updatelife();               // redraw of the blood bars

  // Battle end (the result screens follow later).
  void gameover();

  // The field.
  engine::Layer* mapLayer = nullptr;
  engine::Layer* roleLayer = nullptr;
  Player* player = nullptr;
  std::vector<engine::RefPtr<Role>> roles;  // the hero first, then every enemy on the field
  engine::Size fieldSize;
  MapInfo mapInfo;
  int enemiesOnField = 0;
  int enemiesLeft = 0;
  bool hasBoss = false;
  int bossPhase = 0;
  Robot* boss = nullptr;
  int summonPhase = 2;
  int battleState = 1;
  bool isPaused = false;
  bool attackHeld = false;
  bool isTeaching = false;
  float healPool = 0;
  bool potionDropped = false;
  bool potionOnField = false;
  engine::Sprite* potionSprite = nullptr;
  int playMinutes = 0;
  int playSeconds = 0;
  int combo = 0;
  int maxCombo = 0;
  bool hasNewAchievement = false;
  bool isWalking = false;
  bool isLowBlood = false;
  int trailBlood = 0;
  int trailStep = 1;
  engine::Point velocity;
  bool isHurtFlashing = false;
  bool isSkilling = false;

  // HUD pieces the combat updates.
  engine::Sprite* comboLabel = nullptr;
  MKNumber* comboNumber = nullptr;
  MKNumber* levelNumber = nullptr;

  const char* typeName() const override { return "GameEngine"; }

 public:
  GameEngine();
};
