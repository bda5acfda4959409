// The battlefield: backgrounds, camera, hero movement, depth order, the spawner, the victory test
// and the battle's replay from a seed.
#include <sstream>
#include <string>
#include <vector>

#include "battle/EnemyKinds.h"
#include "battle/FieldRules.h"
#include "engine/core/Director.h"
#include "tests/battle/FieldFixture.h"
#include "widgets/VisibleRect.h"

using engine::Point;
using engine::Size;

TEST(FieldRules, BackgroundPairByLevel) {
  const std::vector<std::pair<int, const char*>> cases = {
      {0, "bg/bg01.jpg"}, {1, "bg/bg11.jpg"}, {5, "bg/bg51.jpg"},  {6, "bg/bg11.jpg"},
      {11, "bg/bg11.jpg"}, {12, "bg/bg21.jpg"}, {35, "bg/bg51.jpg"},
      // Past the sixth group and below the first: the nearest pair, never a read past the table.
      {36, "bg/bg51.jpg"}, {400, "bg/bg51.jpg"}, {-1, "bg/bg01.jpg"}};
  for (const auto& [level, far] : cases) {
    SCOPED_TRACE(level);
    EXPECT_STREQ(fieldBackground(level).farPicture, far);
  }
  for (int index : {2, 3, 4}) EXPECT_STREQ(fieldBackground(index).nearPicture, "bg/bg32.png");
}

TEST(FieldRules, TrailingBarDrainsToTheBloodAndStops) {
  struct Case {
    int trail, current, frames, expected;
  };
  // A gap under ten still drains (one a frame); the bar never passes the blood or goes below 0.
  const std::vector<Case> cases = {
      {380, 375, 3, 377}, {380, 375, 10, 375}, {380, 80, 9, 110}, {380, 80, 30, 80},
      {100, -20, 30, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.trail << " -> " << c.current);
    int trail = c.trail;
    const int step = trailStepFor(c.trail, c.current);
    for (int i = 0; i < c.frames; ++i) trail = trailNext(trail, step, c.current);
    EXPECT_EQ(trail, c.expected);
  }
}

TEST(FieldRules, WalkSpeedByWeaponClassHoldsAnUnknownClassToTheNearest) {
  const std::vector<std::pair<int, int>> cases = {{-1, 40}, {0, 40}, {1, 35}, {2, 30}, {7, 30}};
  for (const auto& [weapon, k] : cases) {
    SCOPED_TRACE(weapon);
    EXPECT_EQ(heroSpeedFactor(weapon), k);
    EXPECT_FLOAT_EQ(heroStep(Point(0.25f, 0), weapon, 1, 1.0f / 60).x, 2 + 0.25f * k);
  }
}

// --- the camera on two frame shapes ------------------------------------------------------------

class CameraTest : public FieldTest, public ::testing::WithParamInterface<Size> {
 protected:
  CameraTest() { frameSize = GetParam(); }
};

TEST_P(CameraTest, FollowsTheHeroAndStopsAtTheFieldsEnds) {
  startLevel(0);
  Player* hero = battle->player;
  hero->isInvincible = true;  // no blow on him, so the walk is the joystick's alone
  const float w = frameSize.width;
  const float s = data->scale;
  const Size field = battle->fieldSize;
  ASSERT_GT(field.width, w);

  battle->velocity = Point(-0.25f, 0);
  seconds(2);
  EXPECT_FLOAT_EQ(hero->getPositionX(), hero->halfWidth * hero->bodyScale);
  EXPECT_FLOAT_EQ(battle->mapLayer->getPositionX(), 0);

  battle->velocity = Point(0.25f, 0);
  seconds(1);
  // Mid-field the hero stands at the screen's centre.
  EXPECT_NEAR(hero->getPositionX() + battle->mapLayer->getPositionX(), w / 2, 1.0f);

  seconds(6);
  EXPECT_FLOAT_EQ(hero->getPositionX(), field.width - hero->halfWidth * hero->bodyScale);
  // The field's right end sits on the screen's right edge, the hero on screen.
  EXPECT_NEAR(battle->mapLayer->getPositionX() + field.width, w, 1.0f);
  const float onScreen = hero->getPositionX() + battle->mapLayer->getPositionX();
  EXPECT_GT(onScreen, w / 2);
  EXPECT_LT(onScreen, w);

  // Straight up the hero drifts left by 2 units a frame (the walk always has that drift).
  battle->velocity = Point(0, 0.25f);
  const Point before = hero->getPosition();
  step(10);
  EXPECT_NEAR(hero->getPositionX(), before.x - 20 * s, 0.01f);
  EXPECT_GT(hero->getPositionY(), before.y);

  battle->velocity = Point(0, 0);
  step(2);
  EXPECT_EQ(hero->state, RoleState::idle);
  EXPECT_FALSE(battle->isWalking);
}

