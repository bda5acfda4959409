/*
 * Keeps two changeable tables, one for keys and one for pad buttons, that say what each input does
 * in a battle and on a screen. Both start as copies of constant defaults; lookups, changes and the
 * reset all go through the same two accessors, so a change shows in the next lookup. The tables
 * can be read both ways, from an input to its controls and from a control to its inputs, the
 * latter in table order. The last two functions give the short text for a key cap or button.
 */
#include "widgets/Bindings.h"

#include <algorithm>

namespace {

using engine::Key;
using engine::PadButton;

struct KeyBinding {
  Key key;
  Binding binding;
};
struct PadBinding {
  PadButton button;
  Binding binding;
};

// The game's own keys: {what it does in a battle, what it does on a screen}. The order is the
// order the guides name them in.
constexpr KeyBinding kDefaultKeys[] = {
    {Key::W, {Control::up, Control::up}},          {Key::Up, {Control::up, Control::up}},
    {Key::S, {Control::down, Control::down}},      {Key::Down, {Control::down, Control::down}},
    {Key::A, {Control::left, Control::left}},      {Key::Left, {Control::left, Control::left}},
    {Key::D, {Control::right, Control::right}},    {Key::Right, {Control::right, Control::right}},
    {Key::Enter, {Control::none, Control::ok}},
    {Key::J, {Control::attack, Control::none}},     {Key::Space, {Control::attack, Control::ok}},
    {Key::K, {Control::skill0, Control::none}},     {Key::Num1, {Control::skill0, Control::none}},
    {Key::L, {Control::skill1, Control::none}},     {Key::Num2, {Control::skill1, Control::none}},
    {Key::U, {Control::skill2, Control::none}},     {Key::Num3, {Control::skill2, Control::none}},
    {Key::H, {Control::potion, Control::none}},     {Key::Q, {Control::weapon, Control::none}},
    {Key::B, {Control::buff, Control::none}},       {Key::P, {Control::pause, Control::none}},
    {Key::Escape, {Control::pause, Control::back}}, {Key::Backspace, {Control::none, Control::back}},
};

// One button can mean different things in the two places: B uses skill2 in a battle and goes back
// on a screen. Both triggers share the buff, so a lookup for it gives two buttons, left before
// right.
constexpr PadBinding kDefaultPad[] = {
    {PadButton::DpadUp, {Control::up, Control::up}},
    {PadButton::DpadDown, {Control::down, Control::down}},
    {PadButton::DpadLeft, {Control::left, Control::left}},
    {PadButton::DpadRight, {Control::right, Control::right}},
    {PadButton::A, {Control::attack, Control::ok}},
    {PadButton::X, {Control::skill0, Control::none}},
    {PadButton::Y, {Control::skill1, Control::none}},
    {PadButton::B, {Control::skill2, Control::back}},
    {PadButton::LeftShoulder, {Control::weapon, Control::none}},
    {PadButton::RightShoulder, {Control::potion, Control::none}},
    {PadButton::LeftTrigger, {Control::buff, Control::none}},
    {PadButton::RightTrigger, {Control::buff, Control::none}},
    {PadButton::Start, {Control::pause, Control::none}},
    {PadButton::Back, {Control::none, Control::back}},
};

// Filled from the defaults on the first call, so it is ready even if code in another file asks for
// it during start-up. The reference is to the one shared table, and changes through it last until
// the next reset.
std::vector<KeyBinding>& keys() {
  static std::vector<KeyBinding> table(std::begin(kDefaultKeys), std::end(kDefaultKeys));
  return table;
}
std::vector<PadBinding>& pad() {
  static std::vector<PadBinding> table(std::begin(kDefaultPad), std::end(kDefaultPad));
  return table;
}

// A row counts as bound when it does something in at least one place; Enter, for instance, does
// nothing in a battle but is ok on a screen.
bool isBound(Binding b) { return b.battle != Control::none || b.screen != Control::none; }

Control meaning(Binding b, ControlPlace place) {
  return place == ControlPlace::battle ? b.battle : b.screen;
}

// Sets, adds or takes out one row of a table, keeping the others' order.
template <class Row, class Id>
void rebind(std::vector<Row>& table, Id Row::*id, Id which, Binding binding) {
  // The member pointer names the field to compare, key or button, which lets one template serve
  // both tables.
  auto it = std::find_if(table.begin(), table.end(), [&](const Row& r) { return r.*id == which; });
  // Binding to none in both places deletes the row, and does nothing if there was none, so the
  // table holds no rows without a use.
  if (!isBound(binding)) {
    if (it != table.end()) table.erase(it);
  } else if (it != table.end()) {
    // An existing row is changed in place and keeps its rank in keysFor and padButtonsFor. A new
    // one goes last, so an input that is unbound and then bound again moves to the end.
    it->binding = binding;
  } else {
    table.push_back({which, binding});
  }
}

}  // namespace

