/*
 * Draws antialiased shapes, shadows, noise and text on the processor into pictures of four bytes a
 * pixel, with colour stored unmultiplied by alpha. Most shapes reduce to a signed distance,
 * negative inside, which fillByDistance turns into coverage before asking the Paint for a colour
 * and passing both to blendPixel. Shadows, glows, picture copies and text end in blendPixel too,
 * so clipping and alpha arithmetic live in one place. blur, tint and flipX write pixel bytes
 * directly instead. Text is rendered to alpha masks under one lock with cached fonts, then
 * coloured and stacked into a new picture.
 */
#include "tools/assetgen/src/Canvas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>

namespace assetgen {

namespace {

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
// Adding 0.5 before the truncating cast rounds to the nearest byte. The clamp comes first, so the
// largest input is 255.5, which still truncates to 255.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 255.f) + 0.5f); }
float len(float x, float y) { return std::sqrt(x * x + y * y); }

// Runs over the pixels of a box (clipped to the picture), asking the shape for its signed distance
// at each pixel centre and blending the paint with the coverage that distance gives.
template <typename Dist>
void fillByDistance(Image& img, float x0, float y0, float x1, float y1, const Paint& paint,
                    Dist dist) {
  // The box grows by a pixel on each side because the soft edge reaches half a pixel beyond the
  // shape. Clipping to the picture here also keeps the loops short for shapes lying mostly outside
  // it.
  int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
  int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  int ix1 = std::min(img.w, static_cast<int>(std::ceil(x1)) + 1);
  int iy1 = std::min(img.h, static_cast<int>(std::ceil(y1)) + 1);
  for (int y = iy0; y < iy1; ++y) {
    for (int x = ix0; x < ix1; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      // Coverage is a ramp one pixel wide centred on the edge: distance -0.5 or less gives 1, 0
      // gives 0.5, and 0.5 or more gives 0. Distances must therefore be in pixels, or edges turn
      // out too sharp or too blurred.
      float cov = clamp01(0.5f - dist(px, py));
      if (cov > 0) blendPixel(img, x, y, paint.at(px, py), cov);
    }
  }
}

float roundRectDist(float px, float py, float x, float y, float w, float h, float r) {
  // The radius is limited to half the shorter side, where the corners meet. Callers reject a width
  // or height of zero or less first, so the upper limit of this clamp stays above the lower one.
  r = std::clamp(r, 0.f, std::min(w, h) / 2);
  float cx = x + w / 2, cy = y + h / 2;
  // Taking absolute values folds the four corners into one, and q is then the offset from that
  // corner's circle centre. For a 10 by 10 box with r = 2, the middle of the right side gives q =
  // (2, -3), so the result is 2 + 0 - 2 = 0, on the edge. The centre gives q = (-3, -3) and so 0 -
  // 3 - 2 = -5.
  float qx = std::abs(px - cx) - w / 2 + r, qy = std::abs(py - cy) - h / 2 + r;
  return len(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}

// Estimates the distance by dividing how far the point is from the unit circle, in scaled space,
// by how fast that value changes per pixel. For a circle it is exact: with radius 10 and a point
// 12 away, k0 = 1.2 and k1 = 0.12, giving 1.2 * 0.2 / 0.12 = 2.
float ellipseDist(float px, float py, float cx, float cy, float rx, float ry) {
  rx = std::max(rx, 0.01f);
  ry = std::max(ry, 0.01f);
  float dx = px - cx, dy = py - cy;
  float k0 = len(dx / rx, dy / ry), k1 = len(dx / (rx * rx), dy / (ry * ry));
  // At the centre k1 is zero and the division below would fail. The nearest edge there is the
  // shorter radius away, hence the negative of it.
  if (k1 < 1e-6f) return -std::min(rx, ry);
  return k0 * (k0 - 1) / k1;
}

// Distance to segment ab, and where along it (0..1) the nearest point lies.
float segmentDist(float px, float py, Pt a, Pt b, float* along = nullptr) {
  float bx = b.x - a.x, by = b.y - a.y;
  float l2 = bx * bx + by * by;
  // Clamping t makes points beyond an end measure to that end, which gives strokes their round
  // caps. A segment of zero length uses t = 0 and becomes the distance to a.
  float t = l2 > 0 ? clamp01(((px - a.x) * bx + (py - a.y) * by) / l2) : 0;
  if (along) *along = t;
  return len(px - a.x - bx * t, py - a.y - by * t);
}

// Combines the distance to the nearest edge with a winding count that supplies the sign. Any
// nonzero count is inside, so the points may run in either direction, and areas overlapped in the
// same direction stay filled. The modulo joins the last point back to the first.
float polygonDist(float px, float py, const std::vector<Pt>& pts) {
  float best = 1e30f;
  int winding = 0;
  for (size_t i = 0, n = pts.size(); i < n; ++i) {
    Pt a = pts[i], b = pts[(i + 1) % n];
    best = std::min(best, segmentDist(px, py, a, b));
    float cross = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
    // Each edge includes its lower y and excludes its upper one, so a corner shared by two edges
    // is not counted twice when py passes exactly through it. Horizontal edges count for neither
    // direction.
    if (a.y <= py) {
      if (b.y > py && cross > 0) ++winding;
    } else if (b.y <= py && cross < 0) {
      --winding;
    }
  }
  return winding ? -best : best;
}

// Finds the box around the points, widened by pad on each side. An empty list would leave the box
// inside out, so callers make sure there is at least one point.
void bounds(const std::vector<Pt>& pts, float pad, float& x0, float& y0, float& x1, float& y1) {
  x0 = y0 = 1e30f;
  x1 = y1 = -1e30f;
  for (const Pt& p : pts) {
    x0 = std::min(x0, p.x - pad);
    y0 = std::min(y0, p.y - pad);
    x1 = std::max(x1, p.x + pad);
    y1 = std::max(y1, p.y + pad);
  }
}

// Mixes a grid position and seed into a repeatable 32-bit value. The arithmetic is unsigned, so
// overflow wraps predictably and negative coordinates work as well.
uint32_t hash(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9e3779b9u ^ static_cast<uint32_t>(x) * 0x85ebca6bu ^
               static_cast<uint32_t>(y) * 0xc2b2ae35u;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

}  // namespace

// Splits a 0xRRGGBB value: the narrowing casts keep the low eight bits, so 0x336699 gives 0x33,
// 0x66 and 0x99. Bits above the lowest 24 are ignored.
Rgba rgb(uint32_t hex, uint8_t alpha) {
  return {static_cast<uint8_t>(hex >> 16), static_cast<uint8_t>(hex >> 8),
          static_cast<uint8_t>(hex), alpha};
}
Rgba withAlpha(Rgba c, uint8_t alpha) {
  c.a = alpha;
  return c;
}
Rgba mix(Rgba a, Rgba b, float t) {
  t = clamp01(t);
  return {toByte(a.r + (b.r - a.r) * t), toByte(a.g + (b.g - a.g) * t),
          toByte(a.b + (b.b - a.b) * t), toByte(a.a + (b.a - a.a) * t)};
}
// White is given the alpha of c before mixing, so only the colour moves and the transparency stays
// as it was. darker does the same with black.
Rgba lighter(Rgba c, float amount) { return mix(c, withAlpha({255, 255, 255, 255}, c.a), amount); }
Rgba darker(Rgba c, float amount) { return mix(c, withAlpha({0, 0, 0, 255}, c.a), amount); }

// A linear paint projects the point onto the line p0 to p1; a radial one uses distance from p0 as
// a share of the radius. Outside that span mix holds the end colour. A linear paint of zero length
// gives c0, and a radial one with no positive radius gives c1.
Rgba Paint::at(float x, float y) const {
  switch (kind) {
    case Solid:
      return c0;
    case Linear: {
      float dx = p1.x - p0.x, dy = p1.y - p0.y, l2 = dx * dx + dy * dy;
      return mix(c0, c1, l2 > 0 ? ((x - p0.x) * dx + (y - p0.y) * dy) / l2 : 0);
    }
    case Radial:
      return mix(c0, c1, radius > 0 ? len(x - p0.x, y - p0.y) / radius : 1);
  }
  return c0;
}

namespace {
Paint gradient(Paint::Kind kind, Pt p0, Rgba c0, Pt p1, Rgba c1, float radius) {
  Paint p;
  p.kind = kind;
  p.c0 = c0;
  p.c1 = c1;
  p.p0 = p0;
  p.p1 = p1;
  p.radius = radius;
  return p;
}
}  // namespace

Paint linear(Pt p0, Rgba c0, Pt p1, Rgba c1) { return gradient(Paint::Linear, p0, c0, p1, c1, 0); }
// Both ends share x = 0, so the projection depends on y alone.
Paint vertical(float y0, Rgba top, float y1, Rgba bottom) {
  return linear({0, y0}, top, {0, y1}, bottom);
}
Paint radial(Pt centre, float radius, Rgba inner, Rgba outer) {
  return gradient(Paint::Radial, centre, inner, centre, outer, radius);
}

// Composites one colour over a pixel, scaling its alpha by coverage. Positions outside the picture
// are ignored, which lets blit and the text code pass coordinates without clipping first.
void blendPixel(Image& img, int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= img.w || y >= img.h) return;
  float sa = c.a / 255.f * clamp01(coverage);
  if (sa <= 0) return;
  uint8_t* d = img.at(x, y);
  // On a clear pixel the colour is copied whole and only alpha carries the coverage, so whatever
  // colour bytes lay under zero alpha cannot leak into the result.
  if (sa >= 1 || d[3] == 0) {  // the common cases: opaque paint, or paint on a clear pixel
    d[0] = c.r;
    d[1] = c.g;
    d[2] = c.b;
    d[3] = sa >= 1 ? 255 : toByte(sa * 255);
    return;
  }
  // The stored colour is not multiplied by alpha, so each side is weighted by its alpha and the
  // sum divided by the resulting alpha. White at alpha 128 over opaque black gives sa of about
  // 0.502 and oa = 1, so each colour byte becomes 128 and alpha stays 255.
  float da = d[3] / 255.f;
  float oa = sa + da * (1 - sa);
  if (oa <= 0) return;
  const uint8_t src[3] = {c.r, c.g, c.b};
  for (int i = 0; i < 3; ++i) d[i] = toByte((src[i] * sa + d[i] * da * (1 - sa)) / oa);
  d[3] = toByte(oa * 255);
}

void fillRect(Image& img, float x, float y, float w, float h, const Paint& paint) {
  fillRoundRect(img, x, y, w, h, 0, paint);
}

void fillRoundRect(Image& img, float x, float y, float w, float h, float radius,
                   const Paint& paint) {
  if (w <= 0 || h <= 0) return;
  fillByDistance(img, x, y, x + w, y + h, paint,
                 [&](float px, float py) { return roundRectDist(px, py, x, y, w, h, radius); });
}

void fillEllipse(Image& img, float cx, float cy, float rx, float ry, const Paint& paint) {
  if (rx <= 0 || ry <= 0) return;
  fillByDistance(img, cx - rx, cy - ry, cx + rx, cy + ry, paint,
                 [&](float px, float py) { return ellipseDist(px, py, cx, cy, rx, ry); });
}

void fillCircle(Image& img, float cx, float cy, float r, const Paint& paint) {
  fillEllipse(img, cx, cy, r, r, paint);
}

void fillPolygon(Image& img, const std::vector<Pt>& pts, const Paint& paint) {
  if (pts.size() < 3) return;
  float x0, y0, x1, y1;
  bounds(pts, 0, x0, y0, x1, y1);
  fillByDistance(img, x0, y0, x1, y1, paint,
                 [&](float px, float py) { return polygonDist(px, py, pts); });
}

void strokeRect(Image& img, float x, float y, float w, float h, float width, const Paint& paint) {
  strokeRoundRect(img, x, y, w, h, 0, width, paint);
}

// Taking the absolute distance and subtracting half the width turns the outline into a band
// centred on the edge: a width of 4 covers 2 pixels inside and 2 outside. The box passed on grows
// by that half width, or the outer part would be cut off.
void strokeRoundRect(Image& img, float x, float y, float w, float h, float radius, float width,
                     const Paint& paint) {
  if (w <= 0 || h <= 0 || width <= 0) return;
  float hw = width / 2;
  fillByDistance(img, x - hw, y - hw, x + w + hw, y + h + hw, paint, [&](float px, float py) {
    return std::abs(roundRectDist(px, py, x, y, w, h, radius)) - hw;
  });
}

void strokeEllipse(Image& img, float cx, float cy, float rx, float ry, float width,
                   const Paint& paint) {
  if (rx <= 0 || ry <= 0 || width <= 0) return;
  float hw = width / 2;
  fillByDistance(
      img, cx - rx - hw, cy - ry - hw, cx + rx + hw, cy + ry + hw, paint,
      [&](float px, float py) { return std::abs(ellipseDist(px, py, cx, cy, rx, ry)) - hw; });
}

// Repeats the first point at the end so the closing side is drawn, and as part of the same
// polyline its joins blend once.
void strokePolygon(Image& img, const std::vector<Pt>& pts, float width, const Paint& paint) {
  if (pts.size() < 2) return;
  std::vector<Pt> closed = pts;
  closed.push_back(pts.front());
  polyline(img, closed, width, paint);
}

void line(Image& img, Pt a, Pt b, float width, const Paint& paint) {
  taperedLine(img, a, b, width, width, paint);
}

void polyline(Image& img, const std::vector<Pt>& pts, float width, const Paint& paint) {
  if (pts.empty() || width <= 0) return;
  // One pass over the union of the segments, so joins are not blended twice.
  float hw = width / 2, x0, y0, x1, y1;
  bounds(pts, hw, x0, y0, x1, y1);
  fillByDistance(img, x0, y0, x1, y1, paint, [&](float px, float py) {
    // Starting from the first point rather than a huge number means a list of one point still
    // draws a round dot.
    float best = len(px - pts[0].x, py - pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i)
      best = std::min(best, segmentDist(px, py, pts[i - 1], pts[i]));
    return best - hw;
  });
}

// The width is interpolated at the nearest point along the segment, so widths 2 and 6 give a half
// width of 2 midway. One width may be zero or less, which brings that end to a point; line passes
// equal widths.
void taperedLine(Image& img, Pt a, Pt b, float w0, float w1, const Paint& paint) {
  if (w0 <= 0 && w1 <= 0) return;
  float pad = std::max(w0, w1) / 2, x0, y0, x1, y1;
  bounds({a, b}, pad, x0, y0, x1, y1);
  fillByDistance(img, x0, y0, x1, y1, paint, [&](float px, float py) {
    float t = 0;
    float d = segmentDist(px, py, a, b, &t);
    return d - (w0 + (w1 - w0) * t) / 2;
  });
}

// Full strength inside the rounded box, fading outside it over blurPx pixels, without running a
// blur. The fade is smoothed at both ends: with a blur of 8, a point 4 pixels out has t = 0.5 and
// coverage 0.5. The minimum of 1 keeps the division valid.
void softShadow(Image& img, float x, float y, float w, float h, float radius, float blurPx,
                Rgba c) {
  if (w <= 0 || h <= 0) return;
  blurPx = std::max(blurPx, 1.f);
  int ix0 = std::max(0, static_cast<int>(x - blurPx)),
      iy0 = std::max(0, static_cast<int>(y - blurPx));
  int ix1 = std::min(img.w, static_cast<int>(std::ceil(x + w + blurPx)));
  int iy1 = std::min(img.h, static_cast<int>(std::ceil(y + h + blurPx)));
  for (int py = iy0; py < iy1; ++py) {
    for (int px = ix0; px < ix1; ++px) {
      float d = roundRectDist(px + 0.5f, py + 0.5f, x, y, w, h, radius);
      float t = clamp01(1 - d / blurPx);
      blendPixel(img, px, py, c, t * t * (3 - 2 * t));
    }
  }
}

void glow(Image& img, float cx, float cy, float r, Rgba c) {
  if (r <= 0) return;
  int ix0 = std::max(0, static_cast<int>(cx - r)), iy0 = std::max(0, static_cast<int>(cy - r));
  int ix1 = std::min(img.w, static_cast<int>(std::ceil(cx + r)));
  int iy1 = std::min(img.h, static_cast<int>(std::ceil(cy + r)));
  for (int py = iy0; py < iy1; ++py) {
    for (int px = ix0; px < ix1; ++px) {
      // Squaring t makes the light gather at the centre: halfway to r the coverage is 0.25, and at
      // r it reaches zero.
      float t = clamp01(1 - len(px + 0.5f - cx, py + 0.5f - cy) / r);
      blendPixel(img, px, py, c, t * t);
    }
  }
}

void blit(Image& dst, const Image& src, int x, int y, float opacity) {
  for (int sy = 0; sy < src.h; ++sy) {
    for (int sx = 0; sx < src.w; ++sx) {
      const uint8_t* s = src.at(sx, sy);
      if (s[3]) blendPixel(dst, x + sx, y + sy, {s[0], s[1], s[2], s[3]}, opacity);
    }
  }
}

void blitScaled(Image& dst, const Image& src, float x, float y, float w, float h, float opacity) {
  if (src.w <= 0 || src.h <= 0 || w <= 0 || h <= 0) return;
  int ix0 = std::max(0, static_cast<int>(std::floor(x))),
      iy0 = std::max(0, static_cast<int>(std::floor(y)));
  int ix1 = std::min(dst.w, static_cast<int>(std::ceil(x + w)));
  int iy1 = std::min(dst.h, static_cast<int>(std::ceil(y + h)));
  for (int py = iy0; py < iy1; ++py) {
    for (int px = ix0; px < ix1; ++px) {
      // Sample at the source point under this pixel's centre; outside the source counts as clear.
      float u = (px + 0.5f - x) / w * src.w - 0.5f, v = (py + 0.5f - y) / h * src.h - 0.5f;
      // Half a source pixel beyond the outer centres is still inside the source, so that border is
      // drawn. Doubling a source 2 pixels wide puts the first target pixel at u = -0.25, which is
      // kept.
      if (u < -0.5f || v < -0.5f || u > src.w - 0.5f || v > src.h - 0.5f) continue;
      // floor is needed because u and v can be slightly negative: -0.25 must give cell -1 with
      // fraction 0.75, where a plain cast would give 0.
      int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
      float fu = u - u0, fv = v - v0;
      float acc[4] = {0, 0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        // Bit 0 of k picks the column and bit 1 the row of the four neighbours. Clamping repeats
        // the border pixel when a neighbour falls outside the source.
        int sx = std::clamp(u0 + (k & 1), 0, src.w - 1),
            sy = std::clamp(v0 + (k >> 1), 0, src.h - 1);
        float wgt = ((k & 1) ? fu : 1 - fu) * ((k >> 1) ? fv : 1 - fv);
        const uint8_t* s = src.at(sx, sy);
        // Weight colour by alpha so clear neighbours do not darken the edge.
        for (int i = 0; i < 3; ++i) acc[i] += s[i] * s[3] * wgt;
        acc[3] += s[3] * wgt;
      }
      if (acc[3] <= 0) continue;
      // acc holds colour times alpha, so dividing by the summed alpha recovers the plain colour
      // that blendPixel expects.
      Rgba c{toByte(acc[0] / acc[3]), toByte(acc[1] / acc[3]), toByte(acc[2] / acc[3]),
             toByte(acc[3])};
      blendPixel(dst, px, py, c, opacity);
    }
  }
}

// Draws only the shadow, so the caller places src itself, normally afterwards. It is a copy of
// src's alpha in one colour, with a margin of twice blurPx for the blur to spread into; the final
// blit subtracts that margin to line the shadow up with x, y. A blurPx of zero or less gives a
// hard-edged copy.
void dropShadow(Image& dst, const Image& src, int x, int y, int blurPx, Rgba c) {
  int m = std::max(blurPx, 0) * 2;
  Image shade(src.w + 2 * m, src.h + 2 * m);
  for (int sy = 0; sy < src.h; ++sy) {
    for (int sx = 0; sx < src.w; ++sx) {
      uint8_t* d = shade.at(sx + m, sy + m);
      d[0] = c.r;
      d[1] = c.g;
      d[2] = c.b;
      d[3] = static_cast<uint8_t>(src.at(sx, sy)[3] * c.a / 255);
    }
  }
  blur(shade, blurPx);
  blit(dst, shade, x - m, y - m);
}

Image flipX(const Image& src) {
  Image out(src.w, src.h);
  for (int y = 0; y < src.h; ++y) {
    for (int x = 0; x < src.w; ++x) std::copy_n(src.at(src.w - 1 - x, y), 4, out.at(x, y));
  }
  return out;
}

// Three rounds of a box average across and then down come close to a Gaussian blur. Each average
// keeps a running sum, so the cost per pixel does not grow with the radius.
void blur(Image& img, int radius) {
  if (radius <= 0 || img.w <= 0 || img.h <= 0) return;
  // Blur premultiplied values so clear pixels do not pull colour towards black.
  std::vector<float> buf(img.px.size()), tmp(img.px.size());
  for (size_t i = 0; i < img.px.size(); i += 4) {
    float a = img.px[i + 3] / 255.f;
    for (int c = 0; c < 3; ++c) buf[i + c] = img.px[i + c] * a;
    buf[i + 3] = img.px[i + 3];
  }
  auto pass = [&](bool horizontal) {
    int n = horizontal ? img.w : img.h, lines = horizontal ? img.h : img.w;
    size_t step = horizontal ? 4 : static_cast<size_t>(img.w) * 4;
    for (int l = 0; l < lines; ++l) {
      size_t base = horizontal ? static_cast<size_t>(l) * img.w * 4 : static_cast<size_t>(l) * 4;
      for (int c = 0; c < 4; ++c) {
        float sum = 0;
        // The first window covers pixels 0 to radius. Positions before the start count as clear,
        // yet the divisor stays 2 * radius + 1, so content fades towards the picture's borders.
        for (int i = 0; i <= radius && i < n; ++i) sum += buf[base + step * i + c];
        for (int i = 0; i < n; ++i) {
          tmp[base + step * i + c] = sum / (2 * radius + 1);
          // Moves the window on by one after the average is stored. With radius 2 at i = 3, pixel
          // 1 leaves and pixel 6 enters, giving 2 to 6 for i = 4.
          int out = i - radius, in = i + radius + 1;
          if (out >= 0) sum -= buf[base + step * out + c];
          if (in < n) sum += buf[base + step * in + c];
        }
      }
    }
    // Each pass reads buf and writes tmp, so the swap hands the result to the next pass and leaves
    // the last one in buf.
    buf.swap(tmp);
  };
  for (int k = 0; k < 3; ++k) {
    pass(true);
    pass(false);
  }
  for (size_t i = 0; i < img.px.size(); i += 4) {
    float a = buf[i + 3];
    // Undoes the premultiplying. Fully clear pixels get zero colour, which also avoids dividing by
    // zero.
    for (int c = 0; c < 3; ++c) img.px[i + c] = a > 0 ? toByte(buf[i + c] / (a / 255.f)) : 0;
    img.px[i + 3] = toByte(a);
  }
}

// Multiplies every channel by the matching one of c, alpha included, so opaque white changes
// nothing and 200 times 128 becomes 100. i % 4 picks the channel from the byte's place in the
// pixel.
void tint(Image& img, Rgba c) {
  const uint8_t m[4] = {c.r, c.g, c.b, c.a};
  for (size_t i = 0; i < img.px.size(); ++i) {
    img.px[i] = static_cast<uint8_t>(img.px[i] * m[i % 4] / 255);
  }
}

// Blends the hashed values of the four surrounding grid points, giving a smooth result from 0 to 1
// that repeats for the same seed. floor keeps the cells even across zero.
float noise(float x, float y, uint32_t seed) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  // Easing the fractions flattens the slope at grid points, so cell borders do not show as
  // creases.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  auto v = [&](int dx, int dy) { return (hash(x0 + dx, y0 + dy, seed) & 0xffffff) / 16777215.f; };
  float top = v(0, 0) + (v(1, 0) - v(0, 0)) * fx;
  float bottom = v(0, 1) + (v(1, 1) - v(0, 1)) * fx;
  return top + (bottom - top) * fy;
}

// Adds layers of doubling frequency and halving strength, each with its own seed so they do not
// line up. Dividing by the total strength, 1.75 for three octaves, keeps the result within 0..1.
// No octaves gives 0.
float fractalNoise(float x, float y, uint32_t seed, int octaves) {
  float sum = 0, amp = 1, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += noise(x, y, seed + i * 101) * amp;
    total += amp;
    amp *= 0.5f;
    x *= 2;
    y *= 2;
  }
  return total > 0 ? sum / total : 0;
}

