// Closing the game's window: outside a battle the game saves as the exit question's OK does, so a
// changed setting is kept; inside a battle the save stays as the battle left it. And the save
// folder's lock: only a folder another copy holds keeps the window game from running. The real
// game in the desktop host under Xvfb, pressed by the mouse as a player would.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/Loading.h"
#include "data/Data.h"
#include "engine/base/FileUtils.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "host/DesktopHost.h"
#include "host/RunGuard.h"
#include "screens/GameMenu.h"
#include "tests/support/Desktop.h"
#include "tests/support/Headless.h"
#include "tests/support/LogLines.h"

using namespace desktoptest;

namespace {

// The game's delegate with a callback on every frame of the run.
class DrivenDelegate : public AppDelegate {
 public:
  DrivenDelegate(LaunchBattle battle, std::function<void(unsigned long long)> drive)
      : AppDelegate(battle), drive_(std::move(drive)) {}
  bool applicationDidFinishLaunching() override {
    bool ok = AppDelegate::applicationDidFinishLaunching();
    driver = std::make_unique<FrameDriver>(drive_);
    return ok;
  }
  std::unique_ptr<FrameDriver> driver;

 private:
  std::function<void(unsigned long long)> drive_;
};

class DesktopCloseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveDisplay()) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
    engine::setLogLevel(engine::LogLevel::Off);
    env.set("SDL_AUDIODRIVER", "dummy");
    engine::seedRandom(1);
    engine::FileUtils::getInstance().setAssetRoot(contentDir());
    engine::FileUtils::getInstance().setWritablePath(saves.path());
    engine::KeyValueStore::resetShared();
    Data::resetForTests();
    Data::setCalendar([] { return CalendarDate{2024, 5, 1}; });
    Loading::isloading = false;
    options.size = {1136, 800};  // fits Xvfb's screen: window pixels are frame pixels
    options.frames = 3000;       // a safety net; the tests close the window long before
  }
  void TearDown() override {
    engine::KeyValueStore::resetShared();
    Data::resetForTests();
  }

  int run(LaunchBattle battle, std::function<void(unsigned long long)> drive) {
    DrivenDelegate delegate(battle, std::move(drive));
    [[maybe_unused]] IgnoreSystemLeaks systemLibraries;
    int code = host::runDesktop(options, delegate, std::make_unique<engine::ManualClock>());
    delegate.driver.reset();
    return code;
  }

  engine::KeyValueStore onDisk() const { return engine::KeyValueStore(saves.file("save.json")); }

  template <class T>
  static T* find() {
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
      if (auto* t = dynamic_cast<T*>(child)) return t;
    }
    return nullptr;
  }

  ScopedEnv env;
  TempDir saves;
  host::Options options;
};

TEST_F(DesktopCloseTest, ClosingAfterTurningTheMusicOffKeepsIt) {
  // A save whose daily check already ran today: the menu comes up with nothing over it.
  {
    engine::KeyValueStore store(saves.file("save.json"));
    store.setIntegerForKey("day_year", 2024);
    store.setIntegerForKey("day_mon", 5);
    store.setIntegerForKey("day_day", 1);
    ASSERT_TRUE(store.flush());
  }
  std::optional<unsigned long long> menuSince, tappedAt;
  std::optional<bool> onDiskBeforeClose, musicInGame;
  ASSERT_EQ(run({}, [&](unsigned long long frame) {
              GameMenu* menu = find<GameMenu>();
              if (!menuSince && menu) menuSince = frame;
              if (!menuSince || tappedAt) {
                if (tappedAt && frame == *tappedAt + 10) {
                  musicInGame = Data::sharedData()->isMusic;
                  onDiskBeforeClose = onDisk().getBoolForKey("isMusic", true);
                  pushQuit();
                }
                return;
              }
              if (frame < *menuSince + 30) return;  // the menu settles in
              const engine::Point at = screenCentre(menu->musicBtn);
              const int x = static_cast<int>(at.x), y = static_cast<int>(800 - at.y);
              pushMouseButton(true, x, y);
              pushMouseButton(false, x, y);
              tappedAt = frame;
            }),
            host::kExitOk);
  ASSERT_TRUE(tappedAt) << "the menu never came up";
  EXPECT_EQ(musicInGame, false) << "the tap turned the music off";
  EXPECT_EQ(onDiskBeforeClose, true) << "the button alone does not save";
  EXPECT_FALSE(onDisk().getBoolForKey("isMusic", true)) << "closing the window saved it";
}

