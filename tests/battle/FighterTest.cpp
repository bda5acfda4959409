// The fighters on their own, in a running scene with the generated content but no battle: the hero's
// figures, combo, protection and experience; the enemies' kinds, figures, blows, effects and AI.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/EnemyKinds.h"
#include "battle/Player.h"
#include "battle/Robot.h"
#include "data/Data.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/base/Missing.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/media/Armature.h"
#include "tests/battle/FieldFixture.h"
#include "tests/support/Headless.h"

using engine::Point;

namespace {

class FighterTest : public HeadlessTest {
 protected:
  FighterTest() { withPixels = false; }
  void SetUp() override {
    HeadlessTest::SetUp();
    Data::resetForTests();
    Data::setCalendar([] { return CalendarDate{2024, 5, 1}; });
    data = Data::sharedData();
    data->readDate();
    data->initCache(-1);
    engine::Scene* scene = runScene(engine::Scene::create());
    field = engine::Layer::create();
    scene->addChild(field);
  }
  void TearDown() override {
    engine::setLogSink(nullptr);
    HeadlessTest::TearDown();
    Data::resetForTests();
  }

  Player* hero(Point at = {500, 300}) {
    Player* p = Player::initPlayer();
    EXPECT_NE(p, nullptr);
    field->addChild(p, 2);
    p->setPosition(at);
    return p;
  }
  Robot* enemy(int kind, Point at = {900, 300}) {
    Robot* r = Robot::initRobot(kind);
    EXPECT_NE(r, nullptr);
    field->addChild(r, 2);
    r->setPosition(at);
    return r;
  }
  static std::string movement(Player* p) {
    return p->armature->getAnimation()->getCurrentMovementID();
  }
  static int childrenTagged(engine::Node* n, int tag) {
    int count = 0;
    for (engine::Node* c : n->getChildren()) count += c->getTag() == tag;
    return count;
  }

  Data* data = nullptr;
  engine::Layer* field = nullptr;
};

}  // namespace

// --- enemies ---------------------------------------------------------------------------------------

TEST_F(FighterTest, EveryKindBuildsWithItsFramesAndBody) {
  for (int kind = 0; kind < kEnemyKindCount; ++kind) {
    Robot* r = enemy(kind);
    const EnemyKind& k = enemyKind(kind);
    EXPECT_EQ(r->roleType, kind);
    EXPECT_FLOAT_EQ(r->halfWidth, k.W * data->scale) << kind;
    EXPECT_FLOAT_EQ(r->headroom, k.X * data->scale) << kind;
    EXPECT_EQ(r->steadiness, k.steadiness) << kind;
    EXPECT_EQ(r->getState(), static_cast<int>(RoleState::idle)) << kind;
  }
  step(30);
  EXPECT_EQ(engine::missingCount(engine::MissingKind::Frame), 0);
  EXPECT_EQ(engine::missingCount(engine::MissingKind::Picture), 0);
}

TEST_F(FighterTest, KindsWithoutALookStillIdleAndStrikeWithoutHanging) {
  Robot* r = enemy(17);
  EXPECT_FLOAT_EQ(r->getHurtRect().size.width, 0);
  step(60);  // an empty idle loop runs once a frame
  r->hit();
  EXPECT_EQ(r->state, RoleState::attack);
  step(1);  // the empty strike ends at once; with no battle the enemy stands again
  EXPECT_EQ(r->state, RoleState::idle);
}

TEST_F(FighterTest, AKindOutsideTheTableFightsAsKindZeroAndIsLoggedOnce) {
  int lines = 0;
  engine::setLogSink([&](engine::LogLevel, const std::string& line) {
    lines += line.find("enemy kind 77") != std::string::npos;
  });
  Robot* a = enemy(77);
  Robot* b = enemy(77);
  EXPECT_EQ(a->roleType, 0);
  EXPECT_EQ(b->totalBlood, enemy(0)->totalBlood);
  EXPECT_GT(a->totalBlood, 0);
  EXPECT_EQ(lines, 1);
}

TEST_F(FighterTest, EnemyFiguresAtLevelsAndFloors) {
  struct Case {
    bool tower;
    int place;  // m_CurLevel or m_CurWushen
    int kind;
    int blood, damage, defense, exp;
  };
  const Case cases[] = {
      {false, 0, 0, 290, 23, 0, 10},     {false, 10, 3, 1000, 172, 200, 40},
      {false, 30, 14, 7785, 485, 600, 150}, {false, 14, 25, 5900, 240, 280, 1200},
      {true, 3, 2, 4391, 224, 240, 0},   {true, 11, 31, 24909, 840, 880, 0},
  };
  for (const Case& c : cases) {
    data->isWushen = c.tower;
    data->m_CurLevel = c.tower ? 0 : c.place;
    data->m_CurWushen = c.tower ? c.place : 0;
    Robot* r = enemy(c.kind);
    const std::string what = (c.tower ? "floor " : "level ") + std::to_string(c.place) +
                             " kind " + std::to_string(c.kind);
    EXPECT_EQ(r->totalBlood, c.blood) << what;
    EXPECT_EQ(r->currentBlood, c.blood) << what;
    EXPECT_EQ(r->damage, c.damage) << what;
    EXPECT_EQ(r->defense, c.defense) << what;
    EXPECT_EQ(r->expReward, c.exp) << what;
  }
}

