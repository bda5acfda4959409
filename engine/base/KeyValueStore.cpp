#include "engine/base/KeyValueStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <json/reader.h>
#include <json/writer.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/base/FileUtils.h"
#include "engine/base/JsonValues.h"
#include "engine/base/Log.h"

// Types are kept as JSON types. An integer key reads only a JSON integer that fits in 32 bits;
// a real in an integer key gives the default rather than a silently rounded figure. A float or
// double key reads a JSON real, and also a JSON integer (exact as a double), so a hand-edited
// "1" for 1.0 still loads. Floats are written with 17 significant digits and so read back bit
// for bit. Non-finite reals are written as null and read back as the default.
//
// Keys and strings that are not UTF-8 are refused rather than stored: the JSON writer would put
// U+FFFD in place of each bad byte, so two such keys would become one and a string would come
// back changed. The game's keys are plain ASCII and its values numbers and booleans, so such a
// key or string can only be a mistake or damage.

namespace engine {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<KeyValueStore> g_shared;
std::function<void(const char*)> g_flushHook;
std::atomic<bool> g_durable{true};

using Stamp = KeyValueStore::FileStamp;

Stamp stampOf(const struct stat& st) {
  return Stamp{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
               static_cast<unsigned long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
               static_cast<long long>(st.st_mtim.tv_nsec)};
}

std::optional<Stamp> stampOf(const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return stampOf(st);
}

void reachedStep(const char* step) {
  if (g_flushHook) g_flushHook(step);
}

std::string folderOf(const std::string& path) {
  std::string dir = fs::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

// The file a save path stands for: itself, or the end of its chain of symbolic links, so that a
// save the player keeps elsewhere through a link stays there.
std::string resolvedTarget(const std::string& path) {
  fs::path p = path;
  std::error_code ec;
  for (int hop = 0; hop < 16 && fs::is_symlink(p, ec); ++hop) {
    fs::path next = fs::read_symlink(p, ec);
    if (ec) break;
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return p.string();
}

// For log lines: the bytes that are not printable ASCII as '?'.
std::string printable(const std::string& s) {
  std::string out = s;
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
  }
  return out;
}

bool holdsOnlyUtf8(const Json::Value& v) {
  if (v.isString()) {
    const char* begin = nullptr;
    const char* end = nullptr;
    v.getString(&begin, &end);
    return isValidUtf8(std::string_view(begin, static_cast<size_t>(end - begin)));
  }
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (v.isObject() && !isValidUtf8(it.name())) return false;
    if (!holdsOnlyUtf8(*it)) return false;
  }
  return true;
}

// jsoncpp's removeMember(std::string) stops at the first NUL byte; the key's whole length counts.
void eraseMember(Json::Value& object, const std::string& key) {
  object.removeMember(key.data(), key.data() + key.size(), nullptr);
}

// False, with a log line, for a key or string the store would not give back as it was.
bool acceptable(const std::string& key, const std::string* text = nullptr) {
  if (!isValidUtf8(key)) {
    ENGINE_ERROR("save: key '%s' is not UTF-8; not stored", printable(key).c_str());
    return false;
  }
  if (text && !isValidUtf8(*text)) {
    ENGINE_ERROR("save: the text for '%s' is not UTF-8; not stored", key.c_str());
    return false;
  }
  return true;
}

std::string errnoText() { return std::strerror(errno); }

// Writes the bytes to a new file and syncs it (unless saves are not durable); the file is removed
// again when anything fails. `step` names the point between writing and syncing for the flush
// hook; `stamp`, when given, receives what identifies the written file.
bool writeSynced(const std::string& file, const std::string& bytes, const char* step,
                 std::optional<Stamp>* stamp = nullptr) {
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
  if (ok && g_durable && ::fsync(fd) != 0) {
    ENGINE_ERROR("save: cannot sync %s: %s", file.c_str(), errnoText().c_str());
    ok = false;
  }
  if (ok && stamp != nullptr) {
    struct stat st {};
    *stamp = ::fstat(fd, &st) == 0 ? std::optional<Stamp>(stampOf(st)) : std::nullopt;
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
  if (!g_durable) return true;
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

// A whole copy of `bytes` at `file`, through a temporary name so it is never half written.
bool writeWhole(const std::string& file, const std::string& bytes) {
  const std::string temp = file + ".tmp";
  if (writeSynced(temp, bytes, nullptr) && renameOver(temp, file)) return true;
  ::unlink(temp.c_str());
  return false;
}

// `file`, known to hold a good save, kept as `backup` too. A second name for the same file costs no
// copy and no open; the save itself is only ever replaced by a rename, never written in place, so
// the two part at the flush's rename. Where the file system has no such names (or the save lies
// on another one, through a link) the bytes are copied.
bool keepAsBackup(const std::string& file, const std::string& backup,
                  const std::optional<std::string>& bytes) {
  const std::string temp = backup + ".tmp";
  ::unlink(temp.c_str());  // what a killed flush left
  if (::link(file.c_str(), temp.c_str()) == 0) {
    if (renameOver(temp, backup)) return true;
    ::unlink(temp.c_str());
    return false;
  }
  if (bytes) return writeWhole(backup, *bytes);
  std::string why;
  auto read = readWholeFile(file, &why);
  if (!read) {
    ENGINE_ERROR("save: cannot read %s: %s", file.c_str(), why.c_str());
    return false;
  }
  return writeWhole(backup, std::string(read->begin(), read->end()));
}

// A name beside `wanted` that nothing holds yet: `wanted` itself, else wanted-1, wanted-2, ...
std::string freeName(const std::string& wanted) {
  std::error_code ec;
  std::string name = wanted;
  for (int n = 1; n < 1000 && fs::exists(fs::symlink_status(name, ec)); ++n) {
    name = wanted + "-" + std::to_string(n);
  }
  return name;
}

// Parses a whole save text; a store is always a JSON object, anything else is damage.
bool parseStore(const std::string& text, Json::Value& out, std::string& why) {
  Json::CharReaderBuilder builder;
  builder["failIfExtra"] = true;
  builder["rejectDupKeys"] = false;
  Json::Value root;
  if (!engine::parseJson(builder, text, root, why)) return false;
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

void KeyValueStore::setDurable(bool durable) { g_durable = durable; }

void KeyValueStore::setFlushHook(std::function<void(const char*)> hook) {
  g_flushHook = std::move(hook);
}

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) { reload(); }

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) const {
  const Json::Value* v = jsonMember(values_, key);
  return v ? jsonInt(*v).value_or(defaultValue) : defaultValue;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) const {
  const Json::Value* v = jsonMember(values_, key);
  return v ? jsonBool(*v).value_or(defaultValue) : defaultValue;
}

float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) const {
  return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double KeyValueStore::getDoubleForKey(const std::string& key, double defaultValue) const {
  const Json::Value* v = jsonMember(values_, key);
  return v ? jsonNumber(*v).value_or(defaultValue) : defaultValue;
}

std::string KeyValueStore::getStringForKey(const std::string& key,
                                           const std::string& defaultValue) const {
  const Json::Value* v = jsonMember(values_, key);
  return v ? jsonString(*v).value_or(defaultValue) : defaultValue;
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
  if (acceptable(key)) values_[key] = value;
}
void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
  if (acceptable(key)) values_[key] = value;
}
void KeyValueStore::setFloatForKey(const std::string& key, float value) {
  if (acceptable(key)) values_[key] = static_cast<double>(value);
}
void KeyValueStore::setDoubleForKey(const std::string& key, double value) {
  if (acceptable(key)) values_[key] = value;
}
void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
  if (acceptable(key, &value)) values_[key] = value;
}

