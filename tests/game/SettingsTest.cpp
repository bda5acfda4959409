// The settings screen and its controls page, over the title, by touch and by keys: each value
// applies at once and comes back from settings.json after a restart, beside the window's own
// values; a damaged file gives defaults for what is damaged alone; a key bound anew works on a
// screen, a taken key swaps, Escape cancels, the fixed keys stay, defaults come back.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Settings.h"
#include "engine/core/Fullscreen.h"
#include "engine/media/LabelBMFont.h"
#include "host/DesktopFiles.h"
#include "screens/settings/ControlsView.h"
#include "screens/settings/SettingsView.h"
#include "tests/game/ShellFixture.h"
#include "tests/support/LogLines.h"
#include "widgets/MyDialog.h"
#include "widgets/PlayerSettings.h"
#include "widgets/SettingsWords.h"

using engine::Key;
namespace ps = playersettings;

namespace {

class SettingsTest : public ShellTest {
 public:
  // For the cases' own steps.
  using HeadlessTest::tap;
  using HeadlessTest::tapAt;

  // The finger at `share` (0..1) of a slider's trough.
  static engine::Point onTrough(const SettingsView::Slider& s, float share) {
    const engine::Rect box = s.trough->worldBoundingBox();
    const float inset = 6 * Data::sharedData()->scale;
    return {box.getMinX() + inset + share * (box.size.width - 2 * inset), box.getMidY()};
  }

 protected:
  SettingsTest() { withPixels = false; }

  void SetUp() override {
    ShellTest::SetUp();
    saveCheckedToday();
    settingsPath = saveDir() + "/config/abyssblade/settings.json";
    engine::openSettingsStore(settingsPath);
    menu = launchToMenu();
    ASSERT_NE(menu, nullptr);
    settle(3);
  }
  void TearDown() override {
    engine::closeSettingsStore();
    resetBindings();
    ShellTest::TearDown();
  }

  SettingsView* openSettings() {
    tap(menu->settingsBtn);
    settle();
    return findDeep<SettingsView>();
  }
  ControlsView* openControls() {
    SettingsView* view = openSettings();
    if (view == nullptr) return nullptr;
    tap(view->keysButton);
    settle();
    return findDeep<ControlsView>();
  }

  // What a new run sees: the file read again, the mixer new, the save read again.
  void restart() {
    engine::closeSettingsStore();
    resetBindings();
    engine::Audio::getInstance().setBackend(engine::createSilentAudioBackend());
    engine::openSettingsStore(settingsPath);
    ps::load();
    Data::sharedData()->readDate();
  }

  void tapCap(ControlsView* page, Control c, ControlPlace where, Key k) {
    const ControlsView::Cap* cap = page->capFor(c, where, k);
    ASSERT_NE(cap, nullptr) << keyCapName(k);
    tap(cap->plate);
  }

  std::string settingsPath;
  GameMenu* menu = nullptr;
};

using Keys = std::vector<Key>;

// One setting changed through the screen, by a finger and by keys.
struct SettingCase {
  const char* name;
  std::function<void(SettingsTest&, SettingsView*)> byTouch;
  Keys byKeys;  // from the screen as it opens; the last is Enter on the button the ring is on
  std::function<const engine::Node*(SettingsView*)> ringOn;  // where the ring is before Enter
  std::function<void()> expect;  // what the player has now, and again after a restart
};

class SettingsByInputTest : public SettingsTest,
                            public ::testing::WithParamInterface<std::tuple<SettingCase, bool>> {};

const SettingCase kSettingCases[] = {
    {"music one step down",
     [](SettingsTest& t, SettingsView* v) { t.tap(v->music.minus); },
     {Key::Down, Key::Enter},
     [](SettingsView* v) { return v->music.minus; },
     [] {
       EXPECT_EQ(ps::musicVolume(), 90);
       EXPECT_FLOAT_EQ(engine::Audio::getInstance().getMusicScale(), 0.9f);
     }},
    {"effects to 30",
     [](SettingsTest& t, SettingsView* v) {
       t.tapAt(SettingsTest::onTrough(v->effects, 0.31f));
     },
     {Key::Down, Key::Down, Key::Enter, Key::Enter, Key::Enter, Key::Enter, Key::Enter, Key::Enter,
      Key::Enter},
     [](SettingsView* v) { return v->effects.minus; },
     [] {
       EXPECT_EQ(ps::effectsVolume(), 30);
       EXPECT_FLOAT_EQ(engine::Audio::getInstance().getEffectsScale(), 0.3f);
       EXPECT_EQ(ps::musicVolume(), 100) << "the other slider is left alone";
     }},
    {"shake off",
     [](SettingsTest& t, SettingsView* v) { t.tap(v->shakeSwitch); },
     {Key::Down, Key::Down, Key::Down, Key::Enter},
     [](SettingsView* v) { return v->shakeSwitch; },
     [] {
       EXPECT_FALSE(Data::sharedData()->isVibration);
       EXPECT_EQ(ps::effectsVolume(), 100);
     }},
};

std::string caseName(const ::testing::TestParamInfo<std::tuple<SettingCase, bool>>& info) {
  std::string name = std::get<0>(info.param).name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name + (std::get<1>(info.param) ? "_keys" : "_touch");
}

}  // namespace

