#pragma once
#include <string>

#include "engine/core/Node.h"
#include "engine/gfx/SpriteFrame.h"
#include "engine/gfx/Texture2D.h"

namespace engine {

// A picture or a sheet frame. A missing picture or frame never gives null: the sprite is empty
// (size 0, draws nothing) and the name is counted as missing.
class Sprite : public Node {
 public:
  static Sprite* create();
  static Sprite* create(const std::string& file);
  static Sprite* create(const std::string& file, const Rect& rect);
  static Sprite* createWithSpriteFrameName(const std::string& frameName);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  static Sprite* createWithTexture(Texture2D* texture);

  bool init() override;
  bool initWithFile(const std::string& file);
  bool initWithSpriteFrameName(const std::string& frameName);
  bool initWithSpriteFrame(SpriteFrame* frame);
  bool initWithTexture(Texture2D* texture);

  // Picture, rectangle and content size change together.
  void setDisplayFrame(SpriteFrame* frame);
  void setDisplayFrameName(const std::string& frameName);
  void setSpriteFrame(SpriteFrame* frame) { setDisplayFrame(frame); }
  bool isFrameDisplayed(SpriteFrame* frame) const { return frame_.get() == frame; }
  SpriteFrame* displayFrame() const { return frame_.get(); }
  void setTexture(Texture2D* texture);  // whole picture
  void setTextureFile(const std::string& file);
  Texture2D* getTexture() const { return texture_.get(); }
  // A sub-rectangle (texture pixels from the top-left) of the current picture; the content size
  // becomes the rectangle's size.
  void setTextureRect(const Rect& rect);
  const Rect& getTextureRect() const { return rect_; }

  void setBlendMode(BlendMode m) { blend_ = m; }
  BlendMode getBlendMode() const { return blend_; }

  void draw(Renderer& renderer, const AffineTransform& world) override;
  const char* typeName() const override { return "Sprite"; }
  std::string resourceName() const override { return resource_; }

 public:
  Sprite() = default;

 private:
  RefPtr<Texture2D> texture_;
  RefPtr<SpriteFrame> frame_;
  Rect rect_;
  bool rotated_ = false;
  Point quadOffset_;  // where the quad sits inside the content size (trimmed frames)
  BlendMode blend_ = BlendMode::Alpha;
  std::string resource_;
};

}  // namespace engine