bool KeyValueStore::hasKey(const std::string& key) const {
  return jsonMember(values_, key) != nullptr;
}
const Json::Value* KeyValueStore::find(const std::string& key) const {
  return jsonMember(values_, key);
}
void KeyValueStore::removeKey(const std::string& key) { eraseMember(values_, key); }
void KeyValueStore::clear() { values_ = Json::Value(Json::objectValue); }

namespace {
std::atomic<unsigned long long> gFlushesWritten{0};
}  // namespace

unsigned long long KeyValueStore::flushesWritten() { return gFlushesWritten.load(); }

bool KeyValueStore::flush() {
  if (!writeFlush()) {
    ++failedFlushes_;
    return false;
  }
  ++gFlushesWritten;
  failedFlushes_ = 0;
  keepAside_ = false;
  return true;
}

bool KeyValueStore::writeFlush() {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = " ";
  writer["precision"] = 17;
  const std::string text = Json::writeString(writer, values_) + "\n";

  // A folder where the save belongs (or a link to one) is not ours to replace: keep it whole.
  std::error_code ec;
  if (fs::is_directory(path_, ec)) {
    const std::string aside = freeName(damagedPath());
    ENGINE_WARN("save: %s is a folder, not a save; moving it aside as %s", path_.c_str(),
                aside.c_str());
    if (!renameOver(path_, aside)) return false;
  }
  const std::string target = resolvedTarget(path_);
  const std::string temp = target == path_ ? tempPath() : target + ".tmp";
  const std::string dir = folderOf(target);

  std::optional<Stamp> written;
  if (!writeSynced(temp, text, "written", &written)) return false;
  // The new file's name needs no sync of its own: the rename below is what makes it the save.
  reachedStep("synced");

  // Only a file that loads becomes the backup: a damaged save must not push out the last good
  // one. A damaged file, or one the caller asked to keep, is copied aside first. The file this
  // store wrote or loaded last is known to load without reading it again.
  const std::optional<Stamp> current = stampOf(target);
  const bool knownGood = current && good_ && *current == *good_ && !keepAside_;
  std::optional<std::string> bytes;
  if (!knownGood) {
    if (auto read = readWholeFile(target)) bytes.emplace(read->begin(), read->end());
  }
  if (knownGood || bytes) {
    Json::Value previous;
    std::string why;
    bool kept = true;
    if (!knownGood && !parseStore(*bytes, previous, why)) {
      ENGINE_WARN("save: replacing the damaged %s (%s); it is kept as %s and the backup stays as it "
                  "was",
                  path_.c_str(), why.c_str(), damagedPath().c_str());
      kept = writeWhole(damagedPath(), *bytes);
    } else if (keepAside_) {
      ENGINE_WARN("save: the save as loaded is kept as %s; the backup stays as it was",
                  damagedPath().c_str());
      kept = writeWhole(damagedPath(), *bytes);
    } else if (!keepAsBackup(target, backupPath(), bytes)) {
      ENGINE_ERROR("save: cannot keep the previous save as %s; nothing replaced",
                   backupPath().c_str());
      kept = false;
    }
    if (!kept) {
      ::unlink(temp.c_str());
      return false;
    }
  }
  reachedStep("backed-up");

  good_.reset();
  if (!renameOver(temp, target)) {
    ::unlink(temp.c_str());
    return false;
  }
  good_ = written;
  if (!syncFolder(dir)) return false;
  reachedStep("renamed");
  return true;
}

