// Every guide step says what to press: the words for a finger, and the keys and pad buttons bound
// to it now, read off the labels on screen as a scene dump shows them; a phone's player reads the
// finger's words alone, and a key bound anew is named at once. The buff guide still holds the
// fight until its button is pressed, by whichever key is bound to it.
#include <json/json.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/Controls.h"
#include "battle/StopView.h"
#include "engine/core/Director.h"
#include "engine/gfx/SceneDump.h"
#include "screens/GameMap.h"
#include "shop/BuffView.h"
#include "shop/Help.h"
#include "shop/store/ShopView.h"
#include "tests/battle/FieldFixture.h"
#include "widgets/Bindings.h"
#include "widgets/GuideCaption.h"
#include "widgets/GuideWords.h"

using engine::Key;
using engine::PadButton;
using engine::Point;

namespace {

engine::Director* director() { return engine::Director::getInstance(); }

// A label on screen: its name and what it says.
using Shown = std::pair<std::string, std::string>;

// What the caption lines under `node` say (a caption names its lines), where the label and all
// it hangs from are visible and the label is not faded out.
void collectShown(const Json::Value& node, std::multiset<Shown>& out) {
  if (!node["visible"].asBool()) return;
  if (node.isMember("text") && node["opacity"].asInt() > 0 &&
      !node.get("name", "").asString().empty()) {
    out.insert({node.get("name", "").asString(), node["text"].asString()});
  }
  for (const Json::Value& child : node["children"]) collectShown(child, out);
}

std::multiset<Shown> labelsOnScreen() {
  std::multiset<Shown> out;
  collectShown(engine::dumpSceneTree(director()->getRunningScene()), out);
  return out;
}

// What a step's caption should say: the finger's words, then the keys' and the pad's lines
// (empty: not shown).
struct Said {
  const char* words;
  std::string keys, pad;
};

std::multiset<Shown> expected(const std::vector<Said>& lines, bool keyboard, bool pad) {
  std::multiset<Shown> out;
  for (const Said& s : lines) {
    if (s.words != nullptr) out.insert({"touch", s.words});
    if (keyboard && !s.keys.empty()) out.insert({"keys", s.keys});
    if (pad && !s.pad.empty()) out.insert({"padButtons", s.pad});
  }
  return out;
}

// One set of bindings, and how each line reads with it.
struct Bindings {
  const char* name;
  std::function<void()> apply;
  std::string ok, okPad, buff, buffPad;
  // The teaching picture's rows (guide::kLegend's order): keys, pad.
  std::vector<std::pair<std::string, std::string>> legend;
};

const std::vector<std::pair<std::string, std::string>> kGameLegend = {
    {"W A S D / ↑ ← ↓ →", "左摇杆 / D-pad"}, {"J / Space", "A"}, {"K L U / 1 2 3", "X Y B"},
    {"H", "RB"}, {"Q", "LB"}, {"B", "LT / RT"}, {"P / Esc", "Start"}};

// The game's own keys; and a player's own: the buff on G and the right trigger, OK on Space and
// pad Y, the potion on R and also 4.
const Bindings kGameKeys{"the game's keys", [] {}, "Enter / Space", "A", "B", "LT / RT", kGameLegend};
const Bindings kPlayersKeys{
    "keys bound anew",
    [] {
      bindKey(Key::B, {});
      bindKey(Key::G, {Control::buff, Control::none});
      bindPadButton(PadButton::LeftTrigger, {});
      bindKey(Key::Enter, {});
      bindPadButton(PadButton::A, {Control::attack, Control::none});
      bindPadButton(PadButton::Y, {Control::skill1, Control::ok});
      bindKey(Key::H, {});
      bindKey(Key::R, {Control::potion, Control::none});
      bindKey(Key::Num4, {Control::potion, Control::none});
    },
    "Space",
    "Y",
    "G",
    "RT",
    {{"W A S D / ↑ ← ↓ →", "左摇杆 / D-pad"},
     {"J / Space", "A"},
     {"K L U / 1 2 3", "X Y B"},
     {"R / 4", "RB"},
     {"Q", "LB"},
     {"G", "RT"},
     {"P / Esc", "Start"}}};

}  // namespace

class GuideWordsTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    resetBindings();
    controls = std::make_unique<Controls>();
    director()->setInputListener(controls.get());
  }
  void TearDown() override {
    director()->setInputListener(nullptr);
    controls.reset();
    resetBindings();
    FieldTest::TearDown();
  }

  // The first battle with its teaching picture up.
  void teachingPicture() {
    data->m_CurLevel = 0;
    data->isWushen = false;
    data->view_story_index = 0;
    data->view_equip_index = 2;
    battle = GameEngine::create();
    ASSERT_NE(battle, nullptr);
    runLayer(battle);
    step();
    ASSERT_TRUE(battle->isTeaching);
  }
  // The first battle stopped by the buff guide.
  void buffGuide() {
    data->view_equip_index = 0;
    startLevel(0);
    battle->player->isInvincible = true;
    battle->player->currentBlood = battle->player->getTotalBlood() / 3;
    step();
    ASSERT_TRUE(battle->isGuideShown());
  }
  // The guide's buff panel, opened from its circle.
  void buffPanel() {
    buffGuide();
    tap(battle->guideCircle);
    ASSERT_NE(panel(), nullptr);
    ASSERT_TRUE(panel()->isGuide);
  }
  // The hub with its guide at `step`, its words faded in.
  void hubTour(int step) {
    data->m_Maxlevel = 2;
    data->view_story_index = step;
    runLayer(GameMap::create());
    settle(150);
  }
  void firstShopVisit() {
    data->isOneShop = false;
    data->isWushen = false;
    runLayer(ShopView::create());
    settle(2);
  }
  void help() {
    runLayer(Help::create());
    settle(2);
  }

  BuffView* panel() const {
    return battle != nullptr ? static_cast<BuffView*>(battle->getChildByTag(kBuffViewTag)) : nullptr;
  }

  // Each guide step, how to bring it up and how its caption reads with a set of bindings.
  struct Step {
    std::string name;
    std::function<void()> show;
    std::function<std::vector<Said>(const Bindings&)> says;
  };
  std::vector<Step> steps() {
    auto tapStep = [](const char* words) {
      return [words](const Bindings& b) { return std::vector<Said>{{words, b.ok, b.okPad}}; };
    };
    auto picture = [](const char* goOn) {
      return [goOn](const Bindings& b) {
        std::vector<Said> lines{{goOn, b.ok, b.okPad}};
        for (const auto& [keys, pad] : b.legend) lines.push_back({nullptr, keys, pad});
        return lines;
      };
    };
    std::vector<Step> out = {
        {"the teaching picture", [this] { teachingPicture(); }, picture(guide::kTapToFight)},
        {"the buff guide", [this] { buffGuide(); },
         [](const Bindings& b) { return std::vector<Said>{{guide::kBuffButton, b.buff, b.buffPad}}; }},
        {"the guide's buff panel", [this] { buffPanel(); }, tapStep(guide::kFreeTier)},
        {"the shop's first visit", [this] { firstShopVisit(); }, tapStep(guide::kFirstCard)},
        {"help", [this] { help(); }, picture(guide::kTapToClose)},
    };
    for (int s : {4, 6, 7, 8, 9, 10}) {
      out.push_back({"the hub's tour, step " + std::to_string(s), [this, s] { hubTour(s); },
                     tapStep(guide::kTapToGoOn)});
    }
    return out;
  }

  std::unique_ptr<Controls> controls;
};

TEST_F(GuideWordsTest, EachStepNamesTheBoundKeysAndPadButtonsForThePlayersDevices) {
  struct Devices {
    const char* name;
    bool keyboard, pad;
  };
  const Devices kDevices[] = {{"keyboard and pad", true, true},
                              {"keyboard", true, false},
                              {"touch only", false, false}};
  for (const Bindings* b : {&kGameKeys, &kPlayersKeys}) {
    resetBindings();
    b->apply();
    for (const Devices& d : kDevices) {
      for (const Step& s : steps()) {
        const std::string row = s.name + ", " + b->name + ", " + d.name;
        // The devices change on an empty screen, so no battle hears a pad go.
        runLayer(CountingLayer::create());
        step(2);
        director()->setKeyboardPresent(d.keyboard);
        director()->queuePadConnection(d.pad);
        step();
        s.show();
        if (HasFatalFailure()) return;
        EXPECT_EQ(labelsOnScreen(), expected(s.says(*b), d.keyboard, d.pad)) << row;
      }
    }
  }
}

