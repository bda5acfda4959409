#pragma once
// Named frames from property-list sprite sheets. Guarded by a lock: the loading screen's worker
// thread adds sheets while the main thread leaves the cache alone.
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "engine/base/Ref.h"
#include "engine/gfx/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
 public:
  static SpriteFrameCache& getInstance();

  // Reads a sheet ("ui_plist/menu.plist"); its texture is the name given in the sheet's metadata
  // (relative to the sheet's folder) or the sheet's name ending in .png. Adding a sheet twice adds
  // nothing. False (logged) when the sheet is missing or malformed.
  bool addSpriteFramesWithFile(const std::string& plist);
  bool isSheetLoaded(const std::string& plist) const;
  // Null, counted as a missing frame, when no sheet holds it.
  SpriteFrame* spriteFrameByName(const std::string& name);
  // The same without counting a miss.
  SpriteFrame* findFrame(const std::string& name) const;
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  void removeSpriteFramesFromFile(const std::string& plist);
  // Drops frames that only the cache holds.
  void removeUnusedSpriteFrames();
  void removeAll();
  size_t size() const;

 private:
  SpriteFrameCache() = default;
  mutable std::recursive_mutex mutex_;
  std::map<std::string, RefPtr<SpriteFrame>> frames_;
  std::map<std::string, std::set<std::string>> sheets_;  // sheet -> its frame names
};

}  // namespace engine
