#pragma once
// The one way from below the screens up to them. Data's scene switches (toLoading, toNext,
// toExit, toDialog) and the screens' openers of their neighbours' screens call this; the app
// installs the real switch at start-up (GameCenter::install), so nothing here includes a screen.
//
//   Data's switches    makeLoading, initLoading, openDialog, askExit
//   GameCenter's       toMenu ... toDay, toSettings
//   Across folders     makeWushen, makeTeach
#include <functional>
#include <string>

class GameMenu;
class MyDialog;
class TeachHub;
namespace engine {
class Layer;
class Node;
class Ref;
class Scene;
}  // namespace engine

// Overlays sit over the running scene or screen at this z-order.
constexpr int kOverlayZ = 999;

// Every method of the base logs that no switch is installed and does nothing (null, false).
class ScreenSwitch {
 public:
  virtual ~ScreenSwitch() = default;

  // A loading screen, built but not started.
  virtual engine::Layer* makeLoading();
  // Starts a loading screen already in its scene for a target (1, 6, 9, 11).
  virtual void initLoading(engine::Layer* loading, int target);
  // Builds the modal dialog, fills it and adds it to `scene` at `z`; null when it can't be built.
  virtual MyDialog* openDialog(engine::Scene* scene, int z, const std::string& image,
                               std::function<void()> onOk, engine::Ref* target, int kind);
  // The leave-the-game question on the main menu.
  virtual void askExit(GameMenu* menu);

  // The scene switches and overlays of GameCenter.
  virtual void toMenu();
  virtual void toAbout();
  virtual void toStory();
  virtual void toMap();
  virtual void toGame();
  virtual void toHelp();
  virtual void toShop();
  virtual void toEvery();
  virtual void tolife();
  virtual void toDay(engine::Node* layer);
  // The settings screen over `over` (the running scene when null); `closed` runs as it goes.
  virtual void toSettings(engine::Node* over, std::function<void()> closed);

  // The tower panel, built for the hub to add; null when it can't be built.
  virtual engine::Node* makeWushen();
  // The hub's guide at its current step, built for the hub to add; null when it can't be built.
  virtual engine::Node* makeTeach(TeachHub& hub);
};

// The installed switch, or the logging base until the app installs one.
ScreenSwitch& screenSwitch();
// Installs the switch (kept, not owned); null goes back to the logging base.
void setScreenSwitch(ScreenSwitch* screens);
