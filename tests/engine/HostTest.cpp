// The binary's options, scripted input, the headless and desktop hosts, and the sandbox.
#include <SDL.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Missing.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/gfx/Texture2D.h"
#include "host/DesktopHost.h"
#include "host/HeadlessHost.h"
#include "host/Options.h"
#include "host/Sandbox.h"
#include "host/Script.h"
#include "tests/support/Desktop.h"
#include "tests/support/Headless.h"

using namespace engine;
using host::Options;
using host::ScriptEvent;
using desktoptest::IgnoreSystemLeaks;
using desktoptest::ScopedEnv;

namespace {

// --- options ------------------------------------------------------------------------------

const host::Environment kEnv{"", "/xdg", "/home/ann"};

// One accepted command line and what to look at after parsing it. The check is a function because
// each row cares about different fields of Options.
struct GoodOptions {
  std::vector<std::string> args;
  std::function<void(const Options&)> check;
};

TEST(HostOptions, AcceptsGoodCommandLines) {
  // This must be a folder that exists: `--assets` with a missing folder is refused, as a row of
  // the next test shows. It is declared before the table because one row's check captures it by
  // reference.
  TempDir dir;
  // The rows cover both spellings of a value, `--size 1280x720` and `--size=64X8192`, with a small
  // or a capital X. They also sit on the limits: 64 and 8192 pass here, while 63 and 8193 are
  // refused in the next test.
  const std::vector<GoodOptions> cases = {
      {{},
       [](const Options& o) {
         EXPECT_EQ(o.size, Size(1136, 800));
         EXPECT_EQ(o.assets, host::defaultAssetDir());
         EXPECT_EQ(o.saveDir, "/xdg/abyssblade");
         EXPECT_FALSE(o.headless);
         EXPECT_FALSE(o.frames);  // the desktop runs until closed
         EXPECT_FALSE(o.seed);
         EXPECT_FALSE(o.sandbox);
       }},
      {{"--size", "1280x720"}, [](const Options& o) { EXPECT_EQ(o.size, Size(1280, 720)); }},
      {{"--size=64X8192"}, [](const Options& o) { EXPECT_EQ(o.size, Size(64, 8192)); }},
      {{"--headless"},
       [](const Options& o) {
         EXPECT_TRUE(o.headless);
         // Without `--frames` a headless run gets 60 frames, while the desktop row above leaves
         // the count unset.
         EXPECT_EQ(o.frames, 60u);
         EXPECT_EQ(o.renderer, host::RendererKind::Software);
       }},
      {{"--headless", "--frames", "0", "--renderer", "null", "--seed", "18446744073709551615",
        "--sandbox", "--dump-scene", "tree.json"},
       [](const Options& o) {
         // Zero is a real frame count, distinct from an unset one, so it must not be replaced by
         // the default of 60.
         EXPECT_EQ(o.frames, 0u);
         EXPECT_EQ(o.renderer, host::RendererKind::Null);
         // This is 2^64 - 1, the largest unsigned 64-bit value. Parsing the seed through a signed
         // integer or a double would lose it.
         EXPECT_EQ(o.seed, 18446744073709551615ull);
         EXPECT_TRUE(o.sandbox);
         EXPECT_EQ(o.dumpScene, "tree.json");
       }},
      {{"--assets", dir.path(), "--save-dir", dir.file("save"), "--screenshot", "a.png"},
       [&](const Options& o) {
         EXPECT_EQ(o.assets, dir.path());
         EXPECT_EQ(o.saveDir, dir.file("save"));
         EXPECT_EQ(o.screenshot, "a.png");
       }},
      {{"--help"}, [](const Options& o) { EXPECT_TRUE(o.help); }},
      {{"--level", "1"}, [](const Options& o) { EXPECT_EQ(o.level, 1); EXPECT_EQ(o.tower, 0); }},
      {{"--level=36"}, [](const Options& o) { EXPECT_EQ(o.level, 36); }},
      {{"--tower", "12", "--headless"},
       [](const Options& o) { EXPECT_EQ(o.tower, 12); EXPECT_EQ(o.level, 0); }},
  };
  for (const GoodOptions& c : cases) {
    // The trace adds the row's arguments to each failure message, including failures raised inside
    // the row's check function.
    SCOPED_TRACE(::testing::PrintToString(c.args));
    host::ParseResult r = host::parseOptions(c.args, kEnv);
    // A refused command line leaves no options worth checking, so this stops the whole test
    // instead of moving on to the next row.
    ASSERT_TRUE(r.ok) << r.error;
    c.check(r.options);
  }
}

TEST(HostOptions, RejectsBadCommandLinesWithAReason) {
  // Each reason is a fragment of the expected message, so the wording around it can change freely.
  // The size rows separate two kinds of error: `800x` has the wrong form, while `0x5` and
  // `-800x600` have the right form but numbers outside the limits.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"game.sav"}, "unknown option"},
      {{"--size", "0x5"}, "out of range"},
      {{"--size", "63x800"}, "out of range"},
      {{"--size", "1136x8193"}, "out of range"},
      {{"--size", "abc"}, "WIDTHxHEIGHT"},
      {{"--size", "800x"}, "WIDTHxHEIGHT"},
      {{"--size", "-800x600"}, "out of range"},
      {{"--size", "800x600x2"}, "WIDTHxHEIGHT"},
      {{"--size"}, "--size needs a value"},
      {{"--headless", "--frames", "-3"}, "--frames wants a whole number"},
      {{"--headless", "--frames", "ten"}, "--frames wants a whole number"},
      {{"--seed", "-1"}, "--seed wants a whole number"},
      {{"--headless", "--renderer", "opengl"}, "software or null"},
      {{"--renderer", "null"}, "only applies with --headless"},
      {{"--headless", "--renderer", "null", "--screenshot", "x.png"}, "needs pixels"},
      {{"--headless=yes"}, "takes no value"},
      {{"--assets", "/no/such/folder"}, "no such folder"},
      {{"--save-dir", "/dev/null"}, "not a folder"},
      {{"--script", "/no/such/script.txt"}, "cannot read the script"},
      {{"--screenshot="}, "wants a file name"},
      {{"--level", "0"}, "story level from 1 to 36"},
      {{"--level", "37"}, "story level from 1 to 36"},
      {{"--level", "two"}, "story level from 1 to 36"},
      {{"--tower", "13"}, "tower floor from 1 to 12"},
      {{"--tower", "-1"}, "tower floor from 1 to 12"},
      {{"--level", "2", "--tower", "3"}, "give one of them"},
      {{"--sandbox", "--level", "2"}, "not the --sandbox"},
  };
  for (const auto& [args, reason] : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    host::ParseResult r = host::parseOptions(args, kEnv);
    EXPECT_FALSE(r.ok);
    // The parser must give the right reason as well as refuse. A row that fails for another reason
    // is caught here, and the full message is printed.
    EXPECT_NE(r.error.find(reason), std::string::npos) << r.error;
  }
}

