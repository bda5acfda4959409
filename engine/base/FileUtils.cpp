#include "engine/base/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"

namespace engine {
namespace fs = std::filesystem;

FileUtils& FileUtils::getInstance() {
  static FileUtils instance;
  return instance;
}

void FileUtils::setAssetRoot(const std::string& dir) { root_ = dir.empty() ? "." : dir; }

void FileUtils::setWritablePath(const std::string& dir) {
  writable_ = dir.empty() ? "." : dir;
  std::error_code ec;
  fs::create_directories(writable_, ec);
  if (ec) ENGINE_ERROR("cannot create save folder %s: %s", writable_.c_str(), ec.message().c_str());
}

bool FileUtils::isSafeName(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  if (name[0] == '/' || name[0] == '\\') return false;
  fs::path p(name);
  if (p.is_absolute() || p.has_root_name()) return false;
  for (const auto& part : p) {
    if (part == "..") return false;
  }
  return true;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (!isSafeName(name)) {
    ENGINE_WARN("refused asset name outside the asset root: '%s'", name.c_str());
    return {};
  }
  fs::path full = fs::path(root_) / name;
  std::error_code ec;
  if (!fs::is_regular_file(full, ec)) return {};
  return full.string();
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return data;
}

std::optional<std::vector<uint8_t>> FileUtils::getFileData(const std::string& name) const {
  std::string full = fullPathForFilename(name);
  if (full.empty()) return std::nullopt;
  return readWholeFile(full);
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
  auto data = getFileData(name);
  if (!data) return std::nullopt;
  return std::string(data->begin(), data->end());
}

}  // namespace engine
