/*
 * Builds a battle in one layer, rebuilds it in place on a restart, and runs it from a per-frame
 * update and a set of repeating timers. Control goes from scene through create and initWithScreens
 * to init, which calls retry, so a first battle and a restart take the same path. retry wipes the
 * old state, lets initUI make the field, the hero and the HUD, and then starts the clocks. A null
 * player afterwards is the sign of failure. isPaused gates the frame update and several timers,
 * while setRunning keeps Data and the services told which battle is live.
 */
#include "battle/GameEngine.h"

#include "battle/FieldRules.h"
#include "battle/Player.h"
#include "battle/Robot.h"
#include "battle/ToSkill.h"
#include "data/BattleScreens.h"
#include "data/Data.h"
#include "data/EndRules.h"
#include "data/Sounds.h"
#include "engine/base/Log.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/TextureCache.h"
#include "widgets/MKNumber.h"
#include "widgets/VisibleRect.h"

namespace {

// Space reserved up front; the list can still grow past it.
constexpr size_t kRolesCapacity = 100;

}  // namespace

GameEngine::GameEngine() = default;

GameEngine::~GameEngine() {
  // Never leave Data, the services or a fighter that outlives us a dangling battle.
  setRunning(false);
  for (const engine::RefPtr<Role>& r : roles) r->setField(nullptr);
  if (roleLayer != nullptr) {
    for (engine::Node* n : roleLayer->getChildren()) {
      if (auto* r = dynamic_cast<Role*>(n)) r->setField(nullptr);
      if (auto* k = dynamic_cast<ToSkill*>(n)) k->setBattle(nullptr);
    }
  }
}

void GameEngine::setRunning(bool running) {
  running_ = running;
  Data* data = Data::sharedData();
  if (running) {
    // The last battle to start running takes the name over from any other.
    data->gameEngine = this;
  } else if (data->gameEngine == this) {
    // Cleared just by its holder: when a new battle has already taken the name, the old one's exit
    // or destructor leaves it alone.
    data->gameEngine = nullptr;
  }
  if (screens_ == nullptr) return;
  if (running) {
    screens_->battleShown(*this);
  } else {
    screens_->battleGone(*this);
  }
}

void GameEngine::onEnter() {
  engine::Layer::onEnter();
  setRunning(true);
}

void GameEngine::onExit() {
  endSlowMotion();
  setRunning(false);
  engine::Layer::onExit();
}

engine::Scene* GameEngine::scene(BattleScreens* screens) {
  engine::Scene* s = engine::Scene::create();
  // On failure the caller still gets a scene, but an empty one.
  if (GameEngine* layer = GameEngine::create(screens)) {
    s->addChild(layer);
  } else {
    ENGINE_ERROR("GameEngine: the battle could not be built");
  }
  return s;
}

GameEngine* GameEngine::create(BattleScreens* screens) {
  return engine::createWith(&GameEngine::initWithScreens, screens);
}

bool GameEngine::initWithScreens(BattleScreens* screens) {
  // Set before init(), because retry() runs inside it and already uses the services through
  // setRunning and toTeach.
  screens_ = screens != nullptr ? screens : BattleScreens::installed();
  if (screens_ == nullptr) ENGINE_ERROR("GameEngine: no services to open its screens");
  return init();
}

BattleReport GameEngine::report() const {
  BattleReport r;
  // A battle still being fought reports as not won, the same as a lost one.
  r.won = battleState == kWon;
  r.playMinutes = playMinutes;
  r.playSeconds = playSeconds;
  r.maxCombo = maxCombo;
  return r;
}

void GameEngine::showArtTier(const char* iconFrame) {
  if (artIcon == nullptr || iconFrame == nullptr) return;
  artIcon->setDisplayFrameName(iconFrame);
  artIcon->setVisible(true);
}

void GameEngine::reportOpened(bool opened, const char* what) {
  if (!opened) ENGINE_ERROR("GameEngine: the %s could not be built", what);
}

