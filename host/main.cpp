// The game binary: parses the options and runs the game in a window or headless.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>
#ifdef __GLIBC__  // known once a C library header is in
#include <malloc.h>
#endif

#include "app/AppDelegate.h"
#include "autoplay/AutoplayDelegate.h"
#include "engine/base/FileUtils.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/gfx/SceneDump.h"
#include "host/DesktopHost.h"
#include "host/HeadlessHost.h"
#include "host/Options.h"
#include "host/Sandbox.h"

namespace {

// Headless runs replay exactly unless given another seed; a played game gets a fresh one.
constexpr uint64_t kHeadlessSeed = 1;

// The tour's shots: the last frame drawn as DIR/NN-name.png, numbered in the sights' order so
// that a listing of the folder is the contact sheet's order.
std::function<bool(const autoplay::SightInfo&)> shotWriter(const std::string& dir) {
  if (dir.empty()) return {};
  return [dir](const autoplay::SightInfo& sight) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d-", static_cast<int>(sight.sight) + 1);
    const std::string path = dir + "/" + number + sight.name + ".png";
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    return renderer != nullptr && engine::writeScreenshot(*renderer, path);
  };
}

// Pictures take megabytes each and come and go with the screens. glibc's allocator serves such
// blocks from its heap once one has been freed (its threshold follows the largest freed), and a
// heap keeps what they leave among smaller blocks: the game's size then follows the most it ever
// held, not what it holds. A fixed threshold gives every picture-sized block its own mapping,
// handed back when freed. Its cost is a mapping per large block, which only a renderer that makes
// frame-sized scratch pictures every frame (the software one) notices.
void keepTheHeapToWhatIsHeld() {
#ifdef __GLIBC__
  constexpr int kOwnMappingBytes = 1 << 20;
  constexpr int kHeapTrimBytes = 64 << 20;
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
  mallopt(M_TRIM_THRESHOLD, kHeapTrimBytes);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  keepTheHeapToWhatIsHeld();
  std::vector<std::string> args(argv + 1, argv + argc);
  host::ParseResult parsed = host::parseOptions(args, host::Environment::fromProcess());
  if (!parsed.ok) {
    std::cerr << "abyssblade: " << parsed.error << "\n";
    return host::kExitUsage;
  }
  host::Options options = parsed.options;
  if (options.help) {
    std::cout << host::usage(argc > 0 ? argv[0] : "abyssblade");
    return host::kExitOk;
  }

  uint64_t seed = options.seed.value_or(options.headless ? kHeadlessSeed : std::random_device{}());
  options.seed = seed;  // a recording writes the seed the run used
  // A recording keeps the day it was made on, so that its replay sees the same daily check.
  if (!options.recordPath.empty() && !options.date) options.date = host::localToday();
  engine::seedRandom(seed);
  ENGINE_INFO("seed=%llu (replay with --seed %llu)", static_cast<unsigned long long>(seed),
              static_cast<unsigned long long>(seed));
  ENGINE_INFO("content: %s", options.assets.c_str());
  engine::FileUtils::getInstance().setAssetRoot(options.assets);
  engine::FileUtils::getInstance().setWritablePath(options.saveDir);
  if (options.noFsync) {
    engine::KeyValueStore::setDurable(false);
    ENGINE_INFO("saves in %s skip their fsync (--no-fsync)", options.saveDir.c_str());
  }

  std::unique_ptr<engine::ApplicationDelegate> delegate;
  std::optional<CalendarDate> today;
  if (options.date) today = CalendarDate{options.date->year, options.date->month, options.date->day};
  autoplay::AutoplayDelegate* autoplayGame = nullptr;
  if (options.autoplay) {
    if (!options.shots.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(options.shots, ec);
      if (!std::filesystem::is_directory(options.shots, ec)) {
        std::cerr << "abyssblade: --shots: cannot make the folder " << options.shots << "\n";
        return host::kExitFailure;
      }
    }
    auto game = std::make_unique<autoplay::AutoplayDelegate>(
        autoplay::AutoplaySetup{options.report, options.autoplayLevels, options.autoplayFloors,
                                40, &std::cout, shotWriter(options.shots)},
        today);
    autoplayGame = game.get();
    delegate = std::move(game);
  } else if (!options.sandbox) {
    delegate = makeGameDelegate({options.level, options.tower}, today);
  }
  if (!delegate) {
    delegate = std::make_unique<host::SandboxDelegate>();
  } else if (!engine::FileUtils::getInstance().isFileExist("Xml/data.json")) {
    ENGINE_WARN("no game content under %s (build it, or pass --assets DIR)",
                options.assets.c_str());
  }

  if (autoplayGame != nullptr) {
    // The game reads no wall clock; the host times the run for the speed line.
    const auto started = std::chrono::steady_clock::now();
    int code = host::runHeadless(options, *delegate, std::cout,
                                 [autoplayGame] { autoplayGame->frameWillStart(); });
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const autoplay::Autoplay* bot = autoplayGame->getAutoplay();
    if (bot != nullptr) {
      const double game = static_cast<double>(bot->frames()) / 60.0;
      std::printf("autoplay: %.0f s of game time in %.1f s (%.0fx real time)\n", game, wall,
                  wall > 0 ? game / wall : 0.0);
    }
    // Cut short by --frames is what was asked for: it says where it got to. A player that could
    // not get through says so in its exit code.
    const bool cutShort = bot != nullptr && !bot->isDone() && options.frames &&
                          bot->frames() >= *options.frames;
    if (code == host::kExitOk && cutShort) {
      std::printf("autoplay: stopped by --frames after %llu frames, %s\n", bot->frames(),
                  bot->whereItIs().c_str());
    } else if (code == host::kExitOk && (bot == nullptr || !bot->succeeded())) {
      code = host::kExitFailure;
    }
    return code;
  }
  if (options.headless) return host::runHeadless(options, *delegate, std::cout);
#ifdef __EMSCRIPTEN__
  // In a page the game runs on after main returns, called by the browser: it keeps the game.
  return host::runDesktop(options, *delegate.release());
#else
  return host::runDesktop(options, *delegate);
#endif
}
