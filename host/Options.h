#pragma once
// The game binary's command line, shared by the desktop and the headless host. The game itself
// has no options: these only choose how the host runs it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "host/Script.h"

namespace host {

// Exit codes of the binary.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // no display, a file that could not be written, launch failed
constexpr int kExitUsage = 2;    // wrong options

constexpr int kDefaultHeadlessFrames = 60;

enum class RendererKind { Software, Null };

struct Options {
  engine::Size size{1136, 800};
  std::string assets;   // content root
  std::string saveDir;  // where the save file lives
  std::optional<uint64_t> seed;
  bool headless = false;
  // Headless runs default to kDefaultHeadlessFrames; the desktop runs until closed unless given.
  std::optional<unsigned long long> frames;
  std::string screenshot;  // PNG of the last frame
  std::string dumpScene;   // JSON of the last frame's node tree
  RendererKind renderer = RendererKind::Software;
  bool sandbox = false;
  bool help = false;
  // 1-based; 0 when not asked for. At most one of the two is set.
  int level = 0;
  int tower = 0;
  std::string scriptPath;
  // Its header's seed, size and date have been applied to the fields above.
  Script script;
  // The day the daily check uses; absent: the local date as it comes.
  std::optional<ScriptDate> date;
  std::string recordPath;  // --record: where this run's input goes
  unsigned long long digestEvery = kDefaultDigestEvery;
  // The user's XDG config folder (window settings, the pictures folder's name) and home; empty
  // when unknown.
  std::string configHome;
  std::string home;
  // The built-in player: plays from the save to the last story level and tower floor asked for.
  bool autoplay = false;
  std::string report;  // the autoplay's CSV, one row per battle
  std::string shots;   // the autoplay's tour: a folder for a PNG of each sight
  int autoplayLevels = kStoryLevels;
  int autoplayFloors = kTowerFloors;
  // --no-fsync: the save folder's writes skip their fsyncs (bot and test runs on a throw-away
  // folder); off, the player's saves survive a power cut.
  bool noFsync = false;
};

// The parts of the process environment that give defaults.
struct Environment {
  std::string assets;       // AB_ASSETS, used when --assets is absent
  std::string xdgDataHome;  // XDG_DATA_HOME
  std::string home;         // HOME
  std::string xdgConfigHome;  // XDG_CONFIG_HOME
  static Environment fromProcess();
};

struct ParseResult {
  bool ok = false;
  Options options;
  std::string error;  // one line for stderr when !ok
};

// args excludes the program name. Accepts "--name value" and "--name=value".
ParseResult parseOptions(const std::vector<std::string>& args, const Environment& env);
std::string usage(const std::string& program);

// The content folder: an installed game's ../share/abyssblade/assets next to its binary when
// that exists, else the folder this build generates (AB_ASSET_DIR at configure time).
std::string defaultAssetDir();
// The installed content folder for a binary at `executable`, when it exists.
std::string installedAssetDir(const std::string& executable);
std::string defaultSaveDir(const Environment& env);
// $XDG_CONFIG_HOME when absolute, else ~/.config; empty without a home.
std::string defaultConfigHome(const Environment& env);

}  // namespace host
