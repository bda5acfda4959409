// The battle's rules on their own: body boxes, placement, random remainders, blows and the hero's
// figures, with no director and no battle.
#include <gtest/gtest.h>

#include <climits>

#include "battle/EnemyKinds.h"
#include "data/BattleRules.h"

namespace {

// Compares field by field with EXPECT_FLOAT_EQ, which forgives a few units of rounding; since no
// check aborts, one wrong row doesn't hide the rest of a table.
void expectRect(const engine::Rect& r, engine::Rect want, const std::string& what) {
  EXPECT_FLOAT_EQ(r.origin.x, want.origin.x) << what;
  EXPECT_FLOAT_EQ(r.origin.y, want.origin.y) << what;
  EXPECT_FLOAT_EQ(r.size.width, want.size.width) << what;
  EXPECT_FLOAT_EQ(r.size.height, want.size.height) << what;
}

// The hero's body with a weapon class, at scale 1.
BodyGeometry heroBody(int weapon) {
  const WeaponReach r = heroReach(weapon);
  return {80, 75, 60, r.reach, r.reachLift, 1.0f};
}

// Fills BodyGeometry by position, so the order must follow its declaration. The scale is only
// handed over here; the rules under test apply it.
BodyGeometry kindBody(int kind, float bodyScale) {
  const EnemyKind& k = enemyKind(kind);
  return {k.W, k.V, k.X, k.Y, k.Z, bodyScale};
}

}  // namespace

TEST(BattleRulesTest, HurtBandsByBody) {
  struct Case {
    const char* what;
    BodyGeometry body;
    engine::Rect want;
  };
  // The band is centred on the position's x: for the hero 500 - 80 = 420, 2 x 80 = 160 wide. It
  // starts 18.75 under the position's y. A body without size collapses to an empty rectangle at
  // the position.
  const Case cases[] = {
      {"hero", heroBody(0), {420, 281.25f, 160, 52.5f}},
      {"kind 0 drawn at 1.5", kindBody(0, 1.5f), {380, 262.5f, 240, 41.25f}},
      {"kind 31 boss at 1.5", kindBody(31, 1.5f), {290, 232.5f, 420, 138.75f}},
      {"kind 15 has no body", kindBody(15, 1.0f), {500, 300, 0, 0}},
  };
  for (const Case& c : cases) expectRect(hurtBand({500, 300}, c.body), c.want, c.what);
}

TEST(BattleRulesTest, AttackBoxesByWeaponKindAndFacing) {
  struct Case {
    const char* what;
    BodyGeometry body;
    int roleType;
    bool mirrored;
    engine::Rect want;
  };
  // The box runs from the position's x the way the figure faces, so a mirrored one ends there: 500
  // - 230 = 270. The three weapon boxes share a middle height, 255 + 150 / 2 = 225 + 210 / 2 = 175
  // + 310 / 2 = 330.
  const Case cases[] = {
      {"dagger, facing right", heroBody(0), -1, false, {500, 255, 230, 150}},
      {"dagger, facing left", heroBody(0), -1, true, {270, 255, 230, 150}},
      {"blade, facing right", heroBody(1), -1, false, {500, 225, 240, 210}},
      {"sword, facing left", heroBody(2), -1, true, {170, 175, 330, 310}},
      {"a weapon id past the classes reads as the sword", heroBody(7), -1, false,
       {500, 175, 330, 310}},
      {"kind 0 at 1.5", kindBody(0, 1.5f), 0, false, {500, 180, 240, 105}},
      {"kind 2 strikes 50 higher", kindBody(2, 1.0f), 2, false, {500, 260, 150, 90}},
      {"kind 9 shares kind 2's look but not its lift", kindBody(9, 1.0f), 9, true,
       {350, 210, 150, 90}},
  };
  for (const Case& c : cases) {
    // The kind is passed beside the body because the lift depends on it, not on the geometry:
    // kinds 2 and 9 get equal sizes, 50 apart in y. The hero passes -1, which is no kind.
    expectRect(attackBox({500, 300}, c.body, c.mirrored, c.roleType), c.want, c.what);
  }
}

