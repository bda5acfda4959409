#pragma once
// The game's services as the battle sees them: it never builds a screen itself, it asks for one
// to be opened over it. The app implements this (GameCenter) and hands it to the battle it
// builds; each screen opened gets the battle's BattleLink.
class BattleLink;
class GameEngine;
namespace engine {
class Node;
}

// The buff panel's tag and z-order in the battle layer: only one is up at a time.
constexpr int kBuffViewTag = 998;
constexpr int kBuffViewZ = 998;

class BattleScreens {
 public:
  // Each adds its screen to `over` (the battle layer, or the running scene for the result after
  // the card flip or the task list) and returns false when it could not be built.
  virtual bool openResult(engine::Node& over, BattleLink* battle) = 0;  // GameOver
  virtual bool openCardFlip(engine::Node& over, BattleLink& battle) = 0;  // FanpaiView
  virtual bool openTaskNotice(engine::Node& over, BattleLink& battle) = 0;  // TaskView1
  virtual bool openDialogue(engine::Node& over, BattleLink& battle) = 0;  // JuqingView
  virtual bool openBuffPanel(engine::Node& over, BattleLink& battle) = 0;  // BuffView
  virtual bool openPauseMenu(engine::Node& over, BattleLink& battle) = 0;  // StopView

  // A battle is on screen, and goes; keys and pads reach the one on screen.
  virtual void battleShown(GameEngine& battle) = 0;
  virtual void battleGone(GameEngine& battle) = 0;
  // The battle on screen, or null.
  virtual BattleLink* runningBattle() = 0;

  // The services the app installed, for a battle built without being handed any (tests and
  // benches build battles directly); null before the app's are there.
  static BattleScreens* installed();
  static void install(BattleScreens* screens);
  // For a screen created without its battle: the one the installed services have on screen.
  static BattleLink* runningLink();
  // The result screen over the running scene (after the card flip or the task list); false when
  // it could not be shown.
  static bool openResultOverScene(BattleLink* battle);

 protected:
  ~BattleScreens() = default;
};
