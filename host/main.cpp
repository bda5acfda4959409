// The game binary: parses the options and runs the game in a window or headless.
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Application.h"
#include "host/DesktopHost.h"
#include "host/HeadlessHost.h"
#include "host/Options.h"
#include "host/Sandbox.h"

namespace {

// Headless runs replay exactly unless given another seed; a played game gets a fresh one.
constexpr uint64_t kHeadlessSeed = 1;

}  // namespace

int main(int argc, char** argv) {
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

  std::unique_ptr<engine::ApplicationDelegate> delegate;
  if (!options.sandbox) {
    std::optional<CalendarDate> today;
    if (options.date)
      today = CalendarDate{options.date->year, options.date->month, options.date->day};
    delegate = makeGameDelegate({options.level, options.tower}, today);
  }
  if (!delegate) {
    delegate = std::make_unique<host::SandboxDelegate>();
  } else if (!engine::FileUtils::getInstance().isFileExist("Xml/data.json")) {
    ENGINE_WARN("no game content under %s (build it, or pass --assets DIR)",
                options.assets.c_str());
  }

  if (options.headless) return host::runHeadless(options, *delegate, std::cout);
  return host::runDesktop(options, *delegate);
}