TEST(HostOptions, DefaultsComeFromTheEnvironment) {
  struct Case {
    host::Environment env;
    std::string assets, saveDir;
  };
  TempDir built;
  // The save folder comes from the second field when that is an absolute path, giving
  // `/xdg/abyssblade`. Otherwise it falls back to `.local/share` under the home folder in the
  // third field.
  const std::vector<Case> cases = {
      {{built.path(), "/xdg", "/home/ann"}, built.path(), "/xdg/abyssblade"},
      // A relative XDG_DATA_HOME is ignored, as the XDG rules say.
      {{"", "relative", "/home/ann"}, host::defaultAssetDir(), "/home/ann/.local/share/abyssblade"},
      {{"", "", "/home/ann"}, host::defaultAssetDir(), "/home/ann/.local/share/abyssblade"},
  };
  for (const Case& c : cases) {
    host::ParseResult r = host::parseOptions({}, c.env);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.assets, c.assets);
    EXPECT_EQ(r.options.saveDir, c.saveDir);
  }
  TempDir dir;
  host::ParseResult r = host::parseOptions({"--assets", dir.path()}, {"/built/assets", "", "/h"});
  EXPECT_EQ(r.options.assets, dir.path()) << "the option wins over AB_ASSETS";
}

// --- scripts ------------------------------------------------------------------------------

