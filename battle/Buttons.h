#pragma once
// The battle's buttons. A finger, a key or a pad all end up as one of these: the battle turns a
// press into its action in one place (GameEngine::pressButton, moveButton, releaseButton), so
// every input obeys the same cooldowns, locks and refusals.
#include <array>

#include "engine/base/Geometry.h"

enum class BattleButton : int {
  none = 0,
  pause,
  attack,  // held: the combo goes on while it is down
  skill0,
  skill1,
  skill2,
  potion,
  weapon,  // the weapon switch
  buff,    // opens the buff panel
  joystick,
};

// The order in which a touch is offered to the controls: the first whose area holds it takes it.
constexpr std::array<BattleButton, 9> kButtonOrder = {
    BattleButton::pause,  BattleButton::attack, BattleButton::skill0,
    BattleButton::skill1, BattleButton::skill2, BattleButton::potion,
    BattleButton::weapon, BattleButton::buff,   BattleButton::joystick};

// The margin, in design units, by which a control's touch area exceeds its picture: thumbs are
// bigger than the pictures, and the joystick catches a thumb from far around it.
float buttonMargin(BattleButton b);
// A control's touch area: the box grown by margin × scale to the left and downward.
engine::Rect touchArea(engine::Rect box, float margin, float scale);

// The controls that open a shop over the fight (the buff panel): once the battle is decided they
// take no press, so nothing is sold for a fight that is over. The pause menu still opens in the
// closing delay (a restart from it plays the battle again); once the end's screen is up the
// paused battle takes no press at all.
bool opensOverlay(BattleButton b);

// The skill slot of a skill button (0..2), -1 for any other control; and back (none outside).
int skillSlotOf(BattleButton b);
BattleButton skillButtonFor(int slot);

// The joystick for a finger at `offset` from its centre on a base `baseWidth` wide: the knob
// stays within the rim (half the width) and the velocity is offset / width / 2 per axis, so each
// component lies within ±0.25. No dead zone.
struct JoystickState {
  engine::Point knobOffset;
  engine::Point velocity;
};
JoystickState joystickFor(engine::Point offset, float baseWidth);
