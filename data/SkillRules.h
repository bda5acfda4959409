#pragma once
// The skills' amounts, clock and areas, and the cooldown pictures, as plain functions that read
// nothing but their arguments.
#include "data/SkillTable.h"
#include "engine/base/Geometry.h"

// The skill's bonus at upgrade level `level` (0-based): damage skills add 90 + 17 s + 5 level to
// every strike; the blade and sword buffs grant 20 + 10 level; the dagger's heal restores
// 200 + 100 level.
float skillBonus(int w, int s, int level);
// What one strike hands over: the hero's damage plus the bonus, truncated.
int skillStrikeDamage(int heroDamage, float bonus);
// The skill clock's next tick: 1..14, then 0 again.
int nextSkillTick(int tick);
// Whether the record strikes on this tick.
bool strikesOn(const SkillRecord& r, int tick);
// Half of a full extent in design units, on screen (× scale, truncated).
int skillHalfExtent(int full, float scale);
// The hit area centred on the anchor.
engine::Rect skillArea(engine::Point anchor, int halfW, int halfH);

// Sword 4's anchor x: on the hero, but pulled back so the effect stays inside the field when the
// hero stands within 500 units of the end he faces (F: the field's width on screen).
float heroInFieldAnchorX(float heroX, bool facingLeft, float fieldWidth, float scale);
// F for the rule above: trunc(scaleMax × 1136) on a tower floor, trunc(scaleMax × 2272) in a story.
float skillFieldWidth(bool isTower, float scaleMax);
// Blade 1's step forward on this tick, in screen units (toward the hero's facing).
float rollStep(int tick, float scale);
// Where a sword 5 flash lands, from two random numbers (remainders keep their sign): somewhere
// over the visible screen; mapX is the field's scroll offset.
engine::Point flashPosition(int r1, int r2, float visibleWidth, float visibleHeight, float scale,
                            float mapX);

// The height of the recharging part of a skill or potion picture (picture 90 units tall): at least
// 1, the whole picture once the cooldown is over. A cooldown of 0 shows the whole picture.
int cooldownHeight(int cd, int cdLeft, float scaleBase);
