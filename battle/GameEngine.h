#pragma once
// GameEngine: the battle. One layer, alone in its scene, that builds a story level or a tower
// floor, holds the hero and the enemies and runs the battle's clock. It builds no screen: it asks
// the game's services (BattleScreens, handed to it when it is built) to open its overlays, and
// they talk back through the BattleLink it gives them. Data::gameEngine names it while it runs.
//
//   GameEngine.cpp          set-up, retry, the per-frame update, the clocks
//   GameEngineField.cpp     backgrounds, hero movement, camera, depth, pickup, target points
//   GameEngineSpawn.cpp     the wave spawner
//   GameEngineCombat.cpp    blows, damage numbers, combo, effects, the enemy tick, level-up
//   GameEngineControls.cpp  touches and the battle's buttons
//   GameEngineHud.cpp       the HUD, its bars and the skills' side of the battle
//   GameEngineBoss.cpp      the boss, summons and story hooks
//   GameEngineEnd.cpp       the end of a battle, revive, slow-motion finish and pause
#include <array>
#include <map>
#include <string>
#include <vector>

#include "battle/BattleField.h"
#include "battle/Buttons.h"
#include "data/BattleLink.h"
#include "data/Records.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/Layer.h"
#include "engine/media/Armature.h"
#include "widgets/Focus.h"

namespace engine {
class Sprite;
class Touch;
}  // namespace engine
class Role;
class Player;
class Robot;
class MKNumber;
class GuideCaption;
class BattleScreens;

// Timer keys of the battle layer.
namespace battlekey {
constexpr const char* kCooldowns = "cdupdate";
constexpr const char* kReorder = "reOrderRoles";
constexpr const char* kRobots = "robotLogic";
constexpr const char* kFootsteps = "toPool";
constexpr const char* kWarning = "toWar";
constexpr const char* kSpawner = "updateAddRole";
constexpr const char* kClock = "updateTime";
constexpr const char* kComboReset = "lianjicallback";
constexpr const char* kGameOver = "gameover";
}  // namespace battlekey

// Tags and z-orders of the battle's nodes.
namespace battletag {
constexpr int kHurtFlash = 98;     // the red screen flash
constexpr int kLevelUp = 1101;     // the level-up badge
constexpr int kOverlayZ = 999;     // the flash, result layers
constexpr int kNumberZ = 999;      // damage numbers in the fighters' layer
constexpr int kCritZ = 99999;      // the critical label
constexpr int kPuffZ = 99;         // the death puff
constexpr int kLevelUpZ = 10001;   // the level-up badge
constexpr int kFighterZ = 2;       // a new enemy, before the first depth sort
constexpr int kTopBar = 10087;     // the slow-motion finish's cinema bars
constexpr int kBottomBar = 10088;
}  // namespace battletag

// battleState values.
enum BattleState : int { kFighting = 1, kWon = 2, kLost = 3 };
// bossPhase from 0 to 6 counts kills towards the boss; then the intro and the boss.
enum BossPhase : int { kBossDue = 6, kBossIntro = 7, kBossIntroOver = 8, kBossOnField = 9 };

// Keys and pads drive the fight through keyPress, keyRelease and steer; while the battle shows a
// picture that waits for a tap (the teaching picture, the buff guide) it is a Focusable screen.
class GameEngine : public engine::Layer, public Focusable, public BattleLink, public BattleField {
 public:
  // A new scene holding one battle; its overlays are opened by `screens` (the services the app
  // installed when null).
  static engine::Scene* scene(BattleScreens* screens = nullptr);
  static GameEngine* create(BattleScreens* screens = nullptr);
  bool initWithScreens(BattleScreens* screens);
  bool init() override;
  ~GameEngine() override;
  // Data::gameEngine names this battle exactly while it is on screen.
  void onEnter() override;
  void onExit() override;

  // (Re)starts the battle from scratch in this layer.
  void retry() override;
  // The field, the fighters and the HUD.
  void initUI();
  // The hero, the level record and the boss flag.
  void initRole();

