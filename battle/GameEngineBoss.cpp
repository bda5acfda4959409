// Bosses and the story hooks: the boss intro and the boss, the tower boss's summons, the
// first-battle teaching picture and the level's dialogue.
#include "battle/EnemyKinds.h"
#include "battle/GameEngine.h"
#include "battle/Player.h"
#include "battle/Robot.h"
#include "data/BattleScreens.h"
#include "data/Data.h"
#include "data/EndRules.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/gfx/Sprite.h"
#include "engine/media/ArmatureData.h"
#include "widgets/GuideCaption.h"
#include "widgets/GuideWords.h"
#include "widgets/VisibleRect.h"

namespace {

constexpr const char* kBossArrivalKey = "addBoss";
constexpr float kBossArrival = 1.2f;
constexpr int kIntroZ = 0;
constexpr int kTeachingDone = 6;  // view_story_index once the teaching picture was dismissed

}  // namespace

void GameEngine::addBossvfx() {
  Data* data = Data::sharedData();
  const float k = data->scale;
  // However the intro's events turn out, the boss comes: a missing or silent intro included.
  scheduleOnce(kBossArrivalKey, [this](float) { addBoss(); }, kBossArrival);
  // The timer is already running here, so leaving early skips only the intro picture. addBoss
  // makes its own check of roleLayer when it is called.
  if (roleLayer == nullptr) return;
  engine::ArmatureDataManager::getInstance().addArmatureFileInfo(
      "Xml/Boss_tx0010.png", "Xml/Boss_tx0010.plist", "Xml/Boss_tx001.ExportJson");
  // An intro still on the layer from an earlier call is taken off first, or two would play over
  // each other.
  if (bossIntro) bossIntro->removeFromParent();
  bossIntro = engine::Armature::create("Boss_tx001");
  roleLayer->addChild(bossIntro.get(), kIntroZ);
  bossIntro->getAnimation()->playByIndex(0);
  bossIntro->setScale(3 * k / data->scaleBase);
  bossIntro->setPosition(970 * k, 200 * k);
  bossIntro->getAnimation()->setMovementEventCallFunc(
      [this](engine::Armature* a, engine::MovementEventType type, const std::string& name) {
        animationEvent(a, type, name);
      });
}

// The start of the movement only asks for the timer again. Either completion event ends the intro,
// so a looping movement is cut after its first pass.
void GameEngine::animationEvent(engine::Armature* armature, engine::MovementEventType type,
                                const std::string&) {
  if (type == engine::MovementEventType::START) {
    // The same timer as addBossvfx's: rescheduling keeps the time already counted.
    scheduleOnce(kBossArrivalKey, [this](float) { addBoss(); }, kBossArrival);
  } else if (type == engine::MovementEventType::LOOP_COMPLETE ||
             type == engine::MovementEventType::COMPLETE) {
    // If the timer was first, the boss is already out and the phase must stay kBossOnField.
    // Setting it back would let addBoss pass its guard and bring a second boss.
    if (bossPhase != kBossOnField) bossPhase = kBossIntroOver;
    addBoss();
    if (armature != nullptr) {
      armature->getAnimation()->pause();
      armature->removeFromParent();
    }
    // Only the intro currently held is forgotten. An event from an older one leaves the newer in
    // place.
    if (bossIntro.get() == armature) bossIntro = nullptr;
  }
}

void GameEngine::addBoss() {
  // One boss a battle, whichever of the timer and the intro's end comes first.
  if (bossPhase == kBossOnField || player == nullptr || roleLayer == nullptr) return;
  unschedule(kBossArrivalKey);
  Data* data = Data::sharedData();
  const int type = data->isWushen ? towerBossType(data->m_CurWushen) : mapInfo.monster3;
  Robot* b = Robot::initRobot(type, this);
  bossPhase = kBossOnField;
  if (b == nullptr) {
    ENGINE_ERROR("GameEngine: boss kind %d could not be built; the battle is won without it", type);
    return;
  }
  const float k = data->scale;
  b->setPosition(engine::Point(970 * k, 400 * k), fieldSize);
  const float body = bossBodyScale(type);
  b->setScale(body * k);
  b->bodyScale = body;
  roleLayer->addChild(b, battletag::kFighterZ);
  boss = b;
  roles.push_back(b);
  enemiesOnField += 1;
  enemiesLeft -= 1;
  if (isPaused) b->pauseSchedulerAndActions();
  ENGINE_LOG("boss=%d", type);
}

void GameEngine::updateBoss() {
  if (!boss || bossPhase != kBossOnField) return;
  Data* data = Data::sharedData();
  if (!data->isWushen) return;
  const double current = boss->getCurrentBlood();
  const double total = boss->getTotalBlood();
  // One blow from above 80 % to below 20 % brings both waves in this frame.
  if (current <= 0.8 * total && summonPhase == 2) {
    // summonPhase steps down 2, 1, 0, so each wave comes once even if the boss heals. It is
    // lowered before the call because initzhaohuan reads it to choose the wave. With 1000 total
    // blood the waves come at 800 and 200.
    summonPhase = 1;
    initzhaohuan();
  }
  if (current <= 0.2 * total && summonPhase == 1) {
    summonPhase = 0;
    initzhaohuan();
  }
}

void GameEngine::initzhaohuan() {
  if (player == nullptr || roleLayer == nullptr) return;
  const SummonWave wave =
      summonWave(towerFloorIndex(Data::sharedData()->m_CurWushen), summonPhase);
  for (int i = 0; i < wave.count; ++i) addEnemy(wave.type);
}

// --- story hooks ---------------------------------------------------------------------------------

void GameEngine::toTeach() {
  Data* data = Data::sharedData();
  if (data->view_story_index >= kTeachingDone) {
    toJuqing();
    return;
  }
  ENGINE_LOG("view_story2=%d", data->view_story_index);
  isTeaching = true;
  const engine::Size frame = engine::Director::getInstance()->getFrameSize();
  teachPicture = engine::Sprite::create("bg/fristgame.jpg");
  teachPicture->setPosition(VisibleRect::center());
  teachPicture->setScale((frame.width + 3) / 1136 * 1.184f, (frame.height + 3) / 800 * 1.184f);
  // The keys and pad buttons beside the picture's touch controls, and how to go on.
  addControlsLegend(teachPicture, guide::kTapToFight);
  addChild(teachPicture, battletag::kOverlayZ);
  onPause();
}

// Runs when the shrink started in onTouchesEnded is over. Storing kTeachingDone makes the next
// toTeach go straight to the dialogue.
void GameEngine::toCallBackTeach(engine::Node* picture) {
  Data* data = Data::sharedData();
  isTeaching = false;
  data->view_story_index = kTeachingDone;
  ENGINE_LOG("view_story1=%d", data->view_story_index);
  if (picture != nullptr) picture->removeFromParent();
  // onTouchesEnded and focusTargets test this pointer, so it must not go on naming a removed
  // picture.
  if (picture == teachPicture) teachPicture = nullptr;
  toJuqing();
}

void GameEngine::toJuqing() {
  if (screens_ == nullptr || !screens_->openDialogue(*this, *this)) {
    ENGINE_ERROR("GameEngine: the dialogue could not be built; the battle goes on");
    onResume();
  }
}
