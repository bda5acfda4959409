/*
 * Converts keys and pad buttons to script names and back. The enum value is the index into a name
 * table, so the tables must keep the order of the enums. Matching is exact: "up" is found, "Up" is
 * not.
 */
#include "engine/core/Input.h"

#include <array>

namespace engine {
namespace {

constexpr std::array<std::string_view, 46> kKeyNames = {
    "unknown", "up", "down", "left", "right", "enter", "space", "escape", "backspace", "tab",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r",
    "s", "t", "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
// Num9 is 45, so 46 names are needed. This catches a missing name but not two swapped ones.
static_assert(kKeyNames.size() == static_cast<size_t>(Key::Num9) + 1);

constexpr std::array<std::string_view, 17> kPadNames = {
    "a", "b", "x", "y", "back", "guide", "start", "left_stick", "right_stick",
    "left_shoulder", "right_shoulder", "dpad_up", "dpad_down", "dpad_left", "dpad_right",
    "left_trigger", "right_trigger"};
static_assert(kPadNames.size() == static_cast<size_t>(PadButton::RightTrigger) + 1);

template <class E, size_t N>
std::optional<E> fromName(const std::array<std::string_view, N>& names, std::string_view name,
                          size_t first) {
  // Starting at 1 skips the "unknown" entry of the keys; pad names start at 0.
  for (size_t i = first; i < N; ++i) {
    if (names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}

}  // namespace

std::string_view keyName(Key key) {
  const auto i = static_cast<size_t>(key);
  // A negative value becomes a huge size_t, so it also fails the check and gives "unknown".
  return i < kKeyNames.size() ? kKeyNames[i] : kKeyNames[0];
}

// "unknown" names no key a script can press.
std::optional<Key> keyFromName(std::string_view name) { return fromName<Key>(kKeyNames, name, 1); }

std::string_view padButtonName(PadButton button) {
  const auto i = static_cast<size_t>(button);
  // "?" is not in the table, so it cannot be turned back into a button.
  return i < kPadNames.size() ? kPadNames[i] : std::string_view("?");
}

std::optional<PadButton> padButtonFromName(std::string_view name) {
  return fromName<PadButton>(kPadNames, name, 0);
}

}  // namespace engine
