/*
 * Turns blood and experience values into the visible rectangles and the offset of the HUD's bars,
 * keeping no state between calls; a total of zero or less counts as an empty bar.
 */
#include "battle/HudRules.h"

#include <algorithm>
#include <cmath>

namespace {

// A fraction of the bar never past its ends: blood above the total or below 0 is a bar's edge.
float fraction(int part, int total) {
  if (total <= 0) return 0;
  return std::clamp(static_cast<float>(part) / static_cast<float>(total), 0.0f, 1.0f);
}

}  // namespace

engine::Rect lifeBarRect(int current, int total, float scaleBase) {
  return engine::Rect(0, 0, 327 * scaleBase * fraction(current, total), 24 * scaleBase);
}

// For 50 of 100, q is -163 and (327 - 163) / 2 is 82, so the offset is 226; at full blood it is
// 308. The bar moves left by half of the width it loses.
int lifeBarOffsetX(int current, int total) {
  if (total <= 0) return 308 - 327 / 2;
  current = std::clamp(current, 0, total);
  const int q = (-327 * current) / total;
  return 308 - (327 + q) / 2;
}

engine::Rect trailBarRect(int trail, int total, float scaleBase) {
  return engine::Rect(0, 0, 327 * scaleBase * fraction(trail, total), 24);
}

engine::Rect expBarRect(int exp, int expToNext, float scaleBase) {
  float w = 1;
  if (expToNext > 0) {
    w = std::max(1.0f, std::trunc(128 * scaleBase * fraction(exp, expToNext)));
  }
  return engine::Rect(0, 0, w, 23 * scaleBase);
}

engine::Rect bossBarRect(int current, int total, float scaleBase) {
  const float full = 272 * scaleBase;
  const float lost = std::max(1.0f, std::trunc(full * (1 - fraction(current, total))));
  return engine::Rect(0, 0, std::max(0.0f, full - lost), 34 * scaleBase);
}
