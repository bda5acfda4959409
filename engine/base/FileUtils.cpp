/*
 * Resolves asset names against a root folder and reads files whole into memory. Asset reads pass
 * through the name check, the path lookup and then readWholeFile, and each stage reports failure
 * as an empty result instead of throwing. The asset root has to be set before names are resolved
 * against it.
 */
#include "engine/base/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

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
  // The error_code overload reports failure without throwing; the path is kept even if the folder
  // can't be made.
  fs::create_directories(writable_, ec);
  if (ec) ENGINE_ERROR("cannot create save folder %s: %s", writable_.c_str(), ec.message().c_str());
}

// Judges the text alone, without touching the disk. Whole parts are compared, so "a..b" passes
// while "a/../b" is refused, even though it would end inside the root.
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
  // Folders and absent files both give an empty path, as does a lookup error, which ec absorbs.
  if (!fs::is_regular_file(full, ec)) return {};
  return full.string();
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

// Plain reads, not a stream: libstdc++'s file buffer throws when the read itself fails (a folder
// opens fine and then refuses to be read), and a file that cannot be read is only missing.
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, std::string* why) {
  auto refuse = [&](const std::string& reason) {
    // The reason goes either to the caller or to the log, never to both.
    if (why != nullptr) {
      *why = reason;
    } else {
      ENGINE_WARN("cannot read %s: %s", path.c_str(), reason.c_str());
    }
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Absent is normal; callers say what was missing.
    if (why != nullptr) *why = std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  // Opening a folder for reading succeeds, so it has to be caught here to get a clear reason.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    refuse("it is a folder, not a file");
    ::close(fd);
    return std::nullopt;
  }
  std::vector<uint8_t> data;
  // The size is only a hint to save reallocations; the loop reads until the end, whatever length
  // was reported.
  if (S_ISREG(st.st_mode) && st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
  uint8_t buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before any data came, so it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The reason is taken before close, which may overwrite errno.
      refuse(std::strerror(errno));
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    data.insert(data.end(), buffer, buffer + n);
  }
  ::close(fd);
  return data;
}

std::optional<std::vector<uint8_t>> FileUtils::getFileData(const std::string& name) const {
  std::string full = fullPathForFilename(name);
  if (full.empty()) return std::nullopt;
  return readWholeFile(full);
}

// The bytes are copied unchanged, zeros included. An empty file gives an empty string, while
// nullopt means it could not be read.
std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
  auto data = getFileData(name);
  if (!data) return std::nullopt;
  return std::string(data->begin(), data->end());
}

}  // namespace engine