TEST_F(DesktopCloseTest, ClosingInsideABattleKeepsTheSaveAsItWas) {
  std::optional<unsigned long long> battleSince;
  std::optional<std::vector<uint8_t>> before;
  ASSERT_EQ(run({1, 0}, [&](unsigned long long frame) {
              Data* data = Data::sharedData();
              if (!battleSince && data->gameEngine != nullptr) battleSince = frame;
              if (!battleSince || frame != *battleSince + 60) return;
              before = engine::readWholeFile(saves.file("save.json"));
              data->m_CurMoney += 999;  // won in the battle, not yet paid out by its end
              data->isMusic = !data->isMusic;
              pushQuit();
            }),
            host::kExitOk);
  ASSERT_TRUE(battleSince) << "the battle never started";
  ASSERT_TRUE(before);
  EXPECT_EQ(engine::readWholeFile(saves.file("save.json")), before);
}

// A save folder where the lock file cannot be made runs the game all the same, with a line in the
// log; only a folder another copy holds refuses, before the window opens.
TEST_F(DesktopCloseTest, OnlyAFolderAnotherCopyHoldsKeepsTheGameFromRunning) {
  namespace fs = std::filesystem;
  const std::string lockFile = saves.file(host::SaveFolderLock::kFileName);
  struct Case {
    const char* name;
    std::function<bool()> spoil;  // false: this system cannot show the case
    bool saves;                   // whether closing the window can write the save there
  };
  const Case cases[] = {
      {"a read-only folder",
       [&] {
         fs::permissions(saves.path(), fs::perms::owner_read | fs::perms::owner_exec);
         // Someone whom the modes do not bind (root) could write there all the same.
         const bool bound = ::access(saves.path().c_str(), W_OK) != 0;
         if (!bound) fs::permissions(saves.path(), fs::perms::owner_all);
         return bound;
       },
       false},
      {"a folder where the lock file should be", [&] { return fs::create_directory(lockFile); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.spoil()) {
      std::cout << "skipped (the folder's modes do not bind this user): " << c.name << "\n";
      continue;
    }
    engine::KeyValueStore::resetShared();
    Data::resetForTests();
    engine::setLogLevel(engine::LogLevel::Warn);
    std::optional<unsigned long long> menuAt;
    {
      LogLines log;
      EXPECT_EQ(run({}, [&](unsigned long long frame) {
                  if (menuAt || find<GameMenu>() == nullptr) return;
                  menuAt = frame;
                  pushQuit();
                }),
                host::kExitOk);
      EXPECT_EQ(log.with("save lock: cannot open " + lockFile), 1);
    }
    engine::setLogLevel(engine::LogLevel::Off);
    EXPECT_TRUE(menuAt) << "the title screen came up";
    EXPECT_EQ(fs::exists(saves.file("save.json")), c.saves) << "closing saved where it could";
    fs::permissions(saves.path(), fs::perms::owner_all);
    fs::remove_all(lockFile);
    fs::remove(saves.file("save.json"));
  }

  // Held by another copy: the game never starts and writes nothing.
  engine::KeyValueStore::resetShared();
  Data::resetForTests();
  host::SaveFolderLock other(saves.path());
  ASSERT_EQ(other.result(), host::SaveFolderLock::Result::Locked);
  bool ran = false;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run({},
                [&](unsigned long long) {
                  ran = true;
                  pushQuit();
                }),
            host::kExitFailure);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "abyssblade: another copy of the game is using the save folder " + saves.path() + "\n");
  EXPECT_FALSE(ran);
  EXPECT_FALSE(fs::exists(saves.file("save.json")));
}

}  // namespace
