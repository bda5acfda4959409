// The battle played with a keyboard and with a pad, through the director's input queue as a host
// delivers it: movement, the held combo, a skill and its cooldown, the potion, the buff panel,
// the pause menu, a pad pulled out, the first battle's pictures, the screens at the end, and
// nothing of the fight coming up over its end.
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "app/Controls.h"
#include "app/Loading.h"
#include "battle/StopView.h"
#include "engine/core/Director.h"
#include "screens/tasks/TaskView1.h"
#include "shop/BuffView.h"
#include "shop/FanpaiView.h"
#include "shop/GameOver.h"
#include "story/JuqingView.h"
#include "tests/battle/FieldFixture.h"
#include "widgets/MKNumber.h"
#include "widgets/MyDialog.h"
#include "widgets/PlayerSettings.h"

using engine::Key;
using engine::PadButton;
using engine::Point;

namespace {

engine::Director* director() { return engine::Director::getInstance(); }

// One key or one pad button.
struct Input {
  std::optional<Key> key;
  std::optional<PadButton> button;
};

// What a player holds: the keys, or the pad's buttons and stick.
struct Device {
  const char* name;
  Input attack, skill, potion, buff, pause, ok, back;
  bool stick;  // moves with the stick; else with two direction keys
};

const Device kKeyboard{"keyboard", {Key::J},    {Key::K},     {Key::H},      {Key::B},
                       {Key::Escape},           {Key::Enter}, {Key::Escape}, false};
const Device kPad{"pad",
                  {{}, PadButton::A},
                  {{}, PadButton::X},
                  {{}, PadButton::RightShoulder},
                  {{}, PadButton::LeftTrigger},
                  {{}, PadButton::Start},
                  {{}, PadButton::A},
                  {{}, PadButton::B},
                  true};
void PrintTo(const Device& d, std::ostream* os) { *os << d.name; }

}  // namespace

class KeysTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    controls = std::make_unique<Controls>();
    director()->setInputListener(controls.get());
    data->view_equip_index = 2;  // the buff guide was answered long ago
  }
  void TearDown() override {
    director()->setInputListener(nullptr);
    controls.reset();
    FieldTest::TearDown();
  }

  void send(const Input& in, bool down) {
    if (in.key) director()->queueKey(*in.key, down);
    if (in.button) director()->queuePadButton(*in.button, down);
    settle();
  }
  void press(const Input& in) {
    send(in, true);
    send(in, false);
  }

  // The hero told to go up and to the right, or to stop.
  void moveUpRight(const Device& d, bool on) {
    if (d.stick) {
      director()->queuePadStick(on ? Point(0.6f, 0.6f) : Point(0, 0));
      settle();
    } else {
      send({Key::D}, on);
      send({Key::W}, on);
    }
  }

  float rim() const { return battle->joystickBase->boundingBox().size.width / 2; }
  float pressedScale() const { return 0.8f * data->scale / data->scaleBase; }

  // A sturdy enemy held still in front of the hero.
  Robot* dummyInReach() {
    Robot* e = battle->addEnemy(0);
    for (int i = 0; i < 120 && e != nullptr && !e->isLive; ++i) step();
    if (e == nullptr || !e->isLive) return nullptr;
    e->pauseSchedulerAndActions();
    e->totalBlood = e->currentBlood = 1000000;
    placeInReach(e);
    return e;
  }

  BuffView* buffPanel() const { return static_cast<BuffView*>(battle->getChildByTag(kBuffViewTag)); }
  template <class T>
  T* over() const {
    for (engine::Node* n : battle->getChildren()) {
      if (auto* t = dynamic_cast<T*>(n)) return t;
    }
    return find<T>();
  }

  std::unique_ptr<Controls> controls;
};

class KeysDeviceTest : public KeysTest, public ::testing::WithParamInterface<Device> {};