// A step already up follows what changes under it: a pad plugged in, a first key on a page that
// saw no keyboard, a key bound anew.
TEST_F(GuideWordsTest, AStepUpFollowsAPadPluggedInAFirstKeyAndAKeyBoundAnew) {
  director()->setKeyboardPresent(false);
  buffGuide();
  EXPECT_EQ(labelsOnScreen(), expected({{guide::kBuffButton, "", ""}}, false, false));
  director()->queuePadConnection(true);
  step(15);
  EXPECT_EQ(labelsOnScreen(), expected({{guide::kBuffButton, "B", "LT / RT"}}, false, true));
  // A key the guide does not take is still a keyboard.
  director()->queueKey(Key::Z, true);
  director()->queueKey(Key::Z, false);
  step(15);
  EXPECT_EQ(labelsOnScreen(), expected({{guide::kBuffButton, "B", "LT / RT"}}, true, true));
  bindKey(Key::B, {});
  bindKey(Key::G, {Control::buff, Control::none});
  step(15);
  EXPECT_EQ(labelsOnScreen(), expected({{guide::kBuffButton, "G", "LT / RT"}}, true, true));
  // With nothing left on the buff, the caption names what presses the guide's circle.
  bindKey(Key::G, {});
  step(15);
  EXPECT_EQ(labelsOnScreen(), expected({{guide::kBuffButton, "Enter / Space", "LT / RT"}}, true, true));
  director()->queuePadConnection(false);
  step(15);
  EXPECT_EQ(labelsOnScreen(), expected({{guide::kBuffButton, "Enter / Space", ""}}, true, false));
}

// The guide holds the fight: no key, pad button or finger moves, strikes, drinks or switches,
// nothing on the field moves, until the key bound to the buff (here one bound anew) opens its
// panel; the key it had before does nothing.
TEST_F(GuideWordsTest, TheBuffGuideHoldsTheFightUntilTheBoundBuffKeyIsPressed) {
  bindKey(Key::B, {});
  bindKey(Key::G, {Control::buff, Control::none});
  data->m_xue = 3;
  data->weapon_id = 0;
  buffGuide();
  std::vector<std::pair<Robot*, Point>> field;
  for (Robot* e : enemies()) field.emplace_back(e, e->getPosition());
  const Point hero = battle->player->getPosition();

  for (Key k : {Key::D, Key::W, Key::J, Key::K, Key::H, Key::Q, Key::P, Key::B}) key(k);
  for (PadButton b : {PadButton::X, PadButton::Y, PadButton::LeftShoulder,
                      PadButton::RightShoulder, PadButton::Start}) {
    pad(b);
  }
  director()->queuePadStick(Point(1, 0));
  step(30);
  director()->queuePadStick(Point(0, 0));
  for (engine::Sprite* s : {battle->attackButton, battle->potionButton, battle->weaponButton,
                            battle->pauseButton, battle->joystickBase}) {
    tap(s);
  }
  seconds(1);

  EXPECT_EQ(panel(), nullptr);
  EXPECT_EQ(over<StopView>(), nullptr);
  EXPECT_TRUE(battle->isGuideShown());
  EXPECT_EQ(battle->player->getPosition(), hero);
  EXPECT_EQ(battle->velocity, Point(0, 0));
  EXPECT_FALSE(battle->attackHeld);
  EXPECT_EQ(data->m_xue, 3);
  EXPECT_EQ(data->weapon_id, 0);
  for (const auto& [e, at] : field) EXPECT_EQ(e->getPosition(), at);

  key(Key::G);
  ASSERT_NE(panel(), nullptr);
  EXPECT_TRUE(panel()->isGuide);
  EXPECT_FALSE(battle->guideCaption->isVisible());
}
