/*
 * Small float value types for points, sizes, rectangles, colours and 2-D affine transforms, with
 * most of their arithmetic inline. Transforms multiply into one, which then maps points through
 * apply, so a chain of moves, scales and turns costs one mapping per point. Default values are
 * neutral: zero geometry, opaque white, the identity transform. Equality is exact, with no
 * tolerance for rounding.
 */
#pragma once
// Frame-pixel geometry: origin at the bottom-left, x right, y up.
#include <cmath>
#include <cstdint>

#include "engine/base/Math.h"

namespace engine {

struct Point {
  float x = 0, y = 0;
  constexpr Point() = default;
  constexpr Point(float px, float py) : x(px), y(py) {}
  constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
  constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
  constexpr Point operator-() const { return {-x, -y}; }
  constexpr Point operator*(float s) const { return {x * s, y * s}; }
  Point& operator+=(const Point& o) { x += o.x; y += o.y; return *this; }
  Point& operator-=(const Point& o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Point& o) const { return x == o.x && y == o.y; }
  float length() const { return std::sqrt(x * x + y * y); }
  float distance(const Point& o) const { return (*this - o).length(); }
};
using Vec2 = Point;

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr Size operator*(float s) const { return {width * s, height * s}; }
  constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

struct Rect {
  Point origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(Point o, Size s) : origin(o), size(s) {}
  float getMinX() const { return origin.x; }
  float getMaxX() const { return origin.x + size.width; }
  float getMidX() const { return origin.x + size.width * 0.5f; }
  float getMinY() const { return origin.y; }
  float getMaxY() const { return origin.y + size.height; }
  float getMidY() const { return origin.y + size.height * 0.5f; }
  // Edges count as inside; sizes are taken as written (no normalising).
  bool containsPoint(const Point& p) const {
    // A negative width puts the maximum below the minimum, so no point is inside: x 10 with width
    // -4 would need p.x >= 10 and p.x <= 6.
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
  }
  // Touching edges intersect.
  bool intersectsRect(const Rect& r) const {
    // Looks for a gap on either axis and negates the answer. Spans 0 to 10 and 10 to 15 leave
    // none, since 10 < 10 is false.
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
  }
  constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

inline float distance(const Point& a, const Point& b) { return a.distance(b); }

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
};
struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Color4B& o) const {
    return r == o.r && g == o.g && b == o.b && a == o.a;
  }
};

// 2-D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
  // The order matters to the brace initialisers below: (a, b) is where the x unit vector lands,
  // (c, d) the y one, then the offset.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static constexpr AffineTransform identity() { return {}; }
  Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // (this * o): apply o first, then this.
  AffineTransform operator*(const AffineTransform& o) const {
    // The last two terms run o's offset through this transform. Order counts: translate(10, 0) *
    // scale(2, 2) takes (1, 1) to (12, 2), the reverse product to (22, 2).
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  AffineTransform inverse() const;
  Rect applyToRect(const Rect& r) const;  // axis-aligned bounds of the transformed rect
  static AffineTransform translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static AffineTransform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Counter-clockwise by radians (the usual maths sense).
  static AffineTransform rotate(float radians) {
    const math::SinCos t = math::sinCos(radians);
    // A quarter turn takes (1, 0) to about (0, 1). An infinite or NaN angle makes all four factors
    // NaN.
    return {t.cos, t.sin, -t.sin, t.cos, 0, 0};
  }
};

}  // namespace engine