INSTANTIATE_TEST_SUITE_P(FrameShapes, CameraTest,
                         ::testing::Values(Size(1136, 800), Size(1280, 720), Size(1024, 768)));

// --- the field --------------------------------------------------------------------------------------

class BattleFieldTest : public FieldTest {};

TEST_F(BattleFieldTest, DataNamesTheBattleOnlyWhileItIsOnScreen) {
  startLevel(0);
  EXPECT_EQ(data->gameEngine, battle);
  runLayer(engine::Layer::create());
  step(2);
  EXPECT_EQ(data->gameEngine, nullptr);
}

TEST_F(BattleFieldTest, TowerFloorIsOneScreenWideWithABossAndNoWaves) {
  startTower(0);
  EXPECT_FLOAT_EQ(battle->fieldSize.width, 1136 * data->scaleMax / data->scaleBase);
  EXPECT_FLOAT_EQ(battle->fieldSize.height, 550 * data->scaleMax);
  EXPECT_TRUE(battle->hasBoss);
  battle->player->isInvincible = true;
  seconds(5);
  for (Robot* e : enemies()) EXPECT_GE(e->roleType, kFirstBossKind) << "no regular waves";
}

TEST_F(BattleFieldTest, LowerFeetAreDrawnInFront) {
  startLevel(0);
  Robot* a = nextLiveEnemy();
  ASSERT_NE(a, nullptr);
  Robot* b = nullptr;
  for (int i = 0; i < 300 && b == nullptr; ++i) {
    for (Robot* e : enemies()) {
      if (e != a && e->isLive) b = e;
    }
    step();
  }
  ASSERT_NE(b, nullptr);
  battle->isPaused = true;  // hold everyone where we put them
  Player* hero = battle->player;
  a->setPosition(Point(600, 150), battle->fieldSize);
  b->setPosition(Point(650, 300), battle->fieldSize);
  hero->setPosition(Point(500, 220), battle->fieldSize);
  battle->isPaused = false;
  battle->reOrderRoles(0.2f);
  // Feet lowest on the screen in front: a, then the hero, then b.
  EXPECT_GT(a->getZOrder(), hero->getZOrder());
  EXPECT_GT(hero->getZOrder(), b->getZOrder());
  EXPECT_EQ(hero->getZOrder(),
            depthOrder(data->scaleMax, 220, hero->halfHeight, hero->bodyScale));
}

TEST_F(BattleFieldTest, NeverMoreThanSixEnemiesOnTheField) {
  startLevel(1);  // nine regular enemies
  battle->player->isInvincible = true;
  const int total = battle->enemiesLeft;
  ASSERT_GT(total, 6);
  size_t most = 0;
  for (int frame = 0; frame < 15 * 60; ++frame) {
    step();
    ASSERT_LE(enemies().size(), 6u) << "frame " << frame;
    ASSERT_EQ(battle->enemiesOnField, static_cast<int>(enemies().size()));
    most = std::max(most, enemies().size());
  }
  EXPECT_EQ(most, 6u);
  const int left = battle->enemiesLeft;
  EXPECT_EQ(left, total - 6);

  // One dies: it is gone within a second, and a newcomer takes its place.
  kill(nextLiveEnemy());
  seconds(1);
  EXPECT_LE(enemies().size(), 6u);
  seconds(4);
  EXPECT_EQ(enemies().size(), 6u);
  EXPECT_EQ(battle->enemiesLeft, left - 1);
}

TEST_F(BattleFieldTest, SixthRemovalOnABossLevelBringsTheBossIntro) {
  startLevel(2);
  ASSERT_TRUE(battle->hasBoss);
  battle->player->isInvincible = true;
  for (int kills = 1; kills <= 5; ++kills) {
    Robot* e = nextLiveEnemy();
    ASSERT_NE(e, nullptr);
    kill(e);
    EXPECT_EQ(battle->bossPhase, kills - 1) << "counted when it is removed";
    seconds(1);
    EXPECT_EQ(battle->bossPhase, kills);
  }
  Robot* sixth = nextLiveEnemy();
  ASSERT_NE(sixth, nullptr);
  const int before = battle->enemiesLeft;
  kill(sixth);
  battle->robotLogic(1);
  EXPECT_EQ(battle->bossPhase, kBossDue);
  // The next spawner second starts the intro instead of a wave, and waves wait for the boss.
  seconds(1);
  EXPECT_EQ(battle->bossPhase, kBossIntro);
  EXPECT_EQ(battle->enemiesLeft, before);
  for (int i = 0; i < 300 && battle->bossPhase == kBossIntro; ++i) {
    step();
    if (battle->bossPhase == kBossIntro) {
      ASSERT_EQ(battle->enemiesLeft, before) << "frame " << i;
    }
  }
}