TEST(HostScript, ParsesEventsInFrameOrder) {
  std::vector<ScriptEvent> events;
  std::string error;
  // The text mixes the layouts the parser has to accept: a comment line, a trailing comment, a
  // blank line, leading spaces, a tab, a carriage return, an exponent and a last line with no
  // newline. The `up` of frame 5 is also written before the `down` of frame 3, which is fine
  // because the down comes first by frame.
  ASSERT_TRUE(
      host::parseScript("# a drag, then back\n"
                        "5 up 0 30 40.5\n"
                        "\n"
                        "  3 down 0 10 20   # finger 0\n"
                        "4\tmove 2 -1 1e2\r\n"
                        "5 back\n"
                        "9 background\n"
                        "12 foreground",
                        events, error))
      << error;
  using K = ScriptEvent::Kind;
  // Events are sorted by frame, and the two on frame 5 keep the order they were written in. `1e2`
  // reads as 100. The move of finger 2 is accepted although that finger never went down; an `up`
  // in the same position would be refused.
  const std::vector<ScriptEvent> expected = {
      {3, K::Down, 0, {10, 20}}, {4, K::Move, 2, {-1, 100}}, {5, K::Up, 0, {30, 40.5f}},
      {5, K::Back, 0, {}},       {9, K::Background, 0, {}},  {12, K::Foreground, 0, {}}};
  EXPECT_EQ(events, expected);
}

TEST(HostScript, NamesTheBadLine) {
  // Line numbers in messages start at 1. `nan` is refused as a coordinate although C's number
  // parsing accepts it, and a line with a frame but no event word gets the same message as an
  // unknown word.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1 down 0 1 2\n2 jump 0 1 2\n", "line 2: expected down, move, up"},
      {"-1 back\n", "line 1: the frame"},
      {"x down 0 1 2\n", "line 1: the frame"},
      {"1 down 0 1\n", "line 1: a touch needs <id> <x> <y>"},
      {"1 down -2 1 2\n", "the touch id"},
      {"1 down 0 1 nan\n", "two numbers"},
      {"1 back now\n", "unexpected words"},
      {"7\n", "line 1: expected down"},
  };
  for (const auto& [text, reason] : cases) {
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(host::parseScript(text, events, error)) << text;
    EXPECT_NE(error.find(reason), std::string::npos) << text << " -> " << error;
  }
}

// --- lifecycle ----------------------------------------------------------------------------

// What the hosts did, in order, with the frame it happened in.
struct Seen {
  std::string what;
  int id = 0;
  // Holds the touch location for input entries, but the frame size (width, height) for the launch
  // entry.
  Point p;
  // Stays 0 for launch, background and foreground because those entries don't fill it in, so a 0
  // there says nothing about when they happened.
  unsigned long long frame = 0;
  // Compares all four fields, so a test can check a whole log with one vector comparison.
  bool operator==(const Seen&) const = default;
};

// GoogleTest uses this to print entries when a log comparison fails. It has to stay in the same
// namespace as Seen to be found.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << s.what << " id=" << s.id << " (" << s.p.x << ", " << s.p.y << ") @" << s.frame;
}

// Counts the frames already finished, so input handled during the very first frame is recorded
// with frame 0.
unsigned long long currentFrame() { return Director::getInstance()->getTotalFrames(); }

// Writes each touch and back key press it receives into a log that it does not own. The log must
// outlive the layer; here it belongs to the RecordingDelegate that creates the layer.
class RecordingLayer : public Layer {
 public:
  explicit RecordingLayer(std::vector<Seen>* log) : log_(log) {}
  static RecordingLayer* create(std::vector<Seen>* log) {
    auto* layer = new RecordingLayer(log);
    layer->init();
    // Touch and keypad input are both switched on explicitly, since the tests expect both kinds in
    // the log.
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    layer->autorelease();
    return layer;
  }
  bool onTouchBegan(Touch* t) override {
    // Returning true claims the touch. The tests also need the later moves and the release of the
    // same finger.
    record("down", t);
    return true;
  }
  void onTouchMoved(Touch* t) override { record("move", t); }
  void onTouchEnded(Touch* t) override { record("up", t); }
  void onTouchCancelled(Touch* t) override { record("cancel", t); }
  void keyBackClicked() override {
    // The entry is written before the run is told to end, so the log shows the frame on which the
    // key arrived.
    log_->push_back({"back", 0, {}, currentFrame()});
    Director::getInstance()->end();
  }

