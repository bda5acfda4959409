// The desktop host's keyboard, gamepads, window keys and settings, the save folder's lock and the
// stop signals; the window tests run under Xvfb (no window manager but one that stands in for a
// few: they look at the close request, the window's flags and sizes, and where clicks land).
#include <SDL.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Fullscreen.h"
#include "engine/core/Input.h"
#include "engine/core/Layer.h"
#include "engine/core/Touch.h"
#include "engine/gfx/Texture2D.h"
#include "host/DesktopFiles.h"
#include "host/DesktopHost.h"
#include "host/DesktopInput.h"
#include "host/HeadlessHost.h"
#include "host/Options.h"
#include "host/RunGuard.h"
#include "host/WindowSystem.h"
#include "tests/engine/StandInWindowManager.h"
#include "tests/support/Desktop.h"
#include "tests/support/Headless.h"
#include "tests/support/LogLines.h"

using namespace engine;
using namespace desktoptest;

namespace {

// --- translation ----------------------------------------------------------------------------

TEST(DesktopInput, KeysArriveByTheirPlaceAndWindowKeysStayWithTheHost) {
  // Two scancodes may share one game key: the top-row digits and the keypad digits meet in the
  // same Num values, and Return and keypad Enter both give Key::Enter. A nullopt entry means the
  // game has no name for the key, so F11 has to come out empty here and be picked up by
  // windowKeyFor instead.
  const std::vector<std::pair<SDL_Scancode, std::optional<Key>>> keys = {
      {SDL_SCANCODE_W, Key::W},         {SDL_SCANCODE_A, Key::A},
      {SDL_SCANCODE_Z, Key::Z},         {SDL_SCANCODE_1, Key::Num1},
      {SDL_SCANCODE_9, Key::Num9},      {SDL_SCANCODE_0, Key::Num0},
      {SDL_SCANCODE_KP_3, Key::Num3},   {SDL_SCANCODE_UP, Key::Up},
      {SDL_SCANCODE_RETURN, Key::Enter}, {SDL_SCANCODE_KP_ENTER, Key::Enter},
      {SDL_SCANCODE_SPACE, Key::Space}, {SDL_SCANCODE_ESCAPE, Key::Escape},
      {SDL_SCANCODE_BACKSPACE, Key::Backspace}, {SDL_SCANCODE_F11, std::nullopt},
      {SDL_SCANCODE_LSHIFT, std::nullopt},
  };
  for (const auto& [code, key] : keys) {
    EXPECT_EQ(host::keyFromScancode(code), key) << SDL_GetScancodeName(code);
  }
  using host::WindowKey;
  EXPECT_EQ(host::windowKeyFor(SDL_SCANCODE_F11, 0), WindowKey::ToggleFullscreen);
  // Return is a window key only while Alt is held. The next check is the other half of the rule: a
  // bare Return must give None, or Enter would never reach the game.
  EXPECT_EQ(host::windowKeyFor(SDL_SCANCODE_RETURN, KMOD_LALT), WindowKey::ToggleFullscreen);
  EXPECT_EQ(host::windowKeyFor(SDL_SCANCODE_RETURN, 0), WindowKey::None);
  // Shift is passed on purpose of the rule that F12 needs no particular modifier; F4, in contrast,
  // counts only together with Alt, here the right one.
  EXPECT_EQ(host::windowKeyFor(SDL_SCANCODE_F12, KMOD_SHIFT), WindowKey::Screenshot);
  EXPECT_EQ(host::windowKeyFor(SDL_SCANCODE_F4, KMOD_RALT), WindowKey::Close);
  EXPECT_EQ(host::windowKeyFor(SDL_SCANCODE_F4, 0), WindowKey::None);
  EXPECT_EQ(host::padButtonFromSdl(SDL_CONTROLLER_BUTTON_A), PadButton::A);
  EXPECT_EQ(host::padButtonFromSdl(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), PadButton::DpadRight);
  // SDL's paddles have no PadButton, so the translation gives nullopt rather than some
  // neighbouring button.
  EXPECT_EQ(host::padButtonFromSdl(SDL_CONTROLLER_BUTTON_PADDLE1), std::nullopt);
}

TEST(DesktopInput, TheStickRestsInsideItsDeadZoneAndPointsUp) {
  EXPECT_EQ(host::stickValue(0, 0), Point(0, 0));
  // 5000 is about 0.15 of the full 32767, on both axes at once, and must still come out as exactly
  // zero rather than as a small drift.
  EXPECT_EQ(host::stickValue(5000, -5000), Point(0, 0)) << "a worn stick off centre is at rest";
  Point full = host::stickValue(32767, 0);
  EXPECT_NEAR(full.x, 1, 1e-4);
  EXPECT_NEAR(full.y, 0, 1e-4);
  // The negative end of an SDL axis reaches -32768, one step further than the positive end. The
  // tolerance of 1e-4 leaves room for that step, as 32768 / 32767 is about 1.00003.
  Point up = host::stickValue(0, -32768);
  EXPECT_NEAR(up.y, 1, 1e-4) << "SDL's y is down, ours up";
  // Just past the dead zone the value starts near 0, not with a jump.
  Point edge = host::stickValue(static_cast<Sint16>(32767 * (host::kStickDeadZone + 0.02f)), 0);
  // The 5000 case above already needs a dead zone of at least 0.15, so a value passed on unscaled
  // would be 0.17 or more here. Staying under 0.05 shows that the travel is measured from the
  // zone's edge.
  EXPECT_GT(edge.x, 0);
  EXPECT_LT(edge.x, 0.05f);
  // A diagonal keeps its direction and never passes 1 in length.
  Point diagonal = host::stickValue(32767, 32767);
  // Both axes at their end give a raw length of about 1.41, which has to be brought back to 1. The
  // signs differ because a positive SDL y points down and the result's y points up.
  EXPECT_NEAR(diagonal.x, -diagonal.y, 1e-4);
  EXPECT_LE(std::hypot(diagonal.x, diagonal.y), 1.0f + 1e-4f);

  // The second argument is whether the trigger already counts as pressed, and it moves the
  // threshold. 16000 of 32767 is 0.49 and does not start a press, 17000 is 0.52 and does; once
  // pressed, 14000 (0.43) still holds and 12000 (0.37) lets go. With a single threshold a finger
  // trembling near half way would press again and again.
  EXPECT_FALSE(host::triggerPressed(16000, false));
  EXPECT_TRUE(host::triggerPressed(17000, false)) << "past half way";
  EXPECT_TRUE(host::triggerPressed(14000, true)) << "held until well below half way";
  EXPECT_FALSE(host::triggerPressed(12000, true));
}

// --- the host's own files ---------------------------------------------------------------------

TEST(DesktopFiles, TheConfigFolderFollowsTheXdgRules) {
  // The third value is the home folder and the fourth XDG_CONFIG_HOME. Both are absolute here, and
  // the XDG one wins.
  host::Environment env{"", "", "/home/ann", "/cfg"};
  EXPECT_EQ(host::parseOptions({}, env).options.configHome, "/cfg");
  env.xdgConfigHome = "relative";  // ignored, as the rules say
  EXPECT_EQ(host::parseOptions({}, env).options.configHome, "/home/ann/.config");
  // The relative XDG value is still set, so neither source is usable now. The answer must be an
  // empty string, not "/.config" built on an empty home.
  env.home.clear();
  EXPECT_EQ(host::parseOptions({}, env).options.configHome, "");
  EXPECT_EQ(host::windowSettingsPath(""), "") << "no folder: nothing remembered";
}

TEST(DesktopFiles, WindowSettingsComeBackAsWrittenAndDamageGivesDefaults) {
  TempDir dir;
  const std::string path = host::windowSettingsPath(dir.path());
  EXPECT_EQ(path, dir.path() + "/abyssblade/settings.json");
  EXPECT_EQ(host::loadWindowSettings(path), host::WindowSettings{}) << "no file yet";

  host::WindowSettings s{true, Size(900, 640)};
  ASSERT_TRUE(host::saveWindowSettings(path, s));
  EXPECT_EQ(host::loadWindowSettings(path), s);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  setLogLevel(LogLevel::Info);
  const std::vector<std::pair<std::string, host::WindowSettings>> damaged = {
      {"{\"fullscreen\": tr", {}},
      {"[1, 2]", {}},
      {"{\"fullscreen\": \"yes\", \"width\": 800, \"height\": 600}", {false, Size(800, 600)}},
      {"{\"fullscreen\": true, \"width\": -5, \"height\": 600}", {true, std::nullopt}},
      {"{\"fullscreen\": true, \"width\": 1e9, \"height\": 600}", {true, std::nullopt}},
      {"{\"width\": 2147483647, \"height\": 63}", {false, Size(host::kMaxSide, host::kMinSide)}},
  };
  for (const auto& [text, expected] : damaged) {
    std::ofstream(path, std::ios::trunc) << text;
    LogLines log;
    EXPECT_EQ(host::loadWindowSettings(path), expected) << text;
    // The settings store says when the whole file is damaged, the window's reader when a value is.
    EXPECT_EQ(log.with("settings.json"), 1) << text;
  }
  setLogLevel(LogLevel::Off);
}

TEST(DesktopFiles, AnOddSavedSizeIsClampedToTheDisplay) {
  const Size usable(1280, 976);
  EXPECT_EQ(host::clampWindowSize({900, 640}, usable), Size(900, 640));
  EXPECT_EQ(host::clampWindowSize({100000, 5}, usable), Size(1280, host::kMinSide));
  EXPECT_EQ(host::clampWindowSize({0, 600}, usable), std::nullopt);
  // A display with less room than the smallest frame still gets a window of that side.
  EXPECT_EQ(host::clampWindowSize({900, 640}, {1280, 40}), Size(900, host::kMinSide));
  EXPECT_EQ(host::clampWindowSize({900.7f, 640}, {}), Size(900, 640)) << "no display size known";
}

TEST(DesktopFiles, PicturesFolderFollowsTheUserDirsFile) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
       "/home/ann/Pictures"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"/data/My \\\"Shots\\\"\"\n",
       "/data/My \"Shots\""},
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_PICTURES_DIR=\"$HOME/Fotos\"\n",
       "/home/ann/Fotos"},
      {"XDG_PICTURES_DIR=\"relative/pics\"\n", ""},
      {"XDG_PICTURES_DIR=$HOME/Pictures\n", ""},
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\n", ""},  // the quote never closes
      {"XDG_PICTURES_DIR=\"$HOMEPAGE/x\"\n", ""},
      {"XDG_PICTURES_DIR=\"$(rm -rf ~)\"\n", ""},  // never run: not a path the rules allow
      {"", ""},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(host::picturesDirFromUserDirs(text, "/home/ann"), expected) << text;
  }

  TempDir config, home, data;
  EXPECT_EQ(host::picturesFolder(config.path(), home.path(), data.path()), data.path())
      << "no user-dirs.dirs: the data folder";
  std::ofstream(config.file("user-dirs.dirs")) << "XDG_PICTURES_DIR=\"$HOME/Shots\n";
  EXPECT_EQ(host::picturesFolder(config.path(), home.path(), data.path()), data.path())
      << "an unclosed quote names no folder";
  std::ofstream(config.file("user-dirs.dirs")) << "XDG_PICTURES_DIR=\"$HOME/Shots\"\n";
  EXPECT_EQ(host::picturesFolder(config.path(), home.path(), data.path()), home.file("Shots"));
  EXPECT_TRUE(std::filesystem::is_directory(home.file("Shots"))) << "made when missing";

  const std::string first = host::screenshotPath(data.path(), 0);
  std::ofstream(first) << "taken";
  EXPECT_NE(host::screenshotPath(data.path(), 0), first) << "an existing shot is kept";
}

