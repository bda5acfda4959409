// A whole story battle won with the fingers alone: the attack held, the joystick turning the hero
// towards the enemies, the skill whenever it is ready, and the buff guide's free tier if it comes.
#include "shop/BuffView.h"
#include "tests/battle/FieldFixture.h"

using engine::Point;

class PlayByTouchTest : public FieldTest {};

TEST_F(PlayByTouchTest, TheFirstLevelIsWonWithTheJoystickTheAttackAndASkill) {
  data->view_equip_index = 0;
  data->skill_used[0][0] = 0;  // dagger 1 in the first slot
  data->weapon_id = 0;
  startLevel(0);
  step();
  Player* hero = battle->player;
  const Point attack = screenCentre(battle->attackButton);
  const Point stick = battle->joystickCentre;
  const float nudge = battle->joystickBase->boundingBox().size.width / 3;
  int casts = 0;
  bool walked = false;
  bool guided = false;

  for (int cycle = 0; cycle < 60 && battle->battleState == kFighting; ++cycle) {
    // A pause lets go of the attack: press it again every cycle.
    touchUp(1, attack);
    step();
    touchDown(1, attack);
    step();
    for (float dx : {nudge, -nudge}) {
      touchDown(2, stick);
      step();
      touchMove(2, stick + Point(dx, 0));
      step(4);
      walked = walked || battle->velocity.x != 0;
      touchUp(2, stick + Point(dx, 0));
      step(50);
    }
    if (battle->skills[0][0].cdLeft == 0 && !data->isSkilling) {
      tap(battle->skillButtons[0]);
      casts += battle->skills[0][0].cdLeft > 0 ? 1 : 0;
    }
    if (battle->guideCircle->isVisible()) {
      tap(battle->guideCircle);
      if (auto* v = static_cast<BuffView*>(battle->getChildByTag(kBuffViewTag))) {
        tap(v->tierButtons[2]);
        guided = true;
      }
      seconds(1.2);
    }
  }
  EXPECT_EQ(battle->battleState, kWon);
  EXPECT_GT(hero->getCurrentBlood(), 0);
  EXPECT_TRUE(walked);
  EXPECT_GE(casts, 1);
  // The guide comes after twenty seconds; a quick win never sees it.
  if (guided) {
    EXPECT_FLOAT_EQ(data->m_CurArt, 1.7f);
  }
  EXPECT_EQ(guided, battle->playMinutes * 60 + battle->playSeconds > 20);
  touchUp(1, attack);
  step();
}
