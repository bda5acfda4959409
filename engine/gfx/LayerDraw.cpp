// Drawing for the core's colour layer and clip node.
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Renderer.h"
#include "engine/gfx/Quad.h"

namespace engine {

LayerColor* LayerColor::create(const Color4B& color) {
  Size frame = Director::getInstance()->getFrameSize();
  return create(color, frame.width, frame.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  auto* l = new LayerColor();
  // Autorelease comes only after a successful init, so a failed layer is still solely ours and is
  // deleted directly.
  if (!l->initWithColor(color, width, height)) {
    delete l;
    return nullptr;
  }
  l->autorelease();
  return l;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  if (!Layer::init()) return false;
  setContentSize(Size(width, height));
  // The colour is split here: alpha becomes the node's opacity, and draw() joins the two again.
  // {255, 0, 0, 128} is kept as pure red at opacity 128.
  setColor({color.r, color.g, color.b});
  setOpacity(color.a);
  return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world) {
  if (opacity_ == 0 || contentSize_.width <= 0 || contentSize_.height <= 0) return;
  const float w = contentSize_.width, h = contentSize_.height;
  const Point pos[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  const Point uv[4] = {};
  // Texture 0 means a plain colour fill, so the zeroed texture coordinates are never looked up.
  drawQuad(renderer, 0, world, pos, uv, {color_.r, color_.g, color_.b, opacity_}, BlendMode::Alpha);
}

ClipNode* ClipNode::create(const Rect& worldRect) {
  auto* n = new ClipNode();
  n->init();
  n->clip_ = worldRect;
  n->autorelease();
  return n;
}

void ClipNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
  // Leaving before the push keeps pushClip and popClip paired; a hidden node must not leave a clip
  // behind for whatever is drawn next.
  if (!visible_) return;
  // The rectangle is the frame's, wherever the scene is drawn.
  renderer.pushClip(renderer.frameToDrawing().applyToRect(clip_));
  Node::visit(renderer, parentToWorld);
  renderer.popClip();
}

}  // namespace engine