TEST_P(KeysDeviceTest, MovesChainsTheComboCastsDrinksAndBuysABuff) {
  const Device& d = GetParam();
  data->weapon_id = 0;
  data->skill_used[0][0] = 0;  // dagger 1, cd 8
  data->m_xue = 2;
  data->m_CurMoney = 150;
  startLevel(0);
  battle->player->isInvincible = true;
  battle->enemiesLeft = 0;      // nothing more arrives,
  battle->enemiesOnField += 1;  // but the battle is not won either
  Player* hero = battle->player;

  // Up and to the right: the knob leans that way and the hero walks there.
  const Point from = hero->getPosition();
  moveUpRight(d, true);
  step(30);
  const Point knob = battle->joystickKnob->getPosition() - battle->joystickCentre;
  const float lean = d.stick ? 0.6f * rim() : rim() / std::sqrt(2.0f);
  EXPECT_NEAR(knob.x, lean, 0.01f) << d.name;
  EXPECT_NEAR(knob.y, lean, 0.01f) << d.name;
  EXPECT_GT(hero->getPositionX(), from.x);
  EXPECT_GT(hero->getPositionY(), from.y);
  EXPECT_EQ(hero->state, RoleState::move);
  moveUpRight(d, false);
  step();
  EXPECT_EQ(battle->joystickKnob->getPosition(), battle->joystickCentre);
  EXPECT_EQ(hero->state, RoleState::idle);

  // The attack held: swing follows swing, each one landing, until it is let go.
  hero->setPosition(from, battle->fieldSize);
  Robot* e = dummyInReach();
  ASSERT_NE(e, nullptr);
  send(d.attack, true);
  EXPECT_FLOAT_EQ(battle->attackButton->getScale(), pressedScale()) << "pressed look";
  int blows = 0;
  for (int i = 0, last = e->currentBlood; i < 120; ++i) {
    step();
    blows += e->currentBlood < last;
    last = e->currentBlood;
  }
  EXPECT_GE(blows, 3) << d.name;
  EXPECT_GE(battle->combo, 3);
  send(d.attack, false);
  EXPECT_FLOAT_EQ(battle->attackButton->getScale(), pressedScale() / 0.8f);
  step(40);
  EXPECT_EQ(hero->state, RoleState::idle) << "no swing after the last one";

  // A skill: its cooldown starts; pressed again while recharging, nothing happens.
  press(d.skill);
  EXPECT_EQ(battle->skills[0][0].cdLeft, 8);
  EXPECT_EQ(hero->state, RoleState::skill);
  EXPECT_FLOAT_EQ(battle->skillButtons[0]->getScale(), pressedScale() / 0.8f);
  seconds(3.5);  // past the lock between casts
  ASSERT_FALSE(data->isSkilling);
  const int left = battle->skills[0][0].cdLeft;
  ASSERT_GT(left, 0);
  send(d.skill, true);
  EXPECT_FLOAT_EQ(battle->skillButtons[0]->getScale(), pressedScale() / 0.8f) << "refused";
  send(d.skill, false);
  EXPECT_EQ(battle->skills[0][0].cdLeft, left);
  EXPECT_FALSE(data->isSkilling);

  // The potion: blood rises and the count drops.
  hero->currentBlood = 100;
  press(d.potion);
  EXPECT_GT(hero->currentBlood, 100);
  EXPECT_EQ(data->m_xue, 1);
  EXPECT_EQ(battle->potionNumber->getValue(), 1);

  // The buff panel: opened with its key, the first tier bought with OK, and the fight goes on.
  press(d.buff);
  ASSERT_NE(buffPanel(), nullptr);
  EXPECT_TRUE(battle->isPaused);
  press(d.ok);
  seconds(1.2);
  EXPECT_EQ(buffPanel(), nullptr);
  EXPECT_FLOAT_EQ(data->m_CurArt, 1.1f);
  EXPECT_EQ(data->m_CurMoney, 50);
  EXPECT_FALSE(battle->isPaused);
  // Opened again and left by the back key: nothing bought.
  press(d.buff);
  ASSERT_NE(buffPanel(), nullptr);
  press(d.back);
  EXPECT_EQ(buffPanel(), nullptr);
  EXPECT_EQ(data->m_CurMoney, 50);
  EXPECT_FALSE(battle->isPaused);
  EXPECT_EQ(over<StopView>(), nullptr) << "the back key only closed the panel";
}

