#pragma once
// The host's fullscreen, for a game that offers the switch on a screen. A host with a window
// installs the hook; without one (headless runs) there is nothing to switch and the game hides
// the switch. In a browser the request must come from the player's own tap or key: the game
// asks as the press begins, and the page grants it at the release.
#include <functional>

namespace engine {

struct FullscreenHook {
  std::function<bool()> isOn;
  std::function<void(bool on)> set;
};

// Installs the host's hook (an empty one removes it).
void setFullscreenHook(FullscreenHook hook);
bool canSwitchFullscreen();
bool isFullscreen();
void setFullscreen(bool on);

}  // namespace engine