 private:
  void record(const char* what, Touch* t) {
    log_->push_back({what, t->getID(), t->getLocation(), currentFrame()});
  }
  std::vector<Seen>* log_;
};

// Puts launch and lifecycle calls in the same log as the layer's input, so one vector shows the
// order of everything the host did. The layer gets the address of `log`, so the delegate must not
// be moved or destroyed while that layer is in use.
class RecordingDelegate : public ApplicationDelegate {
 public:
  bool applicationDidFinishLaunching() override {
    // Reads the frame size from the Director at the moment of launch, which lets a test prove that
    // the size was set beforehand.
    log.push_back({"launch",
                   0,
                   {Director::getInstance()->getFrameSize().width,
                    Director::getInstance()->getFrameSize().height}});
    Scene* scene = Scene::create();
    scene->addChild(RecordingLayer::create(&log));
    Director::getInstance()->runWithScene(scene);
    // Runs after the scene has been handed to the Director, so a test can queue input here knowing
    // there is a layer to receive it.
    if (onLaunch) onLaunch();
    return launchResult;
  }
  // Only the name is stored. The id, point and frame keep their defaults, which is why expected
  // logs show zeros for these entries.
  void applicationDidEnterBackground() override { log.push_back({"background"}); }
  void applicationWillEnterForeground() override { log.push_back({"foreground"}); }

  std::vector<Seen> log;
  std::function<void()> onLaunch;
  // Set to false to act as a game that refuses to start.
  bool launchResult = true;
};

// Of the seven calls after construction that could reach the delegate, three do: the first launch,
// the first background after it and the first foreground after that. Repeats and calls that change
// nothing are swallowed by Application.
TEST(HostApplication, LaunchesOnceAndPassesOnlyRealLifecycleChanges) {
  setLogLevel(LogLevel::Off);
  RecordingDelegate delegate;
  Application app(delegate);
  app.enterBackground();  // before launch: nothing to pause
  EXPECT_TRUE(app.launch({640, 480}));
  EXPECT_TRUE(app.launch({800, 600}));  // the surface came back: no second launch
  app.enterForeground();                // never went away
  app.enterBackground();                // focus lost ...
  app.enterBackground();                // ... and minimised
  app.enterForeground();
  app.enterForeground();
  std::vector<std::string> calls;
  for (const Seen& s : delegate.log) calls.push_back(s.what);
  EXPECT_EQ(calls, (std::vector<std::string>{"launch", "background", "foreground"}));
  EXPECT_EQ(delegate.log[0].p, Point(640, 480)) << "the frame size is set before launch";
  // The Director is shared by the whole process and was given a scene whose layer points into
  // `delegate.log`, so it is torn down while the delegate still exists.
  Director::destroyInstance();
}

// --- the headless host --------------------------------------------------------------------

class HeadlessHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setLogLevel(LogLevel::Off);
    // The missing-content counters outlast a single test. Clearing them here makes the `missing
    // ... =0` summary speak for this run alone.
    resetMissingCounts();
    FileUtils::getInstance().setWritablePath(dir.path());
  }
  void TearDown() override { resetMissingCounts(); }

  // Fills in Options directly, without going through parseOptions, so fields not set here keep
  // their plain defaults. A bad script is reported as a test failure, but the options are still
  // returned.
  Options headless(const std::string& script, unsigned long long frames) {
    Options o;
    o.headless = true;
    o.size = {320, 240};
    o.frames = frames;
    std::string error;
    EXPECT_TRUE(host::parseScript(script, o.script, error)) << error;
    return o;
  }

  TempDir dir;
};

