#pragma once
// What the desktop host makes of SDL's keyboard and game-controller events. The host only
// translates: which engine key or pad button a physical key or button is. What a key does is the
// game's business (it listens on the director).
#include <SDL.h>

#include <optional>

#include "engine/base/Geometry.h"
#include "engine/core/Input.h"

namespace host {

// Keys by their place on the keyboard (scancodes), so W A S D stay where they are on any layout.
// Nullopt for a key the game has no name for.
std::optional<engine::Key> keyFromScancode(SDL_Scancode code);

// What the host keeps for itself instead of passing to the game.
enum class WindowKey { None, ToggleFullscreen, Screenshot, Close };
// F11 and Alt+Enter toggle fullscreen, F12 takes a screenshot, Alt+F4 closes (the window manager
// usually takes that one first).
WindowKey windowKeyFor(SDL_Scancode code, Uint16 mods);

// A game-controller button in the engine's layout; nullopt for the extras (paddles, touchpad).
std::optional<engine::PadButton> padButtonFromSdl(Uint8 button);

// The part of the stick's travel that reads as rest: worn sticks rarely centre exactly.
constexpr float kStickDeadZone = 0.24f;
// A trigger counts as pressed past half way and as let go below this, so a finger resting near
// the middle does not chatter.
constexpr float kTriggerDown = 0.5f;
constexpr float kTriggerUp = 0.4f;

// The left stick from SDL's raw axes (-32768..32767, y down) to -1..1 with y up: (0, 0) inside the
// dead zone, and the rest of the travel stretched so the value still grows from 0 at its edge.
engine::Point stickValue(Sint16 rawX, Sint16 rawY);

// A raw trigger axis (0..32767) as a button: pressed or not, given whether it was pressed.
bool triggerPressed(Sint16 raw, bool wasPressed);

}  // namespace host
