// A game played in the real window (under Xvfb) while recording, then replayed headless from the
// recording: the same scene digests on the way and the same save at the end.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "app/AppDelegate.h"
#include "app/Loading.h"
#include "data/Data.h"
#include "engine/base/FileUtils.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/base/Missing.h"
#include "engine/base/Random.h"
#include "engine/media/ArmatureData.h"
#include "engine/media/Audio.h"
#include "engine/media/LabelBMFont.h"
#include "host/DesktopHost.h"
#include "host/HeadlessHost.h"
#include "host/Options.h"
#include "host/Record.h"
#include "tests/support/Headless.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

std::string readText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The desktop's own recording clock, which also plays the player's hands: before frame n's
// events are polled, it pushes what the player does on frame n.
class PlayerClock : public host::FixedStepClock {
 public:
  std::map<unsigned long long, std::vector<SDL_Event>> at;
  double nextFrame(double interval) override {
    // Called while frame `calls_` runs; SDL hands these out at the start of the next one.
    auto it = at.find(++calls_);
    if (it != at.end()) {
      for (SDL_Event e : it->second) {
        e.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&e);
      }
    }
    return host::FixedStepClock::nextFrame(interval);
  }

 private:
  unsigned long long calls_ = 0;
};

SDL_Event mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  if (type == SDL_MOUSEMOTION) {
    e.motion = {SDL_MOUSEMOTION, 0, 0, 0, SDL_BUTTON_LMASK, x, y, 0, 0};
  } else {
    e.button = {type, 0, 0, 0, SDL_BUTTON_LEFT, static_cast<Uint8>(type == SDL_MOUSEBUTTONDOWN),
                1,    0, x, y};
  }
  return e;
}

SDL_Event key(Uint32 type, SDL_Scancode code, SDL_Keycode sym) {
  SDL_Event e{};
  e.key = {type, 0, 0, static_cast<Uint8>(type == SDL_KEYDOWN), 0, 0, 0, {code, sym, 0, 0}};
  return e;
}

// SDL's display libraries keep one-time allocations past SDL_Quit (see the host's window test).
class IgnoreSystemLeaks {
 public:
#if defined(__SANITIZE_ADDRESS__)
  IgnoreSystemLeaks() { __lsan_disable(); }
  ~IgnoreSystemLeaks() { __lsan_enable(); }
#endif
};

class DesktopReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setLogLevel(engine::LogLevel::Off);
    reset();
    engine::FileUtils::getInstance().setAssetRoot(contentDir());
    engine::FileUtils::getInstance().setWritablePath(save.path());
  }
  void TearDown() override { reset(); }

  static void reset() {
    Data::resetForTests();
    Loading::isloading = false;
    engine::resetMissingCounts();
    engine::Audio::getInstance().setBackend(engine::createSilentAudioBackend());
    engine::KeyValueStore::resetShared();
    engine::ArmatureDataManager::getInstance().purge();
    engine::LabelBMFont::purgeCachedFonts();
  }

  // A fresh save whose day is checked: the title comes up without the daily chain.
  void freshSave() const {
    std::ofstream(save.file("save.json"), std::ios::trunc)
        << "{\"day_year\": 2024, \"day_mon\": 5, \"day_day\": 1}\n";
  }

  TempDir save;
  TempDir files;
};

TEST_F(DesktopReplayTest, ABattlePlayedInTheWindowReplaysHeadlessFrameForFrame) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
  freshSave();
  const CalendarDate today{2024, 5, 1};

  // Straight to the first level through the loading screen, whose loads the desktop waits for
  // as headless runs do. Then by mouse (window pixels, y down: the window is the frame's size)
  // the teaching picture and the dialogue, the attack held, the mouse wheel and a key, and the
  // back key for the pause menu.
  host::Options o;
  o.size = {1136, 800};
  o.frames = 560;
  o.seed = 77;
  o.date = host::ScriptDate{2024, 5, 1};
  o.level = 1;
  o.recordPath = files.file("desktop.txt");
  o.digestEvery = 20;
  auto clock = std::make_unique<PlayerClock>();
  for (unsigned long long f : {150, 260, 280, 300, 320, 340, 360, 380}) {
    clock->at[f] = {mouse(SDL_MOUSEBUTTONDOWN, 568, 400)};
    clock->at[f + 2] = {mouse(SDL_MOUSEBUTTONUP, 568, 400)};
  }
  clock->at[400] = {mouse(SDL_MOUSEBUTTONDOWN, 1036, 700)};
  clock->at[470] = {mouse(SDL_MOUSEBUTTONUP, 1036, 700)};
  SDL_Event wheel{};
  wheel.wheel = {SDL_MOUSEWHEEL, 0, 0, 0, 0, 1, SDL_MOUSEWHEEL_NORMAL, 0, 1};
  clock->at[480] = {wheel, key(SDL_KEYDOWN, SDL_SCANCODE_J, SDLK_j)};
  clock->at[490] = {key(SDL_KEYUP, SDL_SCANCODE_J, SDLK_j)};
  clock->at[500] = {key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)};
  clock->at[503] = {key(SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)};
  {
    [[maybe_unused]] IgnoreSystemLeaks systemLibraries;
    engine::seedRandom(*o.seed);
    auto game = makeGameDelegate({1, 0}, today);
    ASSERT_EQ(host::runDesktop(o, *game, std::move(clock)), host::kExitOk);
  }
  const std::string desktopSave = readText(save.file("save.json"));
  const std::string recording = readText(o.recordPath);
  EXPECT_NE(recording.find("\nlevel 1\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\n400 down 0 1036 100\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\n470 up 0 1036 100\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\n480 wheel 1\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\n480 key down j\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\n500 key down escape\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("end 560 "), std::string::npos) << recording;

  // Headless, from the same start save, with only what the recording says.
  reset();
  freshSave();
  host::Options replay;
  replay.headless = true;
  replay.renderer = host::RendererKind::Null;
  std::string error;
  ASSERT_TRUE(host::parseScript(recording, replay.script, error)) << error;
  const host::ScriptHeader& h = replay.script.header;
  replay.size = *h.size;
  replay.frames = replay.script.end->frames;
  engine::seedRandom(*h.seed);
  auto game = makeGameDelegate({h.level.value_or(0), h.tower.value_or(0)},
                               CalendarDate{h.date->year, h.date->month, h.date->day});
  std::ostringstream out;
  ::testing::internal::CaptureStderr();
  const int code = host::runHeadless(replay, *game, out);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, host::kExitOk) << err;
  EXPECT_EQ(err.find("diverged"), std::string::npos) << err;
  EXPECT_EQ(replay.script.checkpoints.size(), 28u) << "every 20 frames, the last among them";
  EXPECT_EQ(readText(save.file("save.json")), desktopSave);
}

}  // namespace
