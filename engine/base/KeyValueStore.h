#pragma once
// The persistent key-value store: one flat set of typed keys in a JSON file in the save folder.
// A flush writes a temporary file, syncs it, keeps the previous good file as a backup (a second
// name for it where the file system allows, else a copy) and renames the new one over it. Loading tries the file, then the backup, then starts empty, and removes
// what an interrupted flush left behind. A save file that is a symbolic link stays one: the flush
// writes the file it names. Keys and strings must be UTF-8; others are refused with a log line,
// so what comes back is always exactly what was stored.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <json/value.h>

namespace engine {

class KeyValueStore {
 public:
  // The store the game uses, kept in FileUtils' writable folder as "save.json".
  static KeyValueStore& shared();
  // Drop the shared store so that the next shared() reloads it from disk (tests).
  static void resetShared();

  explicit KeyValueStore(std::string path);

  // A missing key, or a key that holds a value of another type, gives the default. Integers
  // must be JSON integers within 32 bits (a real gives the default); the float and double
  // getters also take a JSON integer, so a hand-edited 1 reads as 1.0.
  int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
  bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
  float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
  double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
  std::string getStringForKey(const std::string& key, const std::string& defaultValue = {}) const;

  void setIntegerForKey(const std::string& key, int value);
  void setBoolForKey(const std::string& key, bool value);
  void setFloatForKey(const std::string& key, float value);
  void setDoubleForKey(const std::string& key, double value);
  void setStringForKey(const std::string& key, const std::string& value);

  bool hasKey(const std::string& key) const;
  // The stored value itself, for a reader that must tell a missing key from one of the wrong
  // kind (read it through engine/base/JsonValues.h); null for a missing key.
  const Json::Value* find(const std::string& key) const;
  void removeKey(const std::string& key);
  void clear();

  // Writes the values to disk; false (with a log line) when the disk refused. What is in memory
  // stays, so the next flush tries again.
  bool flush();
  // Flushes of any store that reached the disk since the program started: a host that must hand
  // written files on (the browser's storage) looks at it once a frame.
  static unsigned long long flushesWritten();
  // Flushes that failed since the last one that succeeded.
  int failedFlushStreak() const { return failedFlushes_; }
  // The file as it was loaded is kept as damagedPath() by the next successful flush, instead of
  // becoming the backup: for a caller that found loaded values it had to change.
  void keepLoadedFileAside() { keepAside_ = true; }
  // Re-reads the file (falling back to the backup, then to empty).
  void reload();

  const std::string& path() const { return path_; }
  std::string backupPath() const { return path_ + ".bak"; }
  std::string tempPath() const { return path_ + ".tmp"; }
  // Where a damaged save is moved when a good one replaces it, so it can still be inspected.
  std::string damagedPath() const { return path_ + ".damaged"; }

  // Off: flushes leave out their fsyncs, for bot and test runs whose saves need not outlive a
  // power cut. A killed process still leaves a whole save either way. On by default.
  static void setDurable(bool durable);

  // What identifies a file's contents without reading it (device, inode, size, modification time): a
  // flush that finds the file it wrote or loaded last knows it holds a good save.
  struct FileStamp {
    unsigned long long device = 0, inode = 0, size = 0;
    long long mtimeSec = 0, mtimeNsec = 0;
    bool operator==(const FileStamp&) const = default;
  };

  // Test hook: called between the steps of a flush with the step's name
  // ("written", "synced", "backed-up", "renamed") so fault tests can stop the process there.
  static void setFlushHook(std::function<void(const char* step)> hook);

 private:
  // False with the reason in `why` ("cannot read it: ...", "it is damaged (...)").
  bool loadFrom(const std::string& file, Json::Value& out, std::string& why);
  bool writeFlush();
  void removeLeftovers() const;
  std::string path_;
  std::optional<FileStamp> good_;
  Json::Value values_{Json::objectValue};
  int failedFlushes_ = 0;
  bool keepAside_ = false;
};

}  // namespace engine
