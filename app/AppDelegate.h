#pragma once
// The game's application delegate: launch, background and foreground.
#include <memory>

#include "engine/core/Application.h"

class AppDelegate : public engine::ApplicationDelegate {
 public:
  // Loads the game state and runs the splash. A second launch (a host that starts again over a
  // running game) keeps the running game and reports success.
  bool applicationDidFinishLaunching() override;
  // Stops the frames and pauses the music and effects; nothing is saved.
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  bool isLaunched() const { return launched; }

 private:
  bool launched = false;
};

// What the host runs unless asked for the engine sandbox.
std::unique_ptr<engine::ApplicationDelegate> makeGameDelegate();
