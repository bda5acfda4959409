#pragma once
// The game's application delegate: launch, background and foreground.
#include <memory>
#include <optional>

#include "app/Controls.h"
#include "data/Data.h"
#include "engine/core/Application.h"

// A battle to go straight to after launch, numbered from 1 as players count them; 0 for none.
struct LaunchBattle {
  int level = 0;  // story level 1..36
  int tower = 0;  // tower floor 1..12
};

class AppDelegate : public engine::ApplicationDelegate {
 public:
  AppDelegate() = default;
  // `today`, when given, is the day the daily check sees for the whole run (replays, tests).
  explicit AppDelegate(LaunchBattle battle, std::optional<CalendarDate> today = {})
      : battle(battle), today(today) {}
  ~AppDelegate() override;

  // Loads the game state and runs the splash. A second launch (a host that starts again over a
  // running game) keeps the running game and reports success.
  bool applicationDidFinishLaunching() override;
  // Stops the frames and pauses the music and effects; nothing is saved. A fight on screen
  // opens its pause menu first, so the player resumes from it.
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
  // The window closed or the process was asked to stop. Outside a battle the game saves as the
  // exit question's OK does, so a changed setting is kept; inside one nothing beyond what the
  // battle saved itself, as when leaving it through the pause menu.
  void applicationWillTerminate() override;

  bool isLaunched() const { return launched; }

 private:
  // Readies the save for the asked-for battle; the loading target, or 0 for the menu.
  int prepareBattle();

  LaunchBattle battle;
  std::optional<CalendarDate> today;
  bool launched = false;
  Controls controls;  // keys and pads, heard from launch on
};

// What the host runs unless asked for the engine sandbox.
std::unique_ptr<engine::ApplicationDelegate> makeGameDelegate(
    LaunchBattle battle = {}, std::optional<CalendarDate> today = {});