// --- one copy per save folder, and stop signals ---------------------------------------------------

class RecordingDelegate : public ApplicationDelegate {
 public:
  // "launch" goes straight into calls and not through note(), so the list behind alsoInto never
  // shows it. The hook runs last because the window tests' hook adds a layer to the running scene,
  // which has to exist by then.
  bool applicationDidFinishLaunching() override {
    calls.push_back("launch");
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    layer->setKeypadEnabled(true);
    scene->addChild(layer);
    Director::getInstance()->runWithScene(scene);
    if (onLaunch) onLaunch();
    return true;
  }
  void applicationDidEnterBackground() override { note("background"); }
  void applicationWillEnterForeground() override { note("foreground"); }
  void applicationWillTerminate() override { note("terminate"); }

  // The lifecycle calls go into both lists: calls keeps them on their own, alsoInto places them in
  // order among the keys and pad events.
  void note(const char* what) {
    calls.push_back(what);
    if (alsoInto) alsoInto->push_back(what);
  }
  std::vector<std::string> calls;
  std::vector<std::string>* alsoInto = nullptr;  // the lifecycle among other records
  // May stay empty; it is tested before the call.
  std::function<void()> onLaunch;
};

TEST(DesktopRunGuard, ASecondCopyOnTheSameSaveFolderIsRefused) {
  setLogLevel(LogLevel::Off);
  TempDir saves;
  // The options set below name no save folder. The run finds it through FileUtils, which is why
  // the refusal message must contain this same path.
  FileUtils::getInstance().setWritablePath(saves.path());
  host::Options o;
  o.headless = true;
  o.frames = 3;
  std::ostringstream out;
  {
    // Held for this block only. Both holders live in one process, so the lock has to exclude a
    // second holder there too; a kind that counts per process, such as an fcntl record lock, would
    // let the run through.
    host::SaveFolderLock first(saves.path());  // the first copy, still running
    ASSERT_EQ(first.result(), host::SaveFolderLock::Result::Locked);
    RecordingDelegate second;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(host::runHeadless(o, second, out), host::kExitFailure);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "abyssblade: another copy of the game is using the save folder " + saves.path() +
                  "\n");
    // The refusal comes before applicationDidFinishLaunching, so not even "launch" is recorded.
    EXPECT_TRUE(second.calls.empty()) << "it never read the save";
  }
  RecordingDelegate later;  // the first copy has gone: its lock went with it
  EXPECT_EQ(host::runHeadless(o, later, out), host::kExitOk);
  EXPECT_EQ(later.calls, (std::vector<std::string>{"launch"}))
      << "running out of frames is not a close";
  TempDir other;
  host::SaveFolderLock elsewhere(other.path());
  EXPECT_EQ(elsewhere.result(), host::SaveFolderLock::Result::Locked);
}