  // --- every frame ---------------------------------------------------------------------------
  void update(float dt) override;
  // Hero movement for the joystick velocity v, and the camera.
  virtual void updatingPosition(engine::Point v, float dt);
  // Scrolls the field so p is centred, never past the field's ends.
  void setViewpointCenter(engine::Point p);

  // --- timed ---------------------------------------------------------------------------------
  void updateAddRole(float dt);  // spawner, every 1.0 s
  void reOrderRoles(float dt);   // victory, depth, potion pickup, every 0.2 s
  void updateTime(float dt);     // battle clock, every 1.0 s
  void toPool(float dt);         // footsteps, every 0.5 s
  void toWar(float dt);          // low-blood warning, every 1.0 s
  void robotLogic(float dt);     // the enemy tick, every 1.0 s
  void cdupdate(float dt);       // skill cooldowns, every 1.0 s

  // A target point for skills: a visible enemy or the visible centre.
  engine::Point getEnemyPos(int n);

  // --- combat --------------------------------------------------------------------------------
  void hitcallback1() override;          // the hero's swing lands
  void hitcallback2(Robot* e) override;  // enemy e's strike lands
  // A floating damage number; negative n in red (blows on the hero). It starts clear of the
  // numbers still in the air and flies clear of the HUD (battle/NumberRules.h).
  void MKNumberHurt(int n, engine::Point p, bool facingRight) override;
  // The boxes on screen (this layer's space) of the HUD's pictures and numbers, the guide and the
  // controls aside; and of the controls (joystick, attack, skills, potion, weapon wheel).
  std::vector<engine::Rect> hudBoxes() const;
  std::vector<engine::Rect> controlBoxes() const;
  void critvfx(engine::Point p);   // the critical label
  void deavfx(engine::Point p);    // the death puff
  void deacallback(engine::Node* effect);
  void MKcallback(engine::Node* number);
  void toHurt();                   // the red flash
  void HurtCallBack(engine::Node* flash);
  void tolianji();                 // one combo hit
  void lianjicallback();           // the combo ends
  void toSkill() override;         // a skill movement completed
  void updateHero() override;      // level-up effect
  void updateHeroBack(engine::Node* badge);

  // --- HUD (GameEngineHud.cpp) and story hooks (GameEngineBoss.cpp) ---------------------------
  void updatelife();  // redraw of the blood bar
  void updateF() override;  // refresh of the buff icons
  void updateEQ();    // the buff guide
  void offerGuide();  // the buff guide when it is still due and the fight is on
  void toTeach();     // the first-battle picture or the level's dialogue