TEST(BattleRulesTest, PlacementKeepsTheBodyInsideTheField) {
  const BodyGeometry hero = heroBody(0);  // W 80, V 75
  struct Case {
    const char* what;
    engine::Point p;
    engine::Size field;
    engine::Point want;
  };
  // The limits are the body's extents from each edge: 2272 - 80 = 2192, 550 - 75 = 475. In the 100
  // x 100 field they cross, 80 against 20 and 75 against 25: the upper limit wins in x, the lower
  // one in y, so the axes can't share one order of checks.
  const Case cases[] = {
      {"inside stays", {500, 300}, {2272, 550}, {500, 300}},
      {"at the bottom", {500, 0}, {2272, 550}, {500, 75}},
      {"past the top", {500, 540}, {2272, 550}, {500, 475}},
      {"past the right end", {5000, 300}, {2272, 550}, {2192, 300}},
      {"past the left end", {-40, 300}, {2272, 550}, {80, 300}},
      {"a field narrower than the body: right and bottom edges win", {50, 50}, {100, 100},
       {20, 75}},
  };
  for (const Case& c : cases) {
    const engine::Point got = clampedPlacement(c.p, c.field, hero);
    EXPECT_FLOAT_EQ(got.x, c.want.x) << c.what;
    EXPECT_FLOAT_EQ(got.y, c.want.y) << c.what;
  }
  // The origin lies under both lower limits, so the result is the margins themselves, with the
  // scale already in them.
  const engine::Point big = clampedPlacement({0, 0}, {2272, 550}, kindBody(8, 2.0f));
  EXPECT_FLOAT_EQ(big.x, 240);
  EXPECT_FLOAT_EQ(big.y, 280);
}

TEST(BattleRulesTest, RandomRemaindersNeverOverflow) {
  // Negating INT_MIN would overflow int, so the magnitude is unsigned; the remainders below come
  // from 2147483648, such as 48 for 100.
  EXPECT_EQ(randMagnitude(INT_MIN), 2147483648u);
  EXPECT_EQ(absRandMod(INT_MIN, 100), 48);
  EXPECT_EQ(absRandMod(INT_MIN, 10), 8);
  EXPECT_EQ(absRandMod(-37, 10), 7);
  EXPECT_EQ(absRandMod(INT_MAX, 1000), 647);
  EXPECT_EQ(signedMod(-37, 10), -7);
  EXPECT_EQ(signedMod(INT_MIN, 50), -48);
  EXPECT_EQ(signedMod(37, 50), 37);
}

TEST(BattleRulesTest, BlowsBeforeAndAfterTheSpread) {
  EXPECT_EQ(roleHurtBase(50, 25), 48);  // defense counts a tenth, truncated
  // Here defense counts a fifth, 50 - 25 / 5 = 45; for the hero it counts half, 40 - 100 / 2 =
  // -10.
  EXPECT_EQ(robotHurtBase(50, 25), 45);
  EXPECT_EQ(robotHurtBase(50, 300), -10);  // no floor: such a blow heals
  EXPECT_EQ(heroHurtBase(40, 100), -10);
  EXPECT_EQ(roleHurtBase(50, 29), 48);  // 29 / -10 truncates to -2, not down to -3
  // The fraction maps to a factor from 0.9 up to 1.1, with 0.5 leaving the blow unchanged. Healing
  // blows are scaled too.
  EXPECT_DOUBLE_EQ(spreadDamage(48, 0.0), 43.2);
  EXPECT_NEAR(spreadDamage(48, 0.9999999), 52.8, 1e-5);
  EXPECT_DOUBLE_EQ(spreadDamage(48, 0.5), 48);
  EXPECT_DOUBLE_EQ(spreadDamage(-10, 0.0), -9);
}

