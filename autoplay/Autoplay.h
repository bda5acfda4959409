#pragma once
// The autoplay player: a player inside the game that uses only what a player has. Each frame it
// looks at the screen that is up and presses what that screen calls for, with fingers queued
// through the director exactly as a host queues a real finger. From a fresh save it plays the
// title, the intro, the tutorial, every story level in order and then the tower, spends what it
// earns on the upgrade screen, revives when it can and retries (or replays an earlier battle to
// grow stronger) when a battle is lost. One CSV row per battle goes to the report.
//
//   Autoplay bot(AutoplaySetup{...});
//   while (!bot.isDone()) { bot.frame(); director->mainLoop(); }
//
// Screens are a table of handlers (what screen is up -> what to press); the battle itself is the
// BattleBrain's.
#include <array>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <typeindex>
#include <vector>

#include "autoplay/BattleBrain.h"
#include "autoplay/Gestures.h"
#include "autoplay/Report.h"
#include "autoplay/Tour.h"

namespace engine {
class Node;
}
class GameEngine;
class GameMap;
class GameMenu;
class ShopView;
class ScrollView;

namespace autoplay {

struct AutoplaySetup {
  std::string reportPath;  // empty: no report
  int untilLevel = 36;     // the last story level to win, 1-based
  int untilFloor = 12;     // then the last tower floor to win, 1-based; 0 plays no tower
  // A battle lost this many times in all ends the run as stuck.
  int maxLosses = 40;
  std::ostream* progress = nullptr;  // the progress lines; null for none
  // Given, the player takes the tour (autoplay/Tour.h): called once for each sight, while the
  // last frame drawn shows it. False: the shot was not kept, and the run fails.
  std::function<bool(const SightInfo&)> shot;
};

class Autoplay {
 public:
  explicit Autoplay(AutoplaySetup setup);

  // Looks at the screen and queues this frame's touches; call before each frame.
  void frame();
  // Everything asked for is won, or the bot gave up; the director has been told to end.
  bool isDone() const { return done_; }
  // Done with everything won.
  bool succeeded() const { return done_ && !stuck_; }
  // Frames the player has looked at (game time: 60 a second).
  unsigned long long frames() const { return frames_; }
  // Where the player is, for a run cut short: the battle under way (or the next one) and what is
  // won so far, e.g. "in level 4 (try 2); story 3 of 36 won, tower 0 of 12 won".
  std::string whereItIs() const;

  // A handler for one kind of screen: `find` picks its node out of the screen's layers, `act`
  // presses what it calls for. The table holds them in the order overlays stack.
  struct Screen {
    const char* name;
    std::type_index type;  // the screen's layer class
    void (Autoplay::*act)(engine::Node*);
  };

 private:
  // --- the screens (one handler each) ------------------------------------------------------
  void onDialog(engine::Node* n);
  void onTaskNotice(engine::Node* n);
  void onTaskList(engine::Node* n);
  void onTaskDetail(engine::Node* n);
  void onCardFlip(engine::Node* n);
  void onResult(engine::Node* n);
  void onPauseMenu(engine::Node* n);
  void onSettings(engine::Node* n);
  void onControlsPage(engine::Node* n);
  void onBuffPanel(engine::Node* n);
  void onDailyReward(engine::Node* n);
  void onLives(engine::Node* n);
  void onDailyChallenge(engine::Node* n);
  void onUpgrade(engine::Node* n);
  void onSkillTree(engine::Node* n);
  void onShop(engine::Node* n);
  void onHero(engine::Node* n);
  void onItemPanel(engine::Node* n);
  void onStoreDialog(engine::Node* n);
  void onFloorList(engine::Node* n);
  void onTowerPanel(engine::Node* n);
  void onTapAway(engine::Node* n);
  void onLevelPanel(engine::Node* n);
  void onDialogue(engine::Node* n);
  void onBattle(engine::Node* n);
  void onHub(engine::Node* n);
  void onTitle(engine::Node* n);
  void onWait(engine::Node* n);

