#pragma once
// The player's settings file (settings.json in the config folder; in a browser, beside the
// save): one store that every owner of a setting reads and writes, the host's window values and
// the game's volumes and keys alike, so no one writes the file over another's keys. It is a
// KeyValueStore, so a flush is atomic, a damaged file is kept aside and loading falls back to
// the backup. The host opens it before the game starts; with none open (a headless run, a host
// without a config folder) settings live for the run only.
#include <string>

#include "engine/base/KeyValueStore.h"

namespace engine {

// The open store; null when none is.
KeyValueStore* settingsStore();
// Opens the store at `path` (loading it), replacing any open one; an empty path closes.
void openSettingsStore(const std::string& path);
void closeSettingsStore();

}  // namespace engine