TEST_P(SettingsByInputTest, AppliesAtOnceAndComesBackAfterARestart) {
  const auto& [c, byKeys] = GetParam();
  SettingsView* view = openSettings();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->fullscreenSwitch, nullptr) << "a headless host has no fullscreen to offer";
  const int clicksBefore = clicks();
  if (byKeys) {
    for (size_t i = 0; i + 1 < c.byKeys.size(); ++i) key(c.byKeys[i]);
    ASSERT_TRUE(ringOn(c.ringOn(view))) << c.name;
    key(c.byKeys.back());
    settle();
  } else {
    c.byTouch(*this, view);
  }
  EXPECT_GT(clicks(), clicksBefore) << "each change is heard";
  c.expect();
  // The window's values in the same file stay as the host wrote them.
  ASSERT_TRUE(host::saveWindowSettings(*engine::settingsStore(), {true, engine::Size(900, 640)}));

  tap(view->closeButton);
  settle();
  EXPECT_EQ(findDeep<SettingsView>(), nullptr);

  restart();
  c.expect();
  EXPECT_EQ(host::loadWindowSettings(*engine::settingsStore()),
            (host::WindowSettings{true, engine::Size(900, 640)}));
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsByInputTest,
                         ::testing::Combine(::testing::ValuesIn(kSettingCases), ::testing::Bool()),
                         caseName);

TEST_F(SettingsTest, AFingerDragsASliderStepByStepAndTheMusicFollowsLive) {
  SettingsView* view = openSettings();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->music.value->getString(), "100");
  touchDown(0, onTrough(view->music, 0.8f));
  step();
  EXPECT_EQ(ps::musicVolume(), 80);
  touchMove(0, onTrough(view->music, 0.42f));
  step();
  EXPECT_EQ(ps::musicVolume(), 40);
  EXPECT_EQ(view->music.value->getString(), "40");
  // The game's own volume calls keep their meaning under the slider: the mute and back.
  Data::sharedData()->setMusic(false);
  EXPECT_FLOAT_EQ(engine::Audio::getInstance().getMusicScale(), 0.4f);
  Data::sharedData()->setMusic(true);
  float heard = -1;
  for (const engine::AudioCall& call : *engine::Audio::getInstance().recordedCalls()) {
    if (call.op == "musicVolume") heard = call.volume;
  }
  EXPECT_FLOAT_EQ(heard, 0.4f);
  touchMove(0, onTrough(view->music, -0.5f));  // past the end: the end
  touchUp(0, onTrough(view->music, -0.5f));
  step();
  EXPECT_EQ(ps::musicVolume(), 0);
  EXPECT_FALSE(view->music.fill->isVisible());
  EXPECT_NE(findDeep<SettingsView>(), nullptr) << "a drag presses no button";
  EXPECT_EQ(missingTotal(), 0) << missingNames;
}

