#pragma once
// The one seam the engine draws through. Coordinates are frame pixels, y up; backends flip.
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

using TextureHandle = uint32_t;  // 0 = no texture (solid colour)

struct Vertex {
  float x, y;  // frame pixels
  float u, v;  // 0..1 in the texture
  Color4B color;  // multiplied into the texel; alpha is the opacity
};

enum class BlendMode { Alpha, Additive };

class Renderer {
 public:
  virtual ~Renderer() = default;

  virtual const char* name() const = 0;
  // Main thread only. `rgba` is null for a picture known only by its size (nothing was decoded:
  // see Texture2D::setDecodePixels); a backend that draws pixels makes no texture of it (0).
  virtual TextureHandle createTexture(int width, int height, const uint8_t* rgba) = 0;
  virtual void destroyTexture(TextureHandle handle) = 0;

  virtual void clear(Color4B color) = 0;
  // A list of triangles (count a multiple of three).
  virtual void drawTriangles(TextureHandle texture, const Vertex* vertices, int count,
                             BlendMode blend = BlendMode::Alpha) = 0;
  // Clip rectangles in the pixels being drawn (the frame's, but for a zoom below); nested ones
  // intersect.
  void pushClip(const Rect& rect);
  void popClip();

  // A scene zoomed as a whole (`zoom`: a uniform scale above 1 about some point, and a move) may
  // be drawn at scale 1 into a frame-sized picture that is then copied to the frame once, zoomed:
  // far cheaper where every scaled picture is slow. True when this renderer does so; the scene is
  // then drawn with the world transform `sceneWorld` (a whole-pixel move) until endZoom, and a
  // clip meant for frame pixels goes through frameToDrawing(). Only with no clip set.
  virtual bool beginZoom(const AffineTransform& zoom, AffineTransform& sceneWorld);
  virtual void endZoom() {}
  // Where frame pixels lie in what is being drawn: the identity but inside a zoom.
  const AffineTransform& frameToDrawing() const { return frameToDrawing_; }
  virtual void present() = 0;
  // The last drawn frame as RGBA rows from the top; false when the backend keeps no pixels.
  virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;

  int drawCalls() const { return drawCalls_; }
  void resetDrawCalls() { drawCalls_ = 0; }

 protected:
  // Backends apply the intersection of the stack, or none when it is empty.
  virtual void applyClip(const Rect* rect) = 0;
  bool clipped() const { return !clips_.empty(); }
  int drawCalls_ = 0;
  AffineTransform frameToDrawing_;

 private:
  std::vector<Rect> clips_;
};

}  // namespace engine