TEST_F(FighterTest, EnemyBlowsAbsorbedStaggeredOrStruckBack) {
  data->m_CurLevel = 10;  // kind 0 here: blood 790, defense 200
  struct Case {
    const char* what;
    bool steady;
    int steadiness;  // out of 0..9 to force the path
    RoleState after;
    float pushed;
    int minBlood, maxBlood;
  };
  const Case cases[] = {
      // 100 − 200/5 = 60 ± 10 %
      {"a steady attack absorbs the blow", true, 4, RoleState::idle, 0, 724, 736},
      // 100 − 200/10 = 80 ± 10 %, pushed back from the side it faces (right: pushed left)
      {"a stagger", false, -2, RoleState::hurt, -35, 702, 718},
      // defense counted as defense / 5, and the enemy strikes at once
      {"a strike back", false, 20, RoleState::attack, 0, 724, 736},
  };
  for (const Case& c : cases) {
    Robot* r = enemy(0, {900, 300});
    r->steadiness = c.steadiness;
    r->isSteady = c.steady;
    r->hurt(100);
    EXPECT_EQ(r->state, c.after) << c.what;
    EXPECT_GE(r->currentBlood, c.minBlood) << c.what;
    EXPECT_LE(r->currentBlood, c.maxBlood) << c.what;
    step(20);
    EXPECT_FLOAT_EQ(r->getPositionX(), 900 + c.pushed) << c.what;
    r->removeFromParent();
  }
}

TEST_F(FighterTest, AHighDefenseHealsAnEnemyOnASteadyBlow) {
  data->m_CurLevel = 10;
  Robot* r = enemy(0);
  r->isSteady = true;
  r->hurt(10);  // 10 − 40 = −30 ± 10 %
  EXPECT_GE(r->currentBlood, 790 + 27);
  EXPECT_LE(r->currentBlood, 790 + 33);
}

TEST_F(FighterTest, ADeadEnemyStaysDeadUntilRevived) {
  Robot* r = enemy(0);
  r->steadiness = -2;  // always staggers
  r->currentBlood = 1;
  r->hurt(100);
  EXPECT_EQ(r->state, RoleState::dead);
  EXPECT_EQ(r->currentBlood, 0);
  // Blows, strikes, walking and the AI leave a corpse as it is.
  r->steadiness = 20;
  r->hurt(100);
  r->hit();
  r->idle();
  r->move();
  Player* p = hero({800, 300});
  r->findTarget(p);
  step(30);
  EXPECT_EQ(r->state, RoleState::dead);
  EXPECT_EQ(r->currentBlood, 0);
  EXPECT_EQ(r->getActionByTag(roletag::kApproach), nullptr);

  r->live();
  EXPECT_EQ(r->state, RoleState::idle);
  EXPECT_EQ(r->currentBlood, r->totalBlood);
  r->hit();
  EXPECT_EQ(r->state, RoleState::attack);
}

TEST_F(FighterTest, AFighterThatIsNotLiveChangesNothing) {
  Robot* r = enemy(0);
  r->isLive = false;
  const int blood = r->currentBlood;
  r->hurt(100);
  r->hit();
  r->move();
  r->idle();
  EXPECT_EQ(r->state, RoleState::idle);
  EXPECT_EQ(r->oldState, RoleState::idle);
  EXPECT_EQ(r->currentBlood, blood);
}

TEST_F(FighterTest, OverlappingHurtEffectsEachTakeOnlyThemselvesAway) {
  Robot* r = enemy(0);
  r->hurtvfx();
  step(12);
  r->hurtvfx();
  EXPECT_EQ(childrenTagged(r, roletag::kHurtFlash), 2);
  step(18);  // the first effect (0.4 s) has ended, the second plays on
  EXPECT_EQ(childrenTagged(r, roletag::kHurtFlash), 1);
  EXPECT_EQ(childrenTagged(r, roletag::kHurtSpark), 1);
  EXPECT_TRUE(r->isHurtLocked);
  step(12);
  EXPECT_EQ(childrenTagged(r, roletag::kHurtFlash), 0);
  EXPECT_EQ(childrenTagged(r, roletag::kHurtSpark), 0);
  EXPECT_FALSE(r->isHurtLocked);
}

