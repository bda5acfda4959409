/*
 * Works out a fight's numbers: body boxes, placement, random remainders, the hero's figures and
 * the blows' amounts. heroLoadout copies the worn items and buffs out of Data into one snapshot,
 * which the blood, defense and damage functions then read, so it has to be taken again once
 * equipment or buffs change. The hurt bases give a blow's amount before spreadDamage varies it. No
 * state is kept between calls.
 */
#include "data/BattleRules.h"

#include <algorithm>
#include <cstdlib>

#include "data/Counters.h"
#include "data/Data.h"

engine::Rect hurtBand(engine::Point pos, const BodyGeometry& b) {
  const float s = b.bodyScale, W = b.halfWidth, V = b.halfHeight, X = b.headroom;
  // A quarter of the body's height: with V 100, X 20 and scale 1 it runs from 25 below pos to 30
  // above.
  return {pos.x - W * s, pos.y - V * s * 0.25f, 2 * W * s, (V * s + (V + X) * s) * 0.25f};
}

engine::Rect attackBox(engine::Point pos, const BodyGeometry& b, bool mirrored, int roleType) {
  const float s = b.bodyScale, W = b.halfWidth, V = b.halfHeight, X = b.headroom;
  const float Y = b.reach, Z = b.reachLift;
  // The box starts at the body centre, so half the body's width is added to the reach.
  const float width = (W + Y) * s;
  const float height = (V + Z) * s + (V + Z + X) * s;
  // Kind 2's strike sits higher on its body than the others'.
  const float lift = roleType == 2 ? (V + Z - 50) * s : (V + Z) * s;
  const float x = mirrored ? pos.x - width : pos.x;
  return {x, pos.y - lift, width, height};
}

engine::Point clampedPlacement(engine::Point p, engine::Size field, const BodyGeometry& b) {
  const float hy = b.halfHeight * b.bodyScale;
  float y = p.y;
  // Only one branch runs per axis, so the order of the tests decides which edge wins for an
  // oversized body.
  if (p.y - hy <= 0) {
    y = hy;
  } else if (p.y + hy >= field.height) {
    y = field.height - hy;
  }
  const float hx = b.halfWidth * b.bodyScale;
  float x = p.x;
  if (p.x + hx >= field.width) {
    x = field.width - hx;
  } else if (p.x - hx <= 0) {
    x = hx;
  }
  return {x, y};
}

uint32_t randMagnitude(int r) {
  // Widened before negating, since negating the smallest int would overflow.
  const int64_t wide = r;
  return static_cast<uint32_t>(wide < 0 ? -wide : wide);
}

int absRandMod(int r, int m) {
  // Guards the division by zero; otherwise -7 with m 5 gives 2.
  if (m <= 0) return 0;
  return static_cast<int>(randMagnitude(r) % static_cast<uint32_t>(m));
}

int signedMod(int r, int m) {
  if (m <= 0) return 0;
  // The remainder takes the sign of r: -7 with m 5 gives -2.
  return r % m;
}

double spreadDamage(int d, double u) {
  const double base = d;
  // For d 200, u 0 gives 180, 0.5 gives 200 and 0.75 gives 210.
  return base + base * 0.1 * (2 * u - 1);
}

namespace {

// The figures of the item worn in a slot, in the group of its current level; none for an empty
// slot or an index the goods table does not hold.
const GoodsFigures* wornFigures(const Data& data, int slot) {
  if (slot < 0 || slot >= 6) return nullptr;
  const int index = data.equiment_used[slot];
  // The sign is tested before the cast, which would turn a negative index into a huge one.
  if (index < 0 || index >= static_cast<int>(data.goodsInfos.size())) return nullptr;
  return &data.goodsInfos[static_cast<size_t>(index)].current();
}

}  // namespace

int clampWeapon(int weaponId) { return std::clamp(weaponId, 0, 2); }

HeroLoadout heroLoadout(const Data& data) {
  HeroLoadout l;
  // The clamped weapon class doubles as the slot number, so slots 0 to 2 hold weapons.
  if (const GoodsFigures* w = wornFigures(data, clampWeapon(data.weapon_id))) {
    l.weaponAttack = w->attack;
  }
  if (const GoodsFigures* c = wornFigures(data, 3)) l.clothesDefense = c->defense;
  for (int slot : {4, 5}) {
    if (const GoodsFigures* a = wornFigures(data, slot)) l.helmetOrShoes += a->defense;
  }
  l.buffState = data.buffState;
  l.buff_hp = data.buff_hp;
  l.buff_defense = data.buff_defense;
  l.buff_hurt = data.buff_hurt;
  l.m_CurArt = data.m_CurArt;
  l.m_CurAll = data.m_CurAll;
  l.m_CurHurt = data.m_CurHurt;
  return l;
}

// The hero's figures are single precision throughout, as they always were. The item figures
// come from the item file, so the integer sums are taken in 64 bits and every float is held
// inside an int when it is truncated.
int heroTotalBlood(int totalBlood, const HeroLoadout& l) {
  const int64_t T = static_cast<int64_t>(totalBlood) + l.clothesDefense;
  return truncToInt(static_cast<float>(T) + (l.buff_hp * 500.0f + l.m_CurAll));
}

int heroDefense(int defense, float defBonus, const HeroLoadout& l) {
  const int64_t D = static_cast<int64_t>(defense) + l.helmetOrShoes;
  const float b = (l.buffState == kDayDefense || l.buffState == kDayBoth) ? 0.1f : 0.0f;
  // The day bonus scales only base plus items and is truncated before the flat bonuses join: 105
  // becomes 115, not 115.5.
  const float scaled = static_cast<float>(truncToInt(static_cast<float>(D) * (1.0f + b)));
  return truncToInt(scaled + ((l.m_CurAll + l.buff_defense * 50.0f) + defBonus));
}

int heroDamage(int damage, float atkBonus, const HeroLoadout& l) {
  const int64_t A = static_cast<int64_t>(damage) + l.weaponAttack;
  const float a = (l.buffState == kDayDamage || l.buffState == kDayBoth) ? 0.1f : 0.0f;
  // The day bonus is added to the multiplier, not compounded: m_CurArt 1.3 gives 1.4, not 1.43.
  const float scaled = static_cast<float>(truncToInt(static_cast<float>(A) * (a + l.m_CurArt)));
  return truncToInt(scaled + (((l.m_CurAll + l.buff_hurt * 40.0f) + atkBonus) + l.m_CurHurt));
}

WeaponReach heroReach(int weaponId) {
  static constexpr WeaponReach kReach[3] = {{150, -30}, {160, 0}, {250, 50}};
  return kReach[clampWeapon(weaponId)];
}

char weaponLetter(int weaponId) {
  static constexpr char kLetters[3] = {'b', 't', 'j'};
  return kLetters[clampWeapon(weaponId)];
}

// The integer division drops the fraction: damage 100 against defense 25 gives 98.
int roleHurtBase(int damage, int defense) { return damage + defense / -10; }
int robotHurtBase(int damage, int defense) { return damage + defense / -5; }
// The result has no floor: 10 against defense 50 gives -15.
int heroHurtBase(int a, int heroDefenseNow) { return a - heroDefenseNow / 2; }
