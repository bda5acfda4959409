#pragma once
// FieldTest: a battle on the generated content, headless and seeded. The joystick and the attack
// button come with the HUD; until then a test sets velocity and attackHeld as they will.
#include <gtest/gtest.h>

#include <vector>

#include "battle/GameEngine.h"
#include "battle/Player.h"
#include "battle/Robot.h"
#include "data/Data.h"
#include "engine/base/Random.h"
#include "story/JuqingView.h"
#include "tests/game/ShellFixture.h"
#include "widgets/VisibleRect.h"

class FieldTest : public ShellTest {
 protected:
  FieldTest() { withPixels = false; }

  void SetUp() override {
    ShellTest::SetUp();
    data = Data::sharedData();
    data->readDate();
  }

  // Story level `level` (0-based) or tower floor `floor`, on the save as it is; the level's
  // dialogue is tapped through unless `talk` keeps it up.
  GameEngine* startLevel(int level, bool talk = false) {
    data->m_CurLevel = level;
    data->isWushen = false;
    return start(talk);
  }
  GameEngine* startTower(int floor) {
    data->m_CurWushen = floor;
    data->isWushen = true;
    return start();
  }

  // Taps through the level's dialogue, as a player would, so the fight begins.
  void skipOpening() {
    auto talking = [this] {
      for (engine::Node* n : battle->getChildren()) {
        if (dynamic_cast<JuqingView*>(n) != nullptr) return true;
      }
      return false;
    };
    for (int i = 0; i < 20 && talking(); ++i) tapAt(VisibleRect::center());
    ASSERT_FALSE(talking());
    ASSERT_FALSE(battle->isPaused);
  }

  void seconds(double s) { step(static_cast<int>(s * 60 + 0.5)); }

  // The enemies on the field, in the battle's order.
  std::vector<Robot*> enemies() const {
    std::vector<Robot*> out;
    for (const engine::RefPtr<Role>& r : battle->roles) {
      if (r.get() != battle->player) out.push_back(static_cast<Robot*>(r.get()));
    }
    return out;
  }

  // Frames until an enemy has faded in and is live, at most `maxSeconds`.
  Robot* nextLiveEnemy(double maxSeconds = 10) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
      for (Robot* e : enemies()) {
        if (e->isLive && !e->isDead()) return e;
      }
      step();
    }
    return nullptr;
  }

  // Puts e just in front of the hero, inside the swing, facing him.
  void placeInReach(Robot* e) {
    Player* hero = battle->player;
    hero->setDirection(RoleDirection::right);
    e->setPosition(hero->getPosition() + engine::Point(100 * data->scale, 0), battle->fieldSize);
    ASSERT_TRUE(hero->getAttRect().intersectsRect(e->getHurtRect()));
  }

  // A blow no enemy survives, through the enemy's own hurt rules.
  static void kill(Robot* e) {
    for (int i = 0; i < 10 && !e->isDead(); ++i) e->hurt(1000000);
    ASSERT_TRUE(e->isDead());
  }

  // The first layer of type T over the battle: a child of the battle or of the running scene.
  template <class T>
  T* over() {
    if (battle != nullptr) {
      for (engine::Node* n : battle->getChildren()) {
        if (auto* t = dynamic_cast<T*>(n)) return t;
      }
    }
    return find<T>();
  }

  // Every enemy that shows up falls at once, until the battle is decided.
  void killEverything(double maxSeconds = 120) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 60) && battle->battleState == kFighting;
         ++i) {
      for (Robot* e : enemies()) {
        if (e->isLive && !e->isDead()) kill(e);
      }
      step();
    }
    ASSERT_EQ(battle->battleState, kWon);
  }

  Data* data = nullptr;
  GameEngine* battle = nullptr;

 private:
  GameEngine* start(bool talk = false) {
    engine::seedRandom(7);
    // The first-battle picture was dismissed long ago, and the level's dialogue is tapped
    // through: these tests are about the fight.
    data->view_story_index = 6;
    battle = GameEngine::create();
    EXPECT_NE(battle, nullptr);
    runLayer(battle);
    if (battle != nullptr && !talk) skipOpening();
    return battle;
  }
};