INSTANTIATE_TEST_SUITE_P(Devices, KeysDeviceTest, ::testing::Values(kKeyboard, kPad),
                         [](const auto& info) { return std::string(info.param.name); });

// Each direction key and d-pad button walks the hero its own way, alone.
TEST_F(KeysTest, AKeyBoundAnewFightsAndTheOldOneNoLonger) {
  ASSERT_EQ(playersettings::remapKey(ControlPlace::battle, Key::J, Key::G),
            playersettings::Remap::done);
  startLevel(0);
  battle->player->isInvincible = true;
  send({Key::J}, true);
  EXPECT_FALSE(battle->attackHeld) << "J attacks no more";
  send({Key::J}, false);
  send({Key::G}, true);
  EXPECT_TRUE(battle->attackHeld);
  EXPECT_EQ(battle->player->state, RoleState::attack);
  send({Key::G}, false);
  EXPECT_FALSE(battle->attackHeld);
  resetBindings();
}

TEST_F(KeysTest, EachDirectionWalksTheHeroThatWay) {
  struct Way {
    const char* name;
    Input in;
    int x, y;  // the sign of the velocity on each axis
  };
  const Way ways[] = {
      {"Up", {Key::Up}, 0, 1},           {"W", {Key::W}, 0, 1},
      {"Down", {Key::Down}, 0, -1},      {"S", {Key::S}, 0, -1},
      {"Left", {Key::Left}, -1, 0},      {"A", {Key::A}, -1, 0},
      {"Right", {Key::Right}, 1, 0},     {"D", {Key::D}, 1, 0},
      {"pad up", {{}, PadButton::DpadUp}, 0, 1},
      {"pad down", {{}, PadButton::DpadDown}, 0, -1},
      {"pad left", {{}, PadButton::DpadLeft}, -1, 0},
      {"pad right", {{}, PadButton::DpadRight}, 1, 0},
  };
  startLevel(0);
  battle->player->isInvincible = true;
  battle->enemiesLeft = 0;
  battle->enemiesOnField += 1;
  Player* hero = battle->player;
  auto sign = [](float v) { return (v > 0.01f) - (v < -0.01f); };
  const Point middle = hero->getPosition();
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    hero->setPosition(middle, battle->fieldSize);
    const Point from = hero->getPosition();
    send(w.in, true);
    step(10);
    EXPECT_EQ(sign(battle->velocity.x), w.x);
    EXPECT_EQ(sign(battle->velocity.y), w.y);
    // The hero steps that way (a walk straight up or down drifts a little to the left).
    if (w.x != 0) {
      EXPECT_EQ(sign(hero->getPositionX() - from.x), w.x);
    }
    EXPECT_EQ(sign(hero->getPositionY() - from.y), w.y);
    send(w.in, false);
    step();
    EXPECT_EQ(battle->velocity, Point(0, 0));
  }
}

TEST_F(KeysTest, ThePauseMenuByKeysResumesAndLeaves) {
  startLevel(0);
  battle->player->isInvincible = true;
  key(Key::Escape);
  StopView* menu = over<StopView>();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(director()->isPaused());

  key(Key::Down);  // the first arrow shows where the focus is
  EXPECT_TRUE(ringOn(menu->continueButton));
  key(Key::Left);
  EXPECT_TRUE(ringOn(menu->mapButton));
  key(Key::Right);
  EXPECT_TRUE(ringOn(menu->continueButton));
  key(Key::Enter);
  EXPECT_EQ(over<StopView>(), nullptr);
  EXPECT_FALSE(director()->isPaused());
  EXPECT_FALSE(battle->isPaused);

  // The back key is the close button: it resumes too. So does the pad's.
  key(Key::P);
  ASSERT_NE(over<StopView>(), nullptr);
  key(Key::Backspace);
  EXPECT_EQ(over<StopView>(), nullptr);
  EXPECT_FALSE(director()->isPaused());
  pad(PadButton::Start);
  ASSERT_NE(over<StopView>(), nullptr);
  pad(PadButton::B);
  EXPECT_EQ(over<StopView>(), nullptr);
  EXPECT_FALSE(director()->isPaused());

  // Leaving for the map.
  key(Key::Escape);
  menu = over<StopView>();
  ASSERT_NE(menu, nullptr);
  key(Key::Left);
  ASSERT_TRUE(ringOn(menu->mapButton));
  key(Key::Enter);
  settle(3);
  EXPECT_NE(find<Loading>(), nullptr);
}

