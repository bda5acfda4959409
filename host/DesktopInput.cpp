#include "host/DesktopInput.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/base/Math.h"

namespace host {

using engine::Key;
using engine::PadButton;

namespace {

struct KeyEntry {
  SDL_Scancode code;
  Key key;
};

// Several codes may share one engine key, as the three Enter keys do. Top-row 0 is listed here
// because SDL places it after 9, outside the 1..9 range that keyFromScancode computes.
constexpr KeyEntry kKeys[] = {
    {SDL_SCANCODE_UP, Key::Up},
    {SDL_SCANCODE_DOWN, Key::Down},
    {SDL_SCANCODE_LEFT, Key::Left},
    {SDL_SCANCODE_RIGHT, Key::Right},
    {SDL_SCANCODE_RETURN, Key::Enter},
    {SDL_SCANCODE_KP_ENTER, Key::Enter},
    {SDL_SCANCODE_RETURN2, Key::Enter},
    {SDL_SCANCODE_SPACE, Key::Space},
    {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {SDL_SCANCODE_TAB, Key::Tab},
    {SDL_SCANCODE_0, Key::Num0},
    {SDL_SCANCODE_KP_0, Key::Num0},
    {SDL_SCANCODE_KP_1, Key::Num1},
    {SDL_SCANCODE_KP_2, Key::Num2},
    {SDL_SCANCODE_KP_3, Key::Num3},
    {SDL_SCANCODE_KP_4, Key::Num4},
    {SDL_SCANCODE_KP_5, Key::Num5},
    {SDL_SCANCODE_KP_6, Key::Num6},
    {SDL_SCANCODE_KP_7, Key::Num7},
    {SDL_SCANCODE_KP_8, Key::Num8},
    {SDL_SCANCODE_KP_9, Key::Num9},
};

struct PadEntry {
  SDL_GameControllerButton sdl;
  PadButton button;
};

constexpr PadEntry kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::A},
    {SDL_CONTROLLER_BUTTON_B, PadButton::B},
    {SDL_CONTROLLER_BUTTON_X, PadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
    {SDL_CONTROLLER_BUTTON_GUIDE, PadButton::Guide},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::LeftStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::RightStick},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
};

// Sint16 reaches one step further down than up: -32768 / 32767 is just below -1, so the result is
// clamped to stay within -1..1.
float axisUnit(Sint16 raw) { return std::max(-1.0f, static_cast<float>(raw) / 32767.0f); }

}  // namespace

std::optional<Key> keyFromScancode(SDL_Scancode code) {
  // Letters and the top-row digits are contiguous in both SDL's scancodes and our keys.
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
  }
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
    return static_cast<Key>(static_cast<int>(Key::Num1) + (code - SDL_SCANCODE_1));
  }
  for (const KeyEntry& e : kKeys) {
    if (e.code == code) return e.key;
  }
  return std::nullopt;
}

WindowKey windowKeyFor(SDL_Scancode code, Uint16 mods) {
  const bool alt = (mods & KMOD_ALT) != 0;
  if (code == SDL_SCANCODE_F11) return WindowKey::ToggleFullscreen;
  if (alt && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER)) {
    return WindowKey::ToggleFullscreen;
  }
  if (code == SDL_SCANCODE_F12) return WindowKey::Screenshot;
  if (alt && code == SDL_SCANCODE_F4) return WindowKey::Close;
  return WindowKey::None;
}

std::optional<PadButton> padButtonFromSdl(Uint8 button) {
  for (const PadEntry& e : kPadButtons) {
    if (e.sdl == button) return e.button;
  }
  return std::nullopt;
}

engine::Point stickValue(Sint16 rawX, Sint16 rawY) {
  float x = axisUnit(rawX), y = 0.0f - axisUnit(rawY);  // not -0 at rest
  float length = engine::math::hypot(x, y);
  if (length <= kStickDeadZone) return {0, 0};
  // Radial: the dead zone is a circle, so a diagonal push keeps its direction.
  float stretched = std::min(1.0f, (length - kStickDeadZone) / (1.0f - kStickDeadZone));
  return {x / length * stretched + 0.0f, y / length * stretched + 0.0f};
}

bool triggerPressed(Sint16 raw, bool wasPressed) {
  float v = std::max(0.0f, axisUnit(raw));
  // Between the two thresholds the previous state holds: 0.45 stays pressed if it was pressed and
  // stays released if it was not.
  return wasPressed ? v >= kTriggerUp : v > kTriggerDown;
}

}  // namespace host
