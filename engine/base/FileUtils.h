#pragma once
// Content lookup under one asset root, and the writable folder for saves.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
 public:
  static FileUtils& getInstance();

  void setAssetRoot(const std::string& dir);
  const std::string& getAssetRoot() const { return root_; }
  void setWritablePath(const std::string& dir);  // created if missing
  const std::string& getWritablePath() const { return writable_; }

  // True for a relative name that stays inside the root. Absolute names, "..", empty names and
  // names with a NUL are refused and logged.
  static bool isSafeName(const std::string& name);
  // Full path of an asset, or "" when the name is refused or the file does not exist.
  std::string fullPathForFilename(const std::string& name) const;
  bool isFileExist(const std::string& name) const;
  std::optional<std::vector<uint8_t>> getFileData(const std::string& name) const;
  std::optional<std::string> getStringFromFile(const std::string& name) const;

 private:
  std::string root_ = ".";
  std::string writable_ = ".";
};

// The bytes of a real file (not an asset name). Nullopt when it is absent, and, with a log line,
// when it is a folder or the read fails. With `why`, every nullopt gets its reason there instead
// of in the log ("No such file or directory", "it is a folder, not a file", ...).
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path,
                                                  std::string* why = nullptr);

}  // namespace engine