TEST_F(FighterTest, TheAIWaitsStrikesOrWalksUp) {
  Player* p = hero({500, 300});
  // Far away: it only turns to the hero.
  Robot* far = enemy(0, {500 + 900, 300});
  far->findTarget(p);
  EXPECT_EQ(far->state, RoleState::idle);
  EXPECT_EQ(far->getDirection(), RoleDirection::left);

  // Hurt-locked: ignores the hero even in range.
  Robot* locked = enemy(3, {560, 300});
  locked->hurtvfx();
  locked->findTarget(p);
  EXPECT_EQ(locked->state, RoleState::idle);

  // Close enough to strike: it strikes.
  Robot* close = enemy(3, {560, 300});
  close->findTarget(p);
  EXPECT_EQ(close->state, RoleState::attack);

  // In reach: walks up beside the hero, feet level with his, and strikes on arrival.
  Robot* walker = enemy(4, {1100, 360});
  walker->findTarget(p);
  EXPECT_EQ(walker->state, RoleState::move);
  EXPECT_NE(walker->getActionByTag(roletag::kApproach), nullptr);
  bool struck = false;
  for (int f = 0; f < 240 && !struck; ++f) {
    step();
    struck = walker->state == RoleState::attack;
  }
  EXPECT_TRUE(struck);
  const float gap = walker->getPositionX() - p->getPositionX();
  EXPECT_GE(gap, 1 * data->scale);
  EXPECT_LE(gap, 99 * data->scale);
  EXPECT_FLOAT_EQ(walker->getPositionY() - walker->halfHeight, p->getPositionY() - p->halfHeight);
}

// --- the hero ----------------------------------------------------------------------------------------

TEST_F(FighterTest, HeroFiguresFromLevelAndWornItems) {
  Player* p = hero();
  EXPECT_EQ(p->getTotalBlood(), 380);
  EXPECT_EQ(p->getDamage(), 32);
  EXPECT_EQ(p->getDefense(), 15);
  EXPECT_EQ(p->currentBlood, 380);

  const int dagger = data->getOnlyId(0, 0, 1);
  const int clothes = data->getOnlyId(1, 0, 0);
  data->equiment_used[0] = dagger;
  data->equiment_used[3] = clothes;
  data->setGoodsInfolevel(dagger, 0);
  const GoodsInfo weapon = data->getGoodsInfo(dagger);
  EXPECT_EQ(p->getDamage(), 32 + weapon.figures[0].attack);
  EXPECT_EQ(p->getTotalBlood(), 380 + data->getGoodsInfo(clothes).figures[0].defense);

  // A level past the sixth group reads the last; an index past the table counts as empty; a
  // weapon id past the classes reads the sword's slot.
  data->goodsInfos[static_cast<size_t>(dagger)].level = 40;
  EXPECT_EQ(p->getDamage(), 32 + weapon.figures[5].attack);
  data->equiment_used[3] = 5000;
  EXPECT_EQ(p->getTotalBlood(), 380);
  data->weapon_id = 9;
  data->equiment_used[2] = -1;
  EXPECT_EQ(p->getDamage(), 32);
}

TEST_F(FighterTest, ThreeSwingsLungeOnTheThirdAndAPauseRestarts) {
  Player* p = hero({500, 300});
  p->hit();
  EXPECT_EQ(movement(p), "rbg00");
  EXPECT_EQ(p->comboStep, 1);
  p->hit();
  EXPECT_EQ(movement(p), "rbg01");
  p->hit();
  EXPECT_EQ(movement(p), "rbg02");
  EXPECT_EQ(p->comboStep, 0);
  step(30);  // the lunge: 50 forward in 0.5 s
  EXPECT_FLOAT_EQ(p->getPositionX(), 550);

  p->hit();
  EXPECT_EQ(p->comboStep, 1);
  step(59);
  EXPECT_EQ(p->comboStep, 1);
  step(1);  // one second without a swing
  EXPECT_EQ(p->comboStep, 0);
  // The swing has ended meanwhile: with no battle to resolve it the hero stands again.
  EXPECT_EQ(p->state, RoleState::idle);
  EXPECT_EQ(movement(p), "rbd00");

  data->weapon_id = 2;
  p->hit();
  EXPECT_EQ(movement(p), "rjg00");
}

TEST_F(FighterTest, TheHeroIsProtectedForOneSecondAfterABlow) {
  Player* p = hero();
  p->hit();
  p->hurt(40);  // 40 − 15/2 = 33 ± 10 %
  EXPECT_GE(p->currentBlood, 380 - 36);
  EXPECT_LE(p->currentBlood, 380 - 30);
  EXPECT_EQ(p->comboStep, 0);               // the combo starts again
  EXPECT_EQ(p->state, RoleState::attack);   // never staggered
  EXPECT_EQ(p->armature->getOpacity(), 128);
  const int after = p->currentBlood;
  step(59);
  p->hurt(40);
  EXPECT_EQ(p->currentBlood, after);
  step(1);
  EXPECT_EQ(p->armature->getOpacity(), 255);
  p->hurt(40);
  EXPECT_LT(p->currentBlood, after);
}