// ---- text ----

namespace {

// SDL_ttf and FreeType are not safe to share between threads: all text goes through one lock.
std::mutex& textMutex() {
  static std::mutex m;
  return m;
}

// Open fonts by file and size, closed when the program ends.
struct FontCache {
  bool ready = false;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  // Fonts must be closed before TTF_Quit shuts the library down. Null entries stand for files that
  // failed to open.
  ~FontCache() {
    for (auto& [key, font] : fonts) {
      if (font) TTF_CloseFont(font);
    }
    if (ready) TTF_Quit();
  }
};

// Returns a font the cache owns, so callers must not close it, or null on failure. The cache has
// no lock of its own: call this only while holding textMutex. A failed TTF_Init leaves ready
// false, so the next call tries again.
TTF_Font* openFont(const std::string& path, int size) {
  static FontCache cache;
  if (!cache.ready) {
    if (TTF_Init() != 0) {
      std::fprintf(stderr, "assetgen: SDL_ttf would not start: %s\n", TTF_GetError());
      return nullptr;
    }
    cache.ready = true;
  }
  auto key = std::make_pair(path, size);
  auto it = cache.fonts.find(key);
  if (it != cache.fonts.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path.c_str(), size);
  if (!f) {
    std::fprintf(stderr, "assetgen: cannot open font '%s': %s\n", path.c_str(), TTF_GetError());
  }
  cache.fonts[key] = f;  // remember failures too, so a missing font is reported once per size
  return f;
}

// Alpha of a rendered line (white text), as a w*h mask.
std::vector<uint8_t> lineMask(TTF_Font* font, const std::string& text, int outline, int& w,
                              int& h) {
  // The outline is a lasting setting on the shared font, so it is set for each mask, and
  // renderText puts it back to 0 afterwards.
  TTF_SetFontOutline(font, outline);
  w = 0;
  // Set before the early returns so that an empty line still reports a height and keeps its place
  // in a block of text.
  h = TTF_FontHeight(font) + 2 * outline;
  if (text.empty()) return {};
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return {};
  // RGBA32 fixes the byte order in memory, so alpha is byte 3 on any machine.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return {};
  w = rgba->w;
  h = rgba->h;
  std::vector<uint8_t> mask(static_cast<size_t>(w) * h);
  SDL_LockSurface(rgba);
  for (int y = 0; y < h; ++y) {
    // Rows are found by pitch because a surface may pad them beyond w * 4 bytes.
    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < w; ++x) mask[static_cast<size_t>(y) * w + x] = row[x * 4 + 3];
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return mask;
}

// Starts with one line, so empty text gives one empty line and a trailing newline adds an empty
// line at the end.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

}  // namespace