TEST_F(KeysTest, KeysHeldThroughThePauseTakeHoldAgainButANewBattleForgetsThem) {
  data->skill_used[0][0] = 0;
  data->weapon_id = 0;
  startTower(0);
  battle->player->isInvincible = true;
  // Walking right when the menu opens; let go while it is up: the hero stands after it.
  send({Key::D}, true);
  key(Key::P);
  send({Key::D}, false);
  key(Key::Enter);
  ASSERT_EQ(over<StopView>(), nullptr);
  step(5);
  EXPECT_EQ(battle->velocity.x, 0);
  EXPECT_EQ(battle->player->state, RoleState::idle);

  // Still held as the menu goes: the hero walks on without a new press.
  send({Key::D}, true);
  key(Key::P);
  key(Key::Enter);
  step(5);
  EXPECT_GT(battle->velocity.x, 0);
  EXPECT_EQ(battle->player->state, RoleState::move);
  send({Key::D}, false);
  // So does the attack.
  send({Key::J}, true);
  key(Key::P);
  EXPECT_FALSE(battle->attackHeld);
  key(Key::Enter);
  EXPECT_TRUE(battle->attackHeld);
  EXPECT_EQ(battle->player->state, RoleState::attack);
  send({Key::J}, false);
  step(40);

  // A skill key held while the floor restarts does not cast in the new battle when let go.
  send({Key::K}, true);
  key(Key::Escape);
  StopView* menu = over<StopView>();
  ASSERT_NE(menu, nullptr);
  key(Key::Left);
  key(Key::Left);  // from continue over the map button to restart
  ASSERT_TRUE(ringOn(menu->restartButton));
  key(Key::Enter);
  // The question starts on cancel: the first arrow shows the ring there, the next reaches OK.
  ASSERT_NE(findDeep<MyDialog>(), nullptr);
  key(Key::Left);
  key(Key::Left);
  key(Key::Enter);
  ASSERT_EQ(over<StopView>(), nullptr);
  send({Key::K}, false);
  EXPECT_EQ(battle->skills[0][0].cdLeft, 0);
  EXPECT_FALSE(data->isSkilling);
}

TEST_F(KeysTest, APadPluggedInMidFightChangesNothingAndOnePulledOutPausesAndLetsGo) {
  data->weapon_id = 0;
  data->skill_used[0][0] = 0;
  startLevel(0);
  battle->player->isInvincible = true;
  director()->queuePadStick({1, 0});
  director()->queuePadButton(PadButton::A, true);
  settle(10);
  director()->queuePadButton(PadButton::X, true);
  settle();
  ASSERT_GT(battle->velocity.x, 0);
  // A second pad plugged in: the fight goes on and everything held stays held.
  send({Key::W}, true);
  director()->queuePadConnection(true);
  settle(5);
  EXPECT_EQ(over<StopView>(), nullptr);
  EXPECT_FALSE(director()->isPaused());
  EXPECT_FALSE(battle->isPaused);
  EXPECT_GT(battle->velocity.x, 0);
  EXPECT_GT(battle->velocity.y, 0) << "the key too";
  EXPECT_TRUE(battle->attackHeld);
  EXPECT_FLOAT_EQ(battle->skillButtons[0]->getScale(), pressedScale()) << "the skill still held";
  EXPECT_EQ(battle->skills[0][0].cdLeft, 0);
  send({Key::W}, false);
  director()->queuePadConnection(false);
  settle();
  EXPECT_NE(over<StopView>(), nullptr);
  EXPECT_TRUE(director()->isPaused());
  EXPECT_EQ(battle->velocity.x, 0);
  EXPECT_FALSE(battle->attackHeld);
  EXPECT_EQ(battle->skills[0][0].cdLeft, 0) << "the skill held as the pad went was not cast";
  EXPECT_FLOAT_EQ(battle->skillButtons[0]->getScale(), data->scale / data->scaleBase);
  // Plugged in again, the menu waits for the player.
  director()->queuePadConnection(true);
  settle();
  EXPECT_NE(over<StopView>(), nullptr);
}

