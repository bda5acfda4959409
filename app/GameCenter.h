#pragma once
// The scene switches. A full screen is a new scene holding one game layer; an overlay is a layer
// added over the running scene at z-order 999.
#include "data/ScreenSwitch.h"

namespace engine {
class Node;
}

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

  // Lets Data and the screens below reach these switches (data/ScreenSwitch.h); the app calls
  // it at launch, before any screen is built.
  static void install();

  static constexpr int kOverlayZ = ::kOverlayZ;
};