// Only another copy refuses a run: a folder where the lock file cannot be made is told in the
// log, and the game runs without the lock.
TEST(DesktopRunGuard, AFolderWhereTheLockCannotBeMadeStillRuns) {
  struct Case {
    const char* name;
    std::function<bool(const TempDir&)> spoil;  // false: this system cannot show the case
  };
  const Case cases[] = {
      {"a read-only folder",
       [](const TempDir& d) {
         std::filesystem::permissions(d.path(), std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_exec);
         // Someone whom the modes do not bind (root) could make the file all the same.
         const bool bound = ::access(d.path().c_str(), W_OK) != 0;
         if (!bound) std::filesystem::permissions(d.path(), std::filesystem::perms::owner_all);
         return bound;
       }},
      {"a folder where the lock file should be",
       [](const TempDir& d) {
         return std::filesystem::create_directory(d.file(host::SaveFolderLock::kFileName));
       }},
  };
  host::Options o;
  o.headless = true;
  o.frames = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir saves;
    if (!c.spoil(saves)) {
      std::cout << "skipped (the folder's modes do not bind this user): " << c.name << "\n";
      continue;
    }
    FileUtils::getInstance().setWritablePath(saves.path());
    setLogLevel(LogLevel::Warn);
    LogLines log;
    RecordingDelegate game;
    std::ostringstream out;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(host::runHeadless(o, game, out), host::kExitOk);
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("another copy"), std::string::npos);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"launch"}));
    EXPECT_EQ(log.with("save lock: cannot open " + saves.file(host::SaveFolderLock::kFileName)), 1);
    std::filesystem::permissions(saves.path(), std::filesystem::perms::owner_all);
  }
  setLogLevel(LogLevel::Off);
}

