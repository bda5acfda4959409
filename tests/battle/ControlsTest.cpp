// The battle played with the fingers: the joystick, the held attack, two thumbs at once, the
// potion, the weapon switch, the skill buttons' cooldowns and lock, and the buff guide.
#include <cmath>
#include <memory>
#include <vector>

#include "battle/FieldRules.h"
#include "battle/HudRules.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "shop/BuffView.h"
#include "tests/battle/FieldFixture.h"
#include "widgets/MKNumber.h"
#include "widgets/VisibleRect.h"

using engine::Point;

class ControlsTest : public FieldTest {
 protected:
  // The battle's handler gets one event with several fingers lifted together.
  void liftTogether(const std::vector<std::pair<int, Point>>& fingers) {
    std::vector<engine::RefPtr<engine::Touch>> held;
    std::vector<engine::Touch*> event;
    for (const auto& [id, p] : fingers) {
      engine::Touch* t = new engine::Touch(id, p);
      held.emplace_back(t);
      t->release();  // the RefPtr holds it now
      event.push_back(t);
    }
    battle->onTouchesEnded(event);
  }

  Point joystick() const { return screenCentre(battle->joystickBase); }
  Point attack() const { return screenCentre(battle->attackButton); }
  bool showsFrame(engine::Sprite* s, const char* frame) const {
    return s->displayFrame() == engine::SpriteFrameCache::getInstance().findFrame(frame);
  }
  void quietField() {
    battle->player->isInvincible = true;
    battle->enemiesLeft = 0;  // nothing more arrives,
    battle->enemiesOnField += 1;  // but the battle is not won either
    step();                   // a new battle hears fingers from its first frame on
  }
};

TEST_F(ControlsTest, JoystickMovesTheHeroAtEachWeaponsSpeedAndHoldsTheKnobOnItsRim) {
  for (int w = 0; w < 3; ++w) {
    data->weapon_id = w;
    startLevel(0);
    quietField();
    Player* hero = battle->player;
    const float width = battle->joystickBase->boundingBox().size.width;
    touchDown(1, joystick() + Point(5, 0));
    step();
    touchMove(1, joystick() + Point(1000, 0));
    step();
    EXPECT_FLOAT_EQ(battle->velocity.x, 0.25f) << "weapon " << w;
    EXPECT_FLOAT_EQ(battle->joystickKnob->getPositionX() - battle->joystickCentre.x, width / 2);

    const float x0 = hero->getPositionX();
    step(30);
    const Point perFrame = heroStep(battle->velocity, w, data->scale, 1.0f / 60);
    EXPECT_NEAR(hero->getPositionX() - x0, 30 * perFrame.x, 0.5f) << "weapon " << w;
    EXPECT_EQ(hero->state, RoleState::move);

    touchUp(1, joystick() + Point(1000, 0));
    step(2);
    EXPECT_FLOAT_EQ(battle->velocity.x, 0);
    EXPECT_EQ(battle->joystickKnob->getPosition(), battle->joystickCentre);
    EXPECT_EQ(hero->state, RoleState::idle);
  }
  // The speeds differ: dagger fastest, sword slowest.
  EXPECT_GT(heroStep({0.25f, 0}, 0, 1, 1.0f / 60).x, heroStep({0.25f, 0}, 2, 1, 1.0f / 60).x);
}

TEST_F(ControlsTest, AFingerThatSlidesOntoTheJoystickDoesNotMoveIt) {
  startLevel(0);
  quietField();
  const Point outside = VisibleRect::center();
  touchDown(1, outside);
  step();
  touchMove(1, joystick() + Point(40, 0));
  step(5);
  EXPECT_FLOAT_EQ(battle->velocity.x, 0);
  EXPECT_EQ(battle->joystickKnob->getPosition(), battle->joystickCentre);
  touchUp(1, joystick());
  step();
}

