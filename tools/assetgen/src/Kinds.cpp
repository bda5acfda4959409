// The UI picture kinds: panels, boxes, buttons, labels, captions, digit sheets, item and skill
// icons, HUD bars and frames, map sites, cards and the small animated effects.
#include "tools/assetgen/src/Kinds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetgen {

// Clamps the tier to 1..6 before using it as an index, so 0 takes the first colour and 9 the
// sixth. It stands outside the unnamed namespace below, unlike the drawing functions; drawItemIcon
// builds its plate, glow and metal tint from it.
Rgba tierColor(int tier) {
  static const Rgba t[6] = {rgb(0xa8b0bc), rgb(0xc98a4b), rgb(0x4fc28a),
                            rgb(0x4aa3ff), rgb(0xb56bff), rgb(0xff5a4a)};
  return t[std::clamp(tier, 1, 6) - 1];
}

namespace {

constexpr float kPi = 3.14159265f;

// A point of a 0..100 design box mapped onto the symbol's square.
struct Box {
  // The centre of the square in pixels and the length of its side; 100 design units span that
  // side.
  float cx, cy, s;
  // Design point (50, 50) lands on the centre. With a side of 80, (0, 0) lands 40 pixels left of
  // and above it. Nothing is clamped, so coordinates outside 0..100 fall outside the square.
  Pt p(float x, float y) const { return {cx + (x - 50) * s / 100, cy + (y - 50) * s / 100}; }
  // Scales a length without moving it, for radii, widths and heights: with a side of 80, 50 units
  // become 40 pixels. Positions must go through p instead, which adds the centre.
  float u(float v) const { return v * s / 100; }
};

// Maps a list of design points to pixels and keeps their order, since the polygon and polyline
// calls join the points in the order given.
std::vector<Pt> pts(const Box& b, std::initializer_list<std::pair<float, float>> list) {
  std::vector<Pt> out;
  for (auto [x, y] : list) out.push_back(b.p(x, y));
  return out;
}

// Walks round the centre in steps of pi / points, taking r0 at even steps and r1 at odd ones, so 5
// points give ten vertices 36 degrees apart. As y grows downwards, the default turn of -pi/2 puts
// the first r0 vertex straight up.
std::vector<Pt> star(Pt c, float r0, float r1, int points, float turn = -kPi / 2) {
  std::vector<Pt> out;
  for (int i = 0; i < points * 2; ++i) {
    float a = turn + i * kPi / points, r = i % 2 ? r1 : r0;
    out.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
  }
  return out;
}

// A shaded plate under icons and buttons: rounded, a gradient face, a bright rim and a dark edge.
void plate(Image& img, float x, float y, float w, float h, float r, Rgba face, bool pressed) {
  // A raised face runs from lighter at the top to darker at the bottom. A pressed one is darker at
  // both ends, so it looks sunk without a change of hue.
  Rgba top = pressed ? darker(face, 0.25f) : lighter(face, 0.25f);
  Rgba bottom = pressed ? darker(face, 0.45f) : darker(face, 0.3f);
  // The layers go from the outside in and the order matters: this dark shape covers the full
  // rectangle, and the face, inset by 2, leaves 2 pixels of it showing as the edge.
  fillRoundRect(img, x, y, w, h, r, darker(face, 0.7f));
  fillRoundRect(img, x + 2, y + 2, w - 4, h - 4, r - 2, vertical(y, top, y + h, bottom));
  if (!pressed) {
    // The gloss is white that fades from alpha 90 to 10 over the upper part of the face. A pressed
    // plate goes without it, which together with the darker face tells the two states apart.
    fillRoundRect(img, x + 5, y + 4, w - 10, h * 0.42f, r * 0.8f,
                  vertical(y + 4, withAlpha({255, 255, 255, 255}, 90), y + h * 0.45f,
                           withAlpha({255, 255, 255, 255}, 10)));
  }
  strokeRoundRect(img, x + 1.5f, y + 1.5f, w - 3, h - 3, r - 1, 2,
                  withAlpha(lighter(face, 0.5f), 160));
}

// The panel's frame: a gold double border around a soft fill that darkens towards the edge.
void panelFrame(Image& img, float x, float y, float w, float h, float r, Rgba fill, Rgba border) {
  // The shadow has to come first, as the frame is painted over it. It is narrower than the frame
  // and set 6 pixels down, so it weighs towards the lower edge.
  softShadow(img, x + 4, y + 6, w - 8, h - 8, r, 8, {0, 0, 0, 150});
  // Nested fills make the border, each covering the middle of the one before. The insets 0, 3, 9
  // and 11 leave a 3 pixel dark edge, a 6 pixel band of the border colour and a 2 pixel dark
  // groove round the fill.
  fillRoundRect(img, x, y, w, h, r, darker(border, 0.6f));
  fillRoundRect(img, x + 3, y + 3, w - 6, h - 6, r - 2,
                vertical(y, lighter(border, 0.2f), y + h, border));
  fillRoundRect(img, x + 9, y + 9, w - 18, h - 18, r - 6, darker(border, 0.65f));
  // The gradient's radius is 0.62 of the longer side, so the middle of a short edge of the panel,
  // half that side away, is about 81% of the way to the dark colour and the corners are further
  // on.
  fillRoundRect(img, x + 11, y + 11, w - 22, h - 22, r - 7,
                radial({x + w / 2, y + h / 2}, std::max(w, h) * 0.62f, lighter(fill, 0.12f),
                       darker(fill, 0.45f)));
  // The corner radius here is 10 less than the panel's: the defaults of 28 and 22 give 18 and 12.
  // A caller that sets "radius" should stay above 10 to keep this one positive.
  strokeRoundRect(img, x + 16, y + 16, w - 32, h - 32, r - 10, 1.5f, withAlpha(border, 110));
}

// The entry's size is that of the quarter. An entry of 64 x 64 draws a 128 x 128 panel and keeps
// columns and rows 0..63. The cut does not scale, so border widths and "radius" mean the same
// pixels as in the finished quarter.
Image drawPanelQuarter(const Entry& e) {
  // Drawn whole and cut: the game mirrors and turns the quarter to build the frame, so the
  // whole panel must be symmetric and the quarter's inner edges seamless.
  Image full(e.w * 2, e.h * 2);
  Rgba fill = e.color(0, style::kPanel), border = e.color(1, style::kGold);
  panelFrame(full, 0, 0, full.w, full.h, e.num("radius", 28), fill, border);
  if (!e.flag("plain")) {
    // The corner star is drawn at the top left alone, since the crop drops the other three
    // corners. With tips 16 from (26, 26) it reaches from 10 to 42, so a quarter smaller than that
    // would cut it.
    for (Pt c : {Pt{26, 26}}) {
      fillPolygon(full, star(c, 16, 6, 4), lighter(border, 0.3f));
      fillCircle(full, c.x, c.y, 4, darker(border, 0.5f));
    }
  }
  return crop(full, 0, 0, e.w, e.h);
}

// The same frame as the quarter's, drawn at its final size and returned uncut, with a smaller
// default radius and no corner star.
Image drawPanel(const Entry& e) {
  Image img(e.w, e.h);
  panelFrame(img, 0, 0, e.w, e.h, e.num("radius", 22), e.color(0, style::kPanel),
             e.color(1, style::kGold));
  return img;
}

// Fills the picture with one colour whose coverage is a function of the position, given as
// (-1..1, -1..1) from the picture's centre.
template <typename Cover>
Image field(const Entry& e, Rgba c, Cover cover) {
  Image img(e.w, e.h);
  for (int y = 0; y < e.h; ++y) {
    for (int x = 0; x < e.w; ++x) {
      // Sampling at the pixel's centre (+ 0.5) keeps the picture symmetric: at width 4 the columns
      // map to -0.75, -0.25, 0.25 and 0.75. Both axes run to 1 whatever the picture's shape, so a
      // circle in these units becomes an ellipse on an oblong picture.
      blendPixel(img, x, y, c, cover((x + 0.5f) / e.w * 2 - 1, (y + 0.5f) / e.h * 2 - 1));
    }
  }
  return img;
}

Image drawGlow(const Entry& e) {
  return field(e, e.color(0, rgb(0xffd070)), [](float dx, float dy) {
    // The distance is cut off at 1 before squaring. In a corner it nears 1.41, and the square of 1
    // - 1.41 would bring back about 0.17 of light there. Halfway out the coverage is 0.5 squared,
    // 0.25.
    float t = std::max(0.f, 1 - std::sqrt(dx * dx + dy * dy));
    return t * t;
  });
}

// "look" picks the style: "frame" and "glow" return early and leave the middle clear, while other
// values get the filled recess below, to which "plate" adds a fine inner line.
Image drawBox(const Entry& e) {
  if (e.flag("half")) {  // the right half of a box the game mirrors into the whole one
    // Works on a copy with twice the width and calls itself once. "half" must be cleared in the
    // copy, or the call would recurse without end. The default corner radius is then taken from
    // the doubled width, so the half matches the whole box it belongs to.
    Entry whole = e;
    whole.w = e.w * 2;
    whole.params["half"] = false;
    return crop(drawBox(whole), e.w, 0, e.w, e.h);
  }
  Image img(e.w, e.h);
  Rgba fill = e.color(0, style::kPanelDark), border = e.color(1, rgb(0xb08a4a));
  // The default is 14% of the shorter side, so a 100 x 60 box gets corners of 8.4 pixels and a
  // long thin box keeps modest ones.
  float r = e.num("radius", std::min(e.w, e.h) * 0.14f);
  std::string look = e.str("look", "inset");
  if (look == "frame") {  // a selection frame: bright border, clear inside
    // The wide dark stroke is laid down first on the same path, so that it still shows beside the
    // narrower bright one drawn over it.
    strokeRoundRect(img, 3, 3, e.w - 6, e.h - 6, r, 5, darker(border, 0.3f));
    strokeRoundRect(img, 3, 3, e.w - 6, e.h - 6, r, 3,
                    vertical(0, lighter(border, 0.5f), e.h, border));
    // Corner studs of radius 5 sit 6 pixels in from the edges, which keeps them whole inside the
    // picture and on top of both strokes.
    for (float cx : {6.f, e.w - 6.f}) {
      for (float cy : {6.f, e.h - 6.f}) fillCircle(img, cx, cy, 5, lighter(border, 0.6f));
    }
    return img;
  }
  if (look == "glow") {  // a glowing selection halo
    // Four nested outlines, each 2 pixels further in than the last, with alpha 220, 170, 120 and
    // 70, so the halo fades inwards. More rounds would take the alpha below zero from the sixth
    // on, and it is cast to 8 bits.
    for (int i = 0; i < 4; ++i) {
      strokeRoundRect(img, 4 + i * 2, 4 + i * 2, e.w - 8 - i * 4, e.h - 8 - i * 4, r, 2,
                      withAlpha(border, static_cast<uint8_t>(220 - i * 50)));
    }
    return img;
  }
  // Insets of 0, 2 and 5 leave a 2 pixel dark edge and a 3 pixel band of border colour round the
  // fill.
  fillRoundRect(img, 0, 0, e.w, e.h, r, darker(border, 0.55f));
  fillRoundRect(img, 2, 2, e.w - 4, e.h - 4, r - 1,
                vertical(0, lighter(border, 0.25f), e.h, border));
  // The fill goes from darker at the top to lighter at the bottom, the reverse of a raised plate,
  // so the box looks hollowed out.
  fillRoundRect(img, 5, 5, e.w - 10, e.h - 10, r - 3,
                vertical(0, darker(fill, 0.2f), e.h, lighter(fill, 0.15f)));
  // An inner shadow along the top edge reads as a recess.
  fillRoundRect(img, 5, 5, e.w - 10, std::min(14.f, e.h * 0.2f), r - 3,
                vertical(5, {0, 0, 0, 110}, 5 + std::min(14.f, e.h * 0.2f), {0, 0, 0, 0}));
  if (look == "plate")
    strokeRoundRect(img, 8, 8, e.w - 16, e.h - 16, r - 5, 1, withAlpha(border, 90));
  return img;
}

void drawCaptionText(Image& img, const Entry& e, const std::string& text, float x, float y, float w,
                     float h, bool pressed) {
  std::string look = e.str("text", "plain");
  // Without "fontSize" the text is 62% of the box height but at most 40: a height of 50 gives 31,
  // one of 100 stays at 40. An explicit "fontSize" is not held to that limit.
  int size = static_cast<int>(e.num("fontSize", std::min(h * 0.62f, 40.f)));
  TextStyle ts =
      look == "title" ? style::title(size) : style::text(size, e.color(2, style::kCream));
  if (pressed) ts.color = darker(ts.color, 0.2f);
  drawTextFit(img, e.ctx->fontPath, text, ts, x, y, w, h);
}

Image drawButton(const Entry& e) {
  Image img(e.w, e.h);
  bool pressed = e.pressed();
  Rgba face = e.color(0, rgb(0xc2452d));
  // A pressed button shrinks by 3 pixels on each side, and the symbol and caption move down by the
  // same 3, so the contents travel with the plate. It also loses its shadow.
  float inset = pressed ? 3 : 0;
  float r = e.num("radius", e.h * 0.3f);
  if (!pressed) softShadow(img, 3, 6, e.w - 6, e.h - 8, r, 4, {0, 0, 0, 120});
  // The plate stops short of the picture's bottom to leave room for the shadow. On a 60 pixel high
  // raised button it covers rows 1 to 57, while the shadow's rectangle reaches from 6 to 58.
  plate(img, inset + 1, inset + 1, e.w - 2 - inset * 2, e.h - 4 - inset * 2, r, face, pressed);
  std::string sym = e.str("symbol");
  // The caption's box has 8 pixel margins until a symbol takes the left end. On a 200 x 60 button
  // with a symbol, the text then starts at 51 and is 139 wide.
  float tx = 8, tw = e.w - 16;
  if (!sym.empty()) {
    float s = (e.h - 4) * 0.62f;
    drawSymbol(img, sym, e.h * 0.5f + 2, e.h / 2 - 1 + inset, s, e.color(1, style::kCream));
    tx = e.h * 0.85f;
    tw = e.w - tx - 10;
  }
  if (!e.caption.empty()) drawCaptionText(img, e, e.caption, tx, inset + 2, tw, e.h - 8, pressed);
  return img;
}

// A button that is a symbol on a round (or rounded-square) plate: close, pause, music, hub buttons.
Image drawIconButton(const Entry& e) {
  Image img(e.w, e.h);
  bool pressed = e.pressed();
  Rgba face = e.color(0, rgb(0x3b5ea8));
  // The round plate's diameter: the shorter side less 6, which keeps a margin of at least 3 pixels
  // round it. The symbol is sized from it too, for both shapes.
  float d = std::min(e.w, e.h) - 6.f, cx = e.w / 2.f, cy = e.h / 2.f;
  softShadow(img, cx - d / 2 + 2, cy - d / 2 + 5, d - 4, d - 4, d / 2, 4, {0, 0, 0, 130});
  if (e.str("shape", "round") == "round") {
    // Three discs, each 3 pixels smaller in radius, make a dark rim, a gold ring and the face. An
    // 80 pixel picture has a diameter of 74 and radii of 37, 34 and 31.
    fillCircle(img, cx, cy, d / 2, darker(face, 0.7f));
    fillCircle(img, cx, cy, d / 2 - 3, style::kGold);
    // The gradient's centre lies above the middle, so light seems to fall from above. When
    // pressed, the bright centre drops back to the plain face colour and the pale sheen is left
    // out.
    fillCircle(img, cx, cy, d / 2 - 6,
               radial({cx, cy - d * 0.2f}, d * 0.6f, pressed ? face : lighter(face, 0.3f),
                      darker(face, 0.4f)));
    if (!pressed) fillEllipse(img, cx, cy - d * 0.22f, d * 0.3f, d * 0.16f, {255, 255, 255, 60});
  } else {
    plate(img, 3, 3, e.w - 6, e.h - 6, e.h * 0.22f, face, pressed);
  }
  // Moving the symbol down 2 pixels is the press movement here, as the plate itself keeps its
  // place and size.
  drawSymbol(img, e.str("symbol", "star"), cx, cy + (pressed ? 2 : 0),
             d * e.num("symbolScale", 0.56f), e.color(1, style::kCream));
  return img;
}

// A label beside a number: the words (or a symbol) at the left, the rest clear for the digits that
// the game centres on the picture.
Image drawLabel(const Entry& e) {
  Image img(e.w, e.h);
  // The share of the width given to the symbol and words: at the default 0.36, a 200 pixel label
  // keeps them within the first 72 pixels.
  float part = e.num("part", 0.36f) * e.w;
  std::string sym = e.str("symbol");
  float x = 0;
  // A symbol takes a square about as wide as the label is high, and the words start after it,
  // which leaves them less of the shared part.
  if (!sym.empty()) {
    drawSymbol(img, sym, e.h / 2.f, e.h / 2.f, e.h * 0.9f, e.color(0, style::kGold));
    x = e.h * 0.95f;
  }
  if (!e.caption.empty()) {
    TextStyle ts = style::text(static_cast<int>(e.h * 0.7f), e.color(1, style::kCream));
    Image t = renderText(e.ctx->fontPath, e.caption, ts);
    float room = part - x;
    // Words too wide for the room are shrunk in both directions by one ratio, so they keep their
    // shape: 120 x 30 in a room of 60 becomes 60 x 15, centred in height. With 4 pixels of room or
    // less the text goes in unscaled, which also keeps a negative room out of the division.
    if (t.w > room && room > 4) {
      blitScaled(img, t, x, (e.h - t.h * room / t.w) / 2, room, t.h * room / t.w);
    } else {
      blit(img, t, static_cast<int>(x), (e.h - t.h) / 2);
    }
  }
  return img;
}

Image drawCaption(const Entry& e) {
  Image img(e.w, e.h);
  // The backing is painted first, then the symbol, then the words. An empty "backing" leaves the
  // picture clear behind them.
  std::string bg = e.str("backing");
  if (bg == "ribbon") {
    Rgba c = e.color(0, rgb(0x8c2a2a));
    float h = e.h * 0.8f, y = (e.h - h) / 2;
    // The ribbon's tails are drawn before its band. Each reaches inwards to 16% of the width while
    // the band begins at 10%, so the overlap hides the joint. The notch goes in to 8%, and the
    // right tail mirrors these numbers.
    fillPolygon(
        img, {{0, y}, {e.w * 0.08f, e.h / 2.f}, {0, y + h}, {e.w * 0.16f, y + h}, {e.w * 0.16f, y}},
        darker(c, 0.3f));
    fillPolygon(img,
                {{e.w * 1.f, y},
                 {e.w * 0.92f, e.h / 2.f},
                 {e.w * 1.f, y + h},
                 {e.w * 0.84f, y + h},
                 {e.w * 0.84f, y}},
                darker(c, 0.3f));
    fillRoundRect(img, e.w * 0.1f, y - 2, e.w * 0.8f, h + 4, 6,
                  vertical(y, lighter(c, 0.2f), y + h, c));
    strokeRoundRect(img, e.w * 0.1f + 3, y + 1, e.w * 0.8f - 6, h - 2, 4, 1.5f, style::kGold);
  } else if (bg == "plate") {
    Rgba c = e.color(0, rgb(0x2a2f5a));
    fillRoundRect(img, 1, 1, e.w - 2, e.h - 2, e.h * 0.3f, withAlpha(darker(c, 0.2f), 220));
    strokeRoundRect(img, 2, 2, e.w - 4, e.h - 4, e.h * 0.3f, 2, withAlpha(style::kGold, 200));
  }
  std::string sym = e.str("symbol");
  float x = 0;
  if (!sym.empty()) {
    // The width limit keeps a tall, narrow caption's symbol from taking more than 30% of the
    // width. At 200 x 50 the symbol is 45 and the words' area starts from 53.
    float s = std::min(e.h * 0.9f, e.w * 0.3f);
    drawSymbol(img, sym, s / 2 + 4, e.h / 2.f, s, e.color(1, style::kGold));
    x = s + 8;
  }
  // Without a backing 2 pixels suffice. With one, the margin grows with the height so the words
  // stay clear of the rounded ends or the ribbon's trim.
  float pad = bg.empty() ? 2 : e.h * 0.18f;
  std::string look = e.str("text", "plain");
  int size = static_cast<int>(e.num("fontSize", e.h * 0.6f));
  TextStyle ts =
      look == "title" ? style::title(size) : style::text(size, e.color(2, style::kCream));
  // The gap matters for captions that run over more than one line, and follows the font size so
  // that small and large captions look alike.
  ts.lineGap = static_cast<int>(size * 0.25f);
  // On a ribbon the side margins are 14% of the width, to stay inside the band, which runs from
  // 10% to 90%. A 300 pixel ribbon without a symbol gives the words 216 pixels from 42 on. The
  // margin at the top and bottom remains pad in each case.
  float boxX = x + (bg == "ribbon" ? e.w * 0.14f : pad),
        boxW = e.w - boxX - (bg == "ribbon" ? e.w * 0.14f : pad);
  drawTextFit(img, e.ctx->fontPath, e.caption, ts, boxX, pad, boxW, e.h - pad * 2);
  return img;
}

// 12 equal cells: 0-9, then "-" and "+", in the colour the sheet's name gives.
Image drawDigits(const Entry& e) {
  Image img(e.w, e.h);
  // Whole division: a width that is no multiple of 12 leaves spare columns clear at the right. A
  // width of 250 gives cells of 20 and 10 unused columns, so a reader of the sheet must use the
  // same rounded cell width.
  int cell = e.w / 12;
  Rgba top = e.color(0, style::kCream), bottom = e.color(1, darker(top, 0.3f));
  const char* glyphs[12] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "-", "+"};
  for (int i = 0; i < 12; ++i) {
    TextStyle ts = style::text(static_cast<int>(e.h * 0.95f), top);
    ts.bottomColor = bottom;
    ts.bold = true;
    // The outline grows with the sheet, 4 pixels at a height of 64, and stays at 2 or more so
    // small figures still stand out from the background.
    ts.outline = std::max(2, e.h / 16);
    ts.outlineColor = e.color(2, style::kInk);
    Image g = renderText(e.ctx->fontPath, glyphs[i], ts);
    // The font's line box leaves room above and below the figures; centre on the ink instead.
    int minY = g.h, maxY = -1;
    for (int y = 0; y < g.h; ++y) {
      for (int x = 0; x < g.w; ++x) {
        // Element 3 is alpha. Rows whose pixels have 40 or less are ignored, so a faint fringe
        // does not count as ink and shift the centring.
        if (g.at(x, y)[3] > 40) {
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
      }
    }
    // A glyph with no visible ink leaves its cell clear. Without this test the crop below would be
    // asked for a negative height.
    if (maxY < minY) continue;
    // Only rows are trimmed; the columns stay, so the font's own side spacing remains part of the
    // width used for centring.
    Image ink = crop(g, 0, minY, g.w, maxY - minY + 1);
    // The cap of 1 means figures are shrunk but not enlarged, with 2 pixels kept free in each
    // direction. Ink of 24 x 40 in a 20 x 48 cell scales by 18/24 to 18 x 30.
    float scale = std::min({1.f, (cell - 2.f) / ink.w, (e.h - 2.f) / ink.h});
    float w = ink.w * scale, h = ink.h * scale;
    // Each glyph is centred by its own ink in both directions, so "-" sits at mid-height instead
    // of on a baseline.
    blitScaled(img, ink, i * cell + (cell - w) / 2, (e.h - h) / 2, w, h);
  }
  return img;
}

// ---- items ----

void drawBladeShape(Image& img, const std::string& item, Box b, Rgba metal) {
  // The blade shines from this light edge colour at the tip to the plain metal at the hilt, and
  // the dark shade serves for the groove. The grip and guard colours are fixed, so a tier tints
  // the metal alone.
  Rgba edge = lighter(metal, 0.55f), dark = darker(metal, 0.45f);
  Rgba grip = rgb(0x5a3420), guard = style::kGold;
  // The three weapons point to the upper right with the grip at the lower left, and the hilt parts
  // are painted after the blade so that they cover its lower end. A name other than "dagger" or
  // "blade" is drawn as a sword.
  if (item == "dagger") {
    // The gradient wants pixel rows, so design heights are passed through p and just the y is
    // taken; the 0 given for x has no effect. The same idiom recurs in the shapes below.
    fillPolygon(img, pts(b, {{30, 70}, {66, 22}, {78, 18}, {74, 30}, {38, 76}}),
                vertical(b.p(0, 20).y, edge, b.p(0, 76).y, metal));
    line(img, b.p(34, 72), b.p(74, 22), b.u(2), withAlpha(dark, 160));
    line(img, b.p(22, 64), b.p(42, 84), b.u(9), guard);
    line(img, b.p(30, 74), b.p(18, 88), b.u(8), grip);
    fillCircle(img, b.p(16, 90).x, b.p(16, 90).y, b.u(5), guard);
  } else if (item == "blade") {
    fillPolygon(
        img,
        pts(b, {{28, 70}, {40, 48}, {58, 26}, {80, 12}, {86, 14}, {76, 34}, {54, 60}, {36, 78}}),
        vertical(b.p(0, 12).y, edge, b.p(0, 78).y, metal));
    polyline(img, pts(b, {{34, 72}, {56, 46}, {82, 16}}), b.u(2.5f), edge);
    line(img, b.p(20, 64), b.p(42, 86), b.u(10), guard);
    line(img, b.p(30, 76), b.p(14, 92), b.u(9), grip);
  } else {  // sword
    fillPolygon(img, pts(b, {{34, 74}, {80, 12}, {90, 10}, {88, 20}, {42, 82}}),
                vertical(b.p(0, 10).y, edge, b.p(0, 82).y, metal));
    line(img, b.p(38, 78), b.p(86, 14), b.u(2), withAlpha(dark, 170));
    line(img, b.p(24, 68), b.p(50, 92), b.u(9), guard);
    fillCircle(img, b.p(37, 80).x, b.p(37, 80).y, b.u(5), rgb(0xd03030));
    line(img, b.p(34, 82), b.p(16, 96), b.u(8), grip);
    fillCircle(img, b.p(14, 97).x, b.p(14, 97).y, b.u(5), guard);
  }
}

// Shared by the item icons and by drawSymbol, which passes its symbol colour as the metal. A name
// other than "clothes" or "helmet" is drawn as shoes. The trim is gold whatever metal is passed.
void drawArmourShape(Image& img, const std::string& item, Box b, Rgba metal) {
  Rgba light = lighter(metal, 0.4f), dark = darker(metal, 0.4f), trim = style::kGold;
  if (item == "clothes") {
    fillPolygon(img,
                pts(b, {{30, 18},
                        {42, 24},
                        {58, 24},
                        {70, 18},
                        {90, 32},
                        {82, 50},
                        {72, 44},
                        {72, 86},
                        {28, 86},
                        {28, 44},
                        {18, 50},
                        {10, 32}}),
                vertical(b.p(0, 18).y, light, b.p(0, 86).y, dark));
    polyline(img, pts(b, {{42, 24}, {50, 40}, {58, 24}}), b.u(3), trim);
    line(img, b.p(50, 40), b.p(50, 84), b.u(2), withAlpha(dark, 200));
    line(img, b.p(30, 66), b.p(70, 66), b.u(5), trim);
  } else if (item == "helmet") {
    // The last four points fold the lower edge up to 62 between two tips at 82, which leaves the
    // face open between the cheek pieces.
    fillPolygon(img,
                pts(b, {{18, 66},
                        {20, 40},
                        {34, 22},
                        {50, 16},
                        {66, 22},
                        {80, 40},
                        {82, 66},
                        {70, 82},
                        {62, 62},
                        {38, 62},
                        {30, 82}}),
                vertical(b.p(0, 16).y, light, b.p(0, 82).y, dark));
    // The eye slit spans design x 34..66 and y 50..56. Its corner is a point and its size goes
    // through u, since a size must not be shifted by the centre.
    fillRect(img, b.p(34, 50).x, b.p(0, 50).y, b.u(32), b.u(6), style::kInk);
    line(img, b.p(50, 16), b.p(50, 46), b.u(4), trim);
    fillPolygon(img, pts(b, {{50, 4}, {56, 16}, {44, 16}}), rgb(0xd03030));
  } else {  // shoes
    fillPolygon(img, pts(b, {{30, 14}, {58, 14}, {58, 62}, {86, 72}, {88, 86}, {24, 86}, {26, 60}}),
                vertical(b.p(0, 14).y, light, b.p(0, 86).y, dark));
    line(img, b.p(28, 30), b.p(58, 30), b.u(5), trim);
    line(img, b.p(24, 86), b.p(88, 86), b.u(6), darker(metal, 0.6f));
    fillCircle(img, b.p(44, 46).x, b.p(44, 46).y, b.u(4), trim);
  }
}

// Item icons: the weapon or armour piece over a plate tinted by its tier, with the tier as pips.
Image drawItemIcon(const Entry& e) {
  Image img(e.w, e.h);
  // Entries without a positive number count as tier 1. A number above 6 keeps the sixth colour
  // through tierColor's clamp, but the row of pips below still follows the number itself.
  int tier = e.n > 0 ? e.n : 1;
  Rgba tc = tierColor(tier);
  float s = std::min(e.w, e.h);
  fillRoundRect(img, 2, 2, e.w - 4, e.h - 4, s * 0.16f, darker(tc, 0.75f));
  fillRoundRect(img, 4, 4, e.w - 8, e.h - 8, s * 0.14f,
                radial({e.w / 2.f, e.h * 0.4f}, s * 0.7f, darker(tc, 0.35f), darker(tc, 0.85f)));
  strokeRoundRect(img, 4, 4, e.w - 8, e.h - 8, s * 0.14f, 2.5f, withAlpha(tc, 230));
  glow(img, e.w / 2.f, e.h / 2.f, s * 0.45f, withAlpha(tc, 90));
  std::string item = e.str("item", "sword");
  // The item's square is 80% of the shorter side and raised by 3% of it, to leave space for the
  // pips along the bottom edge.
  Box b{e.w / 2.f, e.h / 2.f - s * 0.03f, s * 0.8f};
  // The item is drawn on a clear layer of its own, so that the shadow can be made from its outline
  // alone. On the finished plate there would be no such outline to take.
  Image shape(e.w, e.h);
  // From tier 4 up the metal starts from a brighter grey and takes more of the tier's colour, 35%
  // against 25%. Armour ignores this value and mixes its own at 45%.
  Rgba metal = tier >= 4 ? mix(rgb(0xd8dde6), tc, 0.35f) : mix(rgb(0xb8bec8), tc, 0.25f);
  if (item == "dagger" || item == "blade" || item == "sword") {
    drawBladeShape(shape, item, b, metal);
  } else {
    drawArmourShape(shape, item, b, mix(rgb(0x9aa0aa), tc, 0.45f));
  }
  dropShadow(img, shape, 2, 3, 2, {0, 0, 0, 160});
  blit(img, shape, 0, 0);
  for (int i = 0; i < tier; ++i) {
    // Centres the row for odd and even counts alike: tier 3 gives offsets of -1, 0 and 1 steps,
    // tier 2 gives -0.5 and 0.5. A step is 9% of the shorter side.
    float px = e.w / 2.f + (i - (tier - 1) / 2.f) * s * 0.09f;
    fillPolygon(img, star({px, e.h - s * 0.1f}, s * 0.045f, s * 0.02f, 5), style::kGold);
  }
  return img;
}

// Skill icons: a square by weapon class colour with the skill's emblem.
Image drawSkillIcon(const Entry& e) {
  Image img(e.w, e.h);
  // The entry's number counts from 1 and the emblem table from 0. Both this index and the class
  // are clamped where they are used, so a number of 0 takes the first emblem.
  int cls = static_cast<int>(e.num("class", 0)), id = e.n - 1;
  static const Rgba classColor[3] = {rgb(0x2fa37a), rgb(0xd0642a), rgb(0x3a78d8)};
  Rgba c = e.color(0, classColor[std::clamp(cls, 0, 2)]);
  float s = std::min(e.w, e.h);
  fillRoundRect(img, 1, 1, e.w - 2, e.h - 2, s * 0.18f, darker(c, 0.7f));
  fillRoundRect(img, 3, 3, e.w - 6, e.h - 6, s * 0.16f,
                radial({e.w / 2.f, e.h / 2.f}, s * 0.7f, lighter(c, 0.15f), darker(c, 0.55f)));
  strokeRoundRect(img, 3, 3, e.w - 6, e.h - 6, s * 0.16f, 2, style::kGold);
  static const char* emblems[3][5] = {{"claws", "heart", "fang", "shuriken", "meteor"},
                                      {"spike", "shield", "flame", "tornado", "quake"},
                                      {"beam", "powerup", "ice", "wind", "lightning"}};
  // Rows are weapon classes in the order of classColor and columns are skill numbers, so class 1
  // with number 3 gives "flame". An explicit "symbol" wins over the table. The names must be ones
  // drawSymbol knows, or its plain star appears.
  std::string sym = e.str("symbol", emblems[std::clamp(cls, 0, 2)][std::clamp(id, 0, 4)]);
  glow(img, e.w / 2.f, e.h / 2.f, s * 0.42f, {255, 255, 220, 70});
  // The emblem is a very light tint of the class colour, so it stands out on the plate and still
  // belongs to it.
  drawSymbol(img, sym, e.w / 2.f, e.h / 2.f, s * 0.72f, lighter(c, 0.75f));
  return img;
}

// A symbol on its own (tower icons, boss icons, potion...), with an optional round backing.
Image drawEmblem(const Entry& e) {
  Image img(e.w, e.h);
  float s = std::min(e.w, e.h), cx = e.w / 2.f, cy = e.h / 2.f;
  Rgba c = e.color(0, style::kGold);
  std::string back = e.str("backing");
  if (back == "round") {
    fillCircle(img, cx, cy, s / 2 - 1, darker(e.color(1, style::kPanel), 0.5f));
    fillCircle(img, cx, cy, s / 2 - 3,
               radial({cx, cy - s * 0.15f}, s * 0.55f, lighter(e.color(1, style::kPanel), 0.3f),
                      darker(e.color(1, style::kPanel), 0.3f)));
    strokeEllipse(img, cx, cy, s / 2 - 3, s / 2 - 3, 2, style::kGold);
  } else if (back == "square") {
    // Reuses the button plate in its raised state, with the backing's own colour rather than the
    // symbol's.
    plate(img, 2, 2, e.w - 4, e.h - 4, s * 0.18f, e.color(1, style::kPanel), false);
  } else if (back == "glow") {
    glow(img, cx, cy, s / 2, withAlpha(c, 120));
  }
  // The symbol gets its own layer so that greying touches the symbol and not the backing, and so
  // that the shadow follows the symbol's outline.
  Image sym(e.w, e.h);
  // Without a backing the symbol fills 92% of the shorter side; with one it shrinks to 64% to stay
  // inside the rim. "symbolScale" replaces either default.
  drawSymbol(sym, e.str("symbol", "star"), cx, cy,
             s * e.num("symbolScale", back.empty() ? 0.92f : 0.64f), c);
  if (e.flag("grey")) {
    // Pixels are four bytes, colour first and alpha last. The average of the three colours is
    // dimmed to 60% and alpha stays as it was, so soft edges survive: 200, 100, 60 averages 120
    // and becomes 72.
    for (size_t i = 0; i < sym.px.size(); i += 4) {
      uint8_t g = static_cast<uint8_t>((sym.px[i] + sym.px[i + 1] + sym.px[i + 2]) / 3 * 0.6f);
      sym.px[i] = sym.px[i + 1] = sym.px[i + 2] = g;
    }
  }
  dropShadow(img, sym, 1, 2, 2, {0, 0, 0, 150});
  blit(img, sym, 0, 0);
  // The words go on last, over the symbol's lower part, in a band from 68% to 98% of the height.
  if (!e.caption.empty()) {
    TextStyle ts = style::text(static_cast<int>(s * 0.26f));
    drawTextFit(img, e.ctx->fontPath, e.caption, ts, 0, e.h * 0.68f, e.w, e.h * 0.3f);
  }
  return img;
}

// ---- HUD ----

Image drawBar(const Entry& e) {
  Image img(e.w, e.h);
  Rgba c = e.color(0, rgb(0xe03a3a));
  fillRoundRect(img, 0, 0, e.w, e.h, e.h * 0.3f,
                vertical(0, lighter(c, 0.35f), e.h, darker(c, 0.35f)));
  fillRect(img, 2, 2, e.w - 4, e.h * 0.3f, withAlpha({255, 255, 255, 255}, 70));
  // Slanted stripes, one every 1.2 heights, with the lower end half a height to the left. A bar 20
  // high has them at 20, 44, 68 and so on. The height must be above zero, as it is also the loop's
  // step.
  for (float x = e.h; x < e.w; x += e.h * 1.2f)
    line(img, {x, 2}, {x - e.h * 0.5f, e.h - 2.f}, 1.5f, withAlpha(darker(c, 0.4f), 70));
  return img;
}

// The hero's blood frame: a level badge at the left and a trough for the blood bar. With
// "portrait" the badge holds the hero's face (the look keys of a portrait); "plate" [x, y, w, h]
// is the plate the level number stands on, and "margin" clear rows above and below make room
// for it under the badge.
Image drawLifeFrame(const Entry& e) {
  const int m = static_cast<int>(e.num("margin", 0));
  // The frame is drawn on a picture without the margins and copied into the full size later, so
  // that its proportions follow the visible height. The minimum of 1 covers margins that use up
  // the whole height.
  Image img(e.w, std::max(1, e.h - 2 * m));
  const float h = static_cast<float>(img.h);
  float badge = h * 0.95f;
  // "troughY" is the trough's centre line measured in the full picture, hence the margin is taken
  // off here; the copy below adds it back. The default numbers are pixels too, not shares of the
  // size.
  float tx = e.num("troughX", 92), tw = e.num("troughW", 250), ty = e.num("troughY", 48) - m,
        th = e.num("troughH", 22);
  fillRoundRect(img, badge * 0.45f, h * 0.28f, e.w - badge * 0.45f - 2, h * 0.6f, h * 0.2f,
                withAlpha(style::kPanelDark, 230));
  strokeRoundRect(img, badge * 0.45f, h * 0.28f, e.w - badge * 0.45f - 2, h * 0.6f, h * 0.2f,
                  2.5f, style::kGold);
  fillRoundRect(img, tx - 3, ty - th / 2 - 3, tw + 6, th + 6, 6, rgb(0x0a0812));
  strokeRoundRect(img, tx - 3, ty - th / 2 - 3, tw + 6, th + 6, 6, 1.5f,
                  darker(style::kGold, 0.3f));
  // The badge comes after the panel and the trough, so it covers their left ends. At an inner
  // height of 100 it is 95 wide, with discs of radius 46.5 and 43.5.
  fillCircle(img, badge / 2, h / 2, badge / 2 - 1, darker(style::kGold, 0.5f));
  fillCircle(img, badge / 2, h / 2, badge / 2 - 4,
             radial({badge / 2, h * 0.35f}, badge * 0.6f, rgb(0x3a4a8a), rgb(0x141a3a)));
  // The face goes between the disc and the ring: the disc is its background, and the gold ring
  // drawn afterwards covers its outer edge.
  if (e.flag("portrait")) drawPortraitBadge(img, e, badge / 2, h / 2, badge / 2 - 4);
  strokeEllipse(img, badge / 2, h / 2, badge / 2 - 4, badge / 2 - 4, 2, style::kGold);
  Image out(e.w, e.h);
  blit(out, img, 0, m);
  const Json::Value& p = e.params["plate"];
  // The plate is drawn on the full picture, so its numbers are not shifted by the margin and it
  // may lie in the clear rows. A missing "plate", or one that is not a list of four, draws
  // nothing.
  if (p.isArray() && p.size() == 4) {
    float px = p[0].asFloat(), py = p[1].asFloat(), pw = p[2].asFloat(), ph = p[3].asFloat();
    fillRoundRect(out, px, py, pw, ph, ph * 0.4f, darker(style::kGoldDark, 0.3f));
    fillRoundRect(out, px + 2, py + 2, pw - 4, ph - 4, ph * 0.35f,
                  vertical(py, rgb(0x1e2850), py + ph, rgb(0x0a0e22)));
    strokeRoundRect(out, px + 1, py + 1, pw - 2, ph - 2, ph * 0.38f, 1.5f, style::kGold);
  }
  return out;
}

Image drawTrough(const Entry& e) {
  Image img(e.w, e.h);
  fillRoundRect(img, 0, 0, e.w, e.h, e.h * 0.35f, withAlpha(style::kPanelDark, 235));
  fillRoundRect(img, 3, 3, e.w - 6, e.h - 6, e.h * 0.3f, rgb(0x08060e));
  strokeRoundRect(img, 1, 1, e.w - 2, e.h - 2, e.h * 0.35f, 2, e.color(0, style::kGold));
  return img;
}

Image drawJoystick(const Entry& e) {
  Image img(e.w, e.h);
  // One centre coordinate, taken from the width, serves for both x and y, so the picture is
  // expected to be square. The radius follows the shorter side.
  float r = std::min(e.w, e.h) / 2.f - 2, c = e.w / 2.f;
  fillCircle(img, c, c, r, withAlpha(rgb(0x101830), 150));
  strokeEllipse(img, c, c, r - 2, r - 2, 4, withAlpha(style::kGold, 200));
  strokeEllipse(img, c, c, r * 0.62f, r * 0.62f, 2, withAlpha(style::kCream, 90));
  // Four arrowheads a quarter turn apart, starting at the right. The tip is at 86% of the radius
  // and the two base corners at 70%, 0.16 radians to either side of the tip's direction.
  for (int i = 0; i < 4; ++i) {
    float a = i * kPi / 2;
    Pt tip{c + std::cos(a) * r * 0.86f, c + std::sin(a) * r * 0.86f};
    Pt l{c + std::cos(a + 0.16f) * r * 0.7f, c + std::sin(a + 0.16f) * r * 0.7f};
    Pt rr{c + std::cos(a - 0.16f) * r * 0.7f, c + std::sin(a - 0.16f) * r * 0.7f};
    fillPolygon(img, {tip, l, rr}, withAlpha(style::kCream, 170));
  }
  fillCircle(img, c, c, r * 0.34f,
             radial({c, c - r * 0.12f}, r * 0.4f, rgb(0x8aa8e8), rgb(0x2a3a78)));
  strokeEllipse(img, c, c, r * 0.34f, r * 0.34f, 2, style::kGold);
  return img;
}

// A spinning ring (weapon switch ring, tower button glow): dashes round a circle.
Image drawRing(const Entry& e) {
  Image img(e.w, e.h);
  float c = e.w / 2.f, r = std::min(e.w, e.h) / 2.f - 4;
  Rgba col = e.color(0, style::kGold);
  int dashes = static_cast<int>(e.num("dashes", 12));
  for (int i = 0; i < dashes; ++i) {
    // A dash covers 60% of its share of the circle: with 12 dashes that is 18 degrees drawn and 12
    // left clear. Zero dashes skip the loop, so the division is not reached.
    float a0 = i * 2 * kPi / dashes, a1 = a0 + kPi / dashes * 1.2f;
    std::vector<Pt> arc;
    // Nine points make eight short chords, enough for the dash to look curved. Fewer would show
    // corners on long dashes.
    for (int k = 0; k <= 8; ++k) {
      float a = a0 + (a1 - a0) * k / 8;
      arc.push_back({c + std::cos(a) * r, c + std::sin(a) * r});
    }
    // Dashes alternate between alpha 120 and 255, which makes the turning visible. An even number
    // of dashes keeps the alternation unbroken where the circle closes.
    polyline(img, arc, e.num("width", 4),
             withAlpha(col, static_cast<uint8_t>(120 + 135 * (i % 2))));
  }
  if (e.flag("glow")) glow(img, c, c, r, withAlpha(col, 90));
  return img;
}

// ---- map ----

Image drawMapSite(const Entry& e) {
  Image img(e.w, e.h);
  float cx = e.w / 2.f, cy = e.h / 2.f, s = std::min(e.w, e.h);
  // "level" and "start" return early and take no notice of "locked" or the entry's number. Other
  // values fall through to the shield, where "final" swaps the skull for a crown.
  std::string site = e.str("site", "level");
  bool locked = e.flag("locked");
  if (site == "level") {
    fillEllipse(img, cx, cy + s * 0.28f, s * 0.42f, s * 0.16f, {0, 0, 0, 110});
    fillCircle(img, cx, cy, s * 0.4f, rgb(0x6a4a22));
    fillCircle(img, cx, cy - 2, s * 0.36f,
               radial({cx, cy - s * 0.15f}, s * 0.4f, rgb(0xffe08a), rgb(0xc07a20)));
    // The star shares the disc's centre, raised 2 pixels above the dark base, so that the base
    // shows as a thicker rim below.
    fillPolygon(img, star({cx, cy - 2}, s * 0.22f, s * 0.09f, 5), rgb(0xfff6d0));
    return img;
  }
  if (site == "start") {  // the flag over the newest level
    line(img, {cx - s * 0.18f, s * 0.1f}, {cx - s * 0.18f, s * 0.95f}, s * 0.06f, rgb(0x5a3a1a));
    fillPolygon(
        img, {{cx - s * 0.16f, s * 0.12f}, {cx + s * 0.4f, s * 0.26f}, {cx - s * 0.16f, s * 0.46f}},
        vertical(s * 0.1f, rgb(0xff6a4a), s * 0.46f, rgb(0xb0201a)));
    fillCircle(img, cx - s * 0.18f, s * 0.1f, s * 0.06f, style::kGold);
    return img;
  }
  // Boss sites: a shield in the chapter's colour with a horned skull; grey and chained when locked.
  static const Rgba chapter[13] = {rgb(0x6aa84f), rgb(0x2e8b57), rgb(0xc8a040), rgb(0x6fa8dc),
                                   rgb(0xe06030), rgb(0x8e44ad), rgb(0x2a9d8f), rgb(0xd35400),
                                   rgb(0x4a69bd), rgb(0xb03060), rgb(0x7f8c8d), rgb(0xc0392b),
                                   rgb(0x6c2a8c)};
  // The number indexes the table directly, starting at 0, and is clamped to 12. The lock test that
  // follows overrides the colour, so locked sites look alike apart from their emblem.
  Rgba c = chapter[std::clamp(e.n, 0, 12)];
  if (locked) c = rgb(0x6a6a70);
  fillEllipse(img, cx, e.h * 0.92f, s * 0.4f, s * 0.08f, {0, 0, 0, 110});
  std::vector<Pt> shield = {{cx - s * 0.4f, s * 0.1f},
                            {cx + s * 0.4f, s * 0.1f},
                            {cx + s * 0.4f, s * 0.5f},
                            {cx, s * 0.92f},
                            {cx - s * 0.4f, s * 0.5f}};
  // The full shield in the dark shade goes under a smaller one with the gradient, leaving a dark
  // band between the fill and the outline stroked on the outer path.
  fillPolygon(img, shield, darker(c, 0.6f));
  std::vector<Pt> inner = {{cx - s * 0.34f, s * 0.15f},
                           {cx + s * 0.34f, s * 0.15f},
                           {cx + s * 0.34f, s * 0.48f},
                           {cx, s * 0.84f},
                           {cx - s * 0.34f, s * 0.48f}};
  fillPolygon(img, inner, vertical(s * 0.15f, lighter(c, 0.2f), s * 0.84f, darker(c, 0.3f)));
  strokePolygon(img, shield, 2.5f, locked ? rgb(0x9a9a9a) : style::kGold);
  drawSymbol(img, site == "final" ? "crown" : "skull", cx, s * 0.45f, s * 0.45f,
             locked ? rgb(0xb0b0b0) : style::kCream);
  // The lock is drawn last, over the lower right of the shield, so the emblem stays recognisable
  // beneath it.
  if (locked) drawSymbol(img, "lock", cx + s * 0.24f, s * 0.74f, s * 0.34f, rgb(0xd0d0d0));
  return img;
}

// ---- cards, badges and effects ----

Image drawCard(const Entry& e) {
  Image img(e.w, e.h);
  // "face" gives a pale card with an empty middle. Without it the red back is drawn, with its
  // pattern and tower.
  bool face = e.flag("face");
  Rgba c = face ? rgb(0xf1e2b8) : rgb(0x7a2230);
  softShadow(img, 6, 8, e.w - 12, e.h - 12, 16, 6, {0, 0, 0, 140});
  fillRoundRect(img, 2, 2, e.w - 4, e.h - 4, 16, style::kGold);
  fillRoundRect(img, 7, 7, e.w - 14, e.h - 14, 12,
                radial({e.w / 2.f, e.h / 2.f}, e.h * 0.6f, lighter(c, 0.15f), darker(c, 0.35f)));
  strokeRoundRect(img, 14, 14, e.w - 28, e.h - 28, 8, 2, withAlpha(style::kGold, 200));
  if (!face) {
    // Small stars every 26 pixels, starting 30 in and stopping 30 short of the far edge. A width
    // of 200 gives columns at 30, 56, 82, 108, 134 and 160. The tower comes afterwards and lies
    // over them.
    for (int y = 30; y < e.h - 30; y += 26) {
      for (int x = 30; x < e.w - 30; x += 26) {
        fillPolygon(img, star({static_cast<float>(x), static_cast<float>(y)}, 6, 2.5f, 4),
                    withAlpha(style::kGold, 120));
      }
    }
    drawSymbol(img, "tower", e.w / 2.f, e.h / 2.f, e.w * 0.5f, withAlpha(style::kGold, 220));
  }
  return img;
}

// A day of the sign-in chain: the day's name over every reward the day pays, one line each, its
// symbol and its count ("rewards": [["coin", "×200"], ["wingheart", "×2"]]).
Image drawDayCard(const Entry& e) {
  Image img(e.w, e.h);
  float s = std::min(e.w, e.h);
  plate(img, 2, 2, e.w - 4, e.h - 4, s * 0.18f, e.color(0, rgb(0x6a3a2a)), false);
  const std::string& font = e.ctx->fontPath;
  // The day's name has the top 28% of the card, and the reward lines share what is left beneath
  // it.
  float head = e.h * 0.28f;
  drawTextFit(img, font, e.caption, style::title(static_cast<int>(head * 0.72f)), 8, 6, e.w - 16,
              head);
  // A missing "rewards" reads as a null value of size 0, so the card shows its name and no lines.
  const Json::Value& rewards = e.params["rewards"];
  const int n = static_cast<int>(rewards.size());
  // Lines of one height whether a day pays one thing or two, the lines centred below the name.
  const float area = e.h - head - 14, rowH = area / static_cast<float>(std::max(2, n));
  // At a height of 160 the area below the name is 101.2. One reward has a line of 50.6 starting at
  // 76.1; two start at 50.8 and fill the area; a third makes the lines thinner, 33.7 each.
  const float first = head + 6 + (area - rowH * static_cast<float>(n)) / 2;
  for (int i = 0; i < n; ++i) {
    const Json::Value& r = rewards[i];
    // An entry with no symbol shows a star, and one with no count shows no text. Two symbols have
    // reds of their own and the others are gold.
    std::string sym = r.get(0u, "star").asString();
    Rgba c = sym == "potion" ? rgb(0xe03a5a) : sym == "wingheart" ? rgb(0xff7a8a) : style::kGold;
    float cy = first + rowH * (static_cast<float>(i) + 0.5f);
    // The symbol's square is held to 30% of the width. Centred at 30%, it ends by 45%, just before
    // the count's text begins at 46%.
    float size = std::min(rowH * 0.92f, e.w * 0.3f);
    // A fresh clear layer for each reward, so that a line's shadow is cast by its own symbol and
    // earlier symbols do not cast theirs twice.
    Image icon(e.w, e.h);
    drawSymbol(icon, sym, e.w * 0.3f, cy, size, c);
    dropShadow(img, icon, 1, 2, 2, {0, 0, 0, 150});
    blit(img, icon, 0, 0);
    drawTextFit(img, font, r.get(1u, "").asString(), style::title(static_cast<int>(rowH * 0.62f)),
                e.w * 0.46f, cy - rowH / 2, e.w * 0.5f, rowH);
  }
  return img;
}

// The mark on today's card: a gold glow round a card of "card": [w, h] at the picture's centre,
// with a tab of words on its top edge.
Image drawTodayMark(const Entry& e) {
  Image img(e.w, e.h);
  const Json::Value& card = e.params["card"];
  // Without "card" the size comes from the picture: 200 x 200 gives a card of 184 x 148, placed at
  // (8, 26). "card" should match the real card's size for the outline to fit round it.
  float cw = card.get(0u, e.w - 16).asFloat(), ch = card.get(1u, e.h - 52).asFloat();
  float x = (e.w - cw) / 2, y = (e.h - ch) / 2, r = std::min(cw, ch) * 0.18f;
  // Four outlines from the outside in, 7, 5, 3 and 1 pixels beyond the card, with alpha 70, 115,
  // 160 and 205, so the light is strongest at the card's edge. The corner radius grows with the
  // offset to keep the curves parallel.
  for (int i = 0; i < 4; ++i) {
    float g = 7.f - i * 2;
    strokeRoundRect(img, x - g, y - g, cw + g * 2, ch + g * 2, r + g, 2.5f,
                    withAlpha(style::kGold, static_cast<uint8_t>(70 + i * 45)));
  }
  strokeRoundRect(img, x + 1, y + 1, cw - 2, ch - 2, r, 3, lighter(style::kGold, 0.4f));
  // The tab is at most 30 high and less where the space above the card is small. Its bottom edge
  // falls 6 pixels below the card's top edge, which ties the two together: with the card at 26 it
  // spans 2 to 32.
  float tw = cw * 0.48f, th = std::min(30.f, y + 8);
  float tx = (e.w - tw) / 2, ty = y - th + 6;
  fillRoundRect(img, tx, ty, tw, th, th * 0.4f, darker(style::kGoldDark, 0.2f));
  fillRoundRect(img, tx + 2, ty + 2, tw - 4, th - 4, th * 0.35f,
                vertical(ty, lighter(style::kGold, 0.2f), ty + th, style::kGoldDark));
  TextStyle ts = style::text(static_cast<int>(th * 0.66f), style::kCream);
  drawTextFit(img, e.ctx->fontPath, e.caption, ts, tx + 4, ty + 2, tw - 8, th - 4);
  return img;
}

// The twelve frames of the upgrade burst (plus its still frame 0): a ring that grows and sparks.
Image drawUpgradeFx(const Entry& e) {
  Image img(e.w, e.h);
  float c = e.w / 2.f, r = std::min(e.w, e.h) / 2.f;
  int f = e.n;  // 0 still, 1..12 animated
  // Progress from 1/12 to 1 over the animated frames. Numbers above 12 do not belong here: 1 - t
  // would turn negative, and it drives alpha values and line widths below.
  float t = f / 12.f;
  Rgba gold = rgb(0xffd66a);
  if (f == 0) {
    strokeEllipse(img, c, c, r * 0.8f, r * 0.8f, 3, withAlpha(gold, 160));
    return img;
  }
  // As the glow spreads from 40% towards the full radius it fades, but 30 of alpha remains in the
  // last frame. Frame 6 has a radius of 70% and alpha 130.
  glow(img, c, c, r * (0.4f + 0.6f * t), withAlpha(gold, static_cast<uint8_t>(200 * (1 - t) + 30)));
  // The ring grows while thinning from about 6 pixels to 1. In frame 6 it is at 60% of the radius
  // and 4 pixels wide.
  strokeEllipse(img, c, c, r * (0.25f + 0.7f * t), r * (0.25f + 0.7f * t), 6 * (1 - t) + 1,
                withAlpha(rgb(0xfff4c0), static_cast<uint8_t>(255 * (1 - t * 0.7f))));
  // Ten sparks 36 degrees apart. The t term turns them all as they move outwards, so they spiral
  // instead of flying straight, and they shrink and fade on the way.
  for (int i = 0; i < 10; ++i) {
    float a = i * 2 * kPi / 10 + t * 1.5f, d = r * (0.2f + 0.75f * t);
    fillPolygon(
        img, star({c + std::cos(a) * d, c + std::sin(a) * d}, r * 0.09f * (1.2f - t), r * 0.03f, 4),
        withAlpha(rgb(0xfffbe0), static_cast<uint8_t>(255 * (1 - t * 0.8f))));
  }
  // A shaft of light from below the centre, rising higher with each frame. Its alpha reaches zero
  // in frame 12, so it is gone before the ring and sparks are.
  taperedLine(img, {c, c + r * 0.5f}, {c, c - r * (0.2f + 0.6f * t)}, r * 0.2f, 0,
              withAlpha(gold, static_cast<uint8_t>(200 * (1 - t))));
  return img;
}

// Flames: a few tongues rising from a hot base, shifting with the frame number. Translucent, so
// the menu's big backdrop fire reads as heat behind the hero rather than a wall in front of him.
Image drawFire(const Entry& e) {
  Image img(e.w, e.h);
  float w = e.w, h = e.h;
  int f = e.n;
  for (int k = 0; k < 5; ++k) {
    // The phase mixes the frame with the tongue's index, so the tongues sway out of step. It
    // depends on nothing else, so the same frame number gives the same picture again.
    float ph = f * 1.7f + k * 2.3f;
    float x = w * (0.3f + 0.1f * k) + std::sin(ph) * w * 0.05f;
    // The sine is brought into 0..1 first, which holds the tip between 5% and 30% of the height
    // below the top edge.
    float top = h * (0.05f + 0.25f * (0.5f + 0.5f * std::sin(ph * 1.3f + k)));
    // The middle tongue is wider and more yellow, as the heart of the fire; being third of five,
    // it lies over two neighbours and under the other two.
    float base = w * (k == 2 ? 0.32f : 0.22f);
    Rgba col = k == 2 ? rgb(0xffb030) : rgb(0xff6a20);
    taperedLine(img, {x, h * 0.85f}, {x + std::sin(ph) * w * 0.08f, top}, base, 0,
                withAlpha(col, 130));
  }
  // The pale core is drawn over the tongues and ends lower, at 35% of the height, so coloured tips
  // stay visible above it.
  taperedLine(img, {w * 0.5f, h * 0.88f}, {w * 0.5f + std::sin(f * 1.1f) * w * 0.04f, h * 0.35f},
              w * 0.26f, 0, withAlpha(rgb(0xfff0a0), 150));
  glow(img, w * 0.5f, h * 0.8f, w * 0.45f, withAlpha(rgb(0xff8020), 70));
  return img;
}

// A turning star of light (the menu's sparkles).
Image drawSparkle(const Entry& e) {
  Image img(e.w, e.h);
  float c = e.w / 2.f, r = std::min(e.w, e.h) / 2.f;
  // A frame turns the star by 22.5 degrees. Both stars have four points and look the same after a
  // quarter turn, so frame 4 matches frame 0 and four frames make a full loop.
  float turn = e.n * kPi / 8;
  Rgba col = e.color(0, rgb(0xffe7a0));
  glow(img, c, c, r, withAlpha(col, 120));
  fillPolygon(img, star({c, c}, r * 0.95f, r * 0.12f, 4, turn), withAlpha(col, 220));
  // The smaller white star is set 45 degrees off the large one, so that its rays fall between the
  // large rays.
  fillPolygon(img, star({c, c}, r * 0.55f, r * 0.1f, 4, turn + kPi / 4),
              withAlpha({255, 255, 255, 255}, 200));
  fillCircle(img, c, c, r * 0.14f, {255, 255, 255, 255});
  return img;
}

Image drawSolid(const Entry& e) { return Image(e.w, e.h, e.color(0, {0, 0, 0, 255})); }

// The red flash of a blow: clear in the middle, red towards the edges.
Image drawVignette(const Entry& e) {
  return field(e, e.color(0, rgb(0xd01010)), [](float dx, float dy) {
    // Nothing shows within 0.55 of the centre, and the colour is full at 1.15. The middle of the
    // top edge gets about 0.51 and a corner the full 0.9. The 0.9 weight on dx makes the sides a
    // little fainter, about 0.40.
    float a = std::clamp((std::sqrt(dx * dx * 0.9f + dy * dy) - 0.55f) / 0.6f, 0.f, 1.f);
    return a * a * 0.9f;
  });
}

// Chains with a lock, hanging from the top (the shop's and skill screen's ornaments).
Image drawChain(const Entry& e) {
  Image img(e.w, e.h);
  float cx = e.w / 2.f;
  Rgba m = e.color(0, rgb(0x9aa0a8));
  // The length of a link, taken from the width, so the chain's thickness and spacing do not change
  // with its height. It must be above zero, as the loop below steps by it.
  float link = e.w * 0.32f;
  // With a lock, the links start no lower than the top of its square, which is 0.9 of the width in
  // size and sits at the bottom. Without one they stop a link's length above the edge.
  float end = e.flag("lock") ? e.h - e.w * 0.9f : e.h - link;
  // Links are placed every three quarters of their length, so neighbours overlap by a quarter and
  // look threaded. At a width of 50 a link is 16 long and the step is 12.
  for (float y = 0; y < end; y += link * 0.75f) {
    // Odd links are seen edge on, as a narrow bar, and even ones from the front, as an oval; the
    // alternation is what reads as a chain.
    bool side = static_cast<int>(y / (link * 0.75f)) % 2;
    if (side) {
      fillRect(img, cx - 2, y, 4, link, darker(m, 0.2f));
    } else {
      strokeEllipse(img, cx, y + link / 2, link * 0.3f, link / 2, 3, m);
    }
  }
  // The lock is drawn after the links, so that it covers the end of the last one where they meet.
  if (e.flag("lock")) drawSymbol(img, "lock", cx, e.h - e.w * 0.45f, e.w * 0.9f, rgb(0xd8b050));
  return img;
}

Image drawLevelUp(const Entry& e) {
  Image img(e.w, e.h);
  glow(img, e.w / 2.f, e.h / 2.f, e.w * 0.5f, {255, 220, 120, 110});
  // Twelve rays 30 degrees apart, narrowing to a point. They reach 48% of the width sideways and
  // 48% of the height upwards, so the burst fills a wide picture as an ellipse.
  for (int i = 0; i < 12; ++i) {
    float a = i * kPi / 6;
    taperedLine(img, {e.w / 2.f, e.h / 2.f},
                {e.w / 2.f + std::cos(a) * e.w * 0.48f, e.h / 2.f + std::sin(a) * e.h * 0.48f},
                e.h * 0.12f, 0, {255, 240, 170, 120});
  }
  TextStyle ts = style::title(static_cast<int>(e.h * 0.42f));
  // The caption comes from the entry so that it can be translated; the English words stand in when
  // it is empty.
  drawTextFit(img, e.ctx->fontPath, e.caption.empty() ? "LEVEL UP" : e.caption, ts, 4, 4, e.w - 8,
              e.h - 8);
  return img;
}

Image drawDot(const Entry& e) {
  Image img(e.w, e.h);
  float c = e.w / 2.f, r = std::min(e.w, e.h) / 2.f - 1;
  fillCircle(img, c, c, r, darker(style::kGold, 0.5f));
  // The gradient's centre is above the middle, which makes the dot look like a bead; the darker
  // disc beneath remains as a 2 pixel rim.
  fillCircle(img, c, c, r - 2, radial({c, c - r * 0.3f}, r, rgb(0xfff0b0), style::kGold));
  return img;
}

}  // namespace

