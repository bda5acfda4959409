/*
 * Turns stored settings and folder settings into values the desktop host can use, and writes the
 * window settings back. Window settings go through a KeyValueStore: the overloads taking a path
 * check it, open a store of their own and hand over to the overloads taking a store, which do the
 * reading and writing. A loaded size is held only to the fixed side limits; clampWindowSize fits
 * it to the display as a separate step. For a screenshot, the folder is found first and then
 * passed on to have a free file name chosen in it. Bad input or a refusing disk ends in defaults,
 * a fallback or false.
 */
#include "host/DesktopFiles.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include <json/json.h>

#include "engine/base/FileUtils.h"
#include "engine/base/JsonValues.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "host/Options.h"

namespace host {
namespace {

namespace fs = std::filesystem;

}  // namespace

std::string windowSettingsPath(const std::string& configHome) {
  // Joining onto an empty path would give a relative one, and the settings would land in whatever
  // folder the game was started from.
  if (configHome.empty()) return "";
  return (fs::path(configHome) / "abyssblade" / "settings.json").string();
}

WindowSettings loadWindowSettings(const engine::KeyValueStore& store) {
  WindowSettings s;
  const char* path = store.path().c_str();
  std::vector<std::string> wrong;
  if (const Json::Value* v = store.find("fullscreen")) {
    if (auto b = engine::jsonBool(*v)) {
      s.fullscreen = *b;
    } else {
      wrong.push_back("fullscreen");
    }
  }
  const Json::Value* w = store.find("width");
  const Json::Value* h = store.find("height");
  // The sides count only as a pair: a width of 1280 with no height gives 1280 and 0, so windowSize
  // stays unset and both are reported.
  if (w || h) {
    // A positive whole number, else 0.
    auto side = [](const Json::Value* v) {
      if (v == nullptr) return 0;
      return std::max(0, engine::jsonInt(*v).value_or(0));
    };
    const int width = side(w), height = side(h);
    if (width > 0 && height > 0) {
      // Within the frame's own limits before anything reckons with it: a side past what a float
      // holds exactly would not come back as a whole number, nor fit an int again.
      const int keptWidth = std::clamp(width, kMinSide, kMaxSide);
      const int keptHeight = std::clamp(height, kMinSide, kMaxSide);
      if (keptWidth != width || keptHeight != height) {
        ENGINE_WARN("window settings: %s remembers a %dx%d window; using %dx%d (each side %d to %d)",
                    path, width, height, keptWidth, keptHeight, kMinSide, kMaxSide);
      }
      s.windowSize = engine::Size(static_cast<float>(keptWidth), static_cast<float>(keptHeight));
    } else {
      wrong.push_back("width and height");
    }
  }
  if (!wrong.empty()) {
    std::string list;
    for (const std::string& name : wrong) list += (list.empty() ? "" : ", ") + name;
    ENGINE_WARN("window settings: %s has unusable %s; using the defaults for them", path,
                list.c_str());
  }
  return s;
}

bool saveWindowSettings(engine::KeyValueStore& store, const WindowSettings& settings) {
  store.setBoolForKey("fullscreen", settings.fullscreen);
  if (settings.windowSize) {
    store.setIntegerForKey("width", static_cast<int>(std::lround(settings.windowSize->width)));
    store.setIntegerForKey("height", static_cast<int>(std::lround(settings.windowSize->height)));
  } else {
    // Without this a size saved earlier would come back on the next load, though the settings now
    // hold none.
    store.removeKey("width");
    store.removeKey("height");
  }
  if (store.flush()) return true;
  ENGINE_WARN("window settings: cannot write %s", store.path().c_str());
  return false;
}

WindowSettings loadWindowSettings(const std::string& path) {
  if (path.empty()) return {};
  std::error_code ec;
  // No file yet is the normal first run, so it gives defaults without a log line.
  if (!fs::exists(path, ec)) return {};
  return loadWindowSettings(engine::KeyValueStore(path));
}

bool saveWindowSettings(const std::string& path, const WindowSettings& settings) {
  if (path.empty()) return false;
  std::error_code ec;
  // The error is not looked at; the result comes from the store's flush alone.
  fs::create_directories(fs::path(path).parent_path(), ec);
  engine::KeyValueStore store(path);
  return saveWindowSettings(store, settings);
}

std::optional<engine::Size> clampWindowSize(engine::Size wanted, engine::Size usable) {
  // Written as a negated test so that NaN, which fails every comparison, is turned away too.
  if (!(wanted.width > 0) || !(wanted.height > 0)) return std::nullopt;
  auto side = [](float want, float room) {
    // Room of 0 means the display's area is unknown, so only kMaxSide limits the side. Raising a
    // small room to kMinSide keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    float most = room > 0 ? std::max(room, static_cast<float>(kMinSide)) : kMaxSide;
    return std::floor(std::clamp(want, static_cast<float>(kMinSide), most));
  };
  return engine::Size(side(wanted.width, usable.width), side(wanted.height, usable.height));
}

std::string picturesDirFromUserDirs(std::string_view text, const std::string& home) {
  std::string found;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::string_view rest = std::string_view(line).substr(start);
    constexpr std::string_view kName = "XDG_PICTURES_DIR=";
    // The match is exact, so a line with a space before the equals sign is passed over.
    if (rest.substr(0, kName.size()) != kName) continue;
    rest.remove_prefix(kName.size());
    if (rest.empty() || rest.front() != '"') continue;
    // The value is shell-quoted: a backslash takes the next character as it is.
    std::string value;
    bool closed = false;
    // Starts at 1 to step over the opening quote; whatever follows the closing one is ignored.
    for (size_t i = 1; i < rest.size(); ++i) {
      if (rest[i] == '\\' && i + 1 < rest.size()) {
        value += rest[++i];
      } else if (rest[i] == '"') {
        closed = true;
        break;
      } else {
        value += rest[i];
      }
    }
    if (!closed) continue;
    constexpr std::string_view kHome = "$HOME";
    // The name must end there or be followed by a slash, so "$HOMES/x" is not taken for the home
    // folder. With home "/home/me", "$HOME/Pictures" becomes "/home/me/Pictures". A relative value
    // matches neither branch and leaves an earlier find in place.
    if (std::string_view(value).substr(0, kHome.size()) == kHome &&
        (value.size() == kHome.size() || value[kHome.size()] == '/')) {
      if (home.empty()) continue;
      found = home + value.substr(kHome.size());
    } else if (!value.empty() && value.front() == '/') {
      found = value;
    }
    // The last good line wins, as in the shell that the file is written for.
  }
  return found;
}