TEST_F(ControlsTest, HoldingAttackChainsTheComboUntilReleasedOrSlidOff) {
  startLevel(0);
  quietField();
  Player* hero = battle->player;
  touchDown(1, attack());
  step();
  EXPECT_TRUE(battle->attackHeld);
  EXPECT_EQ(hero->state, RoleState::attack);
  std::vector<int> steps;
  for (int i = 0; i < 90; ++i) {
    step();
    if (steps.empty() || steps.back() != hero->comboStep) steps.push_back(hero->comboStep);
  }
  // The swings follow one another in combo order without a pause in between.
  ASSERT_GE(steps.size(), 3u);
  EXPECT_EQ((std::vector<int>(steps.begin(), steps.begin() + 3)), (std::vector<int>{1, 2, 0}));
  EXPECT_GE(heard("playEffect", "Music/mp3/bishou.mp3"), 2);

  // Off the button the finger lets go; back on it takes hold again.
  touchMove(1, attack() + Point(0, 400));
  step();
  EXPECT_FALSE(battle->attackHeld);
  touchMove(1, attack());
  step();
  EXPECT_TRUE(battle->attackHeld);

  touchUp(1, attack());
  step();
  EXPECT_FALSE(battle->attackHeld);
  step(40);
  EXPECT_EQ(hero->state, RoleState::idle) << "the swing in hand ends and no other follows";
}

TEST_F(ControlsTest, TwoThumbsWalkAndAttackAndTwoLiftedTogetherReleaseBoth) {
  startLevel(0);
  quietField();
  touchDown(1, joystick());
  step();
  touchMove(1, joystick() + Point(60, 0));
  touchDown(2, attack());
  step();
  ASSERT_TRUE(battle->attackHeld);
  ASSERT_GT(battle->velocity.x, 0);

  // Lifting the attack thumb leaves the hero walking.
  touchUp(2, attack());
  step();
  EXPECT_FALSE(battle->attackHeld);
  EXPECT_GT(battle->velocity.x, 0);

  touchDown(2, attack());
  step();
  ASSERT_TRUE(battle->attackHeld);
  liftTogether({{1, joystick() + Point(60, 0)}, {2, attack()}});
  EXPECT_FALSE(battle->attackHeld);
  EXPECT_FLOAT_EQ(battle->velocity.x, 0);
  EXPECT_TRUE(battle->touchTargets.empty());

  // Nothing of those fingers survives into the next battle.
  touchDown(3, attack());
  step();
  battle->retry();
  skipOpening();
  EXPECT_TRUE(battle->touchTargets.empty());
  EXPECT_FALSE(battle->attackHeld);
  touchUp(3, attack());
  step();
  EXPECT_FALSE(battle->attackHeld);
}

TEST_F(ControlsTest, OnlyOneButtonActsPerEvent) {
  data->view_equip_index = 2;  // the buff guide is behind us: low blood brings no guide
  data->m_xue = 3;
  data->weapon_id = 0;
  startLevel(0);
  quietField();
  battle->player->currentBlood = 100;
  touchDown(1, screenCentre(battle->potionButton));
  step();
  touchDown(2, screenCentre(battle->weaponButton));
  step();
  liftTogether({{1, screenCentre(battle->potionButton)}, {2, screenCentre(battle->weaponButton)}});
  EXPECT_EQ(data->m_xue, 2);
  EXPECT_EQ(data->weapon_id, 0) << "the second button in the same event does nothing";
  EXPECT_TRUE(battle->touchTargets.empty());
}

TEST_F(ControlsTest, PotionHealsCountsDownAndRecharges) {
  data->view_equip_index = 2;
  data->m_xue = 2;
  startLevel(0);
  quietField();
  Player* hero = battle->player;
  const int total = hero->getTotalBlood();
  hero->currentBlood = 100;
  tap(battle->potionButton);
  EXPECT_EQ(data->m_xue, 1);
  EXPECT_EQ(battle->potionNumber->getValue(), 1);
  EXPECT_EQ(hero->currentBlood, 100 + static_cast<int>(std::trunc(total * data->buff_yao)));
  EXPECT_EQ(battle->potionCooldownLeft, 5);
  EXPECT_EQ(savedOnDisk().getIntegerForKey("m_xue", -1), 1);
  EXPECT_EQ(data->curSkill, 5);
  EXPECT_EQ(heard("playEffect", "Music/mp3/addlife.mp3"), 1);
  EXPECT_FLOAT_EQ(battle->potionButton->getTextureRect().size.height, 1);

  const int healed = hero->currentBlood;
  tap(battle->potionIcon);  // recharging: the press is refused
  EXPECT_EQ(data->m_xue, 1);
  EXPECT_EQ(hero->currentBlood, healed);

  seconds(5);
  EXPECT_EQ(battle->potionCooldownLeft, 0);
  EXPECT_FLOAT_EQ(battle->potionButton->getTextureRect().size.height, 90);
  tap(battle->potionButton);
  EXPECT_EQ(data->m_xue, 0);

  // None left: nothing happens and no cooldown starts.
  seconds(5);
  hero->currentBlood = 100;
  tap(battle->potionButton);
  EXPECT_EQ(data->m_xue, 0);
  EXPECT_EQ(hero->currentBlood, 100);
  EXPECT_EQ(battle->potionCooldownLeft, 0);
}

