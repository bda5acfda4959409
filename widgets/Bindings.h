#pragma once
// What each key and pad button means: one table, read at run time by the controls that act on
// a key (app/Controls.h) and by the guides that name it (widgets/GuideCaption.h), so a key bound
// anew here is both what works and what the guides say.
#include <string_view>
#include <vector>

#include "engine/core/Input.h"

// What a key or a pad button means.
enum class Control {
  none,
  up, down, left, right,  // the joystick in a battle, the focus on a screen
  ok,                     // press the focused button, or the tap a screen waits for
  back,                   // the back key (the director's, or the screen's back button)
  attack, skill0, skill1, skill2, potion, weapon, buff, pause,
};

// A key's or a button's meaning in a battle and on a screen.
struct Binding {
  Control battle = Control::none;
  Control screen = Control::none;
};

// What a key or a pad button means now (none for one that is not bound).
Binding bindingFor(engine::Key key);
Binding bindingFor(engine::PadButton button);

// Binds a key or a pad button anew (a binding of none for both takes it off the table); a key
// already bound keeps its place in the table's order. resetBindings brings back the game's own.
void bindKey(engine::Key key, Binding binding);
void bindPadButton(engine::PadButton button, Binding binding);
void resetBindings();

// Where a control is wanted: in the fight, or on a screen (the battle's own pictures included,
// where the keys the fight refuses act as on a screen).
enum class ControlPlace { battle, screen };

// The keys and the pad buttons that give a control there, in the table's order.
std::vector<engine::Key> keysFor(Control control, ControlPlace place);
std::vector<engine::PadButton> padButtonsFor(Control control, ControlPlace place);

// What a player reads on the key and on the pad, in Latin letters (the arrows as drawn on
// their keys): "B", "Enter", "Space", "Esc", "↑"; "A", "LB", "RT", "Start", "D-pad ↑".
std::string_view keyCapName(engine::Key key);
std::string_view padButtonCapName(engine::PadButton button);