bool GameEngine::init() {
  if (!engine::Layer::init()) return false;
  setTouchEnabled(true);
  setTouchMode(engine::TouchMode::AllAtOnce);
  roles.reserve(kRolesCapacity);
  retry();
  // retry() returns nothing, so a missing hero is how its failure shows here; no music starts
  // then.
  if (player == nullptr) return false;

  Data* data = Data::sharedData();
  if (data->isWushen) {
    data->toPlayMusic(kGame2Music, true);
  } else {
    // The lowest bit picks the track: a draw of 7 gives kGame3Music, 8 gives kGame1Music.
    const int r = data->getRand();
    data->toPlayMusic((r & 1) != 0 ? kGame3Music : kGame1Music, true);
  }
  return true;
}

void GameEngine::retry() {
  Data* data = Data::sharedData();
  healPool = 0;
  if (data->view_equip_index == 1) data->view_equip_index = 0;
  data->isSkilling = false;
  attackHeld = false;
  hasNewAchievement = false;
  potionDropped = potionOnField = false;
  potionSprite = nullptr;
  data->m_CurArt = 1.0f;
  playSeconds = playMinutes = 0;
  combo = maxCombo = 0;
  isHurtFlashing = false;
  isLowBlood = isWalking = false;
  isPaused = false;
  // Counts down as the summons are used: updateBoss needs 2 for the first wave and 1 for the
  // second, and 0 means both are spent.
  summonPhase = 2;

  // What the last battle was pressed with stays behind: nothing takes hold again as it resumes.
  touchTargets.clear();
  onResume();
  endSlowMotion();
  setRunning(true);
  // The node pointers nulled below own nothing and would dangle once their nodes are gone.
  removeAllChildren();
  clearHud();
  comboLabel = nullptr;
  comboNumber = nullptr;
  levelNumber = nullptr;
  mapLayer = nullptr;
  player = nullptr;
  boss = nullptr;
  bossIntro = nullptr;
  teachPicture = nullptr;
  roleLayer = engine::Layer::create();
  roles.clear();
  // Has to come before initUI: on a tower floor initRole starts the boss's arrival timer, which a
  // later sweep would cancel. It also stops a combo or boss timer left from the last battle.
  unscheduleAllSelectors();
  // The next battle is built here without the loading screen: the last one's sheets (its
  // enemies, its boss) go now that nothing shows them, or floor after floor they would pile up.
  engine::SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
  engine::TextureCache::getInstance().removeUnusedTextures();

  data->initCache(kBattleSheets);
  initUI();
  if (player == nullptr) {
    ENGINE_ERROR("GameEngine: the hero could not be built; the battle does not start");
    return;
  }

  startClocks();
  battleState = kFighting;
  velocity = engine::Point(0, 0);
  isTeaching = false;
  player->addCurrentBlood(player->getTotalBlood());
  // Set again after the refill, since initUI took it from the blood the hero had before.
  trailBlood = player->getTotalBlood();

  // May pause the battle for the teaching picture, so the held direction is looked at after it.
  if (!data->isWushen) toTeach();
  // Directions still held from the last battle walk in this one as soon as it lets them.
  if (!isPaused) steer(keyDirection);
}

void GameEngine::startClocks() {
  // retry has dropped the earlier timers by now, so a restart does not double them.
  scheduleUpdate();
  // In this order: timers due in the same frame run in the order they were added.
  schedule(battlekey::kCooldowns, [this](float dt) { cdupdate(dt); }, 1.0f);
  schedule(battlekey::kReorder, [this](float dt) { reOrderRoles(dt); }, 0.2f);
  schedule(battlekey::kRobots, [this](float dt) { robotLogic(dt); }, 1.0f);
  schedule(battlekey::kFootsteps, [this](float dt) { toPool(dt); }, 0.5f);
  schedule(battlekey::kWarning, [this](float dt) { toWar(dt); }, 1.0f);
  schedule(battlekey::kSpawner, [this](float dt) { updateAddRole(dt); }, 1.0f);
  schedule(battlekey::kClock, [this](float dt) { updateTime(dt); }, 1.0f);
}

