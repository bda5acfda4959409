#include "engine/base/Settings.h"

#include <filesystem>
#include <memory>

namespace engine {
namespace {
std::unique_ptr<KeyValueStore> g_settings;
}  // namespace

KeyValueStore* settingsStore() { return g_settings.get(); }

void openSettingsStore(const std::string& path) {
  if (path.empty()) {
    g_settings.reset();
    return;
  }
  // The folder is made now, so the first flush has somewhere to write.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  g_settings = std::make_unique<KeyValueStore>(path);
}

void closeSettingsStore() { g_settings.reset(); }

}  // namespace engine
