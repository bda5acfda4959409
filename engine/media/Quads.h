#pragma once
// Small helpers shared by the nodes of this folder that batch their own textured quads.
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Renderer.h"

namespace engine {

// Appends the two triangles of a quad. Corners in frame pixels, in the order bottom-left,
// bottom-right, top-right, top-left; (u0, v0) is the texture's top-left of the quad, (u1, v1) its
// bottom-right.
inline void appendQuad(std::vector<Vertex>& out, const Point (&c)[4], float u0, float v0, float u1,
                       float v1, Color4B color) {
  const Vertex bl{c[0].x, c[0].y, u0, v1, color};
  const Vertex br{c[1].x, c[1].y, u1, v1, color};
  const Vertex tr{c[2].x, c[2].y, u1, v0, color};
  const Vertex tl{c[3].x, c[3].y, u0, v0, color};
  out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

// The tint of a node's colour and opacity over a base colour (white when none).
inline Color4B tint(const Color3B& node, uint8_t opacity, Color4B base = {}) {
  auto mul = [](int a, int b) { return static_cast<uint8_t>(a * b / 255); };
  return {mul(base.r, node.r), mul(base.g, node.g), mul(base.b, node.b), mul(base.a, opacity)};
}

// "Font/juqing1.fnt" + "juqing1.png" -> "Font/juqing1.png": content names its companions relative
// to its own folder.
inline std::string siblingPath(const std::string& file, const std::string& name) {
  size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? name : file.substr(0, slash + 1) + name;
}

}  // namespace engine
