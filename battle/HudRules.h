#pragma once
// The HUD's bars as plain functions: how much of each bar picture shows and where the blood bar
// sits as it shrinks.
#include "engine/base/Geometry.h"

// The blood bar picture (327 × 24 units) shown for current of total blood.
engine::Rect lifeBarRect(int current, int total, float scaleBase);
// The blood bar's x offset from the screen's left edge in design units: 308 − (327 + q) / 2 with
// q = (−327 × current) / total (integer divisions), so its left edge stays near 145.
int lifeBarOffsetX(int current, int total);
// The trailing bar shows `trail` of total; anchored at its left end.
engine::Rect trailBarRect(int trail, int total, float scaleBase);
// The boss's bar picture (272 × 34 units), anchored at its right end so it shrinks towards it:
// the blood lost is taken off, at least 1 unit, so a boss at full blood shows 271.
engine::Rect bossBarRect(int current, int total, float scaleBase);
// The experience bar picture (128 × 23 units): at least 1 wide, 1 when expToNext is not positive.
engine::Rect expBarRect(int exp, int expToNext, float scaleBase);
