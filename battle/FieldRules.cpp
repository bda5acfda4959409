/*
 * Computes the field's pictures and size, the camera, the hero's step, the drawing order, the
 * trailing blood bar and the combo's size. Most are pure arithmetic; a level without its own
 * background also writes a warning. trailStepFor sets the pace that trailNext then applies frame
 * by frame.
 */
#include "battle/FieldRules.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/base/Log.h"

namespace {

constexpr FieldBackground kBackgrounds[] = {
    {"bg/bg01.jpg", "bg/bg02.png"}, {"bg/bg11.jpg", "bg/bg12.png"},
    {"bg/bg21.jpg", "bg/bg32.png"}, {"bg/bg31.jpg", "bg/bg32.png"},
    {"bg/bg41.jpg", "bg/bg32.png"}, {"bg/bg51.jpg", "bg/bg52.png"},
};
constexpr int kBackgroundCount = static_cast<int>(std::size(kBackgrounds));
constexpr int kLevelsPerGroup = 6;

}  // namespace

int backgroundIndex(int level) {
  // Level 4 uses pair 4, levels 6 to 11 use pair 1, and level 36 gives 6, which is clamped to 5
  // below.
  const int index = level < kLevelsPerGroup ? level : level / kLevelsPerGroup;
  if (index < 0 || index >= kBackgroundCount) {
    ENGINE_WARN("backgroundIndex: level %d has no background of its own; using the nearest",
                level);
    return std::clamp(index, 0, kBackgroundCount - 1);
  }
  return index;
}

FieldBackground fieldBackground(int level) { return kBackgrounds[backgroundIndex(level)]; }

engine::Size fieldSizeFor(bool isTower, float scaleMax, float scaleBase) {
  if (isTower) return {1136 * scaleMax / scaleBase, 550 * scaleMax};
  return {2272 * scaleMax, 550 * scaleMax};
}

float cameraOffsetX(float x, float windowWidth, float fieldWidth) {
  const float half = windowWidth / 2;
  float centre = std::trunc(std::max(x, half));
  // The right limit comes last, so it wins if the two conflict. With a window of 1136 and a field
  // of 2272, x = 100 gives 0, x = 1000 gives -432 and x = 2200 gives -1136.
  centre = std::trunc(std::min(centre, fieldWidth - half));
  return half - centre;
}

int heroSpeedFactor(int weaponId) { return 40 - 5 * std::clamp(weaponId, 0, 2); }

engine::Point heroStep(engine::Point v, int weaponId, float scale, float dt) {
  const float k = static_cast<float>(heroSpeedFactor(weaponId));
  // The drift ignores dt, so it counts once per call, and a zero v still steps back. With v.x
  // 0.25, weapon 0, scale 1 and dt 1/60 the step is 2 + 10 = 12.
  const float drift = v.x > 0 ? 2 * scale : -2 * scale;
  return {drift + v.x * k * scale * dt * 60, v.y * k * scale * dt * 60};
}

int depthOrder(float scaleMax, float y, float halfHeight, float bodyScale) {
  return static_cast<int>(std::trunc(scaleMax * 800 - (y - halfHeight * bodyScale)));
}

int trailStepFor(int trailBlood, int currentBlood) {
  // A gap of 95 gives 9; a gap of 5 divides to 0 and is raised to 1, or the bar would never move.
  return std::max(1, (trailBlood - currentBlood) / 10);
}

int trailNext(int trailBlood, int trailStep, int currentBlood) {
  // Blood may have dropped below zero; the bar stops at 0.
  const int floor = std::max(currentBlood, 0);
  if (trailBlood <= floor) return trailBlood < 0 ? 0 : trailBlood;
  return std::max(trailBlood - std::max(trailStep, 1), floor);
}

bool isLowBloodFor(int currentBlood, int totalBlood) {
  // The first test also prevents a division by zero. The division drops the remainder: of 100
  // blood, 33 is low and 34 is not.
  return currentBlood > 0 && totalBlood / currentBlood > 2;
}

float comboScale(int combo, float scale, float scaleBase) {
  const float base = scale / scaleBase;
  // With scale equal to scaleBase the three sizes are 0.7, 0.8 and 1.0.
  if (combo < 4) return base - 0.3f;
  if (combo < 9) return 1.1f * scale / scaleBase - 0.3f;
  return 1.3f * scale / scaleBase - 0.3f;
}
