/*
 * Builds the player only after the base launch succeeds; until then, frames pass without its
 * touches.
 */
#include "autoplay/AutoplayDelegate.h"

namespace autoplay {

bool AutoplayDelegate::applicationDidFinishLaunching() {
  if (!AppDelegate::applicationDidFinishLaunching()) return false;
  // A repeated launch keeps the existing player and its progress.
  if (!player) player = std::make_unique<Autoplay>(setup);
  return true;
}

void AutoplayDelegate::frameWillStart() {
  if (player) player->frame();
}

}  // namespace autoplay