void KeyValueStore::removeLeftovers() const {
  const std::string candidates[] = {tempPath(), resolvedTarget(path_) + ".tmp",
                                    backupPath() + ".tmp", damagedPath() + ".tmp"};
  std::error_code ec;
  for (const std::string& file : candidates) {
    // Only plain files: whatever else holds the name is not something a flush left.
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) continue;
    if (fs::remove(file, ec)) {
      ENGINE_INFO("save: removed %s, left by a save that did not finish", file.c_str());
    }
  }
}

void KeyValueStore::reload() {
  values_ = Json::Value(Json::objectValue);
  keepAside_ = false;
  good_.reset();
  removeLeftovers();
  // A name that cannot even be looked up (a link that loops, a folder on the way that refuses)
  // holds something that does not load; only a name that is not there, or a link to nothing,
  // is a first start.
  std::error_code mainError, backupError;
  const bool hasMain = fs::exists(path_, mainError) || mainError;
  const bool hasBackup = fs::exists(backupPath(), backupError) || backupError;
  if (!hasMain && !hasBackup) {
    ENGINE_INFO("save: no saved data at %s yet; starting empty", path_.c_str());
    return;
  }
  std::string why = "it is not there";
  if (hasMain) {
    // Taken before the read: a file changed in between is read again by the next flush.
    const std::optional<Stamp> stamp = stampOf(resolvedTarget(path_));
    if (loadFrom(path_, values_, why)) {
      good_ = stamp;
      return;
    }
  }
  if (hasBackup) {
    ENGINE_WARN("save: %s does not load (%s); loading the backup %s instead", path_.c_str(),
                why.c_str(), backupPath().c_str());
    std::string backupWhy;
    if (loadFrom(backupPath(), values_, backupWhy)) return;
    ENGINE_WARN("save: the backup %s does not load either (%s)", backupPath().c_str(),
                backupWhy.c_str());
  }
  values_ = Json::Value(Json::objectValue);
  ENGINE_ERROR("save: no loadable save at %s (%s); starting empty (the damaged file is kept)",
               path_.c_str(), why.c_str());
}

bool KeyValueStore::loadFrom(const std::string& file, Json::Value& out, std::string& why) {
  std::string cause;
  auto bytes = readWholeFile(file, &cause);
  if (!bytes) {
    why = "cannot read it: " + cause;
    return false;
  }
  if (!parseStore(std::string(bytes->begin(), bytes->end()), out, cause)) {
    why = "it is damaged: " + cause;
    return false;
  }
  for (const std::string& key : out.getMemberNames()) {
    if (isValidUtf8(key) && holdsOnlyUtf8(out[key])) continue;
    ENGINE_WARN(
        "save: %s: key '%s' or its text is not UTF-8; dropped (the file is kept aside at "
        "the next save)",
        file.c_str(), printable(key).c_str());
    eraseMember(out, key);
    keepAside_ = true;
  }
  return true;
}

}  // namespace engine
