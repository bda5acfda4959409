// The skills' amounts, clock, areas and cooldown pictures, and the controls' and bars' rules,
// without a director.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/Buttons.h"
#include "battle/HudRules.h"
#include "data/SkillRules.h"
#include "data/SkillTable.h"

using engine::Point;

TEST(SkillRules, BonusByKindSkillAndLevel) {
  struct Case {
    int w, s, level;
    float bonus;
  };
  const Case cases[] = {
      {0, 0, 0, 90},   {0, 3, 2, 90 + 51 + 10}, {2, 4, 5, 90 + 68 + 25},  // damage skills
      {0, 1, 0, 200},  {0, 1, 3, 500},                                    // the dagger's heal
      {1, 1, 2, 40},   {2, 1, 0, 20},                                     // the two buffs
      {1, 3, 1, 90 + 51 + 5},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(skillBonus(c.w, c.s, c.level), c.bonus) << c.w << "," << c.s;
  }
  EXPECT_EQ(skillStrikeDamage(32, 90.0f), 122);
  EXPECT_FLOAT_EQ(skillBonus(3, 0, 0), 0);  // no such class: no bonus, no crash
  EXPECT_EQ(skillRecord(0, 5), nullptr);
  EXPECT_EQ(skillRecord(-1, 0), nullptr);
}

TEST(SkillRules, TheClockRunsOneToFourteenThenZeroSoLastingSkillsStrikeEveryOnePointFiveSeconds) {
  // Blade 4 lasts 5 s and strikes on ticks 3 and 6 of each cycle.
  const SkillRecord& blade4 = *skillRecord(1, 3);
  std::vector<int> strikes;
  int tick = 0;
  for (int n = 1; n <= 50; ++n) {  // 5 s of 0.1 s ticks
    tick = nextSkillTick(tick);
    if (strikesOn(blade4, tick)) strikes.push_back(n);
  }
  EXPECT_EQ(strikes, (std::vector<int>{3, 6, 18, 21, 33, 36, 48}));
  // Sword 3: 3 and 7.
  EXPECT_TRUE(strikesOn(*skillRecord(2, 2), 7));
  EXPECT_FALSE(strikesOn(*skillRecord(2, 2), 6));
  // The buffs never strike; the empty end of a list is no tick 0 strike.
  for (int t = 0; t <= kSkillTickMax; ++t) EXPECT_FALSE(strikesOn(*skillRecord(0, 1), t));
  EXPECT_FALSE(strikesOn(*skillRecord(0, 0), 0));
}

TEST(SkillRules, FramesAreNamedAsTheirSheetsNameThem) {
  char name[64];
  ASSERT_TRUE(skillFrameName(*skillRecord(0, 0), 14, name, sizeof name));
  EXPECT_STREQ(name, "jn_b_00_14.png");
  ASSERT_TRUE(skillFrameName(*skillRecord(1, 0), 0, name, sizeof name));
  EXPECT_STREQ(name, "earth_bullet1_effect_1.png");
  ASSERT_TRUE(skillFrameName(*skillRecord(2, 3), 22, name, sizeof name));
  EXPECT_STREQ(name, "ice_wind_cast2_effect_23.png");
  ASSERT_TRUE(skillFrameName(*skillRecord(2, 4), 6, name, sizeof name));
  EXPECT_STREQ(name, "eff.33.6");
  EXPECT_FALSE(skillFrameName(*skillRecord(2, 4), 7, name, sizeof name));
}

TEST(SkillRules, AreasAndTheSwordsAnchorKeptInsideTheField) {
  EXPECT_EQ(skillHalfExtent(300, 1.0f), 150);
  EXPECT_EQ(skillHalfExtent(500, 0.7f), 175);
  const engine::Rect a = skillArea(Point(400, 300), 150, 100);
  EXPECT_FLOAT_EQ(a.origin.x, 250);
  EXPECT_FLOAT_EQ(a.origin.y, 200);
  EXPECT_FLOAT_EQ(a.size.width, 300);
  EXPECT_FLOAT_EQ(a.size.height, 200);

  const float field = skillFieldWidth(false, 1.0f);
  EXPECT_FLOAT_EQ(field, 2272);
  EXPECT_FLOAT_EQ(skillFieldWidth(true, 1.5f), 1704);
  EXPECT_FLOAT_EQ(heroInFieldAnchorX(1000, false, field, 1), 1000);
  EXPECT_FLOAT_EQ(heroInFieldAnchorX(2000, false, field, 1), 2022);  // F − 250
  EXPECT_FLOAT_EQ(heroInFieldAnchorX(400, true, field, 1), 250);
  EXPECT_FLOAT_EQ(heroInFieldAnchorX(600, true, field, 1), 600);
  EXPECT_FLOAT_EQ(rollStep(1, 1), 46);
  EXPECT_FLOAT_EQ(rollStep(10, 2), 20);
}

TEST(SkillRules, FlashesLandOverTheVisibleScreenWhateverTheRandomSign) {
  for (int r : {0, 7, -7, 123456789, -2147483647 - 1}) {
    const Point p = flashPosition(r, r, 1136, 800, 1, -500);
    EXPECT_GE(p.x, 0);
    EXPECT_GE(p.y, 0);
    EXPECT_LT(p.y, 800);
  }
  // On a screen narrower than the margins the range is held at one unit, not a division by 0.
  const Point tiny = flashPosition(5, 5, 50, 50, 1, 0);
  EXPECT_FLOAT_EQ(tiny.x, 100);
}