Image renderText(const std::string& fontPath, const std::string& text, const TextStyle& style) {
  if (text.empty() || style.size <= 0) return Image();
  // Held until return, since font settings and cache are shared. The mutex is not recursive, so
  // nothing called from here may take it again.
  std::lock_guard<std::mutex> lock(textMutex());
  TTF_Font* font = openFont(fontPath, style.size);
  if (!font) return Image();
  // A cached font keeps the style of its last use, so normal has to be set explicitly too.
  TTF_SetFontStyle(font, style.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  // An outline or shadow colour with zero alpha switches that effect off, and its size then takes
  // no room in the layout.
  const int ol = style.outlineColor.a ? std::max(style.outline, 0) : 0;
  const int sh = style.shadowColor.a ? std::max(style.shadowOffset, 0) : 0;

  struct Line {
    std::vector<uint8_t> fill, edge;
    int fw = 0, fh = 0, ew = 0, eh = 0;
  };
  std::vector<Line> lines;
  int width = 0, height = 0;
  for (const std::string& s : splitLines(text)) {
    Line l;
    l.fill = lineMask(font, s, 0, l.fw, l.fh);
    if (ol) l.edge = lineMask(font, s, ol, l.ew, l.eh);
    TTF_SetFontOutline(font, 0);
    width = std::max(width, std::max(l.fw + 2 * ol, l.ew));
    height += l.fh + 2 * ol + style.lineGap;
    lines.push_back(std::move(l));
  }
  // Each line added a gap, so the one after the last is removed. Two lines of height 20 with
  // outline 2 and gap 4 give 28 + 28 - 4 = 52.
  height -= style.lineGap;
  if (width <= 0 || height <= 0) return Image();

  Image out(width + sh, height + sh);
  const bool gradient = style.bottomColor.a != 0;
  auto stamp = [&](const std::vector<uint8_t>& mask, int mw, int mh, int ox, int oy, bool isFill,
                   int lineTop, int lineH) {
    for (int y = 0; y < mh; ++y) {
      for (int x = 0; x < mw; ++x) {
        uint8_t a = mask[static_cast<size_t>(y) * mw + x];
        if (!a) continue;
        Rgba c = style.outlineColor;
        if (isFill) {
          c = gradient ? mix(style.color, style.bottomColor,
                             static_cast<float>(oy + y - lineTop) / std::max(lineH - 1, 1))
                       : style.color;
        }
        blendPixel(out, ox + x, oy + y, c, a / 255.f);
      }
    }
  };
  int y = 0;
  for (const Line& l : lines) {
    int boxW = std::max(l.fw + 2 * ol, l.ew);
    int left = style.centred ? (width - boxW) / 2 : 0;
    // The outline goes down first, as it also fills the area behind the letters. The fill then
    // lands ol pixels further in, centred within it.
    if (!l.edge.empty()) stamp(l.edge, l.ew, l.eh, left, y, false, y, l.fh + 2 * ol);
    if (!l.fill.empty()) stamp(l.fill, l.fw, l.fh, left + ol, y + ol, true, y + ol, l.fh);
    y += l.fh + 2 * ol + style.lineGap;
  }
  if (sh) {
    Image withShadow(out.w, out.h);
    // The shadow comes from the finished text, outline included, cropped to the area without the
    // spare room at right and below. It is drawn shifted first, then the text over it.
    Image shape = crop(out, 0, 0, width, height);
    for (size_t i = 0; i < shape.px.size(); i += 4) {
      uint8_t a = shape.px[i + 3];
      shape.px[i] = style.shadowColor.r;
      shape.px[i + 1] = style.shadowColor.g;
      shape.px[i + 2] = style.shadowColor.b;
      shape.px[i + 3] = static_cast<uint8_t>(a * style.shadowColor.a / 255);
    }
    blit(withShadow, shape, sh, sh);
    blit(withShadow, out, 0, 0);
    out = std::move(withShadow);
  }
  return out;
}

// Centres the whole rendered picture on cx, cy, including any outline and shadow room.
void drawText(Image& dst, const std::string& fontPath, const std::string& text,
              const TextStyle& style, float cx, float cy) {
  Image t = renderText(fontPath, text, style);
  blit(dst, t, static_cast<int>(std::lround(cx - t.w / 2.f)),
       static_cast<int>(std::lround(cy - t.h / 2.f)));
}

void drawTextFit(Image& dst, const std::string& fontPath, const std::string& text,
                 const TextStyle& style, float x, float y, float w, float h) {
  TextStyle s = style;
  Image t = renderText(fontPath, text, s);
  // Rendering again is the only measure of the new size. Each round scales by the tighter ratio
  // with 3% to spare: size 40 and text 200 wide in a box of 100 gives 19. Only the font size
  // shrinks, not outline, shadow or gap. At 8 it stops, and text still too large is centred and
  // overhangs the box.
  while ((t.w > w || t.h > h) && s.size > 8) {
    s.size = std::max(8, static_cast<int>(s.size * std::min(w / t.w, h / t.h) * 0.97f));
    if (s.size == style.size) --s.size;
    t = renderText(fontPath, text, s);
  }
  blit(dst, t, static_cast<int>(std::lround(x + (w - t.w) / 2)),
       static_cast<int>(std::lround(y + (h - t.h) / 2)));
}

}  // namespace assetgen
