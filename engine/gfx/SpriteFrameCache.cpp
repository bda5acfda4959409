#include "engine/gfx/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/JsonValues.h"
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

// Each reader leaves `out` alone and succeeds when the key is absent; false when it holds a value
// of the wrong kind, which makes the whole frame malformed.
bool readPair(const Json::Value& d, const char* key, float* out) {
  const Json::Value* v = jsonMember(d, key);
  if (v == nullptr) return true;
  std::optional<std::string> text = jsonString(*v);
  return text && parseNumbers(*text, out, 2);
}

// Editors write format 0 numbers as <integer>, <real> or <string>.
bool readNumber(const Json::Value& d, const char* key, float& out) {
  const Json::Value* v = jsonMember(d, key);
  if (v == nullptr) return true;
  if (std::optional<double> n = jsonNumber(*v)) {
    out = static_cast<float>(*n);
    return std::isfinite(out);
  }
  std::optional<std::string> text = jsonString(*v);
  return text && parseNumbers(*text, &out, 1);
}

// <true/> or <false/>, or the words "true" and "false" that some editors write.
bool readFlag(const Json::Value& d, const char* key, bool& out) {
  const Json::Value* v = jsonMember(d, key);
  if (v == nullptr) return true;
  if (std::optional<bool> b = jsonBool(*v)) {
    out = *b;
    return true;
  }
  std::optional<std::string> text = jsonString(*v);
  if (!text || (*text != "true" && *text != "false")) return false;
  out = *text == "true";
  return true;
}

struct FrameSpec {
  Rect rect;  // atlas pixels from the top-left; size is the upright picture's
  bool rotated = false;
  Point offset;
  Size source;
};

// Reads one frame entry in any of the common layouts: "frame" (formats 1 and 2), "textureRect"
// (format 3) or x/y/width/height (format 0). False when a key holds a value of the wrong kind.
bool readFrame(const Json::Value& d, FrameSpec& f) {
  float r[4], p[2];
  const Json::Value* rect = jsonMember(d, "frame");
  const bool v3 = rect == nullptr;
  if (v3) rect = jsonMember(d, "textureRect");
  if (rect != nullptr) {
    std::optional<std::string> text = jsonString(*rect);
    if (!text || !parseNumbers(*text, r, 4)) return false;
    f.rect = Rect(r[0], r[1], r[2], r[3]);
    if (!readFlag(d, v3 ? "textureRotated" : "rotated", f.rotated)) return false;
    p[0] = p[1] = 0;
    if (!readPair(d, v3 ? "spriteOffset" : "offset", p)) return false;
    f.offset = Point(p[0], p[1]);
    p[0] = p[1] = 0;
    if (!readPair(d, v3 ? "spriteSourceSize" : "sourceSize", p)) return false;
    f.source = Size(p[0], p[1]);
  } else if (jsonMember(d, "x") && jsonMember(d, "width")) {
    float x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0, sw = 0, sh = 0;
    if (!readNumber(d, "x", x) || !readNumber(d, "y", y) || !readNumber(d, "width", w) ||
        !readNumber(d, "height", h) || !readNumber(d, "offsetX", ox) ||
        !readNumber(d, "offsetY", oy) || !readNumber(d, "originalWidth", sw) ||
        !readNumber(d, "originalHeight", sh)) {
      return false;
    }
    f.rect = Rect(x, y, w, h);
    f.offset = Point(ox, oy);
    f.source = Size(std::fabs(sw), std::fabs(sh));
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
    const Json::Value* v = jsonMember(metadata, key);
    std::optional<std::string> name = v ? jsonString(*v) : std::nullopt;
    if (name && !name->empty()) return folderOf(plist) + *name;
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
  std::string textureName = textureNameFor(plist, metadata);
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
    if (const Json::Value* aliases = jsonMember(frames[name], "aliases");
        aliases && aliases->isArray()) {
      for (const Json::Value& alias : *aliases) {
        if (std::optional<std::string> a = jsonString(alias)) names.push_back(*a);
      }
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
