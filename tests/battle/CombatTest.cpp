// Combat on the field: the hero's swings against the figures, the combo, the enemies' strikes
// with the trailing bar and the hero's death and revive, the enemy tick's rewards and the
// level-up effect.
#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/EnemyKinds.h"
#include "data/BattleRules.h"
#include "tests/battle/FieldFixture.h"
#include "widgets/MKNumber.h"

using engine::Point;

class CombatTest : public FieldTest {
 protected:
  // One whole swing: started, its movement played to the end, its blow resolved.
  void swing() {
    Player* hero = battle->player;
    hero->hit();
    ASSERT_EQ(hero->state, RoleState::attack);
    for (int i = 0; i < 120 && hero->state == RoleState::attack; ++i) step();
    ASSERT_NE(hero->state, RoleState::attack) << "the swing never ended";
  }

  // Holds every enemy still: their AI would walk them out of the places a test gives them.
  void freezeEnemies() {
    for (Robot* e : enemies()) e->pauseSchedulerAndActions();
    data->isPool = true;
  }
};

TEST_F(CombatTest, LevelOneHeroKillsALevelOneEnemyInTheBlowsTheFiguresAllow) {
  startLevel(0);
  Robot* e = nextLiveEnemy();
  ASSERT_NE(e, nullptr);
  Player* hero = battle->player;
  hero->isInvincible = true;

  // Every blow lies between the weakest (steady or resisting: defense / 5, -10 %) and the
  // strongest (a critical stagger: defense / 10, +10 %), plus the truncated fraction.
  const int dealt = hero->getDamage();
  const int crit = static_cast<int>(std::trunc(dealt * 1.5));
  const double weakest =
      0.9 * std::min(robotHurtBase(dealt, e->defense), roleHurtBase(dealt, e->defense));
  const double strongest =
      1.1 * std::max(robotHurtBase(crit, e->defense), roleHurtBase(crit, e->defense)) + 1;
  ASSERT_GT(weakest, 0);
  const int blood = e->getTotalBlood();
  const int fewest = static_cast<int>(std::ceil(blood / strongest));
  const int most = static_cast<int>(std::ceil(blood / weakest));

  auto numbers = [this] {
    std::vector<MKNumber*> out;
    for (engine::Node* n : battle->roleLayer->getChildren()) {
      if (auto* m = dynamic_cast<MKNumber*>(n)) out.push_back(m);
    }
    return out;
  };
  int blows = 0;
  while (!e->isDead() && blows <= most) {
    placeInReach(e);
    const int before = e->currentBlood;
    battle->attackHeld = false;
    swing();
    ++blows;
    EXPECT_LT(e->currentBlood, before) << "blow " << blows;
    if (blows == 1) {
      // The blow's number floats up over the enemy: what it lost, give or take the fraction.
      const std::vector<MKNumber*> shown = numbers();
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_NEAR(shown[0]->getValue(), before - e->currentBlood, 1);
      seconds(0.7);
      EXPECT_TRUE(numbers().empty()) << "the number goes away by itself";
    }
  }
  EXPECT_TRUE(e->isDead());
  EXPECT_GE(blows, fewest);
  EXPECT_LE(blows, most);
  EXPECT_EQ(e->currentBlood, 0);

  // Gone within a second, with its experience and the daily kill count.
  const int reward = e->expReward;
  seconds(1);
  const std::vector<Robot*> left = enemies();
  EXPECT_EQ(std::count(left.begin(), left.end(), e), 0);
  EXPECT_EQ(data->m_CurEx, reward);
  EXPECT_EQ(data->ach_enemycount, 1);
}

TEST_F(CombatTest, OneSwingThroughThreeEnemiesCountsOneComboHitThatEndsTwoSecondsLater) {
  startLevel(0);
  battle->player->isInvincible = true;
  std::vector<Robot*> three;
  for (int i = 0; i < 8 * 60 && three.size() < 3; ++i) {
    step();
    three.clear();
    for (Robot* e : enemies()) {
      if (e->isLive && three.size() < 3) three.push_back(e);
    }
  }
  ASSERT_EQ(three.size(), 3u);
  freezeEnemies();
  std::vector<int> before;
  for (Robot* e : three) {
    placeInReach(e);
    before.push_back(e->currentBlood);
  }
  battle->attackHeld = false;
  swing();
  for (size_t i = 0; i < three.size(); ++i) EXPECT_LT(three[i]->currentBlood, before[i]);
  EXPECT_EQ(battle->combo, 1);
  EXPECT_EQ(battle->maxCombo, 1);
  EXPECT_TRUE(battle->comboLabel->isVisible());
  EXPECT_EQ(heard("playEffect", "Music/mp3/bishou.mp3"), 0);

  // A swing at the air plays the dagger's sound and leaves the combo as it is.
  for (Robot* e : three) e->setPosition(Point(battle->fieldSize.width - 10, 100), battle->fieldSize);
  swing();
  EXPECT_EQ(battle->combo, 1);
  EXPECT_EQ(heard("playEffect", "Music/mp3/bishou.mp3"), 1);

  seconds(2.1);
  EXPECT_EQ(battle->combo, 0);
  EXPECT_EQ(battle->maxCombo, 1);
  EXPECT_FALSE(battle->comboLabel->isVisible());
}

