/*
 * Keeps a stack of clip rectangles, each already cut to the ones below, so a pop just reapplies
 * the new top.
 */
#include "engine/core/Renderer.h"

#include <algorithm>

namespace engine {

void Renderer::pushClip(const Rect& rect) {
  Rect r = rect;
  if (!clips_.empty()) {
    const Rect& top = clips_.back();
    float x0 = std::max(top.getMinX(), r.getMinX()), y0 = std::max(top.getMinY(), r.getMinY());
    float x1 = std::min(top.getMaxX(), r.getMaxX()), y1 = std::min(top.getMaxY(), r.getMaxY());
    // Disjoint spans 0..10 and 20..30 give 10 - 20 = -10, clamped to width 0.
    r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
  }
  clips_.push_back(r);
  applyClip(&clips_.back());
}

void Renderer::popClip() {
  if (clips_.empty()) return;
  clips_.pop_back();
  applyClip(clips_.empty() ? nullptr : &clips_.back());
}

bool Renderer::beginZoom(const AffineTransform&, AffineTransform&) { return false; }

}  // namespace engine
