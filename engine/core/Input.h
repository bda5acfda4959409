#pragma once
// Keys and gamepads, as the host reports them. The engine only carries them: what a key does is
// the game's choice, made in one place that listens here (Director::setInputListener).
#include <optional>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/core/TouchDispatcher.h"

namespace engine {

// The keys a game may use. Hosts keep window-level keys (fullscreen, screenshots) to themselves.
enum class Key : int {
  Unknown = 0,
  Up, Down, Left, Right,
  Enter, Space, Escape, Backspace, Tab,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
};

// A gamepad's buttons in the common layout (A at the bottom of the face buttons). The triggers
// arrive as buttons once pulled past half way.
enum class PadButton : int {
  A = 0, B, X, Y,
  Back, Guide, Start,
  LeftStick, RightStick,
  LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight,
  LeftTrigger, RightTrigger,
};

// Lower-case names used by input scripts and logs ("up", "enter", "a", "1"; "dpad_up", "start").
std::string_view keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);
std::string_view padButtonName(PadButton button);
std::optional<PadButton> padButtonFromName(std::string_view name);

// What the game hears. Each method returns whether it used the event; the director gives an
// unused Escape or Backspace press, and an unused pad B press, to the layers as the back key.
class InputListener {
 public:
  virtual ~InputListener() = default;
  virtual bool keyChanged(Key key, bool down) = 0;
  virtual bool padButtonChanged(PadButton button, bool down) = 0;
  // The left stick, each axis within -1..1 with y up, after the host's dead zone; (0, 0) at rest.
  virtual bool padStickMoved(Point value) = 0;
  // A pad came or went (the last one going reports false).
  virtual void padConnectionChanged(bool connected) = 0;
};

// Sees every input event as the host queues it, before the frame delivers it: a recorder of runs.
// Events the director drops (an unknown key, a wheel of 0) are not seen.
class InputObserver {
 public:
  virtual ~InputObserver() = default;
  virtual void touchQueued(TouchPhase phase, int id, Point p) = 0;
  // Every finger held was cancelled at once (Director::cancelAllTouches).
  virtual void touchesCancelled() = 0;
  virtual void backQueued() = 0;
  virtual void wheelQueued(float steps) = 0;
  virtual void keyQueued(Key key, bool down) = 0;
  virtual void padButtonQueued(PadButton button, bool down) = 0;
  virtual void padStickQueued(Point value) = 0;  // already clamped to -1..1
  virtual void padConnectionQueued(bool connected) = 0;
};

}  // namespace engine