  // --- controls (GameEngineControls.cpp) -----------------------------------------------------
  // Fingers: each is routed to the control it began on (touchTargets); cancelled is ended.
  void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
  void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override;
  // The one place a press becomes an action: touch, keys and pads all come through these.
  BattleButton buttonAt(engine::Point p) const;   // the control taking a finger at p, or none
  bool pressButton(BattleButton b);               // press look (and the attack); false if refused
  void moveButton(BattleButton b, engine::Point p);  // a held finger slides to p
  void releaseButton(BattleButton b);             // let go: the button's action, or the release
  void initWithRect();                            // centres the joystick
  void updateVelocity(engine::Point offset);      // knob and velocity for a finger's offset
  bool takesPresses() const;                      // whether a new press is looked at now
  // A key or pad button `key` (any id >= 0 the caller keeps for it) lands on b as a finger would;
  // false when refused. Its release lets go of what it pressed, in this battle only; with `act`
  // false (the key's window or pad went away) the button does not act, as a finger slid off.
  bool keyPress(int key, BattleButton b);
  void keyRelease(int key, bool act = true);
  bool isKeyHeld(BattleButton b) const;  // a key or pad button still holds b down
  bool isFingerOn(BattleButton b) const;  // a finger began on b and is not lifted yet
  // Keys or stick: the knob at direction × rim (length up to 1). Kept while the battle is
  // paused, so a key still held walks on when the fight resumes.
  void steer(engine::Point direction);
  engine::Point keyDirection;
  // The buff guide's circle is up and waits for its tap (or the buff key); never once the battle
  // is decided.
  bool isGuideShown() const;
  void takeGuide();  // the circle's answer: it goes and the buff panel opens
  void openBuffView();  // the buff panel over the battle, unless one is up already
  // The teaching picture as one tap-anywhere target, or the guide's circle; none in the fight.
  void focusTargets(std::vector<FocusTarget>& out) const override;
  virtual void actionHit();                       // starts a swing when the hero may
  void change();                                  // the weapon icon and skills of weapon_id
  // --- HUD and skills (GameEngineHud.cpp) ------------------------------------------------------
  void initHud();        // builds the HUD over the field; called by initUI after initCombo()
  void clearHud();       // forgets the HUD's nodes and the touch table; called by retry
  void updateExpBar();
  void updateTrailBar();
  void updatePotionCount();
  void updateBossBar();  // the boss's blood, while the boss is on the field
  void initskill();      // redraws the skill and potion buttons as recharging pictures
  // A skill's strike: every enemy in the area (hitsAll) or the first one found takes damage.
  void skillback(engine::Rect area, int damage, bool hitsAll);
  void skillremove();    // ends the lock between casts

  // The HUD's nodes, children of this layer (null before initHud and after retry clears them).
  engine::Sprite* lifeBar = nullptr;
  engine::Sprite* bossBar = nullptr;  // only in a battle with a boss
  engine::Sprite* lifeTrailBar = nullptr;
  engine::Sprite* expBar = nullptr;
  engine::Sprite* buffButton = nullptr;
  std::array<engine::Sprite*, 4> buffIcons{};  // damage, defense, blood, potion
  engine::Sprite* artIcon = nullptr;           // the bought damage tier
  engine::Sprite* buffStateIcon = nullptr;     // the daily challenge bonus
  std::array<engine::Sprite*, 3> statusSlots{};  // the buff skills at work
  engine::Sprite* pauseButton = nullptr;
  engine::Sprite* potionIcon = nullptr;    // grey, under the recharging potion picture
  engine::Sprite* potionButton = nullptr;
  MKNumber* potionNumber = nullptr;
  std::array<engine::Sprite*, 3> skillIcons{};    // grey, under the recharging skill pictures
  std::array<engine::Sprite*, 3> skillButtons{};
  engine::Sprite* attackButton = nullptr;
  engine::Sprite* joystickBase = nullptr;
  engine::Sprite* joystickKnob = nullptr;
  engine::Sprite* weaponButton = nullptr;
  engine::Sprite* weaponIcon = nullptr;
  engine::Sprite* weaponRing = nullptr;   // turns the other way round the wheel
  engine::Sprite* guideCircle = nullptr;  // the buff guide, over the buff button
  engine::Sprite* guideArrow = nullptr;
  GuideCaption* guideCaption = nullptr;   // what the buff guide asks for, in words
  std::vector<engine::Node*> hudNodes;  // every picture and number initHud made
  // A damage number in the air: where it started (in roleLayer) and its digits' size at scale 1.
  struct FlyingNumber {
    engine::RefPtr<engine::Node> number;
    engine::Point start;
    engine::Size digits;
    float drift = 1;  // +1 right, -1 left
  };
  std::vector<FlyingNumber> flyingNumbers;
  // Damage numbers that have landed, shown again for later blows instead of new ones: a crowd
  // lands many a second. Each is off the tree and runs nothing; at most kNumberPoolSize.
  std::vector<engine::RefPtr<engine::Node>> numberPool;
  static constexpr size_t kNumberPoolSize = 64;
  engine::Point joystickCentre;  // where the knob rests
  engine::Point knobOffset;
  std::map<int, BattleButton> touchTargets;  // finger id -> the control it began on
  SkillInfo skills[3][3];                    // weapon class x slot, with their cooldowns
  int potionCooldown = 5;
  int potionCooldownLeft = 0;
  int castWeapon = -1;  // the skill pressed and not landed yet, or -1
  int castSkill = -1;

