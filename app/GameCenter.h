#pragma once
// The scene switches. A full screen is a new scene holding one game layer; an overlay is a layer
// added over the running scene at z-order 999.
#include <functional>

#include "data/ScreenSwitch.h"

namespace engine {
class Node;
}
class BattleScreens;
class GameEngine;

class GameCenter {
 public:
  // Full screens.
  static void toMenu();
  static void toAbout();
  static void toStory();
  static void toMap();  // saves first
  static void toGame();
  // Overlays.
  static void toHelp();
  static void toShop();
  static void toEvery();
  static void tolife();
  // The daily reward, over `layer` (the running scene when null).
  static void toDay(engine::Node* layer);
  // The settings, over `layer` (the running scene when null); `closed` runs as they go.
  static void toSettings(engine::Node* layer, std::function<void()> closed = nullptr);

  // Lets Data and the screens below reach these switches (data/ScreenSwitch.h), and the battle its
  // overlays (data/BattleScreens.h); the app calls it at launch, before any screen is built.
  static void install();
  // The battle's overlays, opened for the battle it builds.
  static BattleScreens& battleScreens();
  // The battle on screen, or null: keys and pads go to it.
  static GameEngine* runningBattle();

  static constexpr int kOverlayZ = ::kOverlayZ;
};
