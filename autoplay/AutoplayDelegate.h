#pragma once
// The game with the built-in player at the controls: the app's delegate, which knows nothing of
// the player, plus the player that takes over once the game has launched.
#include <memory>
#include <optional>

#include "app/AppDelegate.h"
#include "autoplay/Autoplay.h"

namespace autoplay {

class AutoplayDelegate : public AppDelegate {
 public:
  // `today`, when given, is the day the daily check sees for the whole run.
  explicit AutoplayDelegate(AutoplaySetup setup, std::optional<CalendarDate> today = {})
      : AppDelegate(LaunchBattle{}, today), setup(std::move(setup)) {}

  // Launches the game, then starts the player (once).
  bool applicationDidFinishLaunching() override;
  // The host calls this before every frame: the player looks at the screen and queues its
  // touches for the frame.
  void frameWillStart();
  // The player, or null before launch.
  const Autoplay* getAutoplay() const { return player.get(); }

 private:
  AutoplaySetup setup;
  std::unique_ptr<Autoplay> player;
};

}  // namespace autoplay