  // --- plan ---------------------------------------------------------------------------------
  struct Target {
    BattleKind kind = BattleKind::level;
    int index = 0;  // 0-based level or floor
  };
  // The battle to play next, or false when everything asked for is won.
  bool nextTarget(Target& t) const;
  int storyWon() const;
  int towerWon() const;
  void beginBattle(GameEngine& battle);
  void endBattle(bool won, int bloodLeft);
  void finish(bool stuck, std::string why);
  std::string equipment() const;
  // The hero's level, worn pieces and their levels and the slotted skills: what replays grow.
  std::vector<int> strength() const;
  // Taps the node's centre, then lets the screen settle for `pause` frames (only as long as the
  // screens' own fades and effects take; a person is slower).
  void tap(const engine::Node* node, int pause = 20);
  void say(const std::string& line);
  // A swipe over a paged strip towards `page`, a page at a time.
  void turnPage(const ScrollView& scroll, int page);

  // --- the tour -----------------------------------------------------------------------------
  bool touring() const { return static_cast<bool>(setup_.shot); }
  // A sight not shot yet that the player may still go out of its way for.
  bool wants(Sight s) const;
  // Counts a detour towards a sight: one that never shows is given up after a few.
  void detour(Sight s);
  // Shoots a sight that has settled; true while one is settling and the screen must be left
  // as it is.
  bool lookAround(const Screen* up, engine::Node* node);
  // The tour's moves on a screen; true when one was made.
  bool tourTitle(GameMenu& menu);
  bool tourHub(GameMap& hub);
  bool tourShop(ShopView& shop);
  bool tourBattle(GameEngine& battle);
  // The sights never shot, by name; empty when none.
  std::string missedSights() const;

  static const std::vector<Screen>& screens();
  // The screen that is up (the first of the table among the layers shown), or null.
  const Screen* screenUp(engine::Node*& node) const;

  AutoplaySetup setup_;
  Gestures fingers_;
  BattleBrain brain_;
  Report report_;
  bool done_ = false;
  bool stuck_ = false;
  bool reportRefused_ = false;
  unsigned long long frames_ = 0;
  int wait_ = 0;  // frames before the next screen action
  const char* lastScreen_ = nullptr;
  int sameScreenActs_ = 0;
  unsigned long long lastProgressFrame_ = 0;

  // The battle being played.
  bool inBattle_ = false;
  bool expectBattle_ = false;  // a start was pressed: the next fight is a new battle
  bool reviving_ = false;
  bool wantOk_ = false;        // the next question is answered with OK
  Target current_;
  BattleTally tally_;
  int startMoney_ = 0;
  int spent_ = 0;  // on revives during the battle
  int revives_ = 0;
  int exp_ = 0;
  int lastEx_ = 0;
  int lastLevel_ = 0;
  int lastExpToNext_ = 0;
  int lastBlood_ = 0;
  int lastFull_ = 1;
  int seconds_ = 0;
  // Per battle: attempts, losses in all and losses since the last win or replay.
  std::map<std::pair<int, int>, int> tries_;
  std::map<std::pair<int, int>, int> losses_;
  std::map<std::pair<int, int>, int> streak_;
  // The most levels and floors won, as the save counts them or the bot saw them won: the game
  // keeps the tower's count at its last floor.
  int levelsWon_ = 0;
  int floorsWon_ = 0;
  // Replaying battles this far before the one that keeps being lost (0: not replaying), how many
  // so far, and how strong the hero was when the replays began.
  int replayDepth_ = 0;
  int replays_ = 0;
  std::vector<int> strengthAtReplay_;
  // What the bot went to do on this stay at the hub; each screen is opened once a stay, so a
  // purchase the game refuses cannot send it round in circles.
  bool shopDone_ = false;
  bool upgradeDone_ = false;
  bool skillDone_ = false;
  bool heroDone_ = false;
  int shopTries_ = 0;
  unsigned tasksLooked_ = 0;  // tasks opened on this visit of the task list

  // The tour: what is shot, the detours made for each sight, and the sight settling now.
  std::array<bool, kSightCount> shot_{};
  std::array<int, kSightCount> detours_{};
  int settling_ = -1;
  int settled_ = 0;
};

}  // namespace autoplay
