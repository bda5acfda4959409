#include "engine/base/KeyValueStore.h"

#include <fcntl.h>
#include <json/reader.h>
#include <json/writer.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

// Types are kept as JSON types. An integer key reads only a JSON integer that fits in 32 bits;
// a real in an integer key gives the default rather than a silently rounded figure. A float or
// double key reads a JSON real, and also a JSON integer (exact as a double), so a hand-edited
// "1" for 1.0 still loads. Floats are written with 17 significant digits and so read back bit
// for bit. Non-finite reals are written as null and read back as the default.

namespace engine {
namespace {

std::unique_ptr<KeyValueStore> g_shared;
std::function<void(const char*)> g_flushHook;

void reachedStep(const char* step) {
  if (g_flushHook) g_flushHook(step);
}

bool isJsonInt(const Json::Value& v) {
  return (v.type() == Json::intValue || v.type() == Json::uintValue) && v.isInt();
}

bool isJsonNumber(const Json::Value& v) {
  return v.type() == Json::realValue || v.type() == Json::intValue || v.type() == Json::uintValue;
}

std::string folderOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

std::string errnoText() { return std::strerror(errno); }

// Writes the bytes to a new file and syncs it; the file is removed again when anything fails.
// `step` names the point between writing and syncing for the flush hook.
bool writeSynced(const std::string& file, const std::string& bytes, const char* step) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    ENGINE_ERROR("save: cannot create %s: %s", file.c_str(), errnoText().c_str());
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ENGINE_ERROR("save: cannot write %s: %s", file.c_str(), errnoText().c_str());
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (ok && step) reachedStep(step);
  if (ok && ::fsync(fd) != 0) {
    ENGINE_ERROR("save: cannot sync %s: %s", file.c_str(), errnoText().c_str());
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    ENGINE_ERROR("save: cannot close %s: %s", file.c_str(), errnoText().c_str());
    ok = false;
  }
  if (!ok) ::unlink(file.c_str());
  return ok;
}

// Makes renames inside the folder durable.
bool syncFolder(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    ENGINE_ERROR("save: cannot open folder %s: %s", dir.c_str(), errnoText().c_str());
    return false;
  }
  bool ok = ::fsync(fd) == 0;
  if (!ok) ENGINE_ERROR("save: cannot sync folder %s: %s", dir.c_str(), errnoText().c_str());
  ::close(fd);
  return ok;
}

bool renameOver(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  ENGINE_ERROR("save: cannot rename %s to %s: %s", from.c_str(), to.c_str(), errnoText().c_str());
  return false;
}

// Parses a whole save text; a store is always a JSON object, anything else is damage.
bool parseStore(const std::string& text, Json::Value& out, std::string& why) {
  Json::CharReaderBuilder builder;
  builder["failIfExtra"] = true;
  builder["rejectDupKeys"] = false;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  if (!reader->parse(text.data(), text.data() + text.size(), &root, &why)) return false;
  if (!root.isObject()) {
    why = "the top level is not an object";
    return false;
  }
  out = std::move(root);
  return true;
}

}  // namespace

KeyValueStore& KeyValueStore::shared() {
  if (!g_shared) {
    g_shared =
        std::make_unique<KeyValueStore>(FileUtils::getInstance().getWritablePath() + "/save.json");
  }
  return *g_shared;
}

void KeyValueStore::resetShared() { g_shared.reset(); }

void KeyValueStore::setFlushHook(std::function<void(const char*)> hook) {
  g_flushHook = std::move(hook);
}

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) { reload(); }

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) const {
  const Json::Value* v = values_.find(key.data(), key.data() + key.size());
  return v && isJsonInt(*v) ? v->asInt() : defaultValue;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) const {
  const Json::Value* v = values_.find(key.data(), key.data() + key.size());
  return v && v->isBool() ? v->asBool() : defaultValue;
}