TEST_F(CombatTest, EnemyStrikeDrainsTheTrailingBarAndAKillingOneEndsTheBattle) {
  startLevel(0);
  Robot* e = nextLiveEnemy();
  ASSERT_NE(e, nullptr);
  freezeEnemies();
  Player* hero = battle->player;
  const int total = hero->getTotalBlood();
  ASSERT_EQ(battle->trailBlood, total);

  // A light blow: the gap is under ten, and the bar still drains to the blood and stops there.
  e->damage = hero->getDefense() / 2 + 6;
  e->setPosition(hero->getPosition() + Point(60 * data->scale, 0), battle->fieldSize);
  e->setDirection(RoleDirection::left);
  ASSERT_TRUE(e->getAttRect().intersectsRect(hero->getHurtRect()));
  battle->hitcallback2(e);
  const int afterLight = hero->getCurrentBlood();
  ASSERT_LT(afterLight, total);
  ASSERT_LT(total - afterLight, 10);
  EXPECT_TRUE(battle->isHurtFlashing);
  step(15);
  EXPECT_EQ(battle->trailBlood, afterLight);

  // Within the second of protection a blow flashes but takes nothing.
  battle->hitcallback2(e);
  EXPECT_EQ(hero->getCurrentBlood(), afterLight);

  // After it, a killing blow: lost at once, with the losing sound.
  seconds(1.6);
  EXPECT_FALSE(battle->isHurtFlashing);
  e->damage = 1000000;
  battle->hitcallback2(e);
  EXPECT_TRUE(hero->isDead());
  EXPECT_EQ(battle->battleState, kLost);
  EXPECT_FALSE(battle->isLowBlood);
  EXPECT_EQ(heard("playEffect", "Music/mp3/lose.mp3"), 1);
  step(30);
  EXPECT_GE(battle->trailBlood, 0);

  // Revived, the hero walks again.
  battle->onEnemyResume();
  hero->live();
  battle->battleState = kFighting;
  const float x = hero->getPositionX();
  battle->velocity = Point(0.25f, 0);
  step(10);
  EXPECT_EQ(hero->state, RoleState::move);
  EXPECT_GT(hero->getPositionX(), x);
}

TEST_F(CombatTest, BossKindsCountOnceAndOnlyOnePotionDropsPerBattle) {
  startLevel(0);
  battle->player->isInvincible = true;
  battle->isPaused = true;  // no waves meanwhile
  std::vector<Robot*> bosses;
  for (int i = 0; i < 2; ++i) bosses.push_back(battle->addEnemy(kFirstBossKind));
  ASSERT_NE(bosses[0], nullptr);
  ASSERT_NE(bosses[1], nullptr);
  battle->isPaused = false;
  seconds(1.1);
  for (Robot* b : bosses) {
    ASSERT_TRUE(b->isLive);
    kill(b);
  }
  const int kills = data->enemyKillTotal;
  battle->robotLogic(1);  // both removed in one tick
  const std::vector<Robot*> left = enemies();
  for (Robot* b : bosses) EXPECT_EQ(std::count(left.begin(), left.end(), b), 0);
  EXPECT_EQ(data->ach_enemys[0], 1);
  EXPECT_EQ(data->enemyKillTotal, kills + 1);
  EXPECT_TRUE(battle->hasNewAchievement);

  // Kill until a potion lies on the field, pick it up, and no second one ever drops.
  battle->player->setPosition(Point(300, 200), battle->fieldSize);
  for (int i = 0; i < 40 && !battle->potionDropped; ++i) {
    Robot* e = battle->addEnemy(0);
    ASSERT_NE(e, nullptr);
    e->live();
    kill(e);
    battle->robotLogic(1);
  }
  ASSERT_TRUE(battle->potionOnField);
  const int potions = data->m_xue;
  battle->player->setPosition(battle->potionSprite->getPosition(), battle->fieldSize);
  seconds(0.25);
  EXPECT_FALSE(battle->potionOnField);
  EXPECT_EQ(data->m_xue, potions + 1);
  EXPECT_EQ(battle->potionNumber->getValue(), potions + 1);
  EXPECT_EQ(savedOnDisk().getIntegerForKey("m_xue", -1), potions + 1);
  for (int i = 0; i < 40; ++i) {
    Robot* e = battle->addEnemy(0);
    e->live();
    kill(e);
    battle->robotLogic(1);
  }
  EXPECT_FALSE(battle->potionOnField);
}