TEST(DesktopRunGuard, SigtermEndsAHeadlessRunAsAClose) {
  setLogLevel(LogLevel::Off);
  TempDir saves;
  FileUtils::getInstance().setWritablePath(saves.path());
  host::Options o;
  o.headless = true;
  // An upper bound in case the signal goes unnoticed: the run would then end by its frame count
  // without "terminate", and the test would fail instead of hanging.
  o.frames = 1000;
  RecordingDelegate delegate;
  // raise() delivers the signal before it returns, so it arrives during launch, ahead of the first
  // frame. The host's handler must be in place by then, as the default action of SIGTERM would
  // kill the test program. It is also why the report says frames=0.
  delegate.onLaunch = [] { std::raise(SIGTERM); };
  std::ostringstream out;
  EXPECT_EQ(host::runHeadless(o, delegate, out), host::kExitOk);
  EXPECT_EQ(delegate.calls, (std::vector<std::string>{"launch", "terminate"}));
  // rfind with position 0 can match only at the very start, so this asks whether the output begins
  // with the text.
  EXPECT_EQ(out.str().rfind("headless: frames=0 ", 0), 0u) << out.str();
  // The handler was ours only for the run.
  struct sigaction now {};
  // A null new action makes sigaction read the current handler without changing it.
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// --- the window ---------------------------------------------------------------------------------

// Records what the game would hear, in order; uses every key but Escape, so an Escape press
// falls through to the back key.
class RecordingListener : public InputListener {
 public:
  // The press is written down before the return value decides whether it goes on, so "escape down"
  // stands ahead of the "back" it leads to.
  bool keyChanged(Key key, bool down) override {
    seen.push_back(std::string(keyName(key)) + (down ? " down" : " up"));
    return key != Key::Escape;
  }
  bool padButtonChanged(PadButton button, bool down) override {
    seen.push_back("pad " + std::string(padButtonName(button)) + (down ? " down" : " up"));
    return true;
  }
  // The numbers are compared as printed text: "stick 1 0" needs a full deflection of 1 as printed,
  // and a y of plain zero, since a stream writes negative zero as "-0".
  bool padStickMoved(Point v) override {
    std::ostringstream s;
    s << "stick " << v.x << " " << v.y;
    seen.push_back(s.str());
    return true;
  }
  void padConnectionChanged(bool connected) override {
    seen.push_back(connected ? "pad connected" : "pad disconnected");
  }
  std::vector<std::string> seen;
};

class BackLayer : public Layer {
 public:
  // The list belongs to the listener and is only borrowed, so it must outlive the layer. Sharing
  // it is what puts the back key in order with the key events.
  explicit BackLayer(std::vector<std::string>* seen) : seen_(seen) {}
  void keyBackClicked() override { seen_->push_back("back"); }

 private:
  std::vector<std::string>* seen_;
};

// A desktop run of the recording delegate in a 320x240 frame, with the player's folders in
// temporary ones, driven frame by frame.
class DesktopWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no test here tries to open a
    // window without a display.
    if (!haveDisplay()) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
    setLogLevel(LogLevel::Off);
    env.set("SDL_AUDIODRIVER", "dummy");
    FileUtils::getInstance().setWritablePath(saves.path());
    options.size = {320, 240};
    // A test that never manages to quit still ends after 120 frames.
    options.frames = 120;
    options.configHome = config.path();
    options.home = home.path();
  }

  // Runs the desktop until `drive` asks to quit (or the frames run out).
  int run(std::function<void(unsigned long long frame)> drive) {
    // A test may call run() more than once, so the records start empty and describe the latest run
    // alone.
    listener.seen.clear();
    delegate.calls.clear();
    std::unique_ptr<FrameDriver> driver;
    delegate.alsoInto = &listener.seen;
    // This hook refers to locals of this call, so it is good only while the run lasts; the next
    // run() replaces it before launching. It installs the listener and the layer from inside
    // launch, where the running scene already exists.
    delegate.onLaunch = [&] {
      Director* director = Director::getInstance();
      director->setInputListener(&listener);
      // Built by hand because the constructor takes an argument. autorelease() gives up this
      // reference, and addChild then makes the scene keep the layer.
      auto* layer = new BackLayer(&listener.seen);
      layer->init();
      layer->setKeypadEnabled(true);
      layer->autorelease();
      director->getRunningScene()->addChild(layer);
      driver = std::make_unique<FrameDriver>(drive);
    };
    [[maybe_unused]] IgnoreSystemLeaks systemLibraries;
    int code = host::runDesktop(options, delegate, std::make_unique<ManualClock>());
    // Locals are destroyed in reverse order, so without this reset the driver would outlive
    // systemLibraries.
    driver.reset();
    return code;
  }

  ScopedEnv env;
  TempDir saves, config, home;
  host::Options options;
  RecordingDelegate delegate;
  RecordingListener listener;
};