Binding bindingFor(engine::Key key) {
  for (const KeyBinding& k : keys()) {
    if (k.key == key) return k.binding;
  }
  // An input without a row is not an error; the caller gets a default Binding.
  return {};
}

Binding bindingFor(engine::PadButton button) {
  for (const PadBinding& p : pad()) {
    if (p.button == button) return p.binding;
  }
  return {};
}

void bindKey(engine::Key key, Binding binding) { rebind(keys(), &KeyBinding::key, key, binding); }

void bindPadButton(engine::PadButton button, Binding binding) {
  rebind(pad(), &PadBinding::button, button, binding);
}

void resetBindings() {
  // Replaces the whole contents, which drops added rows, brings back deleted ones and restores the
  // default order.
  keys().assign(std::begin(kDefaultKeys), std::end(kDefaultKeys));
  pad().assign(std::begin(kDefaultPad), std::end(kDefaultPad));
}

std::vector<engine::Key> keysFor(Control control, ControlPlace place) {
  std::vector<engine::Key> out;
  for (const KeyBinding& k : keys()) {
    // Asking for none gives an empty list. Without that test it would return every key that has no
    // use in the given place, such as J on a screen. With the defaults, attack in a battle gives J
    // and then Space.
    if (control != Control::none && meaning(k.binding, place) == control) out.push_back(k.key);
  }
  return out;
}

std::vector<engine::PadButton> padButtonsFor(Control control, ControlPlace place) {
  std::vector<engine::PadButton> out;
  for (const PadBinding& p : pad()) {
    if (control != Control::none && meaning(p.binding, place) == control) out.push_back(p.button);
  }
  return out;
}

// The views returned point at literals or static tables, so they stay valid and the caller frees
// nothing.
std::string_view keyCapName(engine::Key key) {
  switch (key) {
    case Key::Up: return "↑";
    case Key::Down: return "↓";
    case Key::Left: return "←";
    case Key::Right: return "→";
    case Key::Enter: return "Enter";
    case Key::Space: return "Space";
    case Key::Escape: return "Esc";
    case Key::Backspace: return "Backspace";
    case Key::Tab: return "Tab";
    case Key::Unknown: return "?";
    // Letters and digits are left to the range checks below, which would otherwise need 36 cases
    // here.
    default: break;
  }
  static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static constexpr std::string_view kDigits = "0123456789";
  const int k = static_cast<int>(key);
  // Relies on A to Z being consecutive in engine::Key: Key::C lies 2 past Key::A and picks the
  // one-character view "C". The digits below work the same way from Num0.
  if (k >= static_cast<int>(Key::A) && k <= static_cast<int>(Key::Z)) {
    return kLetters.substr(static_cast<size_t>(k - static_cast<int>(Key::A)), 1);
  }
  if (k >= static_cast<int>(Key::Num0) && k <= static_cast<int>(Key::Num9)) {
    return kDigits.substr(static_cast<size_t>(k - static_cast<int>(Key::Num0)), 1);
  }
  // Any key with no name of its own shows the same mark as Key::Unknown.
  return "?";
}

std::string_view padButtonCapName(engine::PadButton button) {
  // There is no default case, so a compiler that warns about unhandled enum values can point out a
  // button added later.
  switch (button) {
    case PadButton::A: return "A";
    case PadButton::B: return "B";
    case PadButton::X: return "X";
    case PadButton::Y: return "Y";
    case PadButton::Back: return "Back";
    case PadButton::Guide: return "Guide";
    case PadButton::Start: return "Start";
    case PadButton::LeftStick: return "L3";
    case PadButton::RightStick: return "R3";
    case PadButton::LeftShoulder: return "LB";
    case PadButton::RightShoulder: return "RB";
    case PadButton::DpadUp: return "D-pad ↑";
    case PadButton::DpadDown: return "D-pad ↓";
    case PadButton::DpadLeft: return "D-pad ←";
    case PadButton::DpadRight: return "D-pad →";
    case PadButton::LeftTrigger: return "LT";
    case PadButton::RightTrigger: return "RT";
  }
  // Reached only for a value that matches none of the cases above.
  return "?";
}