TEST(BattleRulesTest, HeroFiguresWithEquipmentAndBuffs) {
  // Level 1 base figures: blood 380, damage 31, defense 14.
  struct Case {
    const char* what;
    HeroLoadout l;
    float atkBonus, defBonus;
    int base;  // base damage (level + 30)
    int blood, damage, defense;
  };
  auto with = [](auto change) {
    HeroLoadout l;
    change(l);
    return l;
  };
  // Bonuses are added, not multiplied, so the plain 1.0f makes 31 into 32 and 14 into 15. The art
  // potion multiplies the base alone and is truncated before the rest is added: 31 x 1.7 gives 52,
  // + 1 + 5 = 58. Clothes raise blood, not defense: 380 + 30 = 410.
  const Case cases[] = {
      {"bare level 1", {}, 1.0f, 1.0f, 31, 380, 32, 15},
      {"daily bonus 3 lifts both", with([](HeroLoadout& l) { l.buffState = 3; }), 1, 1, 31,
       380, 35, 16},
      {"daily bonus 1 lifts damage", with([](HeroLoadout& l) { l.buffState = 1; }), 1, 1, 31,
       380, 35, 15},
      {"daily bonus 2 lifts defense", with([](HeroLoadout& l) { l.buffState = 2; }), 1, 1, 31,
       380, 32, 16},
      {"bought buffs", with([](HeroLoadout& l) {
         l.buff_hp = 2;
         l.buff_hurt = 1;
         l.buff_defense = 1;
       }),
       1, 1, 31, 1380, 72, 65},
      {"m_CurAll counts in all three", with([](HeroLoadout& l) { l.m_CurAll = 10; }), 1, 1, 31,
       390, 42, 25},
      {"worn weapon, clothes, helmet and shoes", with([](HeroLoadout& l) {
         l.weaponAttack = 20;
         l.clothesDefense = 30;
         l.helmetOrShoes = 12;
       }),
       1, 1, 31, 410, 52, 27},
      {"sword and blade buff skills", {}, 20, 40, 31, 380, 51, 54},
      {"art and hurt potions", with([](HeroLoadout& l) {
         l.m_CurArt = 1.7f;
         l.m_CurHurt = 5;
       }),
       1, 1, 31, 380, 58, 15},
      // m_CurArt is a float: 90 x 1.3f is 116.99999, truncated to 116.
      {"the art potion in single precision", with([](HeroLoadout& l) { l.m_CurArt = 1.3f; }), 1, 1, 90, 380, 117,
       15},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(heroTotalBlood(380, c.l), c.blood) << c.what;
    EXPECT_EQ(heroDamage(c.base, c.atkBonus, c.l), c.damage) << c.what;
    EXPECT_EQ(heroDefense(14, c.defBonus, c.l), c.defense) << c.what;
  }
}

TEST(BattleRulesTest, EnemyKindsOutsideTheTableReadAsKindZero) {
  EXPECT_TRUE(isEnemyKind(31));
  EXPECT_FALSE(isEnemyKind(32));
  EXPECT_FALSE(isEnemyKind(-1));
  // Comparing addresses proves the fallback is the table's own first entry, not a copy or a blank.
  EXPECT_EQ(&enemyKind(99), &enemyKind(0));
  EXPECT_EQ(&enemyKind(-5), &enemyKind(0));
  EXPECT_EQ(enemyKind(30).sheets[1], std::string("Plist/cm.1106.1.plist"));
  EXPECT_EQ(enemyKind(20).steadiness, 7);
  EXPECT_EQ(enemyKind(31).steadiness, 9);
  EXPECT_EQ(enemyKind(13).steadiness, 4);
}

TEST(BattleRulesTest, FrameNamingRules) {
  // Rule A counts from 0 and adds nothing after the number; rule B counts from 1 and adds the
  // extension.
  const auto a = enemyFrameNames("cm.1501.0.", FrameNaming::A, 3);
  EXPECT_EQ(a, (std::vector<std::string>{"cm.1501.0.0", "cm.1501.0.1", "cm.1501.0.2"}));
  const auto b = enemyFrameNames("e1pao", FrameNaming::B, 2);
  EXPECT_EQ(b, (std::vector<std::string>{"e1pao1.png", "e1pao2.png"}));
  EXPECT_TRUE(enemyFrameNames("", FrameNaming::A, 0).empty());
}
