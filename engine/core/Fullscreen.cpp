/*
 * Routes fullscreen queries and changes through one shared host hook.
 */
#include "engine/core/Fullscreen.h"

#include <utility>

namespace engine {
namespace {
FullscreenHook& hook() {
  static FullscreenHook h;
  return h;
}
}  // namespace

void setFullscreenHook(FullscreenHook h) { hook() = std::move(h); }

bool canSwitchFullscreen() { return hook().isOn && hook().set; }

bool isFullscreen() { return hook().isOn && hook().isOn(); }

void setFullscreen(bool on) {
  // A request for the state already in force never reaches the host's setter.
  if (canSwitchFullscreen() && isFullscreen() != on) hook().set(on);
}

}  // namespace engine
