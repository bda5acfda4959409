#pragma once
// Drawing primitives for generated pictures. Every shape is drawn from its signed distance with a
// one-pixel soft edge, blended source-over into an Image (straight, not premultiplied, alpha).
// Coordinates are pixels, x right and y down from the picture's top-left corner; a pixel's centre
// is at (x + 0.5, y + 0.5).
#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/src/Gen.h"

namespace assetgen {

struct Pt {
  float x = 0, y = 0;
};

// Colours. rgb(0xRRGGBB).
Rgba rgb(uint32_t hex, uint8_t alpha = 255);
Rgba withAlpha(Rgba c, uint8_t alpha);
Rgba mix(Rgba a, Rgba b, float t);   // t = 0 gives a, 1 gives b (alpha mixes too)
Rgba lighter(Rgba c, float amount);  // towards white by amount 0..1
Rgba darker(Rgba c, float amount);   // towards black by amount 0..1

// What a shape is filled with: a plain colour (implicit from Rgba) or a two-colour gradient.
struct Paint {
  enum Kind { Solid, Linear, Radial } kind = Solid;
  Rgba c0, c1;
  Pt p0, p1;         // linear: c0 at p0, c1 at p1
  float radius = 0;  // radial: c0 at p0 (the centre), c1 at radius and beyond
  Paint() = default;
  Paint(Rgba c) : c0(c), c1(c) {}  // NOLINT: a colour is a paint
  Paint(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) : Paint(Rgba{r, g, b, a}) {}
  Rgba at(float x, float y) const;
};
Paint linear(Pt p0, Rgba c0, Pt p1, Rgba c1);
Paint vertical(float y0, Rgba top, float y1, Rgba bottom);
Paint radial(Pt centre, float radius, Rgba inner, Rgba outer);

// Blends one colour into a pixel with the given coverage 0..1. Outside the picture does nothing.
void blendPixel(Image& img, int x, int y, Rgba c, float coverage = 1.f);

// Filled shapes.
void fillRect(Image& img, float x, float y, float w, float h, const Paint& paint);
void fillRoundRect(Image& img, float x, float y, float w, float h, float radius,
                   const Paint& paint);
void fillEllipse(Image& img, float cx, float cy, float rx, float ry, const Paint& paint);
void fillCircle(Image& img, float cx, float cy, float r, const Paint& paint);
// Non-zero winding, so star and self-crossing outlines fill as expected.
void fillPolygon(Image& img, const std::vector<Pt>& pts, const Paint& paint);

// Outlines centred on the shape's edge, `width` pixels thick.
void strokeRect(Image& img, float x, float y, float w, float h, float width, const Paint& paint);
void strokeRoundRect(Image& img, float x, float y, float w, float h, float radius, float width,
                     const Paint& paint);
void strokeEllipse(Image& img, float cx, float cy, float rx, float ry, float width,
                   const Paint& paint);
void strokePolygon(Image& img, const std::vector<Pt>& pts, float width, const Paint& paint);
// Thick lines with round ends; a polyline joins its segments round too.
void line(Image& img, Pt a, Pt b, float width, const Paint& paint);
void polyline(Image& img, const std::vector<Pt>& pts, float width, const Paint& paint);
// A line whose width goes from w0 at a to w1 at b (blades, limbs, flames).
void taperedLine(Image& img, Pt a, Pt b, float w0, float w1, const Paint& paint);

// A soft shadow of a rounded rectangle: full colour inside, fading to nothing over `blur` pixels.
void softShadow(Image& img, float x, float y, float w, float h, float radius, float blur, Rgba c);
// A glow: a radial fade from colour c at the centre to nothing at r.
void glow(Image& img, float cx, float cy, float r, Rgba c);

// Pictures onto pictures. Source-over with an overall opacity 0..1.
void blit(Image& dst, const Image& src, int x, int y, float opacity = 1.f);
// Scaled to w x h with bilinear sampling.
void blitScaled(Image& dst, const Image& src, float x, float y, float w, float h,
                float opacity = 1.f);
// The source's alpha, blurred and tinted, as a drop shadow at (x, y); blit the source after it.
void dropShadow(Image& dst, const Image& src, int x, int y, int blur, Rgba c);
Image flipX(const Image& src);
Image crop(const Image& src, int x, int y, int w, int h);
// Box blur, three passes (close to a Gaussian of about `radius` pixels).
void blur(Image& img, int radius);
// Multiplies every pixel's colour by c (alpha too), as a tint.
void tint(Image& img, Rgba c);

// Smooth value noise in 0..1, the same on every machine for the same seed.
float noise(float x, float y, uint32_t seed);
// Several octaves of noise, 0..1.
float fractalNoise(float x, float y, uint32_t seed, int octaves = 4);

// Text from the TrueType font at fontPath (SDL_ttf), UTF-8 with '\n' between lines.
struct TextStyle {
  int size = 24;  // pixel size
  Rgba color{255, 255, 255, 255};
  Rgba bottomColor{0, 0, 0, 0};   // when not clear, the fill fades from color (top) to this
  Rgba outlineColor{0, 0, 0, 0};  // clear: no outline
  int outline = 0;                // outline thickness in pixels
  Rgba shadowColor{0, 0, 0, 0};   // clear: no shadow
  int shadowOffset = 2;           // shadow straight down and right by this much
  bool bold = false;
  bool centred = true;  // lines centred on each other (else left aligned)
  int lineGap = 0;      // extra pixels between lines
};
// The text on a clear picture just big enough for it. Empty text or a missing font gives an
// empty picture (and a log line for the font).
Image renderText(const std::string& fontPath, const std::string& text, const TextStyle& style);
// Draws the text centred on (cx, cy).
void drawText(Image& dst, const std::string& fontPath, const std::string& text,
              const TextStyle& style, float cx, float cy);
// Draws the text centred in the box, at the style's size or smaller so it fits.
void drawTextFit(Image& dst, const std::string& fontPath, const std::string& text,
                 const TextStyle& style, float x, float y, float w, float h);

}  // namespace assetgen