// The fallback is used when the key is missing or its value is not a string; a number is not
// converted. An empty string counts as given and is returned, so "" can switch off a default.
std::string Entry::str(const char* key, const std::string& fallback) const {
  const Json::Value& v = params[key];
  return v.isString() ? v.asString() : fallback;
}

// As with str, the type decides: a number in quotes is a string and yields the fallback. Callers
// that need whole pixels cast the result, which cuts off the fraction.
float Entry::num(const char* key, float fallback) const {
  const Json::Value& v = params[key];
  return v.isNumeric() ? v.asFloat() : fallback;
}

namespace style {
// Sizes below 8 are raised to 8 to stay legible. The outline is a twelfth of the requested size
// and at least 1: a size of 36 gets 3 pixels.
TextStyle text(int size, Rgba color) {
  TextStyle t;
  t.size = std::max(size, 8);
  t.color = color;
  t.outline = std::max(1, size / 12);
  t.outlineColor = kInk;
  return t;
}
// Starts from text, which sets the size limit, then replaces the outline and adds the gold
// gradient, shadow and bold face. At size 40 the outline is 4 pixels and the shadow offset 2.
TextStyle title(int size) {
  TextStyle t = text(size, {255, 244, 190, 255});
  t.bottomColor = {226, 150, 40, 255};
  t.outline = std::max(2, size / 10);
  t.outlineColor = {70, 34, 10, 255};
  t.shadowColor = {0, 0, 0, 140};
  t.shadowOffset = std::max(1, size / 16);
  t.bold = true;
  return t;
}
}  // namespace style