TEST_F(KeysTest, AKeyAndAThumbOnTheSameControlEachHoldItUntilBothLetGo) {
  startLevel(0);
  battle->player->isInvincible = true;
  const Point attack = screenCentre(battle->attackButton);
  const Point stick = screenCentre(battle->joystickBase);

  // The attack: a thumb sliding off or lifted leaves the key's hold.
  send({Key::J}, true);
  touchDown(1, attack);
  step();
  touchMove(1, attack + Point(0, 400));
  step();
  EXPECT_TRUE(battle->attackHeld);
  touchUp(1, attack + Point(0, 400));
  step();
  EXPECT_TRUE(battle->attackHeld);
  send({Key::J}, false);
  EXPECT_FALSE(battle->attackHeld);

  // The joystick: the thumb wins while it is on; lifted, the knob goes back to the key's way.
  send({Key::D}, true);
  touchDown(2, stick);
  step();
  touchMove(2, stick + Point(-60, 0));
  step();
  EXPECT_LT(battle->velocity.x, 0);
  touchUp(2, stick + Point(-60, 0));
  step();
  EXPECT_GT(battle->velocity.x, 0);
  // And the key let go under a thumb leaves the thumb's way.
  touchDown(3, stick);
  step();
  touchMove(3, stick + Point(-60, 0));
  step();
  send({Key::D}, false);
  EXPECT_LT(battle->velocity.x, 0);
  touchUp(3, stick + Point(-60, 0));
  step();
  EXPECT_EQ(battle->velocity.x, 0);
}

TEST_F(KeysTest, ALayerOverTheBattleWithoutButtonsKeepsTheKeysOffTheControls) {
  startLevel(0);
  battle->player->isInvincible = true;
  CountingLayer* cover = CountingLayer::create();
  battle->addChild(cover, battletag::kOverlayZ);
  step();
  send({Key::J}, true);
  EXPECT_FALSE(battle->attackHeld);
  send({Key::J}, false);
  key(Key::P);
  EXPECT_EQ(over<StopView>(), nullptr);
  director()->queuePadStick({1, 0});
  settle();
  EXPECT_EQ(battle->velocity.x, 0);
  director()->queuePadStick({0, 0});
  settle();

  // Gone, the fight takes the keys again.
  cover->removeFromParent();
  step();
  send({Key::J}, true);
  EXPECT_TRUE(battle->attackHeld);
  send({Key::J}, false);
}

TEST_F(KeysTest, TheShakeRumblesThePadOnlyWithTheShakeSettingOn) {
  std::vector<std::pair<float, double>> rumbles;
  director()->setRumbleHandler([&](float strength, double seconds) {
    rumbles.emplace_back(strength, seconds);
  });
  startLevel(0);
  data->isVibration = false;
  data->toVibration();
  EXPECT_TRUE(rumbles.empty());
  data->isVibration = true;
  data->toVibration();
  ASSERT_EQ(rumbles.size(), 1u);
  EXPECT_GT(rumbles[0].first, 0);
  EXPECT_LE(rumbles[0].first, 1);
  EXPECT_DOUBLE_EQ(rumbles[0].second, 0.3);
  director()->setRumbleHandler(nullptr);
}