TEST_F(DesktopWindowTest, KeysReachTheGameOnceAndAreLetGoWhenTheWindowGoesAway) {
  ASSERT_EQ(run([](unsigned long long frame) {
              if (frame == 1) {
                pushKey(SDL_SCANCODE_D, true);
                // The last argument marks a repeat. Only one "d down" may come out of the two
                // presses.
                pushKey(SDL_SCANCODE_D, true, 0, 1);  // the system's repeat
                pushKey(SDL_SCANCODE_W, true);
                pushKey(SDL_SCANCODE_W, false);
                pushKey(SDL_SCANCODE_RETURN, true);
                pushKey(SDL_SCANCODE_KP_ENTER, true);  // the same key to the game
                // Keypad Enter is still down and is the same key to the game, so this gives no
                // "enter up". That line appears only when the lost focus at frame 3 lets go of
                // everything held.
                pushKey(SDL_SCANCODE_RETURN, false);
                pushKey(SDL_SCANCODE_F11, true, 0);  // the host's
                pushKey(SDL_SCANCODE_F11, false, 0);
                pushKey(SDL_SCANCODE_LCTRL, true);  // no name in the game
                pushKey(SDL_SCANCODE_ESCAPE, true);
                pushKey(SDL_SCANCODE_ESCAPE, false);
              }
              if (frame == 3) pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
              if (frame == 6) pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
              if (frame == 8) {
                pushKey(SDL_SCANCODE_D, false);  // held through the background: already let go
                pushQuit();
              }
            }),
            host::kExitOk);
  // The releases reach the game before it hears of the background; closing asks it to keep
  // what it must.
  const std::vector<std::string> expected = {
      "d down",   "w down", "w up",       "enter down", "escape down", "back",     "escape up",
      "enter up", "d up",   "background", "foreground", "terminate"};
  EXPECT_EQ(listener.seen, expected);
}

TEST_F(DesktopWindowTest, TheWindowsCloseRequestTellsTheGameButRunningOutOfFramesDoesNot) {
  ASSERT_EQ(run([](unsigned long long frame) {
              // What the window manager sends for the close button and Alt+F4.
              if (frame == 2) pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
            }),
            host::kExitOk);
  // The second run below clears calls first, so its count of zero cannot be upset by this
  // "terminate".
  EXPECT_EQ(delegate.calls.back(), "terminate");
  options.frames = 5;
  ASSERT_EQ(run([](unsigned long long) {}), host::kExitOk);
  EXPECT_EQ(std::count(delegate.calls.begin(), delegate.calls.end(), "terminate"), 0);
}

// Where the picture lies in the window, in window pixels (y down), as SDL's renderer draws it.
SDL_Rect pictureInWindow(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  SDL_Rect viewport{};
  float sx = 0, sy = 0;
  if (renderer == nullptr) return viewport;
  SDL_RenderGetViewport(renderer, &viewport);
  SDL_RenderGetScale(renderer, &sx, &sy);
  return {static_cast<int>(std::lround(viewport.x * sx)), static_cast<int>(std::lround(viewport.y * sy)),
          static_cast<int>(std::lround(viewport.w * sx)), static_cast<int>(std::lround(viewport.h * sy))};
}

// A layer that notes where each touch begins, in frame pixels.
class TouchSpots : public Layer {
 public:
  explicit TouchSpots(std::vector<Point>* spots) : spots_(spots) {}
  bool onTouchBegan(Touch* touch) override {
    spots_->push_back(touch->getLocation());
    return true;
  }

 private:
  std::vector<Point>* spots_;
};

// Where a frame of `frame` lies in a window of `window`, letterboxed (window pixels, y down).
SDL_Rect letterbox(Size frame, Size window) {
  const float k = std::min(window.width / frame.width, window.height / frame.height);
  const int w = static_cast<int>(std::lround(frame.width * k));
  const int h = static_cast<int>(std::lround(frame.height * k));
  return {(static_cast<int>(window.width) - w) / 2, (static_cast<int>(window.height) - h) / 2, w, h};
}

// x, y, width, height: comparable, and printed by the test's failures.
std::array<int, 4> parts(const SDL_Rect& r) { return {r.x, r.y, r.w, r.h}; }

