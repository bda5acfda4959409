/*
 * Turns control codes into margins, touch areas and skill slots, and a finger's offset into knob
 * position and velocity. The functions keep no state; skillSlotOf and skillButtonFor must stay
 * inverses of each other.
 */
#include "battle/Buttons.h"

#include "engine/base/Math.h"

float buttonMargin(BattleButton b) {
  switch (b) {
    case BattleButton::pause:
      return 50;
    case BattleButton::weapon:
      return 30;
    case BattleButton::joystick:
      return 250;
    case BattleButton::none:
      return 0;
    default:
      return 20;
  }
}

// The size grows by one margin, not two, so the right and top edges stay put: x 200, width 100 and
// m 20 give 180 to 300.
engine::Rect touchArea(engine::Rect box, float margin, float scale) {
  const float m = margin * scale;
  return engine::Rect(box.origin.x - m, box.origin.y - m, box.size.width + m,
                      box.size.height + m);
}

bool opensOverlay(BattleButton b) { return b == BattleButton::buff; }

int skillSlotOf(BattleButton b) {
  switch (b) {
    case BattleButton::skill0:
      return 0;
    case BattleButton::skill1:
      return 1;
    case BattleButton::skill2:
      return 2;
    default:
      return -1;
  }
}

BattleButton skillButtonFor(int slot) {
  switch (slot) {
    case 0:
      return BattleButton::skill0;
    case 1:
      return BattleButton::skill1;
    case 2:
      return BattleButton::skill2;
    default:
      return BattleButton::none;
  }
}

JoystickState joystickFor(engine::Point p, float baseWidth) {
  JoystickState out;
  const float d2 = p.x * p.x + p.y * p.y;
  // Also keeps a zero width out of the division below.
  if (d2 <= 0 || baseWidth <= 0) {
    out.knobOffset = d2 <= 0 ? p : engine::Point(0, 0);
    return out;
  }
  const float r = baseWidth / 2;
  if (d2 > r * r) {
    const engine::math::SinCos d = engine::math::sinCos(engine::math::atan2(p.y, p.x));
    p = engine::Point(r * d.cos, r * d.sin);
  }
  // Uses the clamped point: width 200 and offset (300, 0) give knob (100, 0) and velocity 0.25.
  out.velocity = engine::Point(p.x / baseWidth * 0.5f, p.y / baseWidth * 0.5f);
  out.knobOffset = p;
  return out;
}
