/*
 * Limits drawing to a window: visit works out the rectangle from the parent's transform, pushes it
 * as the renderer's clip, lets the base layer draw itself and its children, then pops it.
 */
#include "widgets/ClipLayer.h"

#include <cmath>

#include "engine/core/Renderer.h"

ClipLayer* ClipLayer::create(const engine::Size& size) {
  auto* layer = new ClipLayer();
  if (!layer->clipLayerInit(size)) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool ClipLayer::clipLayerInit(const engine::Size& size) {
  if (!engine::Layer::init()) return false;
  clipSize = size;
  return true;
}

engine::Rect ClipLayer::clipRect(const engine::AffineTransform& parentToWorld) const {
  const engine::AffineTransform world = parentToWorld * nodeToParentTransform();
  const engine::Rect r =
      world.applyToRect(engine::Rect(0, 0, clipSize.width, clipSize.height));
  // Cuts fractions towards zero, so 10.8 becomes 10 and -0.5 becomes 0.
  return {std::trunc(r.getMinX()), std::trunc(r.getMinY()), std::trunc(r.size.width),
          std::trunc(r.size.height)};
}

void ClipLayer::visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) {
  // Leaves before the push, so each pushClip keeps its popClip.
  if (!isVisible()) return;
  renderer.pushClip(clipRect(parentToWorld));
  engine::Layer::visit(renderer, parentToWorld);
  renderer.popClip();
}