// Fullscreen asked for, with no window manager (Xvfb's display as it is), with one that grants
// it at once or after a while, and with one that never does. SDL takes the desktop's size as the
// window's the moment it asks; the picture must be laid out for the window the window system
// actually keeps: the logo and the buttons whole, a click landing where it shows. A fullscreen
// never granted is left (at once without a window manager, after its grace with one), and the
// settings say what the window is.
TEST_F(DesktopWindowTest, FullscreenIsLaidOutForTheWindowTheWindowSystemKeeps) {
  const std::string settings = host::windowSettingsPath(config.path());
  struct Case {
    const char* what;
    SDL_Scancode key;
    Uint16 mods;
    bool manager;      // a window manager stands in
    int grantAfterMs;  // when it gives the window the desktop's size; -1: never
    Uint64 lookAfterMs;
    bool fullscreen;   // what the window is in the end
  };
  const Case cases[] = {
      {"F11, no window manager", SDL_SCANCODE_F11, 0, false, -1, 0, false},
      {"Alt+Enter, no window manager", SDL_SCANCODE_RETURN, KMOD_LALT, false, -1, 0, false},
      {"F11, granted at once", SDL_SCANCODE_F11, 0, true, 0, 0, true},
      {"F11, granted after a while", SDL_SCANCODE_F11, 0, true, 500, 900, true},
      {"F11, never granted", SDL_SCANCODE_F11, 0, true, -1, 1900, false},
  };
  options.frames = 2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(host::saveWindowSettings(settings, {false, Size(400, 360)}));
    std::optional<StandInWindowManager> manager;
    if (c.manager) {
      manager.emplace();
      if (!manager->works()) GTEST_SKIP() << "the tests were built without X11";
    }
    setLogLevel(LogLevel::Info);
    LogLines log;
    std::vector<Point> spots;
    std::optional<Size> real;
    int w = 0, h = 0;
    Uint32 flags = 0;
    SDL_Rect picture{}, display{};
    Uint64 asked = 0;
    unsigned long long lookedAt = 0;
    bool granted = false;
    ASSERT_EQ(run([&](unsigned long long frame) {
                SDL_Window* window = hostWindow();
                ASSERT_NE(window, nullptr);
                SDL_Delay(10);  // real time passes, as a window manager's does
                if (frame == 0) {
                  auto* layer = new TouchSpots(&spots);
                  layer->init();
                  layer->setTouchEnabled(true);
                  layer->autorelease();
                  Director::getInstance()->getRunningScene()->addChild(layer);
                  SDL_GetDisplayBounds(0, &display);
                }
                if (frame == 1) {
                  pushKey(c.key, true, c.mods);
                  pushKey(c.key, false, c.mods);
                  asked = SDL_GetTicks64();
                }
                if (frame < 2 || lookedAt != 0) {
                  if (lookedAt != 0 && frame == lookedAt + 2) pushQuit();
                  return;
                }
                const Uint64 since = SDL_GetTicks64() - asked;
                if (manager && c.grantAfterMs >= 0 && !granted &&
                    since >= static_cast<Uint64>(c.grantAfterMs)) {
                  manager->grant(window, display.w, display.h);
                  granted = true;
                  return;
                }
                if (since < c.lookAfterMs || frame < 4) return;
                lookedAt = frame;
                real = host::windowSystemSize(window);
                SDL_GetWindowSize(window, &w, &h);
                flags = SDL_GetWindowFlags(window);
                picture = pictureInWindow(window);
                // The window's middle, and a point just inside the picture's top-left corner.
                const Uint32 id = SDL_GetWindowID(window);
                pushMouseButton(true, w / 2, h / 2, id);
                pushMouseButton(false, w / 2, h / 2, id);
                pushMouseButton(true, picture.x + 2, picture.y + 2, id);
                pushMouseButton(false, picture.x + 2, picture.y + 2, id);
              }),
              host::kExitOk);
    ASSERT_TRUE(real) << "X11 says how big the window is";
    const Size expected = c.fullscreen ? Size(static_cast<float>(display.w), static_cast<float>(display.h))
                                       : Size(400, 360);
    EXPECT_EQ(*real, expected) << "the window the window system keeps";
    EXPECT_EQ(Size(static_cast<float>(w), static_cast<float>(h)), *real) << "SDL knows it too";
    EXPECT_EQ((flags & SDL_WINDOW_FULLSCREEN) != 0, c.fullscreen);
    const SDL_Rect box = letterbox(Size(320, 240), *real);
    EXPECT_EQ(parts(picture), parts(box)) << "the whole picture, in the window";
    ASSERT_EQ(spots.size(), 2u);
    const float k = box.w / 320.0f;
    EXPECT_NEAR(spots[0].x, 160, 1) << "the window's middle is the frame's";
    EXPECT_NEAR(spots[0].y, 120, 1);
    EXPECT_NEAR(spots[1].x, 2 / k, 1) << "the picture's corner is the frame's";
    EXPECT_NEAR(spots[1].y, 240 - 2 / k, 1);
    EXPECT_EQ(host::loadWindowSettings(settings), (host::WindowSettings{c.fullscreen, Size(400, 360)}));
    EXPECT_EQ(log.with("the window system kept the window at 400x360"), c.fullscreen ? 0 : 1);
  }
}