// Puts a soft shadow beneath a finished picture and replaces it in place. The shadow is made from
// a copy of the picture and needs to be drawn first, with the copy over it. The size does not
// grow, so shadow beyond the edges is lost.
void shadeUnder(Image& img, int blurPx, int dy) {
  Image shape = img;
  Image out(img.w, img.h);
  dropShadow(out, shape, 0, dy, blurPx, {0, 0, 0, 150});
  blit(out, shape, 0, 0);
  img = std::move(out);
}

// Draws the named symbol in a square of the given size centred on (cx, cy), straight onto the
// picture. Shapes are given in 0..100 design units, so one set of numbers serves every size. Names
// are compared in turn, and an unknown one ends in the plain star at the bottom instead of an
// error, so a misspelt name shows up as a star.
void drawSymbol(Image& img, const std::string& name, float cx, float cy, float size, Rgba c) {
  Box b{cx, cy, size};
  // The two helper shades follow the caller's colour, so most symbols recolour as a whole. Parts
  // with fixed colours, such as gold guards and red slashes, do not.
  Rgba dark = darker(c, 0.55f), light = lighter(c, 0.5f);
  float u = size / 100;
  // The two helpers take design units and convert them, and accept a Paint, so a flat colour or a
  // gradient can be passed alike.
  auto circle = [&](float x, float y, float r, const Paint& p) {
    fillCircle(img, b.p(x, y).x, b.p(x, y).y, b.u(r), p);
  };
  auto ln = [&](float x0, float y0, float x1, float y1, float w, const Paint& p) {
    line(img, b.p(x0, y0), b.p(x1, y1), b.u(w), p);
  };
  if (name == "close") {
    // Both dark strokes come before both coloured ones. Drawing one arm complete and then the
    // other would lay a dark edge across the first arm at the crossing.
    ln(26, 26, 74, 74, 16, dark);
    ln(74, 26, 26, 74, 16, dark);
    ln(28, 28, 72, 72, 11, c);
    ln(72, 28, 28, 72, 11, c);
  } else if (name == "pause") {
    fillRoundRect(img, b.p(26, 20).x, b.p(0, 20).y, b.u(16), b.u(60), b.u(4), c);
    fillRoundRect(img, b.p(58, 20).x, b.p(0, 20).y, b.u(16), b.u(60), b.u(4), c);
  } else if (name == "music" || name == "musicoff") {
    circle(32, 72, 12, c);
    circle(70, 64, 12, c);
    ln(42, 72, 42, 22, 6, c);
    ln(80, 64, 80, 14, 6, c);
    ln(42, 24, 80, 14, 10, c);
    // The "off" names share the drawing of their "on" twins and add a red slash at the end, over
    // the finished symbol. The sound and vibrate pairs below do the same.
    if (name == "musicoff") {
      ln(16, 16, 86, 86, 11, rgb(0xd02020));
    }
  } else if (name == "sound" || name == "soundoff") {
    fillPolygon(img, pts(b, {{14, 38}, {32, 38}, {54, 18}, {54, 82}, {32, 62}, {14, 62}}), c);
    // Two sound waves: arcs of radius 20 and 34 round (58, 50), open to the left and reaching 0.72
    // radians above and below the horizontal.
    for (int i = 0; i < 2; ++i) {
      std::vector<Pt> arc;
      for (int k = -4; k <= 4; ++k) {
        float a = k * 0.18f, r = 20.f + i * 14;
        arc.push_back(b.p(58 + std::cos(a) * r, 50 + std::sin(a) * r));
      }
      polyline(img, arc, u * 6, c);
    }
    if (name == "soundoff") ln(16, 16, 86, 86, 11, rgb(0xd02020));
  } else if (name == "vibrate" || name == "vibrateoff") {
    fillRoundRect(img, b.p(34, 14).x, b.p(0, 14).y, b.u(32), b.u(72), b.u(6), c);
    fillRect(img, b.p(39, 22).x, b.p(0, 22).y, b.u(22), b.u(50), dark);
    // One zigzag on each side of the phone. The sign of the 6 depends on the side, so both bend
    // outwards: from 18 to 12 and from 82 to 88.
    for (float x : {18.f, 82.f})
      polyline(img,
               pts(b, {{x, 30},
                       {x + (x < 50 ? -6 : 6), 40},
                       {x, 50},
                       {x + (x < 50 ? -6 : 6), 60},
                       {x, 70}}),
               u * 5, c);
    if (name == "vibrateoff") ln(16, 16, 86, 86, 11, rgb(0xd02020));
  } else if (name == "back" || name == "left") {
    fillPolygon(img, pts(b, {{14, 50}, {46, 20}, {46, 38}, {86, 38}, {86, 62}, {46, 62}, {46, 80}}),
                c);
  } else if (name == "right" || name == "next") {
    fillPolygon(img, pts(b, {{86, 50}, {54, 20}, {54, 38}, {14, 38}, {14, 62}, {54, 62}, {54, 80}}),
                c);
  } else if (name == "arrowleft") {  // the teaching pointer: it points left
    fillPolygon(img, pts(b, {{6, 50}, {46, 14}, {46, 36}, {94, 36}, {94, 64}, {46, 64}, {46, 86}}),
                vertical(b.p(0, 14).y, light, b.p(0, 86).y, c));
    strokePolygon(img,
                  pts(b, {{6, 50}, {46, 14}, {46, 36}, {94, 36}, {94, 64}, {46, 64}, {46, 86}}),
                  u * 3, dark);
  } else if (name == "up") {
    fillPolygon(img, pts(b, {{50, 10}, {84, 46}, {62, 46}, {62, 88}, {38, 88}, {38, 46}, {16, 46}}),
                c);
  } else if (name == "shop" || name == "bag") {
    fillRoundRect(img, b.p(18, 36).x, b.p(0, 36).y, b.u(64), b.u(52), b.u(10), c);
    strokeEllipse(img, b.p(50, 36).x, b.p(0, 36).y, b.u(16), b.u(18), u * 6, c);
    fillRect(img, b.p(18, 50).x, b.p(0, 50).y, b.u(64), b.u(6), dark);
    if (name == "shop") circle(50, 68, 9, style::kGold);
  } else if (name == "hero" || name == "helmet") {
    fillPolygon(img,
                pts(b, {{18, 70},
                        {20, 40},
                        {34, 20},
                        {50, 14},
                        {66, 20},
                        {80, 40},
                        {82, 70},
                        {68, 86},
                        {62, 64},
                        {38, 64},
                        {32, 86}}),
                c);
    fillRect(img, b.p(33, 48).x, b.p(0, 48).y, b.u(34), b.u(7), dark);
    ln(50, 14, 50, 44, 5, dark);
  } else if (name == "clothes" || name == "shoes") {
    // These two reuse the item drawing with the symbol's colour as metal, and so get gold trim.
    // "helmet" does not arrive here, since the branch above draws it as a flat shape.
    drawArmourShape(img, name, b, c);
  } else if (name == "anvil" || name == "upgrade") {
    fillPolygon(img,
                pts(b, {{10, 40},
                        {84, 40},
                        {92, 30},
                        {92, 52},
                        {70, 58},
                        {62, 74},
                        {74, 86},
                        {26, 86},
                        {38, 74},
                        {30, 58},
                        {10, 52}}),
                c);
    ln(60, 16, 40, 34, 9, light);
    ln(56, 10, 70, 24, 14, light);
  } else if (name == "book" || name == "skill") {
    fillRoundRect(img, b.p(16, 18).x, b.p(0, 18).y, b.u(68), b.u(66), b.u(6), c);
    fillRect(img, b.p(22, 22).x, b.p(0, 22).y, b.u(56), b.u(56), light);
    fillPolygon(img, star(b.p(50, 50), b.u(22), b.u(9), 5), dark);
  } else if (name == "tower") {
    fillPolygon(img,
                pts(b, {{30, 90},
                        {34, 40},
                        {28, 40},
                        {28, 26},
                        {36, 26},
                        {36, 18},
                        {44, 18},
                        {44, 26},
                        {56, 26},
                        {56, 18},
                        {64, 18},
                        {64, 26},
                        {72, 26},
                        {72, 40},
                        {66, 40},
                        {70, 90}}),
                c);
    fillRoundRect(img, b.p(44, 56).x, b.p(0, 56).y, b.u(12), b.u(20), b.u(6), dark);
    fillPolygon(img, pts(b, {{50, 2}, {56, 16}, {44, 16}}), rgb(0xe04040));
  } else if (name == "sword" || name == "attack") {
    ln(22, 78, 80, 20, 11, c);
    fillPolygon(img, pts(b, {{74, 14}, {88, 12}, {86, 26}}), c);
    ln(16, 62, 38, 84, 9, style::kGold);
    ln(24, 76, 12, 88, 8, rgb(0x6a3a1a));
    // "attack" adds a second sword whose x values are 100 minus those of the first, so the two
    // cross in the middle.
    if (name == "attack") {
      ln(78, 78, 20, 20, 11, light);
      fillPolygon(img, pts(b, {{26, 14}, {12, 12}, {14, 26}}), light);
      ln(84, 62, 62, 84, 9, style::kGold);
    }
  } else if (name == "dagger") {
    ln(30, 70, 70, 30, 12, c);
    fillPolygon(img, pts(b, {{64, 24}, {80, 18}, {74, 34}}), c);
    ln(22, 62, 38, 78, 9, style::kGold);
    ln(30, 72, 18, 84, 8, rgb(0x6a3a1a));
  } else if (name == "blade") {
    fillPolygon(img, pts(b, {{26, 72}, {44, 46}, {70, 20}, {86, 12}, {76, 36}, {50, 62}, {34, 80}}),
                c);
    ln(18, 64, 40, 86, 9, style::kGold);
    ln(28, 76, 14, 90, 8, rgb(0x6a3a1a));
  } else if (name == "coin") {
    // The bright disc is slightly smaller and sits 2 units higher than the dark one, leaving a rim
    // of 1 unit at the top and 5 at the bottom, which gives the coin its thickness.
    circle(50, 50, 40, dark);
    circle(50, 48, 37, radial(b.p(40, 36), b.u(44), light, c));
    strokeEllipse(img, b.p(50, 48).x, b.p(50, 48).y, b.u(28), b.u(28), u * 4, dark);
    fillPolygon(img, star(b.p(50, 48), b.u(16), b.u(7), 5), dark);
  } else if (name == "clock") {  // a face with two hands: a battle's time
    circle(50, 50, 42, dark);
    circle(50, 50, 38, radial(b.p(40, 38), b.u(46), light, c));
    circle(50, 50, 31, lighter(c, 0.8f));
    // Steps of 3 hours give four marks. With sine for x and minus cosine for y, hour 0 is at the
    // top and the hours run clockwise, so 3 falls at the right.
    for (int i = 0; i < 12; i += 3) {
      const float a = i * kPi / 6;
      const float dx = std::sin(a), dy = -std::cos(a);
      ln(50 + dx * 25, 50 + dy * 25, 50 + dx * 29, 50 + dy * 29, 5, dark);
    }
    ln(50, 50, 50, 28, 6, dark);
    ln(50, 50, 66, 58, 6, dark);
    circle(50, 50, 5, dark);
  } else if (name == "magatama") {
    circle(44, 40, 30, radial(b.p(36, 30), b.u(36), light, c));
    fillPolygon(img, pts(b, {{14, 44}, {30, 70}, {56, 88}, {70, 86}, {56, 70}, {52, 60}}), c);
    circle(44, 38, 10, dark);
  } else if (name == "heart" || name == "life") {
    fillPolygon(img,
                pts(b, {{50, 88},
                        {12, 50},
                        {10, 32},
                        {20, 18},
                        {36, 16},
                        {50, 28},
                        {64, 16},
                        {80, 18},
                        {90, 32},
                        {88, 50}}),
                radial(b.p(36, 34), b.u(60), light, c));
    // "life" is the same heart with a white cross made of two bars.
    if (name == "life") {
      fillRect(img, b.p(44, 32).x, b.p(0, 32).y, b.u(12), b.u(36), {255, 255, 255, 230});
      fillRect(img, b.p(32, 44).x, b.p(0, 44).y, b.u(36), b.u(12), {255, 255, 255, 230});
    }
  } else if (name == "wingheart") {
    // The side factor of -1 or 1 mirrors one set of wing points about the middle. The wings go
    // first so that the heart covers their roots.
    for (float side : {-1.f, 1.f}) {
      fillPolygon(img,
                  pts(b, {{50 + side * 18, 40},
                          {50 + side * 48, 22},
                          {50 + side * 44, 40},
                          {50 + side * 40, 56},
                          {50 + side * 20, 60}}),
                  light);
    }
    fillPolygon(
        img,
        pts(b, {{50, 82}, {26, 56}, {26, 40}, {38, 32}, {50, 40}, {62, 32}, {74, 40}, {74, 56}}),
        c);
  } else if (name == "potion") {
    fillRect(img, b.p(40, 10).x, b.p(0, 10).y, b.u(20), b.u(14), rgb(0x8a5a2a));
    fillRect(img, b.p(42, 22).x, b.p(0, 22).y, b.u(16), b.u(14), withAlpha(light, 200));
    // Glass first, then the liquid: radius 25 inside 30 and set 4 units lower, so 9 units of empty
    // glass show above it and 1 below.
    circle(50, 62, 30, withAlpha(light, 220));
    circle(50, 66, 25, radial(b.p(42, 56), b.u(30), lighter(c, 0.4f), c));
    fillEllipse(img, b.p(40, 56).x, b.p(40, 56).y, b.u(6), b.u(9), {255, 255, 255, 160});
  } else if (name == "skull") {
    fillPolygon(img, pts(b, {{22, 18}, {10, 2}, {32, 12}}), light);
    fillPolygon(img, pts(b, {{78, 18}, {90, 2}, {68, 12}}), light);
    // The horns are already drawn, so the head covers their lower ends. Eyes, nose and teeth use
    // the fixed ink colour, which keeps them dark whatever colour is asked for.
    circle(50, 44, 30, c);
    fillRoundRect(img, b.p(34, 60).x, b.p(0, 60).y, b.u(32), b.u(24), b.u(6), c);
    circle(38, 44, 9, style::kInk);
    circle(62, 44, 9, style::kInk);
    fillPolygon(img, pts(b, {{50, 54}, {45, 64}, {55, 64}}), style::kInk);
    for (float x : {40.f, 50.f, 60.f}) ln(x, 72, x, 84, 3, style::kInk);
  } else if (name == "crown") {
    fillPolygon(img, pts(b, {{12, 78}, {8, 26}, {32, 50}, {50, 16}, {68, 50}, {92, 26}, {88, 78}}),
                radial(b.p(50, 40), b.u(60), light, c));
    fillRect(img, b.p(12, 72).x, b.p(0, 72).y, b.u(76), b.u(12), dark);
    circle(50, 58, 7, rgb(0xd02040));
  } else if (name == "lock") {
    // The shackle is a full ring from about 14 to 58, and the body drawn over it from 40 down
    // hides its lower part.
    strokeEllipse(img, b.p(50, 36).x, b.p(0, 36).y, b.u(18), b.u(22), u * 9, c);
    fillRoundRect(img, b.p(22, 40).x, b.p(0, 40).y, b.u(56), b.u(46), b.u(8),
                  radial(b.p(40, 50), b.u(50), light, c));
    circle(50, 58, 7, dark);
    ln(50, 60, 50, 74, 6, dark);
  } else if (name == "check") {
    polyline(img, pts(b, {{16, 52}, {40, 76}, {86, 22}}), u * 16, dark);
    polyline(img, pts(b, {{18, 52}, {40, 73}, {84, 24}}), u * 11, c);
  } else if (name == "question") {
    circle(50, 50, 44, dark);
    circle(50, 48, 40, c);
    std::vector<Pt> hook;
    // The hook runs from 198 degrees over the top to -72 degrees, three quarters of a circle. The
    // sine is subtracted because y grows downwards. The extra point at (50, 58) then leads the
    // line to the stem above the dot.
    for (int k = 0; k <= 10; ++k) {
      float a = kPi * (1.1f - 1.5f * k / 10);
      hook.push_back(b.p(50 + std::cos(a) * 16, 36 - std::sin(a) * 16));
    }
    hook.push_back(b.p(50, 58));
    polyline(img, hook, u * 10, style::kInk);
    circle(50, 74, 6, style::kInk);
  } else if (name == "plus") {
    fillRect(img, b.p(40, 12).x, b.p(0, 12).y, b.u(20), b.u(76), c);
    fillRect(img, b.p(12, 40).x, b.p(0, 40).y, b.u(76), b.u(20), c);
  } else if (name == "minus") {
    fillRect(img, b.p(12, 40).x, b.p(0, 40).y, b.u(76), b.u(20), c);
  } else if (name == "quit") {  // a door left open, an arrow going out through it
    strokeRoundRect(img, b.p(16, 14).x, b.p(0, 14).y, b.u(44), b.u(72), b.u(4), b.u(8), c);
    polyline(img, pts(b, {{40, 50}, {78, 50}}), b.u(10), c);
    fillPolygon(img, pts(b, {{70, 34}, {92, 50}, {70, 66}}), c);
  } else if (name == "times") {
    ln(24, 24, 76, 76, 14, c);
    ln(76, 24, 24, 76, 14, c);
  } else if (name == "swap") {
    polyline(img, pts(b, {{20, 40}, {70, 40}}), u * 10, c);
    fillPolygon(img, pts(b, {{66, 24}, {88, 40}, {66, 56}}), c);
    polyline(img, pts(b, {{80, 64}, {30, 64}}), u * 10, c);
    fillPolygon(img, pts(b, {{34, 48}, {12, 64}, {34, 80}}), c);
  } else if (name == "shield") {
    std::vector<Pt> s = pts(b, {{14, 14}, {86, 14}, {84, 52}, {50, 90}, {16, 52}});
    fillPolygon(img, s, radial(b.p(40, 30), b.u(70), light, c));
    strokePolygon(img, s, u * 5, dark);
    ln(50, 22, 50, 76, 6, dark);
    ln(24, 40, 76, 40, 6, dark);
  } else if (name == "flame") {
    taperedLine(img, b.p(50, 92), b.p(44, 10), b.u(58), 0, c);
    taperedLine(img, b.p(50, 92), b.p(58, 34), b.u(34), 0, light);
    taperedLine(img, b.p(30, 90), b.p(20, 44), b.u(24), 0, c);
    taperedLine(img, b.p(70, 90), b.p(80, 48), b.u(24), 0, c);
  } else if (name == "star") {
    fillPolygon(img, star(b.p(50, 52), b.u(44), b.u(19), 5),
                radial(b.p(46, 40), b.u(50), light, c));
  } else if (name == "claws") {
    for (int i = 0; i < 3; ++i)
      taperedLine(img, b.p(20 + i * 22, 14), b.p(34 + i * 22, 86), b.u(4), b.u(14), c);
  } else if (name == "fang") {
    taperedLine(img, b.p(50, 6), b.p(50, 84), b.u(4), b.u(26), light);
    fillPolygon(img, pts(b, {{30, 70}, {50, 96}, {70, 70}}), c);
  } else if (name == "shuriken") {
    fillPolygon(img, star(b.p(50, 50), b.u(46), b.u(12), 4, 0.4f), c);
    circle(50, 50, 9, dark);
  } else if (name == "meteor") {
    for (int i = 0; i < 3; ++i) {
      // Three meteors at x 30, 52 and 74, the middle one 22 units lower. The trail widens towards
      // the head, which is drawn over its end.
      float x = 30 + i * 22, y = 30 + (i % 2) * 22;
      taperedLine(img, b.p(x - 22, y - 26), b.p(x, y), b.u(2), b.u(16), withAlpha(light, 200));
      circle(x, y, 9, c);
    }
  } else if (name == "spike") {
    for (int i = 0; i < 3; ++i)
      fillPolygon(
          img,
          pts(b, {{14.f + i * 26, 88}, {27.f + i * 26, 12.f + (i % 2) * 20}, {40.f + i * 26, 88}}),
          i == 1 ? light : c);
  } else if (name == "tornado" || name == "wind") {
    // Five bars whose half widths shrink from 40 to 12 on the way down, each shifted 3 units
    // further right, so the funnel narrows and leans.
    for (int i = 0; i < 5; ++i) {
      float y = 16 + i * 16, half = 40 - i * 7;
      ln(50 - half + i * 3, y, 50 + half + i * 3, y, 8, i % 2 ? light : c);
    }
  } else if (name == "quake") {
    polyline(img, pts(b, {{10, 60}, {30, 44}, {46, 62}, {62, 40}, {90, 56}}), u * 8, c);
    polyline(img, pts(b, {{40, 90}, {48, 72}, {40, 62}}), u * 6, light);
    polyline(img, pts(b, {{64, 92}, {60, 74}, {68, 58}}), u * 6, light);
  } else if (name == "beam") {
    taperedLine(img, b.p(14, 86), b.p(86, 14), b.u(30), b.u(6), withAlpha(light, 200));
    taperedLine(img, b.p(14, 86), b.p(86, 14), b.u(12), b.u(2), {255, 255, 255, 255});
  } else if (name == "powerup") {
    ln(30, 80, 70, 30, 10, c);
    fillPolygon(img, pts(b, {{64, 20}, {82, 14}, {76, 32}}), c);
    fillPolygon(img, pts(b, {{76, 60}, {90, 76}, {82, 76}, {82, 92}, {70, 92}, {70, 76}, {62, 76}}),
                light);
  } else if (name == "ice") {
    // Three lines through the centre, 60 degrees apart, give the six arms of a snowflake.
    for (int i = 0; i < 3; ++i) {
      float a = i * kPi / 3;
      line(img, b.p(50 + std::cos(a) * 42, 50 + std::sin(a) * 42),
           b.p(50 - std::cos(a) * 42, 50 - std::sin(a) * 42), u * 8, c);
    }
    circle(50, 50, 12, light);
  } else if (name == "lightning") {
    fillPolygon(img, pts(b, {{58, 4}, {22, 54}, {46, 54}, {36, 96}, {78, 40}, {54, 40}, {66, 4}}),
                radial(b.p(50, 40), b.u(50), light, c));
  } else if (name == "gear") {
    fillPolygon(img, star(b.p(50, 50), b.u(44), b.u(34), 8, 0.2f), c);
    circle(50, 50, 14, dark);
  } else if (name == "keyboard") {  // the guides' sign for keys: a keyboard seen from above
    fillRoundRect(img, b.p(4, 24).x, b.p(0, 24).y, b.u(92), b.u(54), b.u(8), dark);
    fillRoundRect(img, b.p(7, 27).x, b.p(0, 27).y, b.u(86), b.u(48), b.u(6), c);
    for (int row = 0; row < 2; ++row) {
      // Seven keys of 9 units, 11.5 apart, run from 11 to 89 and so stay within the body's 7 to
      // 93. The long bar beneath stands for the space key.
      for (int k = 0; k < 7; ++k) {
        fillRoundRect(img, b.p(11.f + k * 11.5f, 32.f + row * 13).x, b.p(0, 32.f + row * 13).y,
                      b.u(9), b.u(9), b.u(2), dark);
      }
    }
    fillRoundRect(img, b.p(26, 59).x, b.p(0, 59).y, b.u(48), b.u(9), b.u(2), dark);
  } else if (name == "gamepad") {  // the guides' sign for a pad: grips, a cross and four buttons
    // The whole outline is laid in the dark shade first, then the same three parts 3 units smaller
    // in the main colour. Finishing one part at a time would leave dark seams where the grips meet
    // the body.
    circle(24, 58, 20, dark);
    circle(76, 58, 20, dark);
    fillRoundRect(img, b.p(18, 30).x, b.p(0, 30).y, b.u(64), b.u(36), b.u(16), dark);
    circle(24, 58, 17, c);
    circle(76, 58, 17, c);
    fillRoundRect(img, b.p(21, 33).x, b.p(0, 33).y, b.u(58), b.u(30), b.u(13), c);
    fillRect(img, b.p(17, 45).x, b.p(0, 45).y, b.u(18), b.u(6), dark);
    fillRect(img, b.p(23, 39).x, b.p(0, 39).y, b.u(6), b.u(18), dark);
    for (auto [x, y] : {std::pair{74.f, 40.f}, {74.f, 56.f}, {66.f, 48.f}, {82.f, 48.f}}) {
      circle(x, y, 4, dark);
    }
  } else if (name == "stick") {  // the joystick as it stands: a base, a shaft and a ball
    fillEllipse(img, b.p(50, 80).x, b.p(0, 80).y, b.u(34), b.u(11), dark);
    fillEllipse(img, b.p(50, 77).x, b.p(0, 77).y, b.u(30), b.u(9), c);
    line(img, b.p(50, 76), b.p(62, 34), b.u(10), dark);
    line(img, b.p(50, 76), b.p(62, 34), b.u(6), light);
    circle(63, 28, 16, dark);
    circle(63, 28, 13, radial(b.p(58, 23), b.u(16), light, c));
  } else if (name == "fist") {
    fillRoundRect(img, b.p(22, 30).x, b.p(0, 30).y, b.u(56), b.u(50), b.u(14), c);
    for (int i = 0; i < 4; ++i) ln(30.f + i * 13, 30, 30.f + i * 13, 52, 4, dark);
  } else {
    // The fallback for unknown names, a flat version of "star" without its gradient.
    fillPolygon(img, star(b.p(50, 52), b.u(44), b.u(19), 5), c);
  }
}