TEST_F(HeadlessHostTest, ScriptedInputReachesTheLayerOnItsFrame) {
  RecordingDelegate delegate;
  Options o = headless(
      "2 down 0 100 200\n"
      "3 move 0 110 190\n"
      "3 down 1 5 6\n"
      "4 up 0 120 180\n"
      "5 background\n"
      "6 foreground\n"
      "7 back\n"
      "50 down 0 1 1\n",  // never comes: the back key ends the run on frame 7
      100);
  std::ostringstream out;
  EXPECT_EQ(host::runHeadless(o, delegate, out), host::kExitOk);
  // Events for frame n arrive at the start of frame n, when n frames have already run.
  const std::vector<Seen> expected = {{"launch", 0, {320, 240}, 0}, {"down", 0, {100, 200}, 2},
                                      {"move", 0, {110, 190}, 3},   {"down", 1, {5, 6}, 3},
                                      {"up", 0, {120, 180}, 4},     {"background", 0, {}, 0},
                                      {"foreground", 0, {}, 0},     {"back", 0, {}, 7}};
  // Script coordinates reach the layer unchanged: `100 200` arrives as (100, 200), with no flip of
  // y as there is for desktop window points.
  EXPECT_EQ(delegate.log, expected);
  // The back key arrives on frame 7 and that frame is still finished, so frames 0 to 7 make 8, far
  // below the limit of 100.
  EXPECT_EQ(out.str(), "headless: frames=8 missing pictures=0 frames=0 glyphs=0 sounds=0\n");
}

TEST_F(HeadlessHostTest, SandboxRunWritesScreenshotSceneDumpAndSummary) {
  // Pressing and releasing on the same spot makes a tap, which throws a spark. The run stops 18
  // frames after the release, while the spark is still in the scene; a much longer run would dump
  // the tree after it had gone.
  Options o = headless("10 down 0 160 120\n12 up 0 160 120\n", 30);
  o.screenshot = dir.file("shot.png");
  o.dumpScene = dir.file("tree.json");
  host::SandboxDelegate sandbox;
  std::ostringstream out;
  // Stops here on failure, because the checks below read files that only a successful run is sure
  // to have written.
  ASSERT_EQ(host::runHeadless(o, sandbox, out), host::kExitOk);
  EXPECT_EQ(out.str(), "headless: frames=30 missing pictures=0 frames=0 glyphs=0 sounds=0\n");

  auto png = readWholeFile(o.screenshot);
  ASSERT_TRUE(png);
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(decodeImage(*png, w, h, rgba));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  size_t distinct = 0;
  // Steps through the image four bytes at a time and counts pixels whose red or green differs from
  // the first pixel. Blue and alpha are not compared.
  for (size_t i = 4; i < rgba.size(); i += 4)
    distinct += rgba[i] != rgba[0] || rgba[i + 1] != rgba[1];
  // The image has 320 * 240 * 4 = 307200 bytes, and a fortieth of that is 7680. With 76800 pixels,
  // this asks for more than a tenth of them to differ from the first.
  EXPECT_GT(distinct, rgba.size() / 40) << "the showcase draws more than a flat colour";

  std::ifstream tree(o.dumpScene);
  Json::Value root;
  std::string errors;
  // Parsing the dump first proves that it is well-formed JSON. The search below then runs over the
  // whole text, so it does not depend on where in the tree the spark sits.
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), tree, &root, &errors)) << errors;
  std::ostringstream text;
  text << root;
  EXPECT_NE(text.str().find("spark"), std::string::npos) << "the tap threw a spark";
}

TEST_F(HeadlessHostTest, FailedLaunchOrUnwritableOutputIsAFailure) {
  RecordingDelegate refuses;
  refuses.launchResult = false;
  std::ostringstream out;
  EXPECT_EQ(host::runHeadless(headless("", 5), refuses, out), host::kExitFailure);

  RecordingDelegate fine;
  Options o = headless("", 2);
  // The parent folders don't exist, so the run itself can succeed while writing the picture fails.
  // That must still turn the exit code into a failure.
  o.screenshot = dir.file("no/such/folder/shot.png");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(host::runHeadless(o, fine, out), host::kExitFailure);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("could not write the screenshot"),
            std::string::npos);
}

// --- the desktop host ---------------------------------------------------------------------