TEST_F(FighterTest, AHighDefenseHealsTheHeroButNeverPastFull) {
  Player* p = hero();
  p->defBonus = 86;  // defense 100: 40 − 50 = −10, so a random −9..9 instead
  for (int i = 0; i < 30; ++i) {
    const int before = p->currentBlood;
    p->hurt(40);
    EXPECT_LE(p->currentBlood, p->getTotalBlood());
    EXPECT_GE(p->currentBlood, before - 9);
    EXPECT_LE(p->currentBlood, before + 9);
    step(60);
  }
}

TEST_F(FighterTest, ADeadHeroDoesNothingUntilRevived) {
  Player* p = hero();
  p->currentBlood = 5;
  p->hurt(400);
  EXPECT_EQ(p->state, RoleState::dead);
  EXPECT_EQ(p->currentBlood, 0);
  step(60);
  p->hit();
  p->toskill();
  p->move();
  p->idle();
  p->hurt(400);
  EXPECT_EQ(p->state, RoleState::dead);
  EXPECT_EQ(p->currentBlood, 0);

  p->live();
  EXPECT_EQ(p->state, RoleState::idle);
  EXPECT_EQ(p->currentBlood, 380);
  p->hit();
  EXPECT_EQ(p->state, RoleState::attack);
}

TEST_F(FighterTest, ExperienceRaisesOneLevelAtATimeAndSaves) {
  Player* p = hero();
  p->addEx(60);
  EXPECT_EQ(data->m_HeroLevel, 1);
  p->addEx(190);  // 250 in all, two levels' worth
  EXPECT_EQ(data->m_HeroLevel, 2);
  EXPECT_EQ(data->m_CurEx, 150);
  EXPECT_EQ(p->expToNext, 200);
  EXPECT_EQ(engine::KeyValueStore::shared().getIntegerForKey("m_HeroLevel"), 2);
  // The battle's figures wait for the next battle.
  EXPECT_EQ(p->getTotalBlood(), 380);
}

TEST_F(FighterTest, BloodStaysWithinTheBar) {
  Player* p = hero();
  p->addCurrentBlood(1000);
  EXPECT_EQ(p->currentBlood, 380);
  p->addCurrentBlood(-5000);
  EXPECT_EQ(p->currentBlood, 0);
  p->addCurrentBlood(2147483647);
  EXPECT_EQ(p->currentBlood, 380);
}

TEST_F(FighterTest, AWeaponSwitchChangesTheReachAtOnce) {
  Player* p = hero();
  EXPECT_FLOAT_EQ(p->getAttRect().size.width, 230 * data->scale);
  data->weapon_id = 2;
  p->changeActions();
  EXPECT_FLOAT_EQ(p->getAttRect().size.width, 330 * data->scale);
  EXPECT_EQ(movement(p), "rjd00");
}

// --- the hero in a battle ------------------------------------------------------------------------

namespace {
class HeroInBattleTest : public FieldTest {};
}  // namespace

TEST_F(HeroInBattleTest, AHeldAttackChainsSwingsEachResolvedOnce) {
  startLevel(0);
  Player* hero = battle->player;
  hero->isInvincible = true;  // the enemies walking up must not end the test
  auto resolved = [] {
    return heard("playEffect", "Music/mp3/hurt1.mp3") + heard("playEffect", "Music/mp3/hurt2.mp3");
  };
  const int before = resolved();
  battle->attackHeld = true;
  hero->hit();
  auto current = [hero] { return hero->armature->getAnimation()->getCurrentMovementID(); };
  std::vector<std::string> swings{current()};
  for (int f = 0; f < 240; ++f) {
    step();
    if (current() != swings.back()) swings.push_back(current());
  }
  ASSERT_GE(swings.size(), 6u);
  // The next swing follows at once, in combo order: the idle pose played at a swing's end never
  // overwrites it, and each swing steps the combo once.
  const char* order[] = {"rbg00", "rbg01", "rbg02"};
  for (size_t i = 0; i < swings.size(); ++i) EXPECT_EQ(swings[i], order[i % 3]) << "swing " << i;
  EXPECT_EQ(resolved() - before, static_cast<int>(swings.size()) - 1);

  battle->attackHeld = false;
  for (int f = 0; f < 60 && hero->state == RoleState::attack; ++f) step();
  EXPECT_EQ(hero->state, RoleState::idle);
  EXPECT_EQ(current(), "rbd00");
  EXPECT_EQ(resolved() - before, static_cast<int>(swings.size()));
}