TEST_F(KeysTest, TheFirstBattlesPicturesAndTheBuffGuideAnswerKeys) {
  data->m_CurLevel = 0;
  data->isWushen = false;
  data->view_story_index = 0;
  data->view_equip_index = 0;
  data->skill_used[0][0] = 0;
  data->weapon_id = 0;
  engine::seedRandom(7);
  battle = GameEngine::create();
  ASSERT_NE(battle, nullptr);
  runLayer(battle);
  step();
  ASSERT_TRUE(battle->isTeaching);

  // The battle's keys do nothing under the picture; Space is the tap that sends it away. A walk
  // begun under it waits for a new press after it.
  key(Key::K);
  key(Key::Escape);
  send({Key::D}, true);
  EXPECT_EQ(battle->skills[0][0].cdLeft, 0);
  EXPECT_EQ(over<StopView>(), nullptr);
  EXPECT_TRUE(battle->isTeaching);
  key(Key::Space);
  seconds(1.1);
  EXPECT_FALSE(battle->isTeaching);
  EXPECT_EQ(data->view_story_index, 6);

  // The dialogue: Enter and A show line after line, and the last one starts the fight.
  JuqingView* talk = over<JuqingView>();
  ASSERT_NE(talk, nullptr);
  const size_t lines = JuqingView::linesFor(0).size();
  ASSERT_GT(lines, 2u);
  key(Key::Enter);
  EXPECT_EQ(talk->lineIndex, 2);
  pad(PadButton::A);
  EXPECT_EQ(talk->lineIndex, 3);
  for (size_t i = 3; i <= lines && over<JuqingView>() != nullptr; ++i) key(Key::Enter);
  EXPECT_EQ(over<JuqingView>(), nullptr);
  EXPECT_FALSE(battle->isPaused);
  const Point stood = battle->player->getPosition();
  step(20);
  EXPECT_EQ(battle->velocity, Point(0, 0)) << "D, held since the picture, was not pressed again";
  EXPECT_EQ(battle->player->getPosition(), stood);
  send({Key::D}, false);
  send({Key::D}, true);
  step(10);
  EXPECT_GT(battle->velocity.x, 0);
  EXPECT_GT(battle->player->getPositionX(), stood.x);
  send({Key::D}, false);

  // The buff guide: its circle answers the buff key, and OK takes the free tier.
  battle->player->currentBlood = battle->player->getTotalBlood() / 3;
  step();
  ASSERT_TRUE(battle->isGuideShown());
  key(Key::J);
  EXPECT_EQ(buffPanel(), nullptr);
  pad(PadButton::RightTrigger);
  BuffView* panel = buffPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isGuide);
  key(Key::Escape);  // the guide's panel has no way out but its gift
  ASSERT_EQ(buffPanel(), panel);
  key(Key::Enter);
  seconds(1.2);
  EXPECT_EQ(buffPanel(), nullptr);
  EXPECT_FLOAT_EQ(data->m_CurArt, 1.7f);
  EXPECT_EQ(data->view_equip_index, 2);
  EXPECT_FALSE(battle->isPaused);
}