TEST(HostDesktop, MapsWindowPointsThroughTheLetterbox) {
  struct Case {
    Point in;
    Size area;
    Point out;
  };
  const Size frame(1136, 800);
  // In the wide case the scale is min(2272/1136, 800/800) = 1, leaving bars of (2272 - 1136) / 2 =
  // 568 on each side, so x 568 becomes 0. In the tall case the bars are (1200 - 800) / 2 = 200
  // high, so y 200 is the top edge, 800 after the flip. At half size, (284, 400) doubles to (568,
  // 800) and flips to (568, 0).
  const std::vector<Case> cases = {
      {{0, 0}, {1136, 800}, {0, 800}},  // top-left corner; y flips
      {{100, 700}, {1136, 800}, {100, 100}},
      {{568, 400}, {2272, 800}, {0, 400}},  // wide window: bars left and right
      {{1704, 0}, {2272, 800}, {1136, 800}},
      {{568, 200}, {1136, 1200}, {568, 800}},  // tall window: bars top and bottom
      {{284, 400}, {568, 400}, {568, 0}},      // half size
      {{10, 10}, {0, 0}, {0, 0}},              // a window of no size maps nothing
  };
  for (const Case& c : cases) {
    Point p = host::areaToFrame(c.in, c.area, frame);
    EXPECT_NEAR(p.x, c.out.x, 1e-3) << c.in.x << "," << c.in.y << " in " << c.area.width;
    EXPECT_NEAR(p.y, c.out.y, 1e-3) << c.in.x << "," << c.in.y << " in " << c.area.width;
  }
  // A display larger than the frame does not enlarge the window. On 1366x720 the height decides:
  // 720 / 800 = 0.9, and 1136 * 0.9 = 1022.4 comes out as 1022. A display size of zero leaves the
  // frame size as it is.
  EXPECT_EQ(host::fitWindow(frame, {1920, 1080}), frame);
  EXPECT_EQ(host::fitWindow(frame, {1366, 720}), Size(1022, 720));
  EXPECT_EQ(host::fitWindow(frame, {0, 0}), frame);
}

TEST(HostDesktop, WithoutADisplaySaysHowToRunHeadless) {
  setLogLevel(LogLevel::Off);
  ScopedEnv env;
  // With both display variables cleared, SDL has no X server or Wayland compositor to connect to.
  // The driver variable is cleared too, since it could otherwise select a driver that needs no
  // display.
  env.set("DISPLAY", nullptr);
  env.set("WAYLAND_DISPLAY", nullptr);
  env.set("SDL_VIDEODRIVER", nullptr);
  RecordingDelegate delegate;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(host::runDesktop(Options{}, delegate), host::kExitFailure);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("no display"), std::string::npos) << err;
  EXPECT_NE(err.find("--headless"), std::string::npos) << err;
  EXPECT_TRUE(delegate.log.empty()) << "the game never launched";
}

// Takes the event by value and stamps it, since the initialisers below leave the timestamp at 0.
// SDL copies the event into its queue, so passing the address of the parameter is fine.
void push(SDL_Event e) {
  e.common.timestamp = SDL_GetTicks();
  SDL_PushEvent(&e);
}