TEST_F(SettingsTest, ADamagedFileGivesDefaultsForWhatIsDamagedAndKeepsTheRest) {
  struct Case {
    const char* text;
    int music, effects;
    Key attackKey;    // the first key of the attack in a battle
    int lines;        // log lines about the file
    bool windowKept;  // the host's fullscreen comes back after the game writes
  };
  const Case cases[] = {
      {R"({"music_volume": 40, "effects_volume": "loud", "fullscreen": true})", 40, 100, Key::J, 1,
       true},
      {R"({"music_volume": 250, "effects_volume": 20, "fullscreen": true})", 100, 20, Key::J, 1,
       true},
      {R"({"keys": "j=attack/none,zz=up/up", "music_volume": 70, "fullscreen": true})", 70, 100,
       Key::J, 1, true},
      {R"({"keys": "g=attack/none,escape=none/none", "fullscreen": true})", 100, 100, Key::G, 0,
       true},
      {"{\"music_volume\": 40, \"fulls", 100, 100, Key::J, 1, false},
  };
  for (const Case& c : cases) {
    engine::closeSettingsStore();
    std::filesystem::remove(settingsPath + ".bak");
    std::ofstream(settingsPath, std::ios::trunc) << c.text;
    {
      LogLines log;
      engine::setLogLevel(engine::LogLevel::Info);
      engine::openSettingsStore(settingsPath);
      ps::load();
      engine::setLogLevel(engine::LogLevel::Off);
      EXPECT_EQ(log.with("settings.json"), c.lines) << c.text;
    }
    EXPECT_EQ(ps::musicVolume(), c.music) << c.text;
    EXPECT_EQ(ps::effectsVolume(), c.effects) << c.text;
    ASSERT_FALSE(keysFor(Control::attack, ControlPlace::battle).empty());
    EXPECT_EQ(keysFor(Control::attack, ControlPlace::battle)[0], c.attackKey) << c.text;
    EXPECT_EQ(keysFor(Control::back, ControlPlace::screen), (Keys{Key::Escape, Key::Backspace}))
        << "the fixed keys keep their meaning whatever the file says";
    ps::setEffectsVolume(50);  // the game writes its value
    restart();
    EXPECT_EQ(ps::effectsVolume(), 50) << c.text;
    EXPECT_EQ(host::loadWindowSettings(*engine::settingsStore()).fullscreen, c.windowKept)
        << c.text;
  }
  EXPECT_TRUE(std::filesystem::exists(settingsPath + ".damaged"))
      << "a file that did not load is kept aside, not lost";
}

// Remapping on the controls page: pick a key's cap, press the new key.
struct RemapCase {
  const char* name;
  Control control;
  ControlPlace place;
  Key from, pressed;
  Keys after;            // the control's keys there afterwards
  Control pressedOther;  // what `from` does there afterwards
  const char* prompt;    // what the page says afterwards
};

class RemapTest : public SettingsTest, public ::testing::WithParamInterface<RemapCase> {};

const RemapCase kRemapCases[] = {
    {"a free key", Control::attack, ControlPlace::battle, Key::J, Key::G, {Key::Space, Key::G},
     Control::none, settingwords::kHowTo},
    {"a taken key swaps", Control::attack, ControlPlace::battle, Key::J, Key::K,
     {Key::Space, Key::K}, Control::skill0, settingwords::kHowTo},
    {"Escape cancels", Control::attack, ControlPlace::battle, Key::J, Key::Escape,
     {Key::J, Key::Space}, Control::attack, settingwords::kHowTo},
    {"a fixed key is refused", Control::potion, ControlPlace::battle, Key::H, Key::Backspace,
     {Key::H}, Control::potion, settingwords::kRefused},
    {"on the screens", Control::ok, ControlPlace::screen, Key::Enter, Key::M, {Key::Space, Key::M},
     Control::none, settingwords::kHowTo},
};

TEST_P(RemapTest, ThePickedKeyTakesTheNewOneAndItIsKept) {
  const RemapCase& c = GetParam();
  ControlsView* page = openControls();
  ASSERT_NE(page, nullptr);
  const Binding otherPlace = bindingFor(c.pressed);
  tapCap(page, c.control, c.place, c.from);
  EXPECT_TRUE(page->isWaiting());
  EXPECT_EQ(page->prompt->getString(), settingwords::kPressNewKey);
  key(c.pressed);
  EXPECT_FALSE(page->isWaiting());
  EXPECT_EQ(keysFor(c.control, c.place), c.after);
  const Binding from = bindingFor(c.from);
  EXPECT_EQ(c.place == ControlPlace::battle ? from.battle : from.screen, c.pressedOther);
  EXPECT_EQ(page->prompt->getString(), c.prompt);
  EXPECT_NE(page->capFor(c.control, c.place, c.after.back()), nullptr) << "the page shows it";
  // The other place's meaning of the pressed key is its own business.
  const Binding pressed = bindingFor(c.pressed);
  EXPECT_EQ(c.place == ControlPlace::battle ? pressed.screen : pressed.battle,
            c.place == ControlPlace::battle ? otherPlace.screen : otherPlace.battle);
  EXPECT_NE(findDeep<ControlsView>(), nullptr) << "Escape on a waiting page only cancels";

  restart();
  EXPECT_EQ(keysFor(c.control, c.place), c.after) << "kept in settings.json";
}

