#pragma once
// The battlefield's rules as plain functions: backgrounds, field size, camera, hero steps, depth,
// the trailing bar and the combo's size. They read nothing but their arguments.
#include "engine/base/Geometry.h"

// The far and near pictures of a story level's field, by level (0-based).
struct FieldBackground {
  const char* farPicture;
  const char* nearPicture;
};
// The pair index of a level: the level itself below 6, else level / 6, held within the six
// pairs (levels past the sixth group and negative ones are logged and use the nearest pair).
int backgroundIndex(int level);
FieldBackground fieldBackground(int level);
constexpr const char* kTowerBackground = "bg/bg66.jpg";

// The battlefield: two screens wide in a story level, one on a tower floor.
engine::Size fieldSizeFor(bool isTower, float scaleMax, float scaleBase);

// Where the scrolling field sits so the camera centres x (the hero's) on a window of width w,
// never showing past the field's ends.
float cameraOffsetX(float x, float windowWidth, float fieldWidth);

// One frame of the hero's walk for the joystick velocity v: a constant 2 units forward (or back
// when v.x is not positive) plus the weapon class's speed.
engine::Point heroStep(engine::Point v, int weaponId, float scale, float dt);
// The walk speed factor of a weapon class: dagger 40, blade 35, sword 30.
int heroSpeedFactor(int weaponId);

// A fighter's z-order in the fighters' layer: lower feet are drawn in front.
int depthOrder(float scaleMax, float y, float halfHeight, float bodyScale);

// The trailing bar drains the gap to the current blood in about ten frames, at least 1 a frame.
int trailStepFor(int trailBlood, int currentBlood);
// The next value of the trailing bar: down by step, never below the current blood.
int trailNext(int trailBlood, int trailStep, int currentBlood);
// The low-blood warning: blood left but below about a third.
bool isLowBloodFor(int currentBlood, int totalBlood);

// The combo counter's size before a hit takes the count `combo` up by one.
float comboScale(int combo, float scale, float scaleBase);
