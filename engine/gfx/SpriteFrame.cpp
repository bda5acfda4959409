/*
 * Builds sheet frames with one reference each: make refuses a null texture and otherwise hands
 * that reference to a RefPtr, while create passes the same frame to the autorelease pool for
 * callers that keep a raw pointer.
 */
#include "engine/gfx/SpriteFrame.h"

#include "engine/base/Log.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::make(Texture2D* texture, const Rect& rect, bool rotated,
                                      const Point& offset, const Size& originalSize) {
  if (texture == nullptr) {
    ENGINE_WARN("sprite frame without a texture");
    return {};
  }
  auto* f = new SpriteFrame();
  f->texture_ = texture;
  f->rect_ = rect;
  f->rotated_ = rotated;
  f->offset_ = offset;
  // An untrimmed frame is as large as its rectangle.
  f->originalSize_ = originalSize.width > 0 && originalSize.height > 0 ? originalSize : rect.size;
  RefPtr<SpriteFrame> out(f);
  f->release();  // the RefPtr holds the one reference
  return out;
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated,
                                 const Point& offset, const Size& originalSize) {
  RefPtr<SpriteFrame> f = make(texture, rect, rotated, offset, originalSize);
  if (!f) return nullptr;
  // The local RefPtr gives up its reference on return, so the pool needs this second one to
  // release later.
  f->retain();
  f->autorelease();
  return f.get();
}

}  // namespace engine