TEST_F(ControlsTest, WeaponSwitchCyclesTheClassesAndRebuildsTheSkillButtons) {
  data->weapon_id = 0;
  data->skill_used[0][0] = 0;
  data->skill_used[1][0] = -1;
  data->skill_used[2][0] = 4;
  startLevel(0);
  quietField();
  Player* hero = battle->player;
  const char* icons[] = {"change0.png", "change1.png", "change2.png"};
  const bool slotShown[] = {true, false, true};
  EXPECT_TRUE(showsFrame(battle->weaponIcon, icons[0]));
  for (int n = 1; n <= 3; ++n) {
    const float reachBefore = hero->getAttRect().size.width;
    tap(battle->weaponButton);
    const int w = n % 3;
    EXPECT_EQ(data->weapon_id, w);
    EXPECT_TRUE(showsFrame(battle->weaponIcon, icons[w]));
    EXPECT_EQ(battle->skillButtons[0]->isVisible(), slotShown[w]) << "class " << w;
    EXPECT_NE(hero->getAttRect().size.width, reachBefore) << "the new reach at once";
  }
  EXPECT_EQ(heard("playEffect", "Music/mp3/war.mp3"), 3);
}

TEST_F(ControlsTest, SkillCooldownsTheLockBetweenCastsAndRefusedPresses) {
  data->weapon_id = 0;
  data->skill_used[0][0] = 0;   // dagger 1, cd 8
  data->skill_used[0][1] = 3;   // dagger 4, cd 20
  data->skill_used[0][2] = -1;
  startLevel(0);
  quietField();
  EXPECT_FALSE(battle->skillButtons[2]->isVisible());
  EXPECT_FALSE(battle->skillIcons[2]->isVisible());

  tap(battle->skillButtons[0]);
  EXPECT_TRUE(data->isSkilling);
  EXPECT_EQ(battle->skills[0][0].cdLeft, 8);
  EXPECT_EQ(battle->player->state, RoleState::skill);
  // Redrawn at the cast: the sliver, not the whole picture.
  EXPECT_FLOAT_EQ(battle->skillButtons[0]->getTextureRect().size.height, 1);

  // Within the three seconds a second skill does nothing.
  seconds(1);
  EXPECT_FLOAT_EQ(battle->skillButtons[0]->getTextureRect().size.height, 11);  // 90 × 1/8
  tap(battle->skillButtons[1]);
  EXPECT_EQ(battle->skills[0][1].cdLeft, 0);

  // A finger on the recharging button is never recorded: lifted over another button it does
  // nothing either.
  touchDown(1, screenCentre(battle->skillIcons[0]));
  step();
  EXPECT_TRUE(battle->touchTargets.empty());
  touchMove(1, screenCentre(battle->skillButtons[1]));
  step();
  touchUp(1, screenCentre(battle->skillButtons[1]));
  step();
  EXPECT_EQ(battle->skills[0][1].cdLeft, 0);

  seconds(2.2);
  EXPECT_FALSE(data->isSkilling);
  tap(battle->skillButtons[1]);
  EXPECT_EQ(battle->skills[0][1].cdLeft, 20);

  // Cooldowns run on while the enemies are paused, and for the classes not in hand.
  const int left = battle->skills[0][0].cdLeft;
  battle->onEnemyPause();
  tap(battle->weaponButton);  // refused while paused
  EXPECT_EQ(data->weapon_id, 0);
  seconds(2);
  EXPECT_EQ(battle->skills[0][0].cdLeft, left - 2);
  battle->onEnemyResume();
  tap(battle->weaponButton);
  seconds(2);
  EXPECT_EQ(battle->skills[0][0].cdLeft, left - 4);
}