INSTANTIATE_TEST_SUITE_P(Remap, RemapTest, ::testing::ValuesIn(kRemapCases),
                         [](const ::testing::TestParamInfo<RemapCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST_F(SettingsTest, ANewScreenKeyPressesAndTheDefaultsComeBack) {
  ControlsView* page = openControls();
  ASSERT_NE(page, nullptr);
  // Escape and Backspace are shown but not offered.
  const ControlsView::Cap* escape = page->capFor(Control::back, ControlPlace::screen, Key::Escape);
  ASSERT_NE(escape, nullptr);
  tap(escape->plate);
  EXPECT_FALSE(page->isWaiting());

  tapCap(page, Control::ok, ControlPlace::screen, Key::Enter);
  key(Key::M);
  ASSERT_EQ(keysFor(Control::ok, ControlPlace::screen), (Keys{Key::Space, Key::M}));
  key(Key::Down);  // the ring shows, on the first cap
  ASSERT_TRUE(ringArea().has_value());
  key(Key::Enter);
  EXPECT_FALSE(page->isWaiting()) << "Enter no longer presses on the screens";
  key(Key::M);
  EXPECT_TRUE(page->isWaiting()) << "M does";
  key(Key::Escape);
  EXPECT_FALSE(page->isWaiting());

  tap(page->defaultsButton);
  EXPECT_EQ(keysFor(Control::ok, ControlPlace::screen), (Keys{Key::Enter, Key::Space}));
  EXPECT_EQ(page->capFor(Control::ok, ControlPlace::screen, Key::M), nullptr);
  EXPECT_FALSE(engine::settingsStore()->hasKey(ps::kKeysKey));
  // Backspace (a fixed key, the back key's) closes the page, then the settings.
  key(Key::Backspace);
  EXPECT_EQ(findDeep<ControlsView>(), nullptr);
  EXPECT_NE(findDeep<SettingsView>(), nullptr);
  key(Key::Backspace);
  EXPECT_EQ(findDeep<SettingsView>(), nullptr);
  EXPECT_EQ(missingTotal(), 0) << missingNames;
}

TEST_F(SettingsTest, TheQuitButtonAsksAsTheBackKeyDoes) {
  ASSERT_EQ(menu->quitBtn != nullptr, GameMenu::hasQuitButton());
  ASSERT_NE(menu->quitBtn, nullptr) << "a desktop build shows it";
  tap(menu->quitBtn);
  MyDialog* dialog = findDeep<MyDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getChildren()[1]->resourceName(), "d_t_exit.png");
  EXPECT_EQ(menu->dialogKind, 1);
  tap(dialog->getCancelBtn());
  settle();
  EXPECT_FALSE(engine::Director::getInstance()->isEnded());
  tap(menu->quitBtn);
  dialog = findDeep<MyDialog>();
  ASSERT_NE(dialog, nullptr);
  tap(dialog->getOkBtn());
  settle();
  EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

TEST_F(SettingsTest, TheFullscreenSwitchAsksTheHostAsThePressBegins) {
  std::vector<bool> asked;
  bool on = false;
  // The hook holds this test's locals: it goes with them, whatever the test's outcome.
  struct DropHook {
    ~DropHook() { engine::setFullscreenHook({}); }
  } dropHook;
  engine::setFullscreenHook({[&] { return on; }, [&](bool v) {
                               asked.push_back(v);
                               on = v;
                             }});
  SettingsView* view = openSettings();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->fullscreenSwitch, nullptr) << "a host with a window offers it";
  EXPECT_EQ(view->fullscreenSwitch->resourceName(), "set_off.png");
  // A browser grants fullscreen only inside the player's own press: the ask goes out as the
  // finger comes down, and its lifting asks nothing more.
  const engine::Point at = screenCentre(view->fullscreenSwitch);
  touchDown(0, at);
  step();
  EXPECT_EQ(asked, std::vector<bool>{true});
  touchUp(0, at);
  step();
  EXPECT_EQ(asked, std::vector<bool>{true});
  EXPECT_EQ(view->fullscreenSwitch->resourceName(), "set_on.png");
  // By keys: Enter on the switch, as its key goes down.
  for (Key k : {Key::Down, Key::Down, Key::Down, Key::Down}) key(k);
  ASSERT_TRUE(ringOn(view->fullscreenSwitch));
  engine::Director::getInstance()->queueKey(Key::Enter, true);
  settle();
  EXPECT_EQ(asked, (std::vector<bool>{true, false}));
  engine::Director::getInstance()->queueKey(Key::Enter, false);
  settle();
  EXPECT_EQ(asked, (std::vector<bool>{true, false}));
  // The window's own key switched it meanwhile: the switch follows.
  on = true;
  settle(20);
  EXPECT_EQ(view->fullscreenSwitch->resourceName(), "set_on.png");
}
