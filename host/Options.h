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

constexpr int kMinSide = 64;
constexpr int kMaxSide = 8192;
constexpr int kDefaultHeadlessFrames = 60;
// Battles a run can go straight to (--level, --tower), numbered from 1 as players count them.
constexpr int kStoryLevels = 36;
constexpr int kTowerFloors = 12;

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
  std::vector<ScriptEvent> script;
  // The built-in player: plays from the save to the last story level and tower floor asked for.
  bool autoplay = false;
  std::string report;  // the autoplay's CSV, one row per battle
  int autoplayLevels = kStoryLevels;
  int autoplayFloors = kTowerFloors;
};

// The parts of the process environment that give defaults.
struct Environment {
  std::string assets;       // AB_ASSETS, used when --assets is absent
  std::string xdgDataHome;  // XDG_DATA_HOME
  std::string home;         // HOME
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

// The content folder this build generates (AB_ASSET_DIR at configure time).
std::string defaultAssetDir();
std::string defaultSaveDir(const Environment& env);

}  // namespace host
