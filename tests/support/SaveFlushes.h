#pragma once
// SaveFlushes: while it lives, counts the shared store's completed flushes and keeps a copy of
// the save file as each one left it: what a kill right after that flush would leave on disk. A
// kill during a flush leaves the file of the flush before (the store's own tests show that), so
// these copies are every state a kill can leave.
//
//   SaveFlushes saves;
//   tap(panel->useBtn);
//   EXPECT_EQ(saves.count(), 1);
//   for (const std::string& file : saves.files()) { SaveFlushes::putOnDisk(file); ... }
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/KeyValueStore.h"

class SaveFlushes {
 public:
  SaveFlushes() {
    engine::KeyValueStore::setFlushHook([this](const char* step) {
      if (std::string(step) == "renamed") files_.push_back(onDisk());
    });
  }
  ~SaveFlushes() { engine::KeyValueStore::setFlushHook(nullptr); }
  SaveFlushes(const SaveFlushes&) = delete;
  SaveFlushes& operator=(const SaveFlushes&) = delete;

  int count() const { return static_cast<int>(files_.size()); }
  const std::vector<std::string>& files() const { return files_; }

  // The shared store's save file as it is on disk now.
  static std::string onDisk() {
    auto bytes = engine::readWholeFile(engine::KeyValueStore::shared().path());
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }
  // Writes `file` as the save and has the shared store read it, as the next launch would.
  static void putOnDisk(const std::string& file) {
    engine::KeyValueStore& store = engine::KeyValueStore::shared();
    std::ofstream(store.path(), std::ios::binary | std::ios::trunc) << file;
    store.reload();
  }

 private:
  std::vector<std::string> files_;
};
