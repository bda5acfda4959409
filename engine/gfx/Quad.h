#pragma once
// One quad as two triangles through the renderer: the shape every sprite and colour layer draws.
#include "engine/base/Geometry.h"
#include "engine/core/Renderer.h"

namespace engine {

// Corners in node space (bottom-left, bottom-right, top-right, top-left) with their texture
// coordinates, placed by `world`.
inline void drawQuad(Renderer& renderer, TextureHandle texture, const AffineTransform& world,
                     const Point (&pos)[4], const Point (&uv)[4], Color4B color, BlendMode blend) {
  Vertex q[4];
  for (int i = 0; i < 4; ++i) {
    Point w = world.apply(pos[i]);
    q[i] = {w.x, w.y, uv[i].x, uv[i].y, color};
  }
  const Vertex tris[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
  renderer.drawTriangles(texture, tris, 6, blend);
}

}  // namespace engine
