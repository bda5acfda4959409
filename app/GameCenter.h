#pragma once
// The scene switches. A full screen is a new scene holding one game layer; an overlay is a layer
// added over the running scene at z-order 999.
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

  static constexpr int kOverlayZ = 999;
};