// The drawing functions are private to this file, and this table hands them out under their kind
// names. A new kind needs a function that fits KindFn and a line here. Assignment replaces an
// entry already stored under the same name.
void registerUiKinds(std::map<std::string, KindFn>& kinds) {
  kinds["panelQuarter"] = drawPanelQuarter;
  kinds["box"] = drawBox;
  kinds["panel"] = drawPanel;
  kinds["glow"] = drawGlow;
  kinds["button"] = drawButton;
  kinds["iconButton"] = drawIconButton;
  kinds["label"] = drawLabel;
  kinds["caption"] = drawCaption;
  kinds["digits"] = drawDigits;
  kinds["itemIcon"] = drawItemIcon;
  kinds["skillIcon"] = drawSkillIcon;
  kinds["emblem"] = drawEmblem;
  kinds["bar"] = drawBar;
  kinds["lifeFrame"] = drawLifeFrame;
  kinds["trough"] = drawTrough;
  kinds["joystick"] = drawJoystick;
  kinds["ring"] = drawRing;
  kinds["mapSite"] = drawMapSite;
  kinds["card"] = drawCard;
  kinds["dayCard"] = drawDayCard;
  kinds["todayMark"] = drawTodayMark;
  kinds["upgradeFx"] = drawUpgradeFx;
  kinds["fire"] = drawFire;
  kinds["sparkle"] = drawSparkle;
  kinds["solid"] = drawSolid;
  kinds["vignette"] = drawVignette;
  kinds["chain"] = drawChain;
  kinds["levelUp"] = drawLevelUp;
  kinds["dot"] = drawDot;
}

bool parseColor(const std::string& s, Rgba& out) {
  // Takes "#rrggbb" or "#rrggbbaa". The length test comes first, so the reads at offsets 1 and 7
  // below stay inside the string.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  unsigned v = 0, a = 255;
  // The width of 6 stops the read before the alpha digits: "#ff800080" gives ff8000 here and
  // leaves 80 for the next read.
  if (std::sscanf(s.c_str() + 1, "%6x", &v) != 1) return false;
  // Without alpha digits the value stays 255, fully opaque; "80" gives 128. The caller's colour is
  // written after both reads have succeeded, so a failure leaves it as it was.
  if (s.size() == 9 && std::sscanf(s.c_str() + 7, "%2x", &a) != 1) return false;
  out = rgb(v, static_cast<uint8_t>(a));
  return true;
}

}  // namespace assetgen
