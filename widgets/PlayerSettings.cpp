/*
 * Holds the player's volumes and stores them together with the key bindings. load starts from the
 * defaults and lays over them whatever the store holds in usable form; each change takes effect in
 * memory first and is then written out. The bindings travel as one text, made by keysText and read
 * by applyKeysText, which must agree on its form. A key capture hands the next key to a waiting
 * callback once.
 */
#include "widgets/PlayerSettings.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/base/JsonValues.h"
#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/media/Audio.h"

namespace playersettings {
namespace {

using engine::Key;

int gMusic = kVolumeDefault;
int gEffects = kVolumeDefault;
std::function<void(Key)> gCapture;

struct ControlName {
  Control control;
  const char* name;
};
// These names are the stored form, so renaming one makes saved keys unreadable. The file counts
// skills from 1 where the enum counts from 0.
constexpr ControlName kControlNames[] = {
    {Control::none, "none"},     {Control::up, "up"},         {Control::down, "down"},
    {Control::left, "left"},     {Control::right, "right"},   {Control::ok, "ok"},
    {Control::back, "back"},     {Control::attack, "attack"}, {Control::skill0, "skill1"},
    {Control::skill1, "skill2"}, {Control::skill2, "skill3"}, {Control::potion, "potion"},
    {Control::weapon, "weapon"}, {Control::buff, "buff"},     {Control::pause, "pause"},
};

// A control without a row above is written as "none", so its key would come back unbound.
const char* controlName(Control c) {
  for (const ControlName& n : kControlNames) {
    if (n.control == c) return n.name;
  }
  return "none";
}

std::optional<Control> controlFromName(std::string_view name) {
  for (const ControlName& n : kControlNames) {
    if (name == n.name) return n.control;
  }
  return std::nullopt;
}

// Every key the game knows, in the enum's order.
std::vector<Key> allKeys() {
  std::vector<Key> keys;
  // Counts through the enum, so it needs Up first, Num9 last and no holes between. A key outside
  // that range would be neither saved nor restored.
  for (int k = static_cast<int>(Key::Up); k <= static_cast<int>(Key::Num9); ++k) {
    keys.push_back(static_cast<Key>(k));
  }
  return keys;
}

float scaleOf(int percent) { return static_cast<float>(percent) / kVolumeMax; }

// Without a store the change lasts only as long as the program runs. A failed flush is logged and
// the value in memory stays.
void write(const std::function<void(engine::KeyValueStore&)>& change) {
  engine::KeyValueStore* store = engine::settingsStore();
  if (store == nullptr) return;
  change(*store);
  if (!store->flush()) ENGINE_WARN("settings: cannot write %s", store->path().c_str());
}

// A volume from the file: a whole number 0..100; anything else the default, said once.
int readVolume(const engine::KeyValueStore& store, const char* key) {
  const Json::Value* v = store.find(key);
  // A missing entry is normal and gives the default without a warning.
  if (v == nullptr) return kVolumeDefault;
  const std::optional<int> n = engine::jsonInt(*v);
  if (!n || *n < 0 || *n > kVolumeMax) {
    ENGINE_WARN("settings: %s has an unusable %s; using %d", store.path().c_str(), key,
                kVolumeDefault);
    return kVolumeDefault;
  }
  return toStep(*n);
}

// Returns a reference into the caller's binding, which lets remapKey swap one place's meaning and
// leave the other alone.
Control& meaningIn(Binding& b, ControlPlace place) {
  return place == ControlPlace::battle ? b.battle : b.screen;
}

}  // namespace

int toStep(int percent) {
  const int clamped = std::clamp(percent, 0, kVolumeMax);
  // Rounds to the nearest step, halves upwards: with a step of 10, 44 becomes 40 and 45 becomes
  // 50.
  return (clamped + kVolumeStep / 2) / kVolumeStep * kVolumeStep;
}

int musicVolume() { return gMusic; }
int effectsVolume() { return gEffects; }

void setMusicVolume(int percent) {
  gMusic = toStep(percent);
  engine::Audio::getInstance().setMusicScale(scaleOf(gMusic));
  write([](engine::KeyValueStore& s) { s.setIntegerForKey(kMusicVolumeKey, gMusic); });
}

void setEffectsVolume(int percent) {
  gEffects = toStep(percent);
  engine::Audio::getInstance().setEffectsScale(scaleOf(gEffects));
  write([](engine::KeyValueStore& s) { s.setIntegerForKey(kEffectsVolumeKey, gEffects); });
}

void load() {
  // Defaults come first, so an absent or unusable entry leaves them standing, also when load is
  // called again.
  gMusic = gEffects = kVolumeDefault;
  resetBindings();
  if (const engine::KeyValueStore* store = engine::settingsStore()) {
    gMusic = readVolume(*store, kMusicVolumeKey);
    gEffects = readVolume(*store, kEffectsVolumeKey);
    if (const Json::Value* v = store->find(kKeysKey)) {
      const std::optional<std::string> text = engine::jsonString(*v);
      // applyKeysText changes no binding when it fails, so the reset above still holds.
      if (!text || !applyKeysText(*text)) {
        ENGINE_WARN("settings: %s has unusable keys; using the game's own", store->path().c_str());
      }
    }
  }
  engine::Audio::getInstance().setMusicScale(scaleOf(gMusic));
  engine::Audio::getInstance().setEffectsScale(scaleOf(gEffects));
}

bool isFixedKey(Key key) {
  return key == Key::Escape || key == Key::Backspace || key == Key::Unknown;
}

Remap remapKey(ControlPlace place, Key from, Key to) {
  if (isFixedKey(from) || isFixedKey(to)) return Remap::refused;
  if (from == to) return Remap::same;
  // Copies, so nothing changes until both bindKey calls below.
  Binding a = bindingFor(from);
  Binding b = bindingFor(to);
  Control& gives = meaningIn(a, place);
  Control& takes = meaningIn(b, place);
  // A key that does nothing in this place has nothing to give. The other way round is allowed:
  // `to` may be unbound, and `from` then ends up unbound here.
  if (gives == Control::none) return Remap::refused;
  if (gives == takes) return Remap::same;
  // A swap, so no control loses its key: if `from` attacks and `to` drinks the potion, they trade,
  // and what both do in the other place stays.
  std::swap(gives, takes);
  bindKey(from, a);
  bindKey(to, b);
  write([](engine::KeyValueStore& s) { s.setStringForKey(kKeysKey, keysText()); });
  return Remap::done;
}

void restoreDefaultKeys() {
  resetBindings();
  // Removes the entry instead of storing the defaults, so the next load finds none and keeps the
  // reset bindings.
  write([](engine::KeyValueStore& s) { s.removeKey(kKeysKey); });
}

// Items are joined by commas, each as key=battle/screen, such as a key's name followed by
// "=attack/ok". Keys with no meaning in either place are left out, and applyKeysText reads their
// absence as unbound.
std::string keysText() {
  std::string text;
  for (Key key : allKeys()) {
    const Binding b = bindingFor(key);
    if (b.battle == Control::none && b.screen == Control::none) continue;
    if (!text.empty()) text += ',';
    text += std::string(engine::keyName(key)) + '=' + controlName(b.battle) + '/' +
            controlName(b.screen);
  }
  return text;
}

bool applyKeysText(const std::string& text) {
  // The whole text is parsed before any binding is touched, so a bad item anywhere refuses it all
  // and leaves the bindings as they were.
  std::vector<std::pair<Key, Binding>> parsed;
  std::istringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    const size_t eq = item.find('='), slash = item.find('/');
    if (eq == std::string::npos || slash == std::string::npos || slash < eq) return false;
    const std::optional<Key> key = engine::keyFromName(item.substr(0, eq));
    const std::optional<Control> battle = controlFromName(item.substr(eq + 1, slash - eq - 1));
    const std::optional<Control> screen = controlFromName(item.substr(slash + 1));
    if (!key || !battle || !screen || *key == Key::Unknown) return false;
    // A key named twice is refused, as neither meaning could be preferred.
    if (std::any_of(parsed.begin(), parsed.end(), [&](const auto& p) { return p.first == *key; })) {
      return false;
    }
    parsed.push_back({*key, {*battle, *screen}});
  }
  // An empty text would otherwise unbind every key that is not fixed.
  if (parsed.empty()) return false;
  // The fixed keys keep the game's meaning whatever the file says.
  resetBindings();
  // Read straight after the reset, while these keys hold the game's own meaning.
  std::vector<std::pair<Key, Binding>> fixed;
  for (Key key : allKeys()) {
    if (isFixedKey(key)) fixed.push_back({key, bindingFor(key)});
  }
  // Goes through all keys, not just those parsed: a key the text leaves out gets an empty Binding
  // here in place of its default.
  for (Key key : allKeys()) {
    if (isFixedKey(key)) continue;
    Binding b;
    for (const auto& [k, binding] : parsed) {
      if (k == key) b = binding;
    }
    bindKey(key, b);
  }
  for (const auto& [key, binding] : fixed) bindKey(key, binding);
  return true;
}

// A second call replaces a callback still waiting.
void captureNextKey(std::function<void(Key)> take) { gCapture = std::move(take); }
void cancelKeyCapture() { gCapture = nullptr; }
bool isCapturingKey() { return static_cast<bool>(gCapture); }

bool takeCapturedKey(Key key) {
  if (!gCapture) return false;
  // The callback is moved out and the slot cleared before it runs, so it may ask for another key
  // without that request being wiped afterwards. The true returned tells the caller that the key
  // was used up here.
  std::function<void(Key)> take = std::move(gCapture);
  gCapture = nullptr;
  take(key);
  return true;
}

}  // namespace playersettings