  // --- bosses and story hooks (GameEngineBoss.cpp) ---------------------------------------
  void addBossvfx();   // starts the boss intro; also brings the boss after 1.2 s by itself
  void animationEvent(engine::Armature* armature, engine::MovementEventType type,
                      const std::string& movementName);
  void addBoss();      // puts the boss on the field; once a battle
  void initzhaohuan(); // one wave of a tower boss's summons, by summonPhase
  // The boss step of the per-frame update: the tower summons at 80 % and 20 % of its blood.
  void updateBoss();
  void toCallBackTeach(engine::Node* picture);  // the teaching picture has shrunk away
  void toJuqing();     // the level's dialogue
  // --- end, revive and pause (GameEngineEnd.cpp) -------------------------------------------
  void gameover();
  // Nothing of the fight stays over its end: the buff panel and the guide go.
  void closeFightOverlays();
  void relife() override;
  void toViewSlow();
  void toSeepSlow();
  void toSeepRest();
  void toViewRest();
  void addsss();
  void ssscallback(engine::Node* flourish);
  // Back to normal speed without the cinema bars: a restart or leaving during the finish.
  void endSlowMotion();
  void onEnemyPause() override;
  void onEnemyResume() override;
  void onPause();
  // What the result screen shows of this battle.
  BattleReport report() const override;
  // The buff panel's tier icon on artIcon.
  void showArtTier(const char* iconFrame) override;
  // On screen: its fighters reach it.
  bool isRunning() const override { return running_; }
  void onResume() override;

  // Brings an enemy of a kind onto the field near the hero, fading in, and counts it in
  // enemiesOnField; null when it could not be built. Waves and summons share it.
  Robot* addEnemy(int type);

  // --- fields --------------------------------------------------------------------------------
  engine::Layer* mapLayer = nullptr;   // the scrolling field: backgrounds and roleLayer
  engine::Layer* roleLayer = nullptr;  // the fighters and their effects, ordered by depth
  Player* player = nullptr;            // the hero; also held by roles
  std::vector<engine::RefPtr<Role>> roles;  // the hero first, then every enemy on the field
  engine::Size fieldSize;
  MapInfo mapInfo;  // the level record; the spawner consumes its counts
  int enemiesOnField = 0;
  int enemiesLeft = 0;
  bool hasBoss = false;
  int bossPhase = 0;
  engine::RefPtr<Robot> boss;  // the boss now on the field
  int summonPhase = 2;
  int battleState = kFighting;
  bool isPaused = false;
  bool attackHeld = false;
  bool isTeaching = false;
  float healPool = 0;
  bool potionDropped = false;
  bool potionOnField = false;
  engine::RefPtr<engine::Sprite> potionSprite;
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
  engine::RefPtr<engine::Armature> bossIntro;  // the boss intro while it plays
  engine::Sprite* teachPicture = nullptr;      // the first-battle picture while it is up

  engine::Sprite* comboLabel = nullptr;
  MKNumber* comboNumber = nullptr;
  MKNumber* levelNumber = nullptr;

  const char* typeName() const override { return "GameEngine"; }

 public:
  GameEngine();

 private:
  // Data::gameEngine and the services name this battle while it runs, and forget it after.
  void setRunning(bool running);
  // Adds what `opened` says could not be built to the log; the battle stays paused.
  static void reportOpened(bool opened, const char* what);
  BattleScreens* screens_ = nullptr;
  bool running_ = false;
  void initField();
  void initCombo();
  void startClocks();
  bool isVisible(Role* r) const;
  std::vector<const engine::Node*> controlNodes() const;
  void removeDead(Robot* e);
  void dropPotion(engine::Point at);
};