// A run that starts fullscreen, as the last one left it: granted, it is fullscreen, and Alt+Enter
// brings back the window at its remembered size, as the next run starts; with no window manager
// to grant it, the window is taken as it opened.
TEST_F(DesktopWindowTest, ARememberedFullscreenOpensAsTheWindowSystemGrantsIt) {
  const std::string settings = host::windowSettingsPath(config.path());
  ASSERT_TRUE(host::saveWindowSettings(settings, {true, Size(400, 300)}));
  {
    // A value of the game's in the same file: the host's writes keep it.
    engine::KeyValueStore store(settings);
    store.setIntegerForKey("music_volume", 30);
    ASSERT_TRUE(store.flush());
  }
  bool hookSawFullscreen = false, hookSawWindow = true;
  Uint32 flagsAtStart = 0, flagsAfter = 0;
  int w = 0, h = 0;
  std::optional<Size> real;
  SDL_Rect display{};
  {
    StandInWindowManager manager;
    if (!manager.works()) GTEST_SKIP() << "the tests were built without X11";
    ASSERT_EQ(run([&](unsigned long long frame) {
                if (frame == 0) {
                  SDL_GetDisplayBounds(0, &display);
                  manager.grant(hostWindow(), display.w, display.h);
                }
                if (frame == 2) {
                  flagsAtStart = SDL_GetWindowFlags(hostWindow());
                  hookSawFullscreen = engine::isFullscreen();
                  real = host::windowSystemSize(hostWindow());
                  pushKey(SDL_SCANCODE_RETURN, true, KMOD_LALT);
                  pushKey(SDL_SCANCODE_RETURN, false, KMOD_LALT);
                }
                if (frame == 4) {
                  flagsAfter = SDL_GetWindowFlags(hostWindow());
                  hookSawWindow = engine::isFullscreen();
                  SDL_GetWindowSize(hostWindow(), &w, &h);
                  pushQuit();
                }
              }),
              host::kExitOk);
  }
  EXPECT_EQ(flagsAtStart & SDL_WINDOW_FULLSCREEN_DESKTOP, Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP});
  ASSERT_TRUE(real);
  EXPECT_EQ(*real, Size(static_cast<float>(display.w), static_cast<float>(display.h)));
  EXPECT_EQ(flagsAfter & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 300);
  EXPECT_EQ(host::loadWindowSettings(settings), (host::WindowSettings{false, Size(400, 300)}));
  EXPECT_EQ(engine::KeyValueStore(settings).getIntegerForKey("music_volume", -1), 30);
  EXPECT_TRUE(hookSawFullscreen) << "the game's fullscreen switch reads the window's";
  EXPECT_FALSE(hookSawWindow);
  EXPECT_FALSE(engine::canSwitchFullscreen()) << "the hook goes with the window";
  EXPECT_EQ(listener.seen, std::vector<std::string>{"terminate"})
      << "Alt+Enter is the host's, its Enter included";

  Uint32 flagsNext = 0;
  ASSERT_EQ(run([&](unsigned long long frame) {
              if (frame == 1) {
                flagsNext = SDL_GetWindowFlags(hostWindow());
                SDL_GetWindowSize(hostWindow(), &w, &h);
                pushQuit();
              }
            }),
            host::kExitOk);
  EXPECT_EQ(flagsNext & SDL_WINDOW_FULLSCREEN, 0u) << "the next run opens as a window";
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 300);

  // No window manager: the window opens at its own size, and the picture is laid out for it.
  ASSERT_TRUE(host::saveWindowSettings(settings, {true, Size(400, 300)}));
  SDL_Rect picture{};
  ASSERT_EQ(run([&](unsigned long long frame) {
              if (frame == 2) {
                flagsAfter = SDL_GetWindowFlags(hostWindow());
                real = host::windowSystemSize(hostWindow());
                SDL_GetWindowSize(hostWindow(), &w, &h);
                picture = pictureInWindow(hostWindow());
                pushQuit();
              }
            }),
            host::kExitOk);
  ASSERT_TRUE(real);
  EXPECT_EQ(*real, Size(400, 300));
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 300);
  EXPECT_EQ(flagsAfter & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_EQ(parts(picture), parts(SDL_Rect{0, 0, 400, 300}));
  EXPECT_FALSE(host::loadWindowSettings(settings).fullscreen);
}

TEST_F(DesktopWindowTest, AnyRememberedSizeLeavesFullscreenAsAWindowOnTheScreen) {
  // Sides past what a float holds exactly, past the largest frame, and the smallest frame.
  const std::string settings = host::windowSettingsPath(config.path());
  for (const long long side : {2147483647LL, 16777217LL, 8193LL, 64LL}) {
    SCOPED_TRACE(side);
    std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
    std::ofstream(settings, std::ios::trunc) << "{\"fullscreen\": true, \"width\": " << side
                                             << ", \"height\": " << side << "}\n";
    int w = 0, h = 0;
    Uint32 flags = 0;
    SDL_Rect usable{};
    // Granted, so Alt+Enter leaves a fullscreen the window really had.
    StandInWindowManager manager;
    ASSERT_EQ(run([&](unsigned long long frame) {
                if (frame == 0) {
                  SDL_Rect display{};
                  SDL_GetDisplayBounds(0, &display);
                  manager.grant(hostWindow(), display.w, display.h);
                }
                if (frame == 1) {
                  pushKey(SDL_SCANCODE_RETURN, true, KMOD_LALT);
                  pushKey(SDL_SCANCODE_RETURN, false, KMOD_LALT);
                }
                if (frame == 3) {
                  flags = SDL_GetWindowFlags(hostWindow());
                  SDL_GetWindowSize(hostWindow(), &w, &h);
                  SDL_GetDisplayUsableBounds(0, &usable);
                  pushQuit();
                }
              }),
              host::kExitOk);
    EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN, 0u);
    if (side == host::kMinSide) {
      EXPECT_EQ(w, host::kMinSide);
      EXPECT_EQ(h, host::kMinSide);
    } else {
      // Brought within the screen, as a remembered size is at the start.
      EXPECT_GE(w, host::kMinSide);
      EXPECT_LE(w, usable.w);
      EXPECT_GE(h, host::kMinSide);
      EXPECT_LE(h, usable.h);
    }
    // The window's size is remembered, written back as one the next run can use.
    EXPECT_EQ(host::loadWindowSettings(settings),
              (host::WindowSettings{false, Size(static_cast<float>(w), static_cast<float>(h))}));
  }
}