TEST(HostDesktop, WindowInputReachesTheGame) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
  setLogLevel(LogLevel::Off);
  ScopedEnv env;
  // SDL's dummy audio driver lets the run open sound on a machine that has no sound device.
  env.set("SDL_AUDIODRIVER", "dummy");
  TempDir saves;  // the run locks its save folder
  FileUtils::getInstance().setWritablePath(saves.path());
  Options o;
  o.size = {320, 240};
  // Bounds the run in case the queued back key does not end it.
  o.frames = 20;
  RecordingDelegate delegate;
  // Once the window is up, play a mouse drag, a finger, a lost focus and the back key.
  delegate.onLaunch = [&] {
    const Uint32 id = 0;  // the host serves one window and does not look
    // SDL_Event is a union whose members all start with the type, so each assignment below turns
    // the same variable into a different kind of event. It can be reused because push() queues a
    // copy.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    // The window is the same size as the frame, so only y changes: (10, 40) becomes (10, 240 - 40)
    // = (10, 200).
    e.button = {SDL_MOUSEBUTTONDOWN, 0, id, 0, SDL_BUTTON_LEFT, SDL_PRESSED, 1, 0, 10, 40};
    push(e);
    e.motion = {SDL_MOUSEMOTION, 0, id, 0, SDL_BUTTON_LMASK, 30, 60, 20, 20};
    push(e);
    e.button = {SDL_MOUSEBUTTONUP, 0, id, 0, SDL_BUTTON_LEFT, SDL_RELEASED, 1, 0, 30, 60};
    push(e);
    e.motion = {SDL_MOUSEMOTION, 0, id, 0, 0, 50, 50, 20, -10};  // no button: not a touch
    push(e);
    // SDL gives finger positions as fractions of the window: 0.5 * 320 = 160 and 240 - 0.25 * 240
    // = 180. SDL's finger 77 reaches the game as id 1, while the mouse drag is id 0.
    e.tfinger = {SDL_FINGERDOWN, 0, 1, 77, 0.5f, 0.25f, 0, 0, 1, id};
    push(e);
    e.tfinger = {SDL_FINGERUP, 0, 1, 77, 0.25f, 0.5f, 0, 0, 0, id};
    push(e);
    // Losing focus and then being minimised are two reasons to pause, but the game must see a
    // single background call for them.
    e.window = {SDL_WINDOWEVENT, 0, id, SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, 0, 0, 0};
    push(e);
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    push(e);
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    push(e);
    // Escape acts as the back key on the desktop. It is queued last because the layer ends the run
    // when it arrives.
    e.key = {SDL_KEYDOWN, 0, id, SDL_PRESSED, 0, 0, 0, {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, 0}};
    push(e);
  };
  {
    [[maybe_unused]] IgnoreSystemLeaks systemLibraries;  // empty without the sanitizers
    EXPECT_EQ(host::runDesktop(o, delegate, std::make_unique<ManualClock>()), host::kExitOk);
  }

  std::vector<Seen> touches, lifecycle;
  // Lifecycle entries are split off because the X server may add focus changes of its own at any
  // point. The touch list can then be compared exactly.
  for (const Seen& s : delegate.log) {
    bool life = s.what == "background" || s.what == "foreground";
    (life ? lifecycle : touches).push_back(s);
  }
  // Every frame is 0 because the events were queued during launch and handled before the first
  // frame finished. The motion to (50, 50) with no button held leaves no entry.
  const std::vector<Seen> expectedTouches = {{"launch", 0, {320, 240}, 0},
                                             {"down", 0, {10, 200}, 0},
                                             {"move", 0, {30, 180}, 0},
                                             {"up", 0, {30, 180}, 0},
                                             {"down", 1, {160, 180}, 0},
                                             {"up", 1, {80, 120}, 0},
                                             {"back", 0, {}, 0}};
  EXPECT_EQ(touches, expectedTouches);
  // Whatever focus the X server itself reports, the game never pauses twice in a row.
  ASSERT_FALSE(lifecycle.empty());
  EXPECT_EQ(lifecycle.front().what, "background");
  // Only alternation is checked, not the number of changes, since that depends on the window
  // system.
  for (size_t i = 1; i < lifecycle.size(); ++i) EXPECT_NE(lifecycle[i].what, lifecycle[i - 1].what);
}

// --- the sandbox --------------------------------------------------------------------------

class SandboxTest : public HeadlessTest {};

TEST_F(SandboxTest, ShowsTheShowcaseWithNoMissingContent) {
  runLayer(host::SandboxLayer::create());
  // Lets a few frames run before the counters and pixels are read, so the scene has been drawn.
  step(3);
  for (MissingKind k :
       {MissingKind::Picture, MissingKind::Frame, MissingKind::Glyph, MissingKind::Sound}) {
    EXPECT_EQ(missingCount(k), 0);
  }
  // The backdrop at the bottom-left and the dark red panel near the top-left: y is up.
  EXPECT_EQ(screenshotPixel(20, 12), (Color4B{24, 28, 48, 255}));
  EXPECT_EQ(screenshotPixel(40, 720), (Color4B{80, 30, 40, 255}));
}