TEST_F(KeysTest, TheCardFlipAndTheResultScreenByKeys) {
  data->m_CurMoney = 0;
  data->m_MaxWushen = 1;
  startTower(0);
  battle->player->isInvincible = true;
  for (int i = 0; i < 120 * 60 && battle->battleState == kFighting; ++i) {
    for (Robot* e : enemies()) {
      if (e->isLive && !e->isDead()) kill(e);
    }
    step();
  }
  ASSERT_EQ(battle->battleState, kWon);
  FanpaiView* cards = nullptr;
  for (int i = 0; i < 240 && cards == nullptr; ++i, step()) cards = over<FanpaiView>();
  ASSERT_NE(cards, nullptr);

  // No way out before a card is turned.
  key(Key::Escape);
  EXPECT_EQ(over<FanpaiView>(), cards);
  key(Key::Right);  // shows the ring on the first card
  EXPECT_TRUE(ringOn(cards->cards[0].card));
  key(Key::Right);
  key(Key::Down);
  EXPECT_TRUE(ringOn(cards->cards[4].card));
  key(Key::Enter);
  EXPECT_EQ(cards->turned, 4);
  const int won = cards->cards[4].value;
  EXPECT_EQ(data->m_CurMoney, won);
  // Then the only way is on: the focus stands on it.
  EXPECT_TRUE(ringOn(cards->backBtn));
  key(Key::Enter);
  GameOver* result = over<GameOver>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(over<FanpaiView>(), nullptr);
  EXPECT_EQ(data->m_CurMoney, won + 55);

  // The result screen: next is where the focus starts; it starts the next floor.
  key(Key::Down);
  EXPECT_TRUE(ringOn(result->rightBtn));
  key(Key::Enter);
  EXPECT_EQ(over<GameOver>(), nullptr);
  EXPECT_EQ(battle->battleState, kFighting);
  EXPECT_EQ(data->m_CurWushen, 1);
}

TEST_F(KeysTest, ADefeatRevivesByPadAndTheResultScreensBackKeyGoesToTheHub) {
  data->buff_relife = 1;
  data->m_CurMoney = 0;
  startLevel(0);
  for (int round = 0; round < 2; ++round) {
    Robot* e = nextLiveEnemy();
    ASSERT_NE(e, nullptr);
    placeInReach(e);
    e->setDirection(RoleDirection::left);
    e->damage = 10000000;
    battle->player->isInvincible = false;  // a revived hero is spared for a moment
    battle->hitcallback2(e);
    ASSERT_EQ(battle->battleState, kLost);
    GameOver* result = nullptr;
    for (int i = 0; i < 10 && result == nullptr; ++i, step()) result = over<GameOver>();
    ASSERT_NE(result, nullptr);
    if (round == 0) {
      pad(PadButton::A);  // revive, with the token
      EXPECT_EQ(over<GameOver>(), nullptr);
      EXPECT_EQ(battle->battleState, kFighting);
      EXPECT_EQ(data->buff_relife, 0);
    } else {
      pad(PadButton::A);  // no token: the question for money, which the back key cannot close
      MyDialog* question = find<MyDialog>();
      ASSERT_NE(question, nullptr);
      key(Key::Escape);
      ASSERT_EQ(find<MyDialog>(), question);
      const bool okLeft = question->getOkBtn()->worldBoundingBox().origin.x <
                          question->getCancelBtn()->worldBoundingBox().origin.x;
      key(okLeft ? Key::Right : Key::Left);
      ASSERT_TRUE(ringOn(question->getCancelBtn()));
      key(Key::Enter);
      settle();
      EXPECT_EQ(find<MyDialog>(), nullptr);
      EXPECT_NE(over<GameOver>(), nullptr);
      pad(PadButton::B);  // the map button
      settle(3);
      EXPECT_NE(find<Loading>(), nullptr);
    }
  }
}