TEST_F(CombatTest, LevelUpRefillsBloodSavesAndItsBadgeGoesAway) {
  startLevel(0);
  Player* hero = battle->player;
  hero->addCurrentBlood(-200);
  hero->addEx(hero->expToNext + 5);
  EXPECT_EQ(data->m_HeroLevel, 2);
  EXPECT_EQ(data->m_CurEx, 5);
  EXPECT_EQ(hero->getCurrentBlood(), hero->getTotalBlood());
  EXPECT_EQ(savedOnDisk().getIntegerForKey("m_HeroLevel", 0), 2);
  EXPECT_EQ(heard("playEffect", "Music/mp3/addlife.mp3"), 1);
  auto badges = [this] {
    int n = 0;
    for (engine::Node* c : battle->roleLayer->getChildren()) n += c->getTag() == battletag::kLevelUp;
    return n;
  };
  EXPECT_EQ(badges(), 1);
  seconds(0.5);
  hero->addEx(hero->expToNext);  // a second level-up while the first badge still shows
  EXPECT_EQ(badges(), 2);
  seconds(0.5);
  EXPECT_EQ(badges(), 1);
  seconds(0.5);
  EXPECT_EQ(badges(), 0);
}

TEST_F(CombatTest, AStrikeBegunMissesAHeroWhoWalksOutOfItsBoxBeforeItLands) {
  struct Case {
    const char* what;
    bool walks;  // the joystick held right from the strike's start
    bool hurt;
  };
  const Case cases[] = {{"he stands", false, true}, {"he walks away", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startLevel(0);
    Robot* e = nextLiveEnemy();
    ASSERT_NE(e, nullptr);
    battle->enemiesLeft = 0;  // nothing more comes
    for (Robot* other : enemies()) {
      if (other != e) other->setPosition(Point(battle->fieldSize.width - 10, 50), battle->fieldSize);
    }
    Player* hero = battle->player;
    hero->setPosition(Point(800 * data->scale, 250 * data->scale), battle->fieldSize);
    // Just behind him, facing his back: he walks right, away from it.
    e->setPosition(hero->getPosition() - Point(60 * data->scale, 0), battle->fieldSize);
    e->setDirection(RoleDirection::right);
    ASSERT_TRUE(e->getAttRect().intersectsRect(hero->getHurtRect()));
    const int blood = hero->getCurrentBlood();

    e->hit();
    ASSERT_EQ(e->state, RoleState::attack);
    const Point stick = screenCentre(battle->joystickBase);
    if (c.walks) {
      touchDown(1, stick);
      step();
      touchMove(1, stick + Point(battle->joystickBase->boundingBox().size.width, 0));
    }
    for (int i = 0; i < 180 && e->state == RoleState::attack; ++i) step();
    ASSERT_NE(e->state, RoleState::attack) << "the strike never landed";
    if (c.walks) touchUp(1, stick);
    EXPECT_EQ(hero->getCurrentBlood() < blood, c.hurt);
    EXPECT_EQ(battle->isHurtFlashing, c.hurt);
    step();
  }
}

TEST_F(CombatTest, TheDailyKillsStopAtFiftyAndATowerKillPaysNoExperienceNorAchievement) {
  struct Case {
    const char* what;
    bool tower;
    int kind;  // 20: a boss kind; on tower floor 0 its own boss
    int killsBefore, killsAfter;
    bool pays;  // experience and, for a boss kind, its achievement
  };
  const Case cases[] = {
      {"a story kill, the 50th", false, 0, 49, 50, true},
      {"a story kill, the 51st", false, 0, 50, 50, true},
      {"a story boss kind", false, kFirstBossKind, 3, 4, true},
      {"the tower's boss", true, kFirstBossKind, 10, 11, false},
      {"the tower's boss, the 51st", true, kFirstBossKind, 50, 50, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data->readDate();
    data->ach_enemycount = c.killsBefore;
    data->ach_enemys[0] = 0;
    data->m_HeroLevel = 1;
    data->m_CurEx = 0;
    Robot* e = nullptr;
    if (c.tower) {
      startTower(0);
      seconds(1.25);
      e = battle->boss.get();
    } else {
      startLevel(0);
      battle->isPaused = true;  // no waves meanwhile
      e = battle->addEnemy(c.kind);
      battle->isPaused = false;
      seconds(1.1);
    }
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->roleType, c.kind);
    ASSERT_TRUE(e->isLive);
    const int killTotal = data->enemyKillTotal;
    const engine::RefPtr<Robot> keep(e);  // its address is not handed to a newcomer meanwhile
    kill(e);
    // Within the tick's second; a boss's fall slows the clock for the finish.
    auto onField = [&] {
      const std::vector<Robot*> left = enemies();
      return std::count(left.begin(), left.end(), e) > 0;
    };
    for (int i = 0; i < 5 * 60 && onField(); ++i) step();
    ASSERT_FALSE(onField()) << "removed by the tick";
    EXPECT_EQ(data->ach_enemycount, c.killsAfter);
    EXPECT_EQ(data->m_HeroLevel > 1 || data->m_CurEx > 0, c.pays);
    const bool bossKind = c.kind == kFirstBossKind;
    EXPECT_EQ(data->ach_enemys[0], bossKind && c.pays ? 1 : 0);
    EXPECT_EQ(data->enemyKillTotal, killTotal + (bossKind && c.pays ? 1 : 0));
    EXPECT_EQ(battle->hasNewAchievement, bossKind && c.pays);
  }
}
