/*
 * Turns a skill record, its level and the screen scale into damage, strike ticks, hit areas and
 * picture heights. Design units are multiplied by the scale and mostly truncated to whole numbers.
 */
#include "data/SkillRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/BattleRules.h"
#include "data/Counters.h"

// The record's work picks the formula, not w directly. Skill 3 at level 2 without a heal or buff
// gives 90 + 51 + 10 = 151; an unknown skill gives 0.
float skillBonus(int w, int s, int level) {
  const SkillRecord* r = skillRecord(w, s);
  if (r == nullptr) return 0;
  // In 64 bits: a level is any int the caller has, and the products must not wrap.
  const int64_t L = level;
  switch (r->work) {
    case SkillWork::heal:
      return static_cast<float>(200 + 100 * L);
    case SkillWork::defenseBuff:
    case SkillWork::attackBuff:
      return static_cast<float>(20 + 10 * L);
    default:
      return static_cast<float>(90 + 17 * s + 5 * L);
  }
}

int skillStrikeDamage(int heroDamage, float bonus) {
  return truncToInt(static_cast<float>(heroDamage) + bonus);
}

int nextSkillTick(int tick) {
  ++tick;
  return tick > kSkillTickMax ? 0 : tick;
}

bool strikesOn(const SkillRecord& r, int tick) {
  // Tick 0 must be refused because zeros fill the unused strikeTicks slots: {5} is stored as 5, 0,
  // 0, 0 and would otherwise match.
  if (tick <= 0) return false;
  return std::find(r.strikeTicks.begin(), r.strikeTicks.end(), tick) != r.strikeTicks.end();
}

int skillHalfExtent(int full, float scale) {
  return static_cast<int>(std::trunc(static_cast<float>(full) / 2 * scale));
}

engine::Rect skillArea(engine::Point anchor, int halfW, int halfH) {
  return engine::Rect(anchor.x - static_cast<float>(halfW), anchor.y - static_cast<float>(halfH),
                      static_cast<float>(2 * halfW), static_cast<float>(2 * halfH));
}

float heroInFieldAnchorX(float x, bool facingLeft, float field, float scale) {
  if (facingLeft) {
    // At scale 1, a hero at x = 100 gets the anchor 250, and one at 400 gets it too. Beyond 500
    // the anchor is his own x.
    if (x - 500 * scale <= 0) return x + std::trunc(250 * scale - x);
    return x;
  }
  if (x + 500 * scale >= field) return x + std::trunc(field - 250 * scale - x);
  return x;
}

float skillFieldWidth(bool isTower, float scaleMax) {
  return std::trunc(scaleMax * (isTower ? 1136.0f : 2272.0f));
}

float rollStep(int tick, float scale) { return static_cast<float>(50 - 4 * tick) * scale; }

engine::Point flashPosition(int r1, int r2, float visibleWidth, float visibleHeight, float scale,
                            float mapX) {
  // A screen too small for the margins still gets a flash: the range never falls below 1.
  const int w = std::max(1, static_cast<int>(std::trunc(visibleWidth - 100 * scale)));
  const int h = std::max(1, static_cast<int>(std::trunc(visibleHeight - 400 * scale)));
  // The remainder can be negative, and fabs folds the result back: at scale 1 with mapX 0, a
  // remainder of -300 gives -200, so x is 200.
  const float x = std::fabs(static_cast<float>(signedMod(r1, w)) + 100 * scale - mapX);
  const float y = std::fabs(static_cast<float>(signedMod(r2, h)) + 150 * scale);
  return engine::Point(x, y);
}

int cooldownHeight(int cd, int cdLeft, float scaleBase) {
  if (cd <= 0) return static_cast<int>(std::trunc(90 * scaleBase));
  // With cd 10, cdLeft 4 and scale 1 this is 90 * 6 / 10 = 54. At the start, cdLeft equals cd and
  // gives 0, which the last line raises to 1.
  const int h = static_cast<int>(std::trunc(90 * scaleBase * static_cast<float>(cd - cdLeft) /
                                            static_cast<float>(cd)));
  return std::max(1, h);
}
