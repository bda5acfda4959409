#pragma once
// The player's own settings that the desktop keeps in settings.json (engine/base/Settings.h),
// beside the host's window values: the two volume levels and the keyboard's bindings. The music,
// sound and shake switches stay in the game's save (Data) where they always were.
//
// Each change applies at once and is written at once; with no settings file open (a headless
// run) it holds for the run. A damaged or missing value falls back to its default with one log
// line, and never costs the other values.
#include <functional>
#include <string>

#include "engine/core/Input.h"
#include "widgets/Bindings.h"

namespace playersettings {

// The sliders: 0 to 100 in steps of 10; 100 plays at what the game asks of the mixer.
inline constexpr int kVolumeMax = 100;
inline constexpr int kVolumeStep = 10;
inline constexpr int kVolumeDefault = 100;
// The keys of settings.json.
inline constexpr const char* kMusicVolumeKey = "music_volume";
inline constexpr const char* kEffectsVolumeKey = "effects_volume";
inline constexpr const char* kKeysKey = "keys";

int musicVolume();
int effectsVolume();
// A level brought within 0..100 to its nearest step.
int toStep(int percent);
// Brought to a step within 0..100, applied as the mixer's scale (engine::Audio) and written.
void setMusicVolume(int percent);
void setEffectsVolume(int percent);

// At start (and after the file was read anew): the volumes and the keys from the settings file,
// applied; the defaults without one.
void load();

// Keys that never change meaning: Escape and Backspace (pause and back). The window keys (F11,
// F12, Alt+Enter, Alt+F4) never reach the game's table at all.
bool isFixedKey(engine::Key key);

enum class Remap {
  done,     // the key does the action now (and what it did there went to the old key)
  same,     // nothing to change
  refused,  // a fixed key, or a key that did nothing there to give away
};
// `from` gives up its meaning in `place` to `to`; whatever `to` meant there goes to `from`, so
// no key does two things in one place and every action keeps its keys. Written when done.
Remap remapKey(ControlPlace place, engine::Key from, engine::Key to);
// The game's own keys again; written.
void restoreDefaultKeys();

// The bindings as written in the file ("j=attack/none,space=attack/ok,...") and read back;
// false (nothing changed) for a text that is not one.
std::string keysText();
bool applyKeysText(const std::string& text);

// A screen waiting for "the new key": the next key pressed goes to `take` instead of doing
// what it means. One capture at a time; a new one replaces the old.
void captureNextKey(std::function<void(engine::Key)> take);
void cancelKeyCapture();
bool isCapturingKey();
// The controls' side: true when the key went to a capture.
bool takeCapturedKey(engine::Key key);

}  // namespace playersettings
