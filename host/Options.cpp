#include "host/Options.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string_view>

#ifndef AB_DEFAULT_ASSETS
#define AB_DEFAULT_ASSETS "assets"
#endif

namespace host {
namespace {

namespace fs = std::filesystem;

// Empty on success, else the complaint.
std::string parseSize(std::string_view s, engine::Size& size) {
  size_t x = s.find_first_of("xX");
  int w = 0, h = 0;
  if (x == std::string_view::npos || !parseNumber(s.substr(0, x), w) ||
      !parseNumber(s.substr(x + 1), h)) {
    return "--size wants WIDTHxHEIGHT in pixels, like 1136x800; got '" + std::string(s) + "'";
  }
  if (w < kMinSide || w > kMaxSide || h < kMinSide || h > kMaxSide) {
    return "--size " + std::string(s) + " is out of range: each side must be " +
           std::to_string(kMinSide) + " to " + std::to_string(kMaxSide) + " pixels";
  }
  size = engine::Size(static_cast<float>(w), static_cast<float>(h));
  return "";
}

// A battle number within 1..last; empty on success, else the complaint.
std::string parseBattle(const char* name, const char* what, int last, const std::string& v,
                        int& out) {
  int n = 0;
  if (!parseNumber(std::string_view(v), n) || n < 1 || n > last) {
    return std::string(name) + " wants a " + what + " from 1 to " + std::to_string(last) +
           "; got '" + v + "'";
  }
  out = n;
  return "";
}

// "LEVELS" or "LEVELS,FLOORS": the last story level and tower floor the autoplay wins.
std::string parseAutoplayUntil(const std::string& v, Options& o) {
  const size_t comma = v.find(',');
  int levels = 0, floors = 0;
  const bool ok = parseNumber(std::string_view(v).substr(0, comma), levels) &&
                  (comma == std::string::npos ||
                   parseNumber(std::string_view(v).substr(comma + 1), floors));
  if (!ok || levels < 0 || levels > kStoryLevels || floors < 0 || floors > kTowerFloors) {
    return "--autoplay-until wants LEVELS[,FLOORS] (0.." + std::to_string(kStoryLevels) + ", 0.." +
           std::to_string(kTowerFloors) + "), like 3,1; got '" + v + "'";
  }
  o.autoplayLevels = levels;
  // Only the levels given: the tower waits for the whole story.
  o.autoplayFloors = comma == std::string::npos && levels < kStoryLevels ? 0 : floors;
  if (comma == std::string::npos && levels == kStoryLevels) o.autoplayFloors = kTowerFloors;
  return "";
}

// Empty on success, else the complaint about the option's value.
template <class T>
std::string wholeNumber(const std::string& option, const std::string& v, T& out) {
  switch (readNumber(std::string_view(v), out)) {
    case NumberRead::Ok:
      return "";
    case NumberRead::OutOfRange:
      return option + ": too large (at most " + std::to_string(std::numeric_limits<T>::max()) +
             "); got '" + v + "'";
    case NumberRead::NotANumber:
      break;
  }
  return option + " wants a whole number >= 0; got '" + v + "'";
}

using Handler = std::function<std::string(Options&, const std::string& value)>;

struct OptionDef {
  std::string_view name;
  bool takesValue;
  Handler apply;
};

std::string setFlag(bool Options::*field, Options& o) {
  o.*field = true;
  return "";
}

std::string setFile(std::string Options::*field, Options& o, const std::string& v) {
  if (v.empty()) return "wants a file name";
  o.*field = v;
  return "";
}

const std::vector<OptionDef>& optionDefs() {
  static const std::vector<OptionDef> kOptionDefs = {
      {"--size", true, [](Options& o, const std::string& v) { return parseSize(v, o.size); }},
      {"--assets", true,
       [](Options& o, const std::string& v) -> std::string {
         std::error_code ec;
         if (!fs::is_directory(v, ec)) return "--assets: no such folder: " + v;
         o.assets = v;
         return "";
       }},
      {"--save-dir", true,
       [](Options& o, const std::string& v) -> std::string {
         std::error_code ec;
         if (v.empty()) return "wants a folder";
         if (fs::exists(v, ec) && !fs::is_directory(v, ec)) {
           return "--save-dir: " + v + " exists and is not a folder";
         }
         o.saveDir = v;
         return "";
       }},
      {"--seed", true,
       [](Options& o, const std::string& v) -> std::string {
         uint64_t seed = 0;
         if (std::string problem = wholeNumber("--seed", v, seed); !problem.empty()) return problem;
         o.seed = seed;
         return "";
       }},
      {"--frames", true,
       [](Options& o, const std::string& v) -> std::string {
         unsigned long long n = 0;
         if (std::string problem = wholeNumber("--frames", v, n); !problem.empty()) return problem;
         o.frames = n;
         return "";
       }},
      {"--screenshot", true,
       [](Options& o, const std::string& v) { return setFile(&Options::screenshot, o, v); }},
      {"--dump-scene", true,
       [](Options& o, const std::string& v) { return setFile(&Options::dumpScene, o, v); }},
      {"--renderer", true,
       [](Options& o, const std::string& v) -> std::string {
         if (v == "software") {
           o.renderer = RendererKind::Software;
         } else if (v == "null") {
           o.renderer = RendererKind::Null;
         } else {
           return "--renderer wants software or null; got '" + v + "'";
         }
         return "";
       }},
      {"--script", true,
       [](Options& o, const std::string& v) -> std::string {
         std::string error;
         if (!loadScript(v, o.script, error)) return "--script: " + error;
         o.scriptPath = v;
         return "";
       }},
      {"--level", true,
       [](Options& o, const std::string& v) {
         return parseBattle("--level", "story level", kStoryLevels, v, o.level);
       }},
      {"--tower", true,
       [](Options& o, const std::string& v) {
         return parseBattle("--tower", "tower floor", kTowerFloors, v, o.tower);
       }},
      {"--autoplay", false,
       [](Options& o, const std::string&) { return setFlag(&Options::autoplay, o); }},
      {"--report", true,
       [](Options& o, const std::string& v) { return setFile(&Options::report, o, v); }},
      {"--autoplay-until", true,
       [](Options& o, const std::string& v) { return parseAutoplayUntil(v, o); }},
      {"--headless", false,
       [](Options& o, const std::string&) { return setFlag(&Options::headless, o); }},
      {"--sandbox", false,
       [](Options& o, const std::string&) { return setFlag(&Options::sandbox, o); }},
      {"--help", false, [](Options& o, const std::string&) { return setFlag(&Options::help, o); }},
  };
  return kOptionDefs;
}

const OptionDef* findOption(std::string_view name) {
  if (name == "-h") name = "--help";
  for (const OptionDef& s : optionDefs()) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

std::string envOr(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

Environment Environment::fromProcess() {
  Environment env{envOr("AB_ASSETS"), envOr("XDG_DATA_HOME"), envOr("HOME")};
  if (env.home.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) env.home = pw->pw_dir;
  }
  return env;
}

std::string defaultAssetDir() { return AB_DEFAULT_ASSETS; }

std::string defaultSaveDir(const Environment& env) {
  // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
  if (!env.xdgDataHome.empty() && fs::path(env.xdgDataHome).is_absolute()) {
    return (fs::path(env.xdgDataHome) / "abyssblade").string();
  }
  if (!env.home.empty()) return (fs::path(env.home) / ".local/share/abyssblade").string();
  return "abyssblade-save";
}

ParseResult parseOptions(const std::vector<std::string>& args, const Environment& env) {
  ParseResult r;
  Options& o = r.options;
  bool rendererGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    const OptionDef* def = findOption(name);
    if (def == nullptr) {
      r.error = "unknown option '" + args[i] + "' (see --help)";
      return r;
    }
    if (!def->takesValue && value) {
      r.error = std::string(def->name) + " takes no value";
      return r;
    }
    if (def->takesValue && !value) {
      if (i + 1 >= args.size()) {
        r.error = std::string(def->name) + " needs a value (see --help)";
        return r;
      }
      value = args[++i];
    }
    if (def->name == "--renderer") rendererGiven = true;
    if (std::string problem = def->apply(o, value.value_or("")); !problem.empty()) {
      r.error = problem.rfind("--", 0) == 0 ? problem : std::string(def->name) + " " + problem;
      return r;
    }
  }
  if (o.help) {
    r.ok = true;
    return r;
  }
  // The player needs no window: it runs headless, and as long as it takes unless --frames says.
  if (o.autoplay) o.headless = true;
  if (rendererGiven && !o.headless) {
    r.error = "--renderer only applies with --headless (the desktop draws to its window)";
    return r;
  }
  if (o.headless && o.renderer == RendererKind::Null && !o.screenshot.empty()) {
    r.error = "--screenshot needs pixels: use the software renderer, not --renderer null";
    return r;
  }
  if (o.level != 0 && o.tower != 0) {
    r.error = "--level and --tower each start a battle: give one of them";
    return r;
  }
  if (o.sandbox && (o.level != 0 || o.tower != 0)) {
    r.error = "--level and --tower start the game's battles, not the --sandbox";
    return r;
  }
  if (!o.autoplay && (!o.report.empty() || o.autoplayLevels != kStoryLevels ||
                     o.autoplayFloors != kTowerFloors)) {
    r.error = "--report and --autoplay-until go with --autoplay";
    return r;
  }
  if (o.autoplay && (o.level != 0 || o.tower != 0 || o.sandbox || !o.script.empty())) {
    r.error = "--autoplay plays the game by itself: no --level, --tower, --script or --sandbox";
    return r;
  }
  if (o.autoplay && !o.frames) o.frames = std::numeric_limits<unsigned long long>::max();
  if (o.assets.empty() && !env.assets.empty()) {
    // The environment's folder is checked as the option's is: a typo must not start a game
    // with no content.
    std::error_code ec;
    if (!fs::is_directory(env.assets, ec)) {
      r.error = "AB_ASSETS: no such folder: " + env.assets + " (unset it or pass --assets DIR)";
      return r;
    }
    o.assets = env.assets;
  }
  if (o.assets.empty()) o.assets = defaultAssetDir();
  if (o.saveDir.empty()) o.saveDir = defaultSaveDir(env);
  if (o.headless && !o.frames) o.frames = kDefaultHeadlessFrames;
  r.ok = true;
  return r;
}

std::string usage(const std::string& program) {
  return "Usage: " + program + R"( [options]
Abyss Blade: a side-view action RPG. Without options it opens a window and starts the game.

  --size WxH            frame size in pixels (default 1136x800, each side )" +
         std::to_string(kMinSide) + ".." + std::to_string(kMaxSide) + R"();
                        the window can be resized and the picture scales with bars
  --assets DIR          content folder (default: $AB_ASSETS, else the build's generated content)
  --save-dir DIR        save folder (default: $XDG_DATA_HOME/abyssblade or
                        ~/.local/share/abyssblade)
  --seed N              random seed (headless runs default to a fixed seed, so they replay)
  --headless            run without a window, on a manual clock
  --frames N            frames to run (headless default )" +
         std::to_string(kDefaultHeadlessFrames) + R"(; on the desktop, quit after N frames)
  --screenshot FILE     write the last frame as PNG
  --dump-scene FILE     write the last frame's node tree as JSON
  --renderer KIND       headless drawing: software (default) or null (no pixels)
  --script FILE         scripted input, one event per line:
                          <frame> down|move|up <id> <x> <y>   (frame pixels, y up)
                          <frame> back | background | foreground
                        frames count from 0; '#' starts a comment
  --level N             go straight to story level N (1..)" + std::to_string(kStoryLevels) +
         R"() through the loading screen
  --tower N             go straight to tower floor N (1..)" + std::to_string(kTowerFloors) +
         R"()
                        both play on the save as it is; a save never started gets
                        the main menu's first-start set-up first
  --autoplay            a built-in player plays the game from the save, headless, until
                        the story and the tower are won; a line per battle on stdout
  --report FILE         with --autoplay: a CSV row per battle (kind, number, result, tries,
                        game_seconds, blood_left, potions_used, revives_used, damage_dealt,
                        damage_taken, money_earned, exp_earned, hero_level, equipment)
  --autoplay-until L[,F]  stop after story level L and tower floor F are won (default 36,12;
                        L alone plays no tower unless L is 36)
  --sandbox             the engine showcase instead of the game
  --help                this text

Exit codes: 0 done, 1 no display or a run-time failure, 2 wrong options.
)";
}

}  // namespace host
