#pragma once
// A layer that draws itself and its children only inside a window of `clipSize` from its own
// bottom-left corner, so a paged strip can sit in a window of the screen.
#include "engine/core/Layer.h"

class ClipLayer : public engine::Layer {
 public:
  static ClipLayer* create(const engine::Size& size);
  bool clipLayerInit(const engine::Size& size);

  // The window in frame pixels under the given parent-to-world transform.
  engine::Rect clipRect(const engine::AffineTransform& parentToWorld) const;
  const engine::Size& getClipSize() const { return clipSize; }
  void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;
  const char* typeName() const override { return "ClipLayer"; }

 private:
  engine::Size clipSize;
};
