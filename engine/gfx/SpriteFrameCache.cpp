#include "engine/gfx/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Missing.h"
#include "engine/gfx/Plist.h"
#include "engine/gfx/TextureCache.h"

namespace engine {
namespace {

// "{{x,y},{w,h}}" or "{x,y}": exactly n numbers between the braces.
bool parseNumbers(const std::string& s, float* out, int n) {
  std::string flat = s;
  for (char& c : flat) {
    if (c == '{' || c == '}' || c == ',') c = ' ';
  }
  const char* p = flat.c_str();
  for (int i = 0; i < n; ++i) {
    char* end = nullptr;
    float v = std::strtof(p, &end);
    if (end == p || !std::isfinite(v)) return false;
    out[i] = v;
    p = end;
  }
  while (*p == ' ') ++p;
  return *p == '\0';
}

bool readPair(const Json::Value& d, const char* key, float* out) {
  return d[key].isString() && parseNumbers(d[key].asString(), out, 2);
}

float readNumber(const Json::Value& v) {
  if (v.isNumeric()) return v.asFloat();
  if (v.isString()) return std::strtof(v.asCString(), nullptr);
  return 0;
}

bool readFlag(const Json::Value& v) { return v.isBool() ? v.asBool() : v.asString() == "true"; }

struct FrameSpec {
  Rect rect;  // atlas pixels from the top-left; size is the upright picture's
  bool rotated = false;
  Point offset;
  Size source;
};

// Reads one frame entry in any of the common layouts: "frame" (formats 1 and 2), "textureRect"
// (format 3) or x/y/width/height (format 0).
bool readFrame(const Json::Value& d, FrameSpec& f) {
  float r[4], p[2];
  if (d.isMember("frame") || d.isMember("textureRect")) {
    bool v3 = !d.isMember("frame");
    const Json::Value& rect = d[v3 ? "textureRect" : "frame"];
    if (!rect.isString() || !parseNumbers(rect.asString(), r, 4)) return false;
    f.rect = Rect(r[0], r[1], r[2], r[3]);
    f.rotated = readFlag(d[v3 ? "textureRotated" : "rotated"]);
    if (readPair(d, v3 ? "spriteOffset" : "offset", p)) f.offset = Point(p[0], p[1]);
    if (readPair(d, v3 ? "spriteSourceSize" : "sourceSize", p)) f.source = Size(p[0], p[1]);
  } else if (d.isMember("x") && d.isMember("width")) {
    f.rect = Rect(readNumber(d["x"]), readNumber(d["y"]), readNumber(d["width"]),
                  readNumber(d["height"]));
    f.offset = Point(readNumber(d["offsetX"]), readNumber(d["offsetY"]));
    f.source =
        Size(std::fabs(readNumber(d["originalWidth"])), std::fabs(readNumber(d["originalHeight"])));
  } else {
    return false;
  }
  return f.rect.size.width > 0 && f.rect.size.height > 0;
}

std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string textureNameFor(const std::string& plist, const Json::Value& metadata) {
  for (const char* key : {"textureFileName", "realTextureFileName"}) {
    const Json::Value& v = metadata[key];
    if (v.isString() && !v.asString().empty()) return folderOf(plist) + v.asString();
  }
  size_t dot = plist.find_last_of('.');
  size_t slash = plist.find_last_of('/');
  bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExt ? plist.substr(0, dot) : plist) + ".png";
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
  static SpriteFrameCache instance;
  return instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  if (isSheetLoaded(plist)) return true;
  auto text = FileUtils::getInstance().getStringFromFile(plist);
  if (!text) {
    ENGINE_WARN("sprite sheet %s: not found", plist.c_str());
    return false;
  }
  Json::Value root;
  std::string error;
  if (!parsePlist(*text, root, error) || !root.isObject()) {
    ENGINE_WARN("sprite sheet %s: not a property list (%s)", plist.c_str(), error.c_str());
    return false;
  }
  const Json::Value& frames = root["frames"];
  if (!frames.isObject()) {
    ENGINE_WARN("sprite sheet %s: no frames", plist.c_str());
    return false;
  }
  const Json::Value& metadata = root["metadata"];
  std::string textureName = textureNameFor(plist, metadata.isObject() ? metadata : Json::Value());
  Texture2D* texture = TextureCache::getInstance().addImage(textureName);
  if (texture == nullptr) {
    ENGINE_WARN("sprite sheet %s: its picture %s is missing", plist.c_str(), textureName.c_str());
    return false;
  }

  // Built outside the lock; the loading screen's worker may be here while the main thread draws.
  std::vector<std::pair<std::string, RefPtr<SpriteFrame>>> parsed;
  const Size atlas = texture->getContentSize();
  for (const std::string& name : frames.getMemberNames()) {
    FrameSpec f;
    if (!frames[name].isObject() || !readFrame(frames[name], f)) {
      ENGINE_WARN("sprite sheet %s: frame %s is malformed; skipped", plist.c_str(), name.c_str());
      continue;
    }
    float w = f.rotated ? f.rect.size.height : f.rect.size.width;
    float h = f.rotated ? f.rect.size.width : f.rect.size.height;
    if (f.rect.getMinX() < 0 || f.rect.getMinY() < 0 || f.rect.getMinX() + w > atlas.width ||
        f.rect.getMinY() + h > atlas.height) {
      ENGINE_WARN("sprite sheet %s: frame %s lies outside its %gx%g picture", plist.c_str(),
                  name.c_str(), atlas.width, atlas.height);
    }
    std::vector<std::string> names{name};
    for (const Json::Value& alias : frames[name]["aliases"]) {
      if (alias.isString()) names.push_back(alias.asString());
    }
    // One frame object per name, so an alias no sprite uses can be dropped on its own.
    for (const std::string& n : names) {
      RefPtr<SpriteFrame> frame = SpriteFrame::make(texture, f.rect, f.rotated, f.offset, f.source);
      frame->setName(n);
      parsed.emplace_back(n, std::move(frame));
    }
  }

  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::set<std::string>& owned = sheets_[plist];
  for (auto& [name, frame] : parsed) {
    // A name already known stays as it is, so the sprites showing it do not change under them;
    // the sheet owns it only when it is its own frame (kept from an earlier load).
    auto [it, inserted] = frames_.try_emplace(name, std::move(frame));
    if (inserted || it->second->getTexture() == texture) owned.insert(name);
  }
  return true;
}

bool SpriteFrameCache::isSheetLoaded(const std::string& plist) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = sheets_.find(plist);
  if (it == sheets_.end()) return false;
  // A sheet some of whose frames were dropped as unused loads again to bring them back.
  for (const std::string& name : it->second) {
    if (frames_.count(name) == 0) return false;
  }
  return true;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) {
  SpriteFrame* f = findFrame(name);
  if (f == nullptr) reportMissing(MissingKind::Frame, name);
  return f;
}

SpriteFrame* SpriteFrameCache::findFrame(const std::string& name) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (frame == nullptr) return;
  if (frame->getName().empty()) frame->setName(name);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  frames_[name] = frame;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = sheets_.find(plist);
  if (it == sheets_.end()) return;
  for (const std::string& name : it->second) frames_.erase(name);
  sheets_.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::erase_if(frames_, [](const auto& kv) { return kv.second->getReferenceCount() == 1; });
}

void SpriteFrameCache::removeAll() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  frames_.clear();
  sheets_.clear();
}

size_t SpriteFrameCache::size() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return frames_.size();
}

}  // namespace engine