TEST_F(DesktopWindowTest, F12WritesTheFrameIntoThePicturesFolder) {
  std::ofstream(config.file("user-dirs.dirs")) << "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n";
  // SetUp turned logging off. The level has to be back, and LogLines alive, before the run for the
  // line with the path to be caught.
  setLogLevel(LogLevel::Info);
  LogLines log;
  ASSERT_EQ(run([](unsigned long long frame) {
              if (frame == 3) pushKey(SDL_SCANCODE_F12, true);
              if (frame == 5) pushQuit();
            }),
            host::kExitOk);
  std::vector<std::filesystem::path> shots;
  for (const auto& entry : std::filesystem::directory_iterator(home.file("Pictures"))) {
    shots.push_back(entry.path());
  }
  // Has to stop the test on failure, because the lines below use shots[0].
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].extension(), ".png");
  EXPECT_EQ(log.with("screenshot: " + shots[0].string()), 1) << "its path is logged";
  auto png = readWholeFile(shots[0].string());
  ASSERT_TRUE(png);
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  // Decoding proves that a whole picture was written and not just a file with the right ending.
  ASSERT_TRUE(decodeImage(*png, w, h, rgba));
  EXPECT_EQ(w, 320) << "the frame's size, not the window's";
  EXPECT_EQ(h, 240);
}

TEST_F(DesktopWindowTest, WithoutASoundDeviceItSaysSoOnceAndTheAudioLibraryKeepsQuiet) {
  // Replaces the "dummy" driver from SetUp, with which the missing device would not show.
  env.set("SDL_AUDIODRIVER", "alsa");  // what SDL picks on a desktop without a sound server
  setLogLevel(LogLevel::Info);
  LogLines log;
  ::testing::internal::CaptureStderr();
  int code = run([](unsigned long long frame) {
    if (frame == 2) pushQuit();
  });
  // Taken before the ASSERT: a failing ASSERT returns at once and would leave stderr captured.
  std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(code, host::kExitOk);
  EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
  // A machine with a sound card plays; one without says so once.
  EXPECT_LE(log.with("the game runs silent"), 1);
  // With a sound card both counts are 0, without one both are 1. Being equal, they leave no room
  // for a further line about audio.
  EXPECT_EQ(log.with("audio"), log.with("the game runs silent"));
}

struct Rumbles {
  std::vector<std::pair<Uint16, Uint16>> felt;
  // SDL calls this through a C function pointer, so it is static and finds its object through the
  // userdata pointer. Returning 0 tells SDL that the rumble worked.
  static int record(void* self, Uint16 low, Uint16 high) {
    static_cast<Rumbles*>(self)->felt.push_back({low, high});
    return 0;
  }
};

TEST_F(DesktopWindowTest, AGamepadComesButtonsReachTheGameAndUnpluggingIsReported) {
  int device = -1;
  SDL_Joystick* joystick = nullptr;
  Rumbles rumbles;
  ASSERT_EQ(run([&](unsigned long long frame) {
              if (frame == 1) {
                SDL_VirtualJoystickDesc desc{};
                desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
                // The type makes SDL treat the device as a game controller, and with the full
                // number of axes and buttons the SDL_CONTROLLER_ values can serve directly as
                // indexes below.
                desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
                desc.naxes = SDL_CONTROLLER_AXIS_MAX;
                desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
                desc.name = "Test pad";
                // SDL keeps this pointer for as long as the device is attached, so rumbles is
                // declared outside the run.
                desc.userdata = &rumbles;
                desc.Rumble = &Rumbles::record;
                device = SDL_JoystickAttachVirtualEx(&desc);
                // Setting virtual buttons and axes needs an open handle. SDL counts the openings
                // of a device, so closing this one at frame 10 does not close it for others.
                joystick = SDL_JoystickOpen(device);
              }
              // Setting a button only stores its state for SDL's next update. Press and release
              // therefore sit in different frames; both in one frame would cancel out unseen.
              if (frame == 4) SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
              if (frame == 6) {
                SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
                Director::getInstance()->rumble(0.5f, 0.2);  // the screen shook
              }
              if (frame == 8) {
                SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
                SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
              }
              if (frame == 10) {
                // The stick and the trigger are still at full travel here, so the host has to make
                // up their releases itself before it reports the pad as gone.
                SDL_JoystickClose(joystick);
                SDL_JoystickDetachVirtual(device);
              }
              if (frame == 13) pushQuit();
            }),
            host::kExitOk);
  const std::vector<std::string> expected = {
      "pad connected",          "pad a down", "pad a up",
      "stick 1 0",              "pad right_trigger down",
      // Unplugged while held: everything is let go first.
      "stick 0 0",  "pad right_trigger up", "pad disconnected", "terminate"};
  EXPECT_EQ(listener.seen, expected);
  ASSERT_FALSE(rumbles.felt.empty()) << "the pad in use shook";
  // A strength of 0.5 on SDL's scale of 65535 is 32767.5, cut to 32767 for both motors. Only the
  // first call is compared, as further ones may follow.
  EXPECT_EQ(rumbles.felt.front(), (std::pair<Uint16, Uint16>{32767, 32767}));
}

}  // namespace