TEST_F(ControlsTest, TheGuideWithAFingerOnThePauseButtonStillLeavesAPlayableBattle) {
  data->view_equip_index = 0;
  startLevel(0);
  quietField();
  Player* hero = battle->player;
  const Point pause = screenCentre(battle->pauseButton);
  touchDown(1, pause);
  step();
  ASSERT_EQ(battle->touchTargets.count(1), 1u);

  // The hero falls below half: the guide pauses the battle.
  hero->currentBlood = hero->getTotalBlood() / 3;
  step();
  ASSERT_EQ(data->view_equip_index, 1);
  ASSERT_TRUE(battle->isPaused);

  touchUp(1, pause);
  step();
  EXPECT_FALSE(engine::Director::getInstance()->isPaused()) << "no pause menu over the guide";
  EXPECT_TRUE(battle->touchTargets.empty());
  EXPECT_TRUE(battle->guideCircle->isVisible());

  tap(battle->guideCircle);
  auto* view = static_cast<BuffView*>(battle->getChildByTag(kBuffViewTag));
  ASSERT_NE(view, nullptr);
  tap(view->tierButtons[2]);
  seconds(1.2);
  ASSERT_EQ(battle->getChildByTag(kBuffViewTag), nullptr);
  EXPECT_FALSE(battle->isPaused);

  // And the battle answers the fingers again.
  touchDown(2, attack());
  step();
  EXPECT_TRUE(battle->attackHeld);
  EXPECT_EQ(hero->state, RoleState::attack);
  touchUp(2, attack());
  step();
}

TEST_F(ControlsTest, BarsShowBloodTrailAndExperience) {
  data->view_equip_index = 2;
  startLevel(0);
  quietField();
  Player* hero = battle->player;
  const int total = hero->getTotalBlood();
  EXPECT_FLOAT_EQ(battle->lifeBar->getTextureRect().size.width, 327);
  hero->currentBlood = total / 2;
  battle->updatelife();
  EXPECT_FLOAT_EQ(battle->lifeBar->getTextureRect().size.width, lifeBarRect(total / 2, total, 1).size.width);
  // The trailing bar drains towards the blood left.
  battle->trailStep = (battle->trailBlood - hero->currentBlood) / 10;
  step(20);
  EXPECT_EQ(battle->trailBlood, hero->currentBlood);
  EXPECT_FLOAT_EQ(battle->lifeTrailBar->getTextureRect().size.width,
                  lifeBarRect(total / 2, total, 1).size.width);
  data->m_CurEx = hero->expToNext / 2;
  step();
  EXPECT_FLOAT_EQ(battle->expBar->getTextureRect().size.width, 64);
}

TEST_F(ControlsTest, TheBossBarStandsFullUntilTheBossComesAndShrinksWithItsBlood) {
  startTower(0);
  battle->player->isInvincible = true;
  ASSERT_NE(battle->bossBar, nullptr);
  EXPECT_FLOAT_EQ(battle->bossBar->getTextureRect().size.width, 271);
  for (int i = 0; i < 10 * 60 && !(battle->boss && battle->bossPhase == kBossOnField); ++i) step();
  ASSERT_TRUE(battle->boss);
  Robot* boss = battle->boss.get();
  boss->currentBlood = boss->getTotalBlood() / 2;
  step();
  EXPECT_NEAR(battle->bossBar->getTextureRect().size.width, 136, 1);

  // A story level without a boss has no boss bar.
  startLevel(0);
  EXPECT_EQ(battle->bossBar, nullptr);
}

class HudPixelsTest : public FieldTest {
 protected:
  HudPixelsTest() { withPixels = true; }
};

TEST_F(HudPixelsTest, TheExperienceBarShowsInsideItsFrame) {
  data->view_equip_index = 2;
  startLevel(0);
  battle->player->isInvincible = true;
  data->m_CurEx = battle->player->expToNext - 1;
  step();
  const engine::Rect bar = battle->expBar->boundingBox();
  const engine::Color4B p = screenshotPixel(static_cast<int>(bar.origin.x + bar.size.width / 2),
                                            static_cast<int>(bar.origin.y + bar.size.height / 2));
  // The bar's blue, not the frame's dark trough.
  EXPECT_GT(p.b, 150) << int(p.r) << "," << int(p.g) << "," << int(p.b);
}
