// Sprite sheets: a property list read by the sprite-frame cache, as the screens and the loading
// screen add them. Every frame the cache takes must be one a sprite can show.
#include <json/value.h>

#include <cmath>
#include <string>

#include "engine/base/Ref.h"
#include "engine/gfx/Plist.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
// The seeds name this picture; a sheet without metadata falls back to it too.
constexpr const char* kSheet = "sheet.plist";
constexpr const char* kPicture = "sheet.png";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUpEngine();
  fuzz::writePicture(kPicture, 256, 256);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeAsset(kSheet, data, size);
  engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
  cache.removeAll();
  const bool loaded = cache.addSpriteFramesWithFile(kSheet);

  Json::Value root;
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const bool parsed = engine::parsePlist(text, root, error);
  FUZZ_CHECK(!loaded || (parsed && root.isObject()), "a sheet that is no property list loaded");
  if (loaded && root["frames"].isObject()) {
    for (const std::string& name : root["frames"].getMemberNames()) {
      engine::SpriteFrame* frame = cache.findFrame(name);
      if (frame == nullptr) continue;  // skipped as malformed, or named twice
      const engine::Rect& r = frame->getRect();
      FUZZ_CHECK(std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && r.size.width > 0 &&
                     r.size.height > 0 && std::isfinite(r.size.width) &&
                     std::isfinite(r.size.height),
                 "frame %s has the rectangle %g,%g %gx%g", name.c_str(), r.origin.x, r.origin.y,
                 r.size.width, r.size.height);
      engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
      FUZZ_CHECK(sprite != nullptr, "no sprite for frame %s", name.c_str());
      sprite->visit(fuzz::renderer(), engine::AffineTransform::identity());
    }
  }
  cache.removeAll();
  fuzz::endRun();
  return 0;
}
