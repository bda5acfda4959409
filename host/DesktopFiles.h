#pragma once
// The desktop host's own files, apart from the game's save: the window settings it remembers
// between runs, and where F12 puts its screenshots.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Geometry.h"

namespace engine {
class KeyValueStore;
}

namespace host {

struct WindowSettings {
  bool fullscreen = false;
  // The size of the window when not fullscreen; none means the host's default.
  std::optional<engine::Size> windowSize;
  bool operator==(const WindowSettings&) const = default;
};

// configHome/abyssblade/settings.json; empty when there is no config folder.
std::string windowSettingsPath(const std::string& configHome);
// The window's keys of the settings store (engine/base/Settings.h), which the game's own keys
// share. Defaults for missing keys; a damaged file (not JSON, not an object: the store's own
// log line) or values of the wrong kind get one log line and defaults for what was wrong.
WindowSettings loadWindowSettings(const engine::KeyValueStore& store);
// Sets the window's keys and flushes the store (to a temporary file, synced and renamed over
// the old one, so a run cut short leaves either the old settings or the new), leaving every
// other key as it was. False (logged) when the disk refused.
bool saveWindowSettings(engine::KeyValueStore& store, const WindowSettings& settings);
// The same through the file at `path`, for a reader with no store open.
WindowSettings loadWindowSettings(const std::string& path);
bool saveWindowSettings(const std::string& path, const WindowSettings& settings);

// A remembered window size brought within the display's usable area (and no smaller than the
// smallest frame); one that is not a size at all gives nullopt.
std::optional<engine::Size> clampWindowSize(engine::Size wanted, engine::Size usable);

// XDG_PICTURES_DIR from the text of a user-dirs.dirs file ("$HOME/Pictures" or an absolute
// path, in double quotes); empty when the file names none or names it in a form the XDG rules
// do not allow.
std::string picturesDirFromUserDirs(std::string_view text, const std::string& home);
// The folder for screenshots: XDG_PICTURES_DIR from configHome/user-dirs.dirs (read as a file),
// else `fallback`.
std::string picturesFolder(const std::string& configHome, const std::string& home,
                           const std::string& fallback);
// "abyssblade-YYYYMMDD-HHMMSS.png" in the folder, with "-2", "-3", ... when that name is taken.
std::string screenshotPath(const std::string& folder, std::time_t when);

}  // namespace host