float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) const {
  return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double KeyValueStore::getDoubleForKey(const std::string& key, double defaultValue) const {
  const Json::Value* v = values_.find(key.data(), key.data() + key.size());
  return v && isJsonNumber(*v) ? v->asDouble() : defaultValue;
}

std::string KeyValueStore::getStringForKey(const std::string& key,
                                           const std::string& defaultValue) const {
  const Json::Value* v = values_.find(key.data(), key.data() + key.size());
  return v && v->isString() ? v->asString() : defaultValue;
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) { values_[key] = value; }
void KeyValueStore::setBoolForKey(const std::string& key, bool value) { values_[key] = value; }
void KeyValueStore::setFloatForKey(const std::string& key, float value) {
  values_[key] = static_cast<double>(value);
}
void KeyValueStore::setDoubleForKey(const std::string& key, double value) { values_[key] = value; }
void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
  values_[key] = value;
}

bool KeyValueStore::hasKey(const std::string& key) const {
  return values_.find(key.data(), key.data() + key.size()) != nullptr;
}
void KeyValueStore::removeKey(const std::string& key) { values_.removeMember(key); }
void KeyValueStore::clear() { values_ = Json::Value(Json::objectValue); }

bool KeyValueStore::flush() {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = " ";
  writer["precision"] = 17;
  const std::string text = Json::writeString(writer, values_) + "\n";
  const std::string dir = folderOf(path_);

  if (!writeSynced(tempPath(), text, "written")) return false;
  if (!syncFolder(dir)) {
    ::unlink(tempPath().c_str());
    return false;
  }
  reachedStep("synced");

  // Only a file that loads becomes the backup: a damaged save must not push out the last good
  // one. The copy goes through its own temporary name so the backup is never half written.
  if (auto bytes = readWholeFile(path_)) {
    const std::string current(bytes->begin(), bytes->end());
    Json::Value previous;
    std::string why;
    if (!parseStore(current, previous, why)) {
      ENGINE_WARN("save: replacing the damaged %s (%s); it is kept as %s and the backup stays as it "
                  "was",
                  path_.c_str(), why.c_str(), damagedPath().c_str());
      renameOver(path_, damagedPath());
    } else {
      const std::string backupTemp = backupPath() + ".tmp";
      if (!writeSynced(backupTemp, current, nullptr) || !renameOver(backupTemp, backupPath())) {
        ENGINE_ERROR("save: cannot keep the previous save as %s; nothing replaced",
                     backupPath().c_str());
        ::unlink(backupTemp.c_str());
        ::unlink(tempPath().c_str());
        return false;
      }
    }
  }
  reachedStep("backed-up");

  if (!renameOver(tempPath(), path_)) {
    ::unlink(tempPath().c_str());
    return false;
  }
  if (!syncFolder(dir)) return false;
  reachedStep("renamed");
  return true;
}

void KeyValueStore::reload() {
  values_ = Json::Value(Json::objectValue);
  std::error_code ec;
  const bool hasMain = std::filesystem::exists(path_, ec);
  const bool hasBackup = std::filesystem::exists(backupPath(), ec);
  if (!hasMain && !hasBackup) {
    ENGINE_INFO("save: no saved data at %s yet; starting empty", path_.c_str());
    return;
  }
  if (hasMain && loadFrom(path_, values_)) return;
  if (hasBackup) {
    ENGINE_WARN("save: loading the backup %s instead", backupPath().c_str());
    if (loadFrom(backupPath(), values_)) return;
  }
  values_ = Json::Value(Json::objectValue);
  ENGINE_ERROR("save: no loadable save at %s; starting empty (the damaged file is kept)",
               path_.c_str());
}

bool KeyValueStore::loadFrom(const std::string& file, Json::Value& out) const {
  auto bytes = readWholeFile(file);
  if (!bytes) {
    ENGINE_WARN("save: cannot read %s", file.c_str());
    return false;
  }
  std::string why;
  if (!parseStore(std::string(bytes->begin(), bytes->end()), out, why)) {
    ENGINE_WARN("save: %s is damaged (%s)", file.c_str(), why.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