TEST_F(SandboxTest, FollowsTheFingerAndTapsThrowSparksThatGoAway) {
  auto* sandbox = host::SandboxLayer::create();
  runLayer(sandbox);
  touchDown(0, {300, 300});
  step();
  EXPECT_TRUE(sandbox->follower()->isVisible());
  // The finger moves 120 points across and 30 up before it is released. That is enough to make it
  // a drag, so the later spark count must stay at 0.
  touchMove(0, {420, 330});
  step();
  EXPECT_EQ(sandbox->follower()->getPosition(), Point(420, 330));
  touchUp(0, {420, 330});
  step();
  EXPECT_FALSE(sandbox->follower()->isVisible());
  EXPECT_EQ(sandbox->sparkCount(), 0) << "a drag is not a tap";

  tapAt({500, 200});
  tapAt({600, 200});
  EXPECT_EQ(sandbox->sparkCount(), 2);
  // The steps have to last longer than 0.8 + 0.25 = 1.05 seconds; at 60 frames a second, 70 of
  // them take about 1.17. Lengthening the spark's animation means raising this count.
  step(70);  // jump 0.8 s, fade 0.25 s
  EXPECT_EQ(sandbox->sparkCount(), 0);
}

TEST_F(SandboxTest, BackKeyEndsIt) {
  runLayer(host::SandboxLayer::create());
  pressBack();
  step();
  EXPECT_TRUE(Director::getInstance()->isEnded());
}

// --- damaged input on the command line and in scripts --------------------------------------

TEST(HostOptions, ContentAndScriptsThatCannotBeUsedAreUsageErrors) {
  TempDir dir;
  // Each row carries its own environment because one of them gets its bad folder from there and
  // not from an argument. The long numbers exceed 2^64 - 1, about 1.8e19, and must be reported as
  // too large instead of wrapping round.
  const std::vector<std::tuple<std::vector<std::string>, host::Environment, std::string>> cases = {
      {{"--script", dir.path()}, kEnv, "cannot read the script"},
      {{}, {"/nonexistent", "/xdg", "/h"}, "AB_ASSETS: no such folder: /nonexistent"},
      {{"--headless", "--frames", "99999999999999999999999"}, kEnv, "--frames: too large"},
      {{"--seed", "99999999999999999999999"}, kEnv, "--seed: too large"},
  };
  for (const auto& [args, env, reason] : cases) {
    SCOPED_TRACE(::testing::PrintToString(args) + " AB_ASSETS=" + env.assets);
    host::ParseResult r = host::parseOptions(args, env);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(reason), std::string::npos) << r.error;
  }
  // AB_ASSETS naming a real folder is taken, as before.
  host::ParseResult r = host::parseOptions({}, {dir.path(), "/xdg", "/h"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.options.assets, dir.path());
}

TEST(HostScript, SaysWhatIsWrongWithTheLine) {
  // The touch id has a tighter limit than 64 bits: 99999999999 would fit in 64 but is beyond a
  // 32-bit integer, and it is refused. An `up` is matched by finger id, so finger 0 being down
  // does not help finger 1.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"10 down 0 100 100 extra\n", "line 1: unexpected words after the event"},
      {"1 down 0 1 2\n2 up 1 1 2\n", "line 2: finger 1 goes up without going down first"},
      // Lines need not be in frame order: the up still comes before its down.
      {"9 down 0 1 2\n3 up 0 1 2\n", "line 2: finger 0 goes up without going down first"},
      {"1 down 0 1 2\n2 up 0 1 2\n3 up 0 1 2\n", "line 3: finger 0 goes up without"},
      {"99999999999999999999999 back\n", "line 1: the frame number is too large"},
      {"1 down 99999999999 1 2\n", "line 1: the touch id is too large"},
  };
  for (const auto& [text, reason] : cases) {
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(host::parseScript(text, events, error)) << text;
    EXPECT_NE(error.find(reason), std::string::npos) << text << " -> " << error;
  }
  // A finger may go down again before it went up (the first touch is cancelled).
  std::vector<ScriptEvent> events;
  std::string error;
  // The single `up` on frame 3 closes the finger even though it went down twice. It can then go
  // down again on frame 4 as a fresh touch.
  EXPECT_TRUE(host::parseScript("1 down 0 1 2\n2 down 0 3 4\n3 up 0 3 4\n4 down 0 1 1\n5 up 0 1 1",
                                events, error))
      << error;
}

}  // namespace
