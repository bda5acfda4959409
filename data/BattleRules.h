#pragma once
// The battle's rules as plain functions: body boxes, clamped placement, the hero's figures and the
// blows' amounts. They read nothing but their arguments, so tests call them without a director.
//
//   Boxes        hurtBand, attackBox, clampedPlacement
//   Randomness   randMagnitude, absRandMod, signedMod, spreadDamage
//   Hero         HeroLoadout, heroLoadout, heroTotalBlood, heroDefense, heroDamage, heroReach
//   Blows        roleHurtBase, robotHurtBase, heroHurtAmount
#include <cstdint>

#include "data/Codes.h"
#include "engine/base/Geometry.h"

class Data;

// A fighter's body measures (already multiplied by the screen scale) and its drawing factor.
struct BodyGeometry {
  float halfWidth = 0;   // W
  float halfHeight = 0;  // V
  float headroom = 0;    // X
  float reach = 0;       // Y
  float reachLift = 0;   // Z
  float bodyScale = 1.0f;
};

// --- boxes -----------------------------------------------------------------------------------
// The thin band around the body that stands for its place in depth.
engine::Rect hurtBand(engine::Point pos, const BodyGeometry& b);
// Where the fighter's blows land: forward from the body centre, backward when mirrored. Enemy
// kind 2 strikes 50 units higher.
engine::Rect attackBox(engine::Point pos, const BodyGeometry& b, bool mirrored, int roleType);
// p held so the body stays inside the field; when the field is narrower than the body the right
// edge wins for x and the bottom edge for y.
engine::Point clampedPlacement(engine::Point p, engine::Size field, const BodyGeometry& b);

// --- randomness --------------------------------------------------------------------------------
// |r| without overflow: the smallest int has no positive counterpart in int.
uint32_t randMagnitude(int r);
// |r| mod m (m > 0), for the rules that take the remainder of the absolute value.
int absRandMod(int r, int m);
// r mod m keeping the sign of r (-(m-1)..m-1), for the rules that keep it.
int signedMod(int r, int m);
// d ± 10 %: d + d·0.1·(2u − 1) with u in [0, 1).
double spreadDamage(int d, double u);

// --- the hero's figures ---------------------------------------------------------------------------
// Everything the hero's figures read besides its base figures, gathered from Data once.
struct HeroLoadout {
  int weaponAttack = 0;     // attack of the weapon in the slot of weapon_id, 0 when empty
  int helmetOrShoes = 0;    // defense of the items in slots 4 and 5
  int clothesDefense = 0;   // defense of the item in slot 3 (counted in blood)
  int buffState = kNoDayBonus;  // the daily challenge bonus, a BuffState
  float buff_hp = 0, buff_defense = 0, buff_hurt = 0;
  float m_CurArt = 1.0f, m_CurAll = 0, m_CurHurt = 0;
};
// Reads the worn items (in the figure group of their current level) and the buffs. A slot
// holding an index outside the goods table counts as empty.
HeroLoadout heroLoadout(const Data& data);
int heroTotalBlood(int totalBlood, const HeroLoadout& l);
int heroDefense(int defense, float defBonus, const HeroLoadout& l);
int heroDamage(int damage, float atkBonus, const HeroLoadout& l);
// The weapon class's reach and downward lift in design units; a class outside 0..2 is held to
// the nearest.
struct WeaponReach {
  float reach;
  float reachLift;
};
WeaponReach heroReach(int weaponId);
// The weapon letter of the hero's movement names ("b", "t", "j"); outside 0..2 held as above.
char weaponLetter(int weaponId);
int clampWeapon(int weaponId);

// --- blows -------------------------------------------------------------------------------------------
// damage − defense/10 (truncated toward zero), before the spread: a staggering blow.
int roleHurtBase(int damage, int defense);
// damage − defense/5, before the spread: a blow on a steady or resisting enemy.
int robotHurtBase(int damage, int defense);
// a − defense/2, before the spread: a blow on the hero.
int heroHurtBase(int a, int heroDefenseNow);