TEST_F(BattleFieldTest, ClearedLevelWithoutBossIsWonOnceEvenIfPausedMeanwhile) {
  startLevel(0);
  battle->player->isInvincible = true;
  for (int frame = 0; frame < 60 * 60 && battle->battleState == kFighting; ++frame) {
    for (Robot* e : enemies()) {
      if (e->isLive && !e->isDead()) kill(e);
    }
    step();
  }
  ASSERT_EQ(battle->battleState, kWon);
  EXPECT_EQ(battle->enemiesLeft, 0);
  EXPECT_TRUE(enemies().empty());
  // A pause after the decision does not drop the end of the battle.
  battle->onEnemyPause();
  seconds(1.9);
  EXPECT_EQ(heard("playEffect", "Music/mp3/win.mp3"), 0);
  seconds(0.2);
  EXPECT_EQ(heard("playEffect", "Music/mp3/win.mp3"), 1);
  seconds(5);
  EXPECT_EQ(heard("playEffect", "Music/mp3/win.mp3"), 1);
  EXPECT_EQ(battle->battleState, kWon);
}

TEST_F(BattleFieldTest, SkillTargetIsAVisibleEnemyOrTheCentre) {
  startLevel(0);
  EXPECT_EQ(battle->getEnemyPos(0), VisibleRect::center());  // the hero alone
  Robot* e = nextLiveEnemy();
  ASSERT_NE(e, nullptr);
  battle->isPaused = true;
  for (Robot* other : enemies()) {
    if (other != e) other->setPosition(Point(battle->fieldSize.width - 10, 200), battle->fieldSize);
  }
  e->setPosition(Point(500, 200), battle->fieldSize);
  for (int n : {0, 1, -3, 2147483647, -2147483647 - 1}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(battle->getEnemyPos(n), e->getPosition());
  }
  e->setPosition(Point(battle->fieldSize.width - 10, 200), battle->fieldSize);
  EXPECT_EQ(battle->getEnemyPos(0), VisibleRect::center());
}

TEST_F(BattleFieldTest, RetryStartsTheBattleAfresh) {
  startLevel(0);
  battle->player->isInvincible = true;
  kill(nextLiveEnemy());
  seconds(3);
  ASSERT_FALSE(enemies().empty());
  battle->onEnemyPause();
  engine::Director::getInstance()->getScheduler().setTimeScale(0.25f);  // the slow finish

  battle->retry();
  skipOpening();
  EXPECT_EQ(battle->roles.size(), 1u);
  EXPECT_EQ(battle->enemiesLeft, 7);
  EXPECT_EQ(battle->enemiesOnField, 0);
  EXPECT_EQ(battle->battleState, kFighting);
  EXPECT_FALSE(battle->isPaused);
  EXPECT_EQ(battle->player->getCurrentBlood(), battle->player->getTotalBlood());
  EXPECT_EQ(data->gameEngine, battle);
  EXPECT_FLOAT_EQ(engine::Director::getInstance()->getScheduler().getTimeScale(), 1.0f);
  // Its clocks run again: the waves come back.
  seconds(3);
  EXPECT_FALSE(enemies().empty());
  EXPECT_EQ(battle->playSeconds, 3);
}

// --- replay ------------------------------------------------------------------------------------

namespace {

// What the player sees of a frame: every fighter's place, pose and blood, and the counters.
std::string frameDigest(GameEngine* b) {
  std::ostringstream out;
  for (const engine::RefPtr<Role>& r : b->roles) {
    out << r->roleType << ':' << r->getPositionX() << ',' << r->getPositionY() << ','
        << static_cast<int>(r->state) << ',' << r->currentBlood << ';';
  }
  out << b->combo << '/' << b->enemiesLeft << '/' << b->enemiesOnField << '/'
      << b->battleState << '/' << Data::sharedData()->m_CurEx;
  return out.str();
}

}  // namespace

TEST_F(BattleFieldTest, SameSeedAndInputsGiveTheSameBattle) {
  auto play = [this] {
    std::vector<std::string> frames;
    // Both runs replace a running scene, so both start on the same frame.
    runLayer(engine::Layer::create());
    step(2);
    startLevel(0);
    for (int frame = 0; frame < 600; ++frame) {
      battle->velocity = frame < 90 ? Point(0.2f, 0.05f) : Point(0, 0);
      battle->attackHeld = frame >= 90;
      if (frame == 90) battle->player->hit();
      step();
      frames.push_back(frameDigest(battle));
    }
    return frames;
  };
  const std::vector<std::string> first = play();
  runLayer(engine::Layer::create());
  step(2);  // the first battle is gone before its Data
  Data::resetForTests();
  data = Data::sharedData();
  data->readDate();
  const std::vector<std::string> second = play();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "frame " << i;
  // The run was a fight, not an empty field.
  EXPECT_NE(first.back().find(":"), std::string::npos);
  EXPECT_LT(battle->enemiesLeft, 7);
}