std::string picturesFolder(const std::string& configHome, const std::string& home,
                           const std::string& fallback) {
  if (!configHome.empty()) {
    const std::string file = (fs::path(configHome) / "user-dirs.dirs").string();
    if (auto bytes = engine::readWholeFile(file)) {
      std::string dir = picturesDirFromUserDirs(
          std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), home);
      std::error_code ec;
      if (!dir.empty()) fs::create_directories(dir, ec);
      // Creation may fail or a plain file may hold the name, so only a folder that is really there
      // is returned.
      if (!dir.empty() && fs::is_directory(dir, ec)) return dir;
      if (!dir.empty()) ENGINE_WARN("screenshot: cannot use the pictures folder %s", dir.c_str());
    }
  }
  std::error_code ec;
  fs::create_directories(fallback, ec);
  // Returned even if it could not be created; the caller learns of that when writing the picture
  // fails.
  return fallback;
}

std::string screenshotPath(const std::string& folder, std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const fs::path dir(folder);
  std::string base = std::string("abyssblade-") + stamp;
  std::error_code ec;
  fs::path path = dir / (base + ".png");
  // A second shot within the same second gets "-2", a third "-3". If the check itself fails,
  // exists gives false and the loop ends with the current name.
  for (int n = 2; fs::exists(path, ec); ++n) path = dir / (base + "-" + std::to_string(n) + ".png");
  return path.string();
}

}  // namespace host