// Once the battle is decided the buff panel does not open, whatever the hand: in the two seconds
// between the win and its screens, by a press begun then and let go over the task notice, or by
// one held as the hero falls; nor does a pause menu come over the end's screens. The buff rows have the guide fall due in those two seconds, as the
// battle clock passing 20 s would bring it.
TEST_F(KeysTest, NoBuffPanelOpensOnceTheBattleIsDecided) {
  enum class When { closing, won, lost };
  struct Hand {
    const char* name;
    Input in;
    engine::Sprite* GameEngine::*touched;  // a finger on this control instead of a key
    bool guideDue;
  };
  const Hand hands[] = {
      {"key B", {Key::B}, nullptr, true},
      {"pad trigger", {{}, PadButton::LeftTrigger}, nullptr, true},
      {"pad A", {{}, PadButton::A}, nullptr, true},
      {"finger on the buff button, under the guide's circle", {}, &GameEngine::buffButton, true},
      {"finger on the buff button", {}, &GameEngine::buffButton, false},
  };
  constexpr int kFinger = 5;
  for (const Hand& h : hands) {
    for (When when : {When::closing, When::won, When::lost}) {
      const std::string name = std::string(h.name) +
                               (when == When::closing ? ", in the closing delay"
                                : when == When::won   ? ", let go over the task notice"
                                                      : ", let go after a defeat");
      data->view_equip_index = 2;
      startLevel(0);
      auto hold = [&](bool down) {
        if (h.touched == nullptr) return send(h.in, down);
        const Point at = screenCentre(battle->*h.touched);
        down ? touchDown(kFinger, at) : touchUp(kFinger, at);
        step();
      };

      if (when == When::lost) {
        Robot* e = dummyInReach();
        ASSERT_NE(e, nullptr) << name;
        e->setDirection(RoleDirection::left);
        e->damage = 10000000;
        hold(true);
        battle->hitcallback2(e);
        ASSERT_EQ(battle->battleState, kLost) << name;
        ASSERT_NE(over<GameOver>(), nullptr) << name;
        hold(false);
      } else {
        battle->enemiesLeft = 0;
        killEverything();
        if (h.guideDue) {
          data->view_equip_index = 0;
          battle->playSeconds = 20;
        }
        seconds(1.1);
        ASSERT_EQ(over<TaskView1>(), nullptr) << name << ": still in the closing delay";
        hold(true);
        if (when == When::won) {
          for (int i = 0; i < 120 && over<TaskView1>() == nullptr; ++i) step();
          ASSERT_NE(over<TaskView1>(), nullptr) << name;
        }
        hold(false);
      }
      EXPECT_EQ(buffPanel(), nullptr) << name;
      EXPECT_EQ(over<StopView>(), nullptr) << name;
      EXPECT_FALSE(director()->isPaused()) << name;
      EXPECT_FALSE(battle->guideCircle->isVisible()) << name;
      // The end's screen comes, and nothing follows over it.
      seconds(1.5);
      EXPECT_NE(when == When::lost ? static_cast<engine::Node*>(over<GameOver>())
                                   : static_cast<engine::Node*>(over<TaskView1>()),
                nullptr)
          << name;
      EXPECT_EQ(buffPanel(), nullptr) << name;
      EXPECT_EQ(over<StopView>(), nullptr) << name;
      if (h.guideDue && when != When::lost) {
        EXPECT_EQ(data->view_equip_index, 0) << name << ": the guide is left for a later fight";
      }
      director()->resume();  // a menu opened by a failing row would hold the next one
    }
  }
}

// A buff panel still up when the battle is decided (a blow already on its way lands) goes with
// the fight, and the save says so; the guide's is left for a later fight.
TEST_F(KeysTest, ABuffPanelUpWhenTheBattleIsDecidedCloses) {
  for (const bool guide : {false, true}) {
    data->view_equip_index = guide ? 0 : 2;
    startLevel(0);
    Robot* e = dummyInReach();
    ASSERT_NE(e, nullptr);
    e->setDirection(RoleDirection::left);
    e->damage = 10000000;
    if (guide) {
      battle->player->currentBlood = battle->player->getTotalBlood() / 3;
      step();
      ASSERT_TRUE(battle->isGuideShown());
    }
    press(kKeyboard.buff);
    ASSERT_NE(buffPanel(), nullptr) << guide;
    ASSERT_EQ(buffPanel()->isGuide, guide);
    battle->hitcallback2(e);
    ASSERT_EQ(battle->battleState, kLost);
    step();
    EXPECT_EQ(buffPanel(), nullptr) << guide;
    EXPECT_NE(over<GameOver>(), nullptr) << guide;
    EXPECT_TRUE(battle->isPaused) << guide << ": the panel's going resumes nothing";
    EXPECT_EQ(data->view_equip_index, guide ? 0 : 2);
    EXPECT_EQ(savedOnDisk().getIntegerForKey("view_equip_index", -1), guide ? 0 : 2);
    EXPECT_FALSE(battle->guideCircle->isVisible()) << guide;
  }
}
