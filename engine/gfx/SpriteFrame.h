#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/gfx/Texture2D.h"

namespace engine {

// A rectangle of a texture, with the trim offset and the untrimmed size of a sheet frame.
class SpriteFrame : public Ref {
 public:
  static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated = false,
                             const Point& offset = {}, const Size& originalSize = {});
  // The same without the autorelease pool: for the sheet loader, which may run on a worker thread.
  static RefPtr<SpriteFrame> make(Texture2D* texture, const Rect& rect, bool rotated = false,
                                  const Point& offset = {}, const Size& originalSize = {});
  Texture2D* getTexture() const { return texture_.get(); }
  const Rect& getRect() const { return rect_; }  // texture pixels, y down from the top-left
  bool isRotated() const { return rotated_; }
  const Point& getOffset() const { return offset_; }
  const Size& getOriginalSize() const { return originalSize_; }
  const std::string& getName() const { return name_; }
  void setName(const std::string& n) { name_ = n; }

 private:
  SpriteFrame() = default;
  RefPtr<Texture2D> texture_;
  Rect rect_;
  bool rotated_ = false;
  Point offset_;
  Size originalSize_;
  std::string name_;
};

}  // namespace engine