void GameEngine::initUI() {
  // The field comes first: mapLayer is needed on the next line, and initRole places the hero by
  // fieldSize.
  initField();
  mapLayer->addChild(roleLayer);
  initRole();
  if (player == nullptr) return;
  initCombo();
  initHud();
  setPosition(VisibleRect::leftBottom());
  trailBlood = player->getCurrentBlood();
  trailStep = 1;
}

void GameEngine::initRole() {
  Data* data = Data::sharedData();
  Player* hero = Player::initPlayer(this);
  if (hero == nullptr) return;
  player = hero;
  roleLayer->addChild(hero);
  const float s = data->scale;
  // Offsets are in design units: at scale 2 the hero stands 280 right of and 700 above the visible
  // corner.
  hero->setPosition(VisibleRect::leftBottom() + engine::Point(140 * s, 350 * s), fieldSize);
  hero->setState(RoleState::idle);
  hero->setScale(s);
  roles.push_back(hero);
  hero->idle();

  enemiesOnField = 0;
  bossPhase = 0;
  hasBoss = false;
  boss = nullptr;

  mapInfo = data->getMapInfo(
      storyLevelIndex(data->m_CurLevel, static_cast<int>(data->mapInfos.size())));
  // The boss is part of the count: 10, 8 and 1 give 19, and addBoss takes its one off.
  enemiesLeft = mapInfo.number1 + mapInfo.number2 + mapInfo.number3;
  ENGINE_LOG("max=%d", enemiesLeft);
  // A tower floor starts its boss intro at once. On a story level hasBoss makes removeDead count
  // kills towards the boss instead.
  if (mapInfo.number3 >= 1 || data->isWushen) {
    hasBoss = true;
    if (data->isWushen) addBossvfx();
  }
}

// --- every frame ---------------------------------------------------------------------------

void GameEngine::update(float dt) {
  if (isPaused || player == nullptr) return;
  // One point of blood a frame, whatever dt is. A pool of 2.5 goes 1.5, 0.5, -0.5 and so heals 3,
  // and the buff icons are refreshed once as it runs out.
  if (healPool > 0) {
    healPool -= 1.0f;
    player->addCurrentBlood(1);
    updatelife();
    if (healPool <= 0) updateF();
  }
  updateBoss();
  updateBossBar();
  updateExpBar();
  // Strictly below half: 49 of 100 offers the guide, 50 does not.
  if (player->getCurrentBlood() * 2 < player->getTotalBlood()) offerGuide();
  updatingPosition(velocity, dt);
  // The trail only follows downwards, by the step hitcallback2 chose; after healing above it, it
  // waits where it is.
  if (trailBlood > player->getCurrentBlood()) {
    trailBlood = trailNext(trailBlood, trailStep, player->getCurrentBlood());
    updateTrailBar();
  }
}

// --- clocks --------------------------------------------------------------------------------

void GameEngine::updateTime(float) {
  if (isPaused) return;
  playSeconds += 1;
  // True from second 21 to the end of each minute, then again from second 21 of the next, as
  // playSeconds restarts at 0.
  if (playSeconds > 20) offerGuide();
  // Seconds stay within 0 to 59: the tick that makes 60 turns into 0 and one more minute.
  if (playSeconds > 59) {
    playSeconds = 0;
    playMinutes += 1;
  }
}

void GameEngine::toPool(float) {
  if (isPaused) return;
  if (isWalking) Data::sharedData()->toPlayMusic("Music/mp3/pao.mp3", false);
}

void GameEngine::toWar(float) {
  if (isLowBlood) Data::sharedData()->toPlayMusic(kWarSound, false);
}
