/*
 * Holds the one installed switch and supplies the fallback behind it. Callers go through
 * screenSwitch() and reach either the app's object or a base object whose methods log a warning
 * and return null where they return anything.
 */
#include "data/ScreenSwitch.h"

#include "engine/base/Log.h"

namespace {

// Borrowed pointer: the object must stay alive until another switch or null is set.
ScreenSwitch* installed = nullptr;

void missing(const char* what) { ENGINE_WARN("screens: no switch installed for %s", what); }

}  // namespace

// The reference is valid even before installation, so callers need no null check. Fetch it anew
// for each use, since one kept across setScreenSwitch still names the earlier object.
ScreenSwitch& screenSwitch() {
  static ScreenSwitch none;
  return installed != nullptr ? *installed : none;
}

void setScreenSwitch(ScreenSwitch* screens) { installed = screens; }

engine::Layer* ScreenSwitch::makeLoading() {
  // The null is what stops Data::toLoading before it clears the scene.
  missing("the loading screen");
  return nullptr;
}
void ScreenSwitch::initLoading(engine::Layer*, int) { missing("the loading screen"); }
MyDialog* ScreenSwitch::openDialog(engine::Scene*, int, const std::string&, std::function<void()>,
                                   engine::Ref*, int) {
  missing("the dialog");
  return nullptr;
}
void ScreenSwitch::askExit(GameMenu*) { missing("the exit question"); }
void ScreenSwitch::toMenu() { missing("the main menu"); }
void ScreenSwitch::toAbout() { missing("the about screen"); }
void ScreenSwitch::toStory() { missing("the story intro"); }
void ScreenSwitch::toMap() { missing("the world hub"); }
void ScreenSwitch::toGame() { missing("the battle"); }
void ScreenSwitch::toHelp() { missing("the help"); }
void ScreenSwitch::toShop() { missing("the shop"); }
void ScreenSwitch::toEvery() { missing("the daily challenge"); }
void ScreenSwitch::tolife() { missing("the lives"); }
void ScreenSwitch::toDay(engine::Node*) { missing("the daily reward"); }
void ScreenSwitch::toSettings(engine::Node*, std::function<void()>) { missing("the settings"); }
engine::Node* ScreenSwitch::makeWushen() {
  missing("the tower panel");
  return nullptr;
}
engine::Node* ScreenSwitch::makeTeach(TeachHub&) {
  missing("the hub's guide");
  return nullptr;
}