TEST(SkillRules, CooldownPictureGrowsFromASliverToTheWholePicture) {
  EXPECT_EQ(cooldownHeight(30, 29, 1), 3);  // one second after the cast
  EXPECT_EQ(cooldownHeight(30, 30, 1), 1);  // never below one
  EXPECT_EQ(cooldownHeight(30, 0, 1), 90);
  EXPECT_EQ(cooldownHeight(5, 4, 1), 18);
  EXPECT_EQ(cooldownHeight(0, 0, 1), 90);  // a record without cooldown is simply ready
}

TEST(ControlRules, TouchAreasGrowLeftAndDown) {
  const engine::Rect a = touchArea(engine::Rect(100, 100, 50, 40), buttonMargin(BattleButton::pause), 0.5f);
  EXPECT_FLOAT_EQ(a.origin.x, 75);
  EXPECT_FLOAT_EQ(a.origin.y, 75);
  EXPECT_FLOAT_EQ(a.size.width, 75);  // the right edge stays where it was
  EXPECT_FLOAT_EQ(a.size.height, 65);
  EXPECT_FLOAT_EQ(buttonMargin(BattleButton::attack), 20);
  EXPECT_FLOAT_EQ(buttonMargin(BattleButton::skill2), 20);
  EXPECT_FLOAT_EQ(buttonMargin(BattleButton::weapon), 30);
  EXPECT_FLOAT_EQ(buttonMargin(BattleButton::joystick), 250);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(skillSlotOf(skillButtonFor(j)), j);
  EXPECT_EQ(skillSlotOf(BattleButton::potion), -1);
  EXPECT_EQ(skillButtonFor(3), BattleButton::none);
}

TEST(ControlRules, JoystickVelocityIsOffsetOverTwiceTheWidthAndStopsAtTheRim) {
  const float w = 200;
  const JoystickState near = joystickFor(Point(6, 8), w);  // 10 units away
  EXPECT_FLOAT_EQ(near.velocity.x, 6 / (2 * w));
  EXPECT_FLOAT_EQ(near.velocity.y, 8 / (2 * w));
  EXPECT_FLOAT_EQ(near.knobOffset.x, 6);

  const JoystickState far = joystickFor(Point(1000, 0), w);
  EXPECT_FLOAT_EQ(far.knobOffset.x, 100);
  EXPECT_FLOAT_EQ(far.velocity.x, 0.25f);
  EXPECT_NEAR(far.velocity.y, 0, 1e-6);
  const JoystickState diagonal = joystickFor(Point(-500, -500), w);
  EXPECT_NEAR(std::hypot(diagonal.knobOffset.x, diagonal.knobOffset.y), 100, 1e-3);
  EXPECT_NEAR(std::hypot(diagonal.velocity.x, diagonal.velocity.y), 0.25, 1e-6);

  const JoystickState centre = joystickFor(Point(0, 0), w);
  EXPECT_FLOAT_EQ(centre.velocity.x, 0);
  EXPECT_FLOAT_EQ(centre.velocity.y, 0);
  // A base without a picture moves nothing rather than dividing by zero.
  const JoystickState none = joystickFor(Point(5, 5), 0);
  EXPECT_FLOAT_EQ(none.velocity.x, 0);
}

TEST(HudRules, BloodBarShrinksFromTheRightAndStaysWithinItsEnds) {
  EXPECT_FLOAT_EQ(lifeBarRect(380, 380, 1).size.width, 327);
  EXPECT_FLOAT_EQ(lifeBarRect(190, 380, 1).size.width, 163.5f);
  EXPECT_FLOAT_EQ(lifeBarRect(500, 380, 1).size.width, 327);  // over the total: full, no wider
  EXPECT_FLOAT_EQ(lifeBarRect(5, 0, 1).size.width, 0);
  // Its left edge (centre − width / 2) stays near 145.
  for (int current : {380, 190, 1, 0}) {
    const float width = lifeBarRect(current, 380, 1).size.width;
    EXPECT_NEAR(lifeBarOffsetX(current, 380) - width / 2, 145, 1) << current;
  }
  EXPECT_FLOAT_EQ(expBarRect(0, 100, 1).size.width, 1);
  EXPECT_FLOAT_EQ(expBarRect(50, 100, 1).size.width, 64);
  EXPECT_FLOAT_EQ(expBarRect(50, 0, 1).size.width, 1);
  EXPECT_FLOAT_EQ(trailBarRect(190, 380, 1).size.width, 163.5f);
  EXPECT_FLOAT_EQ(bossBarRect(1000, 1000, 1).size.width, 271);
  EXPECT_FLOAT_EQ(bossBarRect(500, 1000, 1).size.width, 136);
  EXPECT_FLOAT_EQ(bossBarRect(0, 1000, 1).size.width, 0);
  EXPECT_FLOAT_EQ(bossBarRect(-50, 0, 1).size.width, 0);
}
