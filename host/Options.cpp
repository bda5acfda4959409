/*
 * Turns the argument list and a few environment values into a checked set of options, or into an
 * error text. The parser walks the arguments, finds each in a table and lets that entry's handler
 * store the value; a handler reports trouble by returning a non-empty string. Rules that involve
 * several options wait until the walk is over, so they do not depend on the order typed. A
 * script's header is then applied, conflicts are refused and defaults are filled in, and those
 * steps do depend on their order. Parsing touches the disk: a script is loaded and a recording's
 * file is created on the way.
 */
#include "host/Options.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string_view>
#include <tuple>

#ifndef AB_DEFAULT_ASSETS
// Used when the build names no folder. It is relative, so it is looked up from the working
// directory, and defaultAssetDir returns it without checking that it exists.
#define AB_DEFAULT_ASSETS "assets"
#endif

namespace host {
namespace {

namespace fs = std::filesystem;

// The option's name goes only in front of a real complaint: an empty string has to stay empty, as
// parseOptions reads it as success.
std::string parseSize(std::string_view s, engine::Size& size) {
  std::string problem = parseFrameSize(s, size);
  return problem.empty() ? "" : "--size: " + problem;
}

// A battle number within 1..last; empty on success, else the complaint.
std::string parseBattle(const char* name, const char* what, int last, const std::string& v,
                        int& out) {
  // `out` is written only once the number has passed, so a refused value leaves the option as it
  // was. 0 is refused because a zero level or tower means "not asked for" in Options. With `last`
  // at 12, "12" passes while "0" and "13" do not.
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
  // Without a comma find returns npos, and substr(0, npos) is the whole text, so the first number
  // is read the same way in both forms.
  const size_t comma = v.find(',');
  int levels = 0, floors = 0;
  const bool ok = parseNumber(std::string_view(v).substr(0, comma), levels) &&
                  (comma == std::string::npos ||
                   parseNumber(std::string_view(v).substr(comma + 1), floors));
  // Unlike in parseBattle, 0 is valid here: these are counts to stop after, not the number of a
  // battle to start.
  if (!ok || levels < 0 || levels > kStoryLevels || floors < 0 || floors > kTowerFloors) {
    return "--autoplay-until wants LEVELS[,FLOORS] (0.." + std::to_string(kStoryLevels) + ", 0.." +
           std::to_string(kTowerFloors) + "), like 3,1; got '" + v + "'";
  }
  o.autoplayLevels = levels;
  // Only the levels given: the tower waits for the whole story.
  o.autoplayFloors = comma == std::string::npos && levels < kStoryLevels ? 0 : floors;
  // "3" alone gives three levels and no floors, "3,1" keeps its one floor, and the last story
  // level alone brings the whole tower, which matches the defaults in Options.
  if (comma == std::string::npos && levels == kStoryLevels) o.autoplayFloors = kTowerFloors;
  return "";
}

// Empty on success, else the complaint about the option's value.
template <class T>
std::string wholeNumber(const std::string& option, const std::string& v, T& out) {
  // The type of `out` sets the limit that the message names. A value that is not a number leaves
  // the switch for the return at the end.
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

// One row of the option table. `apply` stores the value in the Options and returns an empty
// string, or returns the complaint. The name is a view, so it has to point at text that outlives
// the table, as the literals below do.
struct OptionDef {
  std::string_view name;
  bool takesValue;
  Handler apply;
};

// The member pointer picks the field, so one function serves the options without a value.
// Repeating a flag changes nothing.
std::string setFlag(bool Options::*field, Options& o) {
  o.*field = true;
  return "";
}

// The function does not know which option it serves, so the complaint has no name in it.
// parseOptions adds the name to a text that does not start with "--", which gives "--report wants
// a file name".
std::string setFile(std::string Options::*field, Options& o, const std::string& v) {
  if (v.empty()) return "wants a file name";
  o.*field = v;
  return "";
}

// Built on the first call and constant from then on, so the pointers that findOption hands out
// stay valid. A new option needs a row here and a line in usage. A rule that involves a second
// option belongs after the loop in parseOptions, as the other option may not have been read yet.
const std::vector<OptionDef>& optionDefs() {
  static const std::vector<OptionDef> kOptionDefs = {
      {"--size", true, [](Options& o, const std::string& v) { return parseSize(v, o.size); }},
      {"--assets", true,
       [](Options& o, const std::string& v) -> std::string {
         std::error_code ec;
         // With an error code a failed lookup counts as "no such folder" instead of throwing. An
         // empty value is refused too, so an empty o.assets later on means that the option was not
         // given.
         if (!fs::is_directory(v, ec)) return "--assets: no such folder: " + v;
         o.assets = v;
         return "";
       }},
      {"--save-dir", true,
       [](Options& o, const std::string& v) -> std::string {
         std::error_code ec;
         if (v.empty()) return "wants a folder";
         // A folder that does not exist yet is accepted; only something else under that name is
         // refused.
         if (fs::exists(v, ec) && !fs::is_directory(v, ec)) {
           return "--save-dir: " + v + " exists and is not a folder";
         }
         o.saveDir = v;
         return "";
       }},
      {"--seed", true,
       [](Options& o, const std::string& v) -> std::string {
         uint64_t seed = 0;
         // The number is read into a local and stored only on success. As the field is optional, a
         // seed of 0 stays different from no seed.
         if (std::string problem = wholeNumber("--seed", v, seed); !problem.empty()) return problem;
         o.seed = seed;
         return "";
       }},
      {"--frames", true,
       [](Options& o, const std::string& v) -> std::string {
         unsigned long long n = 0;
         // 0 counts as given: the defaults at the end of parseOptions ask whether `frames` is set,
         // not whether it is above zero.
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
         // The header is not applied yet, because a --seed or --size further along the command
         // line has to be known before the two can be compared. scriptPath is set only for a
         // script that loaded.
         if (!loadScript(v, o.script, error)) return "--script: " + error;
         o.scriptPath = v;
         return "";
       }},
      {"--record", true,
       [](Options& o, const std::string& v) -> std::string {
         if (v.empty()) return "wants a file name";
         // Checked now, so that a run is not played for nothing. Appending creates the file
         // without losing what an existing one holds should the game not start.
         std::error_code ec;
         // Tested before the open, so that a folder gets a plain message of its own instead of the
         // system's error text.
         if (fs::is_directory(v, ec)) return "--record: " + v + " is a folder";
         std::FILE* f = std::fopen(v.c_str(), "a");
         if (f == nullptr) return "--record: cannot write " + v + ": " + std::strerror(errno);
         std::fclose(f);
         o.recordPath = v;
         return "";
       }},
      {"--digest-every", true,
       [](Options& o, const std::string& v) -> std::string {
         unsigned long long n = 0;
         if (std::string problem = wholeNumber("--digest-every", v, n); !problem.empty()) {
           return problem;
         }
         // The recorder takes the frame number modulo this value, so 0 cannot be used as "off".
         if (n == 0) return "--digest-every wants a number of frames >= 1; got '0'";
         o.digestEvery = n;
         return "";
       }},
      {"--date", true,
       [](Options& o, const std::string& v) -> std::string {
         ScriptDate d;
         if (std::string problem = parseDate(v, d); !problem.empty()) return "--date: " + problem;
         o.date = d;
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
      {"--shots", true,
       [](Options& o, const std::string& v) -> std::string {
         // Only an empty name is refused; whether the folder exists is not looked at here.
         if (v.empty()) return "wants a folder";
         o.shots = v;
         return "";
       }},
      {"--autoplay-until", true,
       [](Options& o, const std::string& v) { return parseAutoplayUntil(v, o); }},
      {"--no-fsync", false,
       [](Options& o, const std::string&) { return setFlag(&Options::noFsync, o); }},
      {"--headless", false,
       [](Options& o, const std::string&) { return setFlag(&Options::headless, o); }},
      {"--sandbox", false,
       [](Options& o, const std::string&) { return setFlag(&Options::sandbox, o); }},
      {"--help", false, [](Options& o, const std::string&) { return setFlag(&Options::help, o); }},
  };
  return kOptionDefs;
}

// A recorded script's header sets the seed, size and date; the command line may only repeat
// them. Empty on success, else the complaint naming both values.
std::string applyScriptHeader(Options& o, bool sizeGiven) {
  // Seed, size and date follow one pattern: a value absent from the header leaves the option
  // alone, a different one on the command line is an error, and otherwise the header's is copied
  // in. A replay started from other values could diverge for that reason alone.
  const ScriptHeader& h = o.script.header;
  const std::string from = "the script " + o.scriptPath;
  if (h.seed) {
    if (o.seed && *o.seed != *h.seed) {
      return "--seed " + std::to_string(*o.seed) + " disagrees with " + from +
             ", recorded with seed " + std::to_string(*h.seed);
    }
    o.seed = h.seed;
  }
  if (h.size) {
    auto text = [](engine::Size s) {
      return std::to_string(static_cast<int>(s.width)) + "x" +
             std::to_string(static_cast<int>(s.height));
    };
    // The size field holds 1136x800 even when nobody typed it, so its value cannot show whether it
    // was given. Without sizeGiven, a script recorded at another size would clash with the
    // default.
    if (sizeGiven && o.size != *h.size) {
      return "--size " + text(o.size) + " disagrees with " + from + ", recorded at " +
             text(*h.size);
    }
    o.size = *h.size;
  }
  if (h.date) {
    if (o.date && *o.date != *h.date) {
      return "--date " + formatDate(*o.date) + " disagrees with " + from + ", recorded on " +
             formatDate(*h.date);
    }
    o.date = h.date;
  }
  // The battle a recording went straight to; the command line may only repeat it.
  for (auto [given, recorded, name] :
       {std::tuple{&o.level, h.level, "--level"}, std::tuple{&o.tower, h.tower, "--tower"}}) {
    // The tuples hold pointers, so writing through `given` reaches the options although the tuple
    // is a copy. 0 means not given: with a script recorded at level 5, no --level sets 5, --level
    // 5 passes and --level 6 is refused.
    if (!recorded) continue;
    if (*given != 0 && *given != *recorded) {
      return std::string(name) + " " + std::to_string(*given) + " disagrees with " + from +
             ", recorded with " + name + " " + std::to_string(*recorded);
    }
    *given = *recorded;
  }
  // Catches the mix that the loop cannot see, as it compares level with level and tower with
  // tower: a script recorded at level 5 together with --tower 2.
  if ((h.level && o.tower != 0) || (h.tower && o.level != 0)) {
    return "--level and --tower each start a battle: " + from + " starts another";
  }
  return "";
}

// Names have to match in full, so a shortened "--see" finds nothing. The pointer is into the
// static table and is not the caller's to free; null means unknown.
const OptionDef* findOption(std::string_view name) {
  if (name == "-h") name = "--help";
  for (const OptionDef& s : optionDefs()) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

std::string envOr(const char* name) {
  const char* v = std::getenv(name);
  // An unset variable comes back as a null pointer, from which a std::string must not be built.
  // Callers therefore see unset and empty as the same thing.
  return v ? v : "";
}

}  // namespace

Environment Environment::fromProcess() {
  // The values are matched to the members by position, so this order has to follow the declaration
  // of Environment.
  Environment env{envOr("AB_ASSETS"), envOr("XDG_DATA_HOME"), envOr("HOME"),
                  envOr("XDG_CONFIG_HOME")};
  if (env.home.empty()) {
    // Without HOME the user database is asked. The text is copied into env.home at once, because
    // getpwuid returns storage that a later call may overwrite.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) env.home = pw->pw_dir;
  }
  return env;
}

std::string installedAssetDir(const std::string& executable) {
  // An empty path would otherwise give "share/abyssblade/assets" relative to the working
  // directory, which could match an unrelated folder.
  if (executable.empty()) return "";
  // The first parent_path drops the file name and the second its folder: /usr/bin/game leads to
  // /usr/share/abyssblade/assets.
  fs::path dir = fs::path(executable).parent_path().parent_path() / "share/abyssblade/assets";
  std::error_code ec;
  return fs::is_directory(dir, ec) ? dir.lexically_normal().string() : "";
}

std::string defaultAssetDir() {
  std::error_code ec;
  // On Linux this link names the running binary, whatever the working directory or the way it was
  // started. If it cannot be read, `ec` is set, the installed folder is skipped and the build's
  // default is used.
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (std::string installed = installedAssetDir(ec ? "" : self.string()); !installed.empty()) {
    return installed;
  }
  return AB_DEFAULT_ASSETS;
}

std::string defaultConfigHome(const Environment& env) {
  // A relative path is ignored here as it is for the save folder, and the search goes on with the
  // home folder.
  if (!env.xdgConfigHome.empty() && fs::path(env.xdgConfigHome).is_absolute()) {
    return env.xdgConfigHome;
  }
  if (!env.home.empty()) return (fs::path(env.home) / ".config").string();
  return "";
}

std::string defaultSaveDir(const Environment& env) {
  // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
  if (!env.xdgDataHome.empty() && fs::path(env.xdgDataHome).is_absolute()) {
    return (fs::path(env.xdgDataHome) / "abyssblade").string();
  }
  if (!env.home.empty()) return (fs::path(env.home) / ".local/share/abyssblade").string();
  // With no usable data folder and no home, saves go to a folder under the working directory.
  return "abyssblade-save";
}

// On an error `ok` stays false and the options may be half filled, so callers must look at `ok`
// before they use them. When an option with a single value is repeated, the last one wins.
ParseResult parseOptions(const std::vector<std::string>& args, const Environment& env) {
  ParseResult r;
  Options& o = r.options;
  bool rendererGiven = false;
  bool sizeGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Splits at the first '=' only, so "--record=a=b" gives the value "a=b". "--seed=" gives a
    // value that is present but empty, which differs from no value and does not take the next
    // argument.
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
      // The next argument is taken as the value whatever it looks like, and the increment keeps
      // the loop from reading it again as an option.
      value = args[++i];
    }
    // These two fields have defaults that look like typed values, so the fact that they were given
    // is kept apart for the checks below.
    if (def->name == "--renderer") rendererGiven = true;
    if (def->name == "--size") sizeGiven = true;
    if (std::string problem = def->apply(o, value.value_or("")); !problem.empty()) {
      // A complaint that starts with "--" already names its option; the others get the name put in
      // front.
      r.error = problem.rfind("--", 0) == 0 ? problem : std::string(def->name) + " " + problem;
      return r;
    }
  }
  // Help skips the checks between options and the defaults, so it works next to options that would
  // clash. It is tested after the loop, so an unknown option still fails even with --help present.
  if (o.help) {
    r.ok = true;
    return r;
  }
  // Has to come before the checks below, so that they also see a level or tower that came from the
  // script.
  if (std::string problem = applyScriptHeader(o, sizeGiven); !problem.empty()) {
    r.error = problem;
    return r;
  }
  // The player needs no window: it runs headless, and as long as it takes unless --frames says.
  if (o.autoplay) o.headless = true;
  // Autoplay has already switched headless on by now, so --autoplay --renderer software passes
  // without --headless.
  if (rendererGiven && !o.headless) {
    r.error = "--renderer only applies with --headless (the desktop draws to its window)";
    return r;
  }
  // The player draws only when something asks for pixels: the tour's shots or a screenshot.
  if (o.autoplay && !rendererGiven && o.shots.empty() && o.screenshot.empty()) {
    o.renderer = RendererKind::Null;
  }
  // Autoplay's own switch to null is skipped when a screenshot is asked for, so only a typed
  // --renderer null ends up here.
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
  if (!o.recordPath.empty() && !o.scriptPath.empty()) {
    std::error_code ec;
    // Compares the files themselves and not their spelling, so "run.txt" and "./run.txt" count as
    // the same. Both exist by now: the script was loaded and the --record handler created its
    // file.
    if (fs::equivalent(o.recordPath, o.scriptPath, ec)) {
      r.error = "--record would overwrite the --script it replays: " + o.recordPath;
      return r;
    }
  }
  // The autoplay limits have no "given" flag, so a difference from their defaults is what shows
  // that --autoplay-until was used.
  if (!o.autoplay && (!o.report.empty() || !o.shots.empty() || o.autoplayLevels != kStoryLevels ||
                     o.autoplayFloors != kTowerFloors)) {
    r.error = "--report, --shots and --autoplay-until go with --autoplay";
    return r;
  }
  if (!o.shots.empty() && o.renderer == RendererKind::Null) {
    r.error = "--shots needs pixels: use the software renderer, not --renderer null";
    return r;
  }
  if (o.autoplay && (o.level != 0 || o.tower != 0 || o.sandbox || !o.script.events.empty())) {
    r.error = "--autoplay plays the game by itself: no --level, --tower, --script or --sandbox";
    return r;
  }
  // Has to be set before the headless default below, which would otherwise stop the player after
  // 60 frames. A typed --frames is kept.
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
  // Reached with an empty folder only when neither --assets nor AB_ASSETS named one, which gives
  // the order option, environment, installed or built folder.
  if (o.assets.empty()) o.assets = defaultAssetDir();
  if (o.saveDir.empty()) o.saveDir = defaultSaveDir(env);
  // A recording replays to its end unless told otherwise.
  if (!o.frames && o.script.end) o.frames = o.script.end->frames;
  o.configHome = defaultConfigHome(env);
  o.home = env.home;
  // Comes after the script's own length, so a recording of 500 frames replays all 500 and not 60.
  // On the desktop `frames` may stay unset, which means run until closed.
  if (o.headless && !o.frames) o.frames = kDefaultHeadlessFrames;
  r.ok = true;
  return r;
}

std::string usage(const std::string& program) {
  // The limits are joined in from the constants, while defaults such as 1136x800 and 36,12 are
  // typed into the text and need an edit here when they change. A closing parenthesis followed
  // directly by a double quote ends the raw string, so the help text cannot contain that pair.
  return "Usage: " + program + R"( [options]
Abyss Blade: a side-view action RPG. Without options it opens a window and starts the game.

  --size WxH            frame size in pixels (default 1136x800, each side )" +
         std::to_string(kMinSide) + ".." + std::to_string(kMaxSide) + R"();
                        the window can be resized and the picture scales with bars
  --assets DIR          content folder (default: $AB_ASSETS, else an installed game's
                        ../share/abyssblade/assets, else the build's generated content)
  --save-dir DIR        save folder (default: $XDG_DATA_HOME/abyssblade or
                        ~/.local/share/abyssblade)
  --seed N              random seed (headless runs default to a fixed seed, so they replay)
  --headless            run without a window, on a manual clock
  --frames N            frames to run (headless default )" +
         std::to_string(kDefaultHeadlessFrames) + R"(; on the desktop, quit after N frames)
  --screenshot FILE     write the last frame as PNG
  --dump-scene FILE     write the last frame's node tree as JSON
  --renderer KIND       headless drawing: software (default; null for --autoplay) or null
                        (no pixels)
  --script FILE         scripted input or a recording to replay, one event per line:
                          <frame> down|move|up <id> <x> <y>   (frame pixels, y up)
                          <frame> back | background | foreground | close
                          <frame> key down|up <name>   <frame> pad down|up <name>
                          <frame> stick <x> <y>   <frame> wheel <n>
                        frames count from 0; '#' starts a comment (README: the rest)
  --record FILE         write this run's input, with digests to check a replay by
  --digest-every N      frames between the recording's scene digests (default 60)
  --date YYYY-MM-DD     the day the daily check sees (default: today)
  --level N             go straight to story level N (1..)" + std::to_string(kStoryLevels) +
         R"() through the loading screen
  --tower N             go straight to tower floor N (1..)" + std::to_string(kTowerFloors) +
         R"()
                        both play on the save as it is; a save never started gets
                        the main menu's first-start set-up first
  --autoplay            a built-in player plays the game from the save, headless, until
                        the story and the tower are won; a line per battle on stdout.
                        It draws nothing (--renderer null) unless --shots, --screenshot or
                        --renderer software asks for pixels. Stopped by --frames before the
                        end, it says where and exits 0; exit 1 when it gets stuck
  --report FILE         with --autoplay: a CSV row per battle (kind, number, result, tries,
                        game_seconds, blood_left, potions_used, revives_used, damage_dealt,
                        damage_taken, money_earned, exp_earned, hero_level, equipment)
  --autoplay-until L[,F]  stop after story level L and tower floor F are won (default 36,12;
                        L alone plays no tower unless L is 36)
  --shots DIR           with --autoplay: also take the tour of the screens and panels a
                        newcomer meets, a PNG of each into DIR (NN-name.png)
  --no-fsync            saves skip their fsync: faster, but a power cut may lose the last
                        saves (for bot and test runs on a throw-away --save-dir; a killed
                        game still leaves a whole save)
  --sandbox             the engine showcase instead of the game
  --help                this text

Exit codes: 0 done, 1 no display or a run-time failure, 2 wrong options,
3 a replay that diverged from its recording.
)";
}

}  // namespace host
