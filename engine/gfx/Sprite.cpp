#include "engine/gfx/Sprite.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Renderer.h"
#include "engine/gfx/Quad.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/TextureCache.h"

namespace engine {

namespace {
// Sprites always build: a missing picture or frame gives an empty one.
template <class Init>
Sprite* build(Init init) {
  auto* s = new Sprite();
  init(*s);
  s->autorelease();
  return s;
}
}  // namespace

Sprite* Sprite::create() {
  return build([](Sprite& s) { s.init(); });
}
Sprite* Sprite::create(const std::string& file) {
  return build([&](Sprite& s) { s.initWithFile(file); });
}
Sprite* Sprite::create(const std::string& file, const Rect& rect) {
  return build([&](Sprite& s) {
    s.initWithFile(file);
    if (s.getTexture()) s.setTextureRect(rect);
  });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
  return build([&](Sprite& s) { s.initWithSpriteFrameName(frameName); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  return build([&](Sprite& s) { s.initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
  return build([&](Sprite& s) { s.initWithTexture(texture); });
}

// Every initialiser starts here (by name, not virtually, so a subclass's init() may call them).
bool Sprite::init() {
  anchor_ = {0.5f, 0.5f};
  setTexture(nullptr);
  return true;
}

bool Sprite::initWithFile(const std::string& file) {
  Sprite::init();
  resource_ = file;
  if (Texture2D* t = TextureCache::getInstance().addImage(file)) setTexture(t);
  return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
  Sprite::init();
  resource_ = frameName;
  if (SpriteFrame* f = SpriteFrameCache::getInstance().spriteFrameByName(frameName)) {
    setDisplayFrame(f);
  }
  return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  Sprite::init();
  if (frame == nullptr) ENGINE_WARN("Sprite: no frame given; the sprite is empty");
  setDisplayFrame(frame);
  return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
  Sprite::init();
  if (texture == nullptr) ENGINE_WARN("Sprite: no texture given; the sprite is empty");
  setTexture(texture);
  return true;
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
  if (frame == nullptr) return;
  frame_ = frame;
  texture_ = frame->getTexture();
  rect_ = frame->getRect();
  rotated_ = frame->isRotated();
  if (!frame->getName().empty()) resource_ = frame->getName();
  // A trimmed frame sits in its untrimmed size; its offset moves the trimmed centre from the
  // untrimmed centre (y up).
  const Size& full = frame->getOriginalSize();
  quadOffset_ = {(full.width - rect_.size.width) * 0.5f + frame->getOffset().x,
                 (full.height - rect_.size.height) * 0.5f + frame->getOffset().y};
  setContentSize(full);
}

void Sprite::setDisplayFrameName(const std::string& frameName) {
  // A missing frame is counted; the sprite keeps what it shows.
  setDisplayFrame(SpriteFrameCache::getInstance().spriteFrameByName(frameName));
}

void Sprite::setTexture(Texture2D* texture) {
  if (texture == nullptr) {  // empty: size 0, draws nothing
    texture_ = nullptr;
    frame_ = nullptr;
    resource_.clear();
    setTextureRect(Rect());
    return;
  }
  texture_ = texture;
  frame_ = nullptr;
  resource_ = texture->getKey();
  setTextureRect(Rect(Point(), texture->getContentSize()));
}

void Sprite::setTextureFile(const std::string& file) {
  // A missing picture is counted; the sprite keeps what it shows.
  if (Texture2D* t = TextureCache::getInstance().addImage(file)) {
    setTexture(t);
    resource_ = file;
  }
}

void Sprite::setTextureRect(const Rect& rect) {
  rect_ = rect;
  rotated_ = false;
  quadOffset_ = Point();
  frame_ = nullptr;  // no longer a sheet frame as the sheet cut it
  setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
  if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
  TextureHandle handle = texture_->handle(renderer);
  if (handle == 0) return;

  // The quad in the node's space; a trimmed frame sits by its offset inside the content size.
  // Mirroring turns the picture inside the content box (the box stays): the quad's edges mirror
  // and its texture corners swap, so the corners keep their winding.
  float x0 = quadOffset_.x, y0 = quadOffset_.y;
  float x1 = x0 + rect_.size.width, y1 = y0 + rect_.size.height;
  if (flipX_) std::tie(x0, x1) = std::pair(contentSize_.width - x1, contentSize_.width - x0);
  if (flipY_) std::tie(y0, y1) = std::pair(contentSize_.height - y1, contentSize_.height - y0);
  const Point pos[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};  // BL, BR, TR, TL

  const float tw = static_cast<float>(texture_->getPixelsWide());
  const float th = static_cast<float>(texture_->getPixelsHigh());
  // The atlas region: a rotated frame is stored turned 90 degrees clockwise, so it is as wide as
  // the picture is high.
  const float rw = rotated_ ? rect_.size.height : rect_.size.width;
  const float rh = rotated_ ? rect_.size.width : rect_.size.height;
  const float uL = std::clamp(rect_.getMinX() / tw, 0.0f, 1.0f);
  const float uR = std::clamp((rect_.getMinX() + rw) / tw, 0.0f, 1.0f);
  const float vT = std::clamp(rect_.getMinY() / th, 0.0f, 1.0f);
  const float vB = std::clamp((rect_.getMinY() + rh) / th, 0.0f, 1.0f);
  Point uv[4];
  if (rotated_) {
    // The upright bottom-left lies at the region's top-left, and so on round the corners.
    uv[0] = {uL, vT}, uv[1] = {uL, vB}, uv[2] = {uR, vB}, uv[3] = {uR, vT};
  } else {
    uv[0] = {uL, vB}, uv[1] = {uR, vB}, uv[2] = {uR, vT}, uv[3] = {uL, vT};
  }
  if (flipX_) std::swap(uv[0], uv[1]), std::swap(uv[2], uv[3]);
  if (flipY_) std::swap(uv[0], uv[3]), std::swap(uv[1], uv[2]);

  drawQuad(renderer, handle, world, pos, uv, {color_.r, color_.g, color_.b, opacity_}, blend_);
}

}  // namespace engine
