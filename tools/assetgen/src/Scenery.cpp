// Scenery kinds: battlefields (far and near layers), the tower hall, the world map, the menu and
// story pictures, the loading and help pictures, and the figures and portraits of the characters.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/src/Kinds.h"
#include "widgets/GuideWords.h"

namespace assetgen {

namespace {

// Battlefield themes by chapter: meadow, forest, canyon, snow, volcano, abyss.
struct Theme {
  // Each row of kThemes fills these seven colours by position, so a new field has to go into all
  // six rows in the same place. The world map takes just the ground colour from a row; the two
  // battlefield layers use the others for sky, ridges, fringe and embers.
  Rgba skyTop, skyBottom, far, nearHill, ground, groundDark, accent;
};
// The row number is the chapter. drawFar and drawNear clamp "theme" to 0..5 and drawWorldMap gets
// its row from a site's index divided by 6. The drawing code also tests these numbers directly,
// such as th == 3 for snow caps, so moving a row would pair its colours with another chapter's
// scenery.
const Theme kThemes[6] = {
    {rgb(0x5d9ee8), rgb(0xcfe8ff), rgb(0x8fb3cf), rgb(0x5e9a4e), rgb(0x7aa04a), rgb(0x4d6e2e),
     rgb(0x3e7a3a)},
    {rgb(0x2f5a4a), rgb(0x9cc8a8), rgb(0x4e7a66), rgb(0x2a5a3a), rgb(0x4e6a34), rgb(0x2e4020),
     rgb(0x1c3a24)},
    {rgb(0xe89a5a), rgb(0xffe0a8), rgb(0xc98a5a), rgb(0xb0683a), rgb(0xd0a060), rgb(0x9a6a34),
     rgb(0x8a4a24)},
    {rgb(0x6a88b8), rgb(0xe0ecff), rgb(0xc8d8f0), rgb(0xa8bcd8), rgb(0xe8f0fa), rgb(0xa8b8d0),
     rgb(0x5a7aa8)},
    {rgb(0x3a0a0a), rgb(0xd0502a), rgb(0x5a2a22), rgb(0x3a1a16), rgb(0x4a2a22), rgb(0x24120e),
     rgb(0xff6a20)},
    {rgb(0x12081e), rgb(0x6a2a7a), rgb(0x3a2050), rgb(0x24123a), rgb(0x3a2a48), rgb(0x1a1026),
     rgb(0xb040ff)},
};

// A ridge line that tiles: the picture is laid side by side with itself.
float ridge(float x, float width, float freq, uint32_t seed) {
  // Cross-fades two noise samples taken one picture width apart. At x = 0 the result is the noise
  // at 0; at x = width the first sample has faded out and the second is again the noise at 0, so
  // the right edge meets the left. At a quarter of the width the mix is 0.75 of the first and 0.25
  // of the second.
  float t = x / width;
  float a = fractalNoise(x * freq, 0.5f, seed, 4),
        b = fractalNoise((x - width) * freq, 0.5f, seed, 4);
  return a * (1 - t) + b * t;
}

// Works column by column: a higher noise value lifts the ridge further above baseY, by amp at a
// noise of 1. The paint is blended from there to the picture's bottom edge, so layers go from far
// to near and each later one covers the lower part of those before it.
void fillBelow(Image& img, float baseY, float amp, float freq, uint32_t seed, const Paint& paint) {
  for (int x = 0; x < img.w; ++x) {
    float top = baseY - ridge(static_cast<float>(x), static_cast<float>(img.w), freq, seed) * amp;
    for (int y = std::max(0, static_cast<int>(top)); y < img.h; ++y) {
      // The ridge's top row is covered by the share of the pixel that lies under the line, which
      // smooths the outline. With top = 100.3, row 100 gets a cover of 0.7 and the rows below it
      // get 1.
      float cov = y == static_cast<int>(top) ? 1 - (top - std::floor(top)) : 1;
      blendPixel(img, x, y, paint.at(x + 0.5f, y + 0.5f), cov);
    }
  }
}

// Writes opaque pixels straight over what is there instead of blending, so it has to be the first
// step of a picture. Rows below the horizon keep the bottom colour: with a horizon of 272, row 136
// is an even mix and row 272 onward is all bottom. The horizon is a divisor and must be above
// zero.
void skyGradient(Image& img, Rgba top, Rgba bottom, float horizon) {
  for (int y = 0; y < img.h; ++y) {
    Rgba c = mix(top, bottom, std::min(1.f, y / horizon));
    for (int x = 0; x < img.w; ++x) {
      uint8_t* p = img.at(x, y);
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = 255;
    }
  }
}

// Darkens or lightens pixels by a noise field, for ground and rock texture.
void grain(Image& img, int y0, int y1, float freq, float amount, uint32_t seed) {
  // Takes any row range and clips it to the picture. It changes pixels already drawn, so its place
  // in the order decides what gets texture: callers run it after the ground and before the things
  // that should stay smooth. The two samples are cross-faded as in ridge, to tile sideways.
  for (int y = std::max(0, y0); y < std::min(img.h, y1); ++y) {
    for (int x = 0; x < img.w; ++x) {
      float t = x / static_cast<float>(img.w);
      float n = fractalNoise(x * freq, y * freq * 2, seed, 3) * (1 - t) +
                fractalNoise((x - img.w) * freq, y * freq * 2, seed, 3) * t;
      // A noise of 0.5 leaves the pixel as it is. With an amount of 0.35 the factor runs from
      // 0.825 at noise 0 to 1.175 at noise 1.
      float k = 1 + (n - 0.5f) * amount;
      uint8_t* p = img.at(x, y);
      // The clamp comes before the cast because converting a float outside 0..255 to a byte is
      // undefined. Alpha is left alone, so transparent areas stay transparent.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::clamp(p[c] * k, 0.f, 255.f));
    }
  }
}

// baseY is the foot of the trunk and the other measures are shares of h. A pine stacks three
// triangles from the bottom up, each narrower and darker; the last starts at 0.69 h and its tip
// reaches 1.04 h, a little above the nominal height. The round tree ends at 0.92 h.
void tree(Image& img, float x, float baseY, float h, Rgba leaf, bool pine) {
  line(img, {x, baseY}, {x, baseY - h * 0.4f}, h * 0.08f, rgb(0x4a3020));
  if (pine) {
    for (int i = 0; i < 3; ++i) {
      float y = baseY - h * (0.25f + i * 0.22f), w = h * (0.32f - i * 0.07f);
      fillPolygon(img, {{x - w, y}, {x, y - h * 0.35f}, {x + w, y}}, darker(leaf, 0.1f * i));
    }
  } else {
    fillCircle(img, x, baseY - h * 0.62f, h * 0.3f, leaf);
    fillCircle(img, x - h * 0.16f, baseY - h * 0.5f, h * 0.22f, darker(leaf, 0.12f));
    fillCircle(img, x + h * 0.18f, baseY - h * 0.52f, h * 0.2f, lighter(leaf, 0.1f));
  }
}

// Draws a shape at x and one picture's width to each side, so a shape that crosses an edge goes
// on across the next copy of a picture laid side by side with itself.
template <typename Draw>
void wrapped(const Image& img, float x, Draw draw) {
  // The callback must take its horizontal positions from its argument and draw the same shape on
  // each of the three calls. With a width of 1000, a shape 40 to each side of x = 980 is cut at
  // the right edge; the call at -20 draws the missing 20 columns at the left. The calls that fall
  // outside the picture rely on the drawing functions to clip.
  for (float dx : {-static_cast<float>(img.w), 0.f, static_cast<float>(img.w)}) draw(x + dx);
}

Image drawFar(const Entry& e) {
  int th = std::clamp(static_cast<int>(e.num("theme", 0)), 0, 5);
  const Theme& t = kThemes[th];
  Image img(e.w, e.h);
  float horizon = e.h * 0.34f;  // the fighters' ground (550 of 800) starts below this
  skyGradient(img, t.skyTop, t.skyBottom, horizon);
  // The ridges and the grain use seed, seed + 1 and seed + 2. Steps of 17 between themes keep
  // those ranges apart, so no two battlefields share an outline.
  uint32_t seed = 100 + th * 17;
  // This glow reaches from 0.3 to 1.1 of the width, past the right edge, so it has to be wrapped.
  // The abyss glow below spans 0.15 to 0.85 and fits without it.
  if (th == 4) {
    wrapped(img, e.w * 0.7f,
            [&](float x) { glow(img, x, horizon * 0.9f, e.w * 0.4f, {255, 120, 40, 90}); });
  }
  if (th == 5) glow(img, e.w * 0.5f, horizon * 0.5f, e.w * 0.35f, {200, 80, 255, 70});
  if (th == 0 || th == 3) {
    for (int i = 0; i < 5; ++i) {
      // The heights cycle through 40, 78 and 116, while x moves on 263 for each cloud and is
      // folded back into the width. The result looks scattered but is the same on every run.
      float cy = 40.f + (i % 3) * 38;
      wrapped(img, fmodf(i * 263.f + 80, static_cast<float>(e.w)), [&](float cx) {
        for (int k = 0; k < 4; ++k)
          fillEllipse(img, cx + k * 26 - 40, cy + (k % 2) * 6, 40, 18, {255, 255, 255, 150});
      });
    }
  }
  fillBelow(img, horizon - 10, th == 2 ? 90 : 150, 0.006f, seed,
            vertical(horizon - 160, lighter(t.far, 0.2f), horizon, t.far));
  // Uses the seed and frequency of the ridge just drawn, so its rises and dips fall in the same
  // columns as the mountains'. With another seed the snow would not follow the peaks. The white
  // also runs to the bottom edge; the hills and the ground drawn next cover that part.
  if (th == 3) fillBelow(img, horizon - 90, 60, 0.006f, seed, {255, 255, 255, 120});
  fillBelow(img, horizon + 20, 70, 0.011f, seed + 1,
            vertical(horizon - 60, t.nearHill, horizon + 40, darker(t.nearHill, 0.2f)));
  // The ground: lighter far away, darker near, with a worn path across the middle.
  fillRect(img, 0, horizon + 20, e.w, e.h, vertical(horizon + 20, t.ground, e.h, t.groundDark));
  // Has to stay between the ground fill and the path: run earlier, the fill would cover it; run
  // later, it would roughen the path, the trees and the rocks too.
  grain(img, static_cast<int>(horizon + 20), e.h, 0.02f, 0.35f, seed + 2);
  // The path's paint starts at alpha 0, so its upper edge has no visible line, and climbs to 90 at
  // 0.66 of the height. For a picture 800 high that is from row 440 to row 528, with the band
  // ending at row 616.
  fillRect(img, 0, e.h * 0.55f, e.w, e.h * 0.22f,
           vertical(e.h * 0.55f, withAlpha(lighter(t.ground, 0.25f), 0), e.h * 0.66f,
                    withAlpha(lighter(t.ground, 0.25f), 90)));
  for (int i = 0; i < 9; ++i) {
    // The remainder spreads the feet of the objects over 90 rows: the first four offsets are 0,
    // 53, 16 and 69. The x below also shifts by 40 for each theme, so the themes do not share one
    // arrangement.
    float y = horizon + 30 + (i * 53 % 90);
    wrapped(img, fmodf(i * 137.f + th * 40, static_cast<float>(e.w)), [&](float x) {
      // Meadow and forest share the sizes 70, 95 and 120 and differ in leaf colour and in the pine
      // switch, which is on for theme 1.
      if (th <= 1) {
        tree(img, x, y, 70 + (i % 3) * 25, th == 1 ? rgb(0x1f4a2c) : rgb(0x3f7a36), th == 1);
      } else if (th == 2) {
        fillPolygon(img, {{x - 40, y}, {x - 26, y - 70}, {x + 30, y - 76}, {x + 44, y}},
                    darker(t.nearHill, 0.15f));
      } else if (th == 3) {
        tree(img, x, y, 80, rgb(0x2a5a4a), true);
        fillPolygon(img, {{x - 20, y - 35}, {x, y - 70}, {x + 20, y - 35}}, {255, 255, 255, 200});
      } else if (th == 4) {
        // The other shapes stand upward from y; these cracks lie 120 to 160 rows below it, which
        // moves them from the foot of the hills out onto the open ground.
        polyline(img,
                 {{x - 60, y + 120}, {x - 20, y + 140}, {x + 30, y + 130}, {x + 70, y + 160}}, 4,
                 withAlpha(t.accent, 200));
      } else {
        fillPolygon(img, {{x - 14, y}, {x, y - 120}, {x + 14, y}}, rgb(0x1a0e26));
      }
    });
  }
  for (int i = 0; i < 40; ++i) {  // pebbles and tufts on the ground
    // Keeps pebbles between 60 rows under the horizon and 20 rows above the bottom edge: for a
    // height of 800 and a horizon of 272, from 332 up to 780. The divisor e.h - horizon - 80 has
    // to stay above zero, so a very low picture would not work here.
    float y = horizon + 60 + fmodf(i * 71.f, e.h - horizon - 80);
    wrapped(img, fmodf(i * 97.f + 13, static_cast<float>(e.w)), [&](float x) {
      fillEllipse(img, x, y, 5 + i % 4, 3, withAlpha(darker(t.groundDark, 0.3f), 120));
    });
  }
  return img;
}

// The near layer sits over the fighters: only a fringe at the top and bottom edges is drawn.
Image drawNear(const Entry& e) {
  // The same default and clamp as in drawFar, so a far and a near entry with the same "theme"
  // value use the same row of colours.
  int th = std::clamp(static_cast<int>(e.num("theme", 0)), 0, 5);
  const Theme& t = kThemes[th];
  Image img(e.w, e.h);
  // Blades a whole number to the width, so the fringe runs on across copies laid side by side.
  const int blades = std::max(1, (e.w + 7) / 14);
  // The count is the width over 14, rounded to the nearest whole number. For a width of 1000 that
  // gives 71 blades and a step of about 14.08, so the gap between the last blade and the next
  // copy's first equals all the others.
  const float step = static_cast<float>(e.w) / static_cast<float>(blades);
  // Blade 0 lies across the left edge and blade number `blades` is the same one across the right
  // edge, each cut by the picture's side. Without the last turn of the loop the seam would show
  // half a blade.
  for (int i = -1; i <= blades; ++i) {
    const float x = step * static_cast<float>(i) - 10;
    // Folds the index into 0..blades - 1, so the two halves of the edge blade get one height. With
    // 71 blades, index 71 becomes 0 and -1 becomes 70; adding blades first keeps the remainder
    // from being negative.
    const int k = (i + blades) % blades;
    float h = 18 + 22 * ridge(step * static_cast<float>(k), static_cast<float>(e.w), 0.05f,
                              300 + th);
    // Snow has a near-white fringe. Volcano and abyss use a very dark ground colour, since their
    // accent is the bright one the embers below need; the first three themes use the accent
    // itself.
    Rgba c = th == 3   ? rgb(0xf4f8ff)
             : th >= 4 ? darker(t.groundDark, 0.4f)
                       : darker(t.accent, 0.1f);
    fillPolygon(img,
                {{x - 10.f, static_cast<float>(e.h)},
                 {x + 2.f, e.h - h},
                 {x + 14.f, static_cast<float>(e.h)}},
                c);
  }
  if (th == 1) {  // hanging leaves along the top
    // One strand for about every 60 columns, spaced evenly across the width, so the spacing holds
    // over the seam: a width of 1000 gives 17. The length is worked out before the wrapped call,
    // which gives the three copies of a strand the same length.
    const int leaves = std::max(1, (e.w + 30) / 60);
    for (int i = 0; i < leaves; ++i) {
      const float at = static_cast<float>(e.w) * static_cast<float>(i) / static_cast<float>(leaves);
      float len = 40 + 50 * ridge(at, static_cast<float>(e.w), 0.03f, 77);
      wrapped(img, at, [&](float x) {
        polyline(img, {{x, 0}, {x + 8.f, len * 0.5f}, {x + 2.f, len}}, 4, rgb(0x1c3a24));
        fillEllipse(img, x + 2.f, len, 9, 14, rgb(0x2a5a34));
      });
    }
  } else if (th >= 4) {  // drifting embers
    for (int i = 0; i < 30; ++i) {
      // The remainder keeps the embers in the top 30 per cent of the picture, clear of the fringe
      // along the bottom.
      float y = fmodf(i * 83.f, e.h * 0.3f);
      wrapped(img, fmodf(i * 151.f, static_cast<float>(e.w)),
              [&](float x) { glow(img, x, y, 5, withAlpha(t.accent, 220)); });
    }
  }
  return img;
}

Image drawTowerHall(const Entry& e) {
  Image img(e.w, e.h);
  skyGradient(img, rgb(0x1a1420), rgb(0x3a2a30), e.h * 0.35f);
  for (int i = 0; i < 5; ++i) {  // pillars with torches
    // The first pillar stands 60 from the left edge and the fifth 60 from the right, with equal
    // gaps at any width.
    float x = 60 + i * (e.w - 120) / 4.f;
    fillRect(img, x - 34, 0, 68, e.h * 0.4f, vertical(0, rgb(0x4a3e48), e.h * 0.4f, rgb(0x2a2228)));
    fillRect(img, x - 42, e.h * 0.38f, 84, 20, rgb(0x5a4c56));
    glow(img, x, e.h * 0.18f, 70, {255, 150, 60, 110});
    fillPolygon(img, {{x - 8, e.h * 0.2f}, {x, e.h * 0.12f}, {x + 8, e.h * 0.2f}}, rgb(0xffc060));
  }
  // Floor tiles in perspective.
  fillRect(img, 0, e.h * 0.4f, e.w, e.h * 0.6f,
           vertical(e.h * 0.4f, rgb(0x5a4a52), e.h, rgb(0x2e2228)));
  for (int k = 0; k < 9; ++k) {
    // The power above 1 squeezes the far rows together and so gives depth. Of the floor's height,
    // the first gap takes about 4 per cent (1/8 to the power 1.6) and the last about 19 per cent;
    // k = 8 lands on the bottom edge.
    float y = e.h * 0.4f + std::pow(k / 8.f, 1.6f) * e.h * 0.6f;
    line(img, {0, y}, {static_cast<float>(e.w), y}, 2, {20, 14, 18, 150});
  }
  // The lines are 40 apart where the floor begins and 170 apart at the bottom edge, fanning out
  // from the middle. Together with the uneven rows above they make the tiles.
  for (int k = -8; k <= 8; ++k) {
    line(img, {e.w / 2.f + k * 40, e.h * 0.4f}, {e.w / 2.f + k * 170, static_cast<float>(e.h)}, 2,
         {20, 14, 18, 150});
  }
  // Textures the whole hall, so it comes after the walls and floor and before the banner and the
  // skull, which stay smooth.
  grain(img, 0, e.h, 0.03f, 0.25f, 66);
  fillRect(img, e.w * 0.42f, e.h * 0.08f, e.w * 0.16f, e.h * 0.28f,
           vertical(0, rgb(0x2a0a10), e.h * 0.36f, rgb(0x5a1a1a)));
  drawSymbol(img, "skull", e.w / 2.f, e.h * 0.2f, 90, rgb(0xd0b080));
  return img;
}

// The level sites of the world map, in map units (y up), and the chapter zones they cross.
const float kSites[36][2] = {
    {560, 482},   {538, 718},   {534, 919},   {510, 1110},  {294, 1176},  {375, 1341},
    {603, 1446},  {837, 1389},  {1044, 1392}, {1125, 1518}, {1176, 1725}, {1317, 1845},
    {1488, 1770}, {1734, 1710}, {1917, 1662}, {1923, 1482}, {1743, 1350}, {1563, 1410},
    {1350, 1260}, {1248, 1074}, {1071, 961},  {951, 776},   {1032, 600},  {1233, 600},
    {1473, 541},  {1662, 700},  {1860, 800},  {2055, 652},  {2112, 463},  {2241, 349},
    {2472, 480},  {2577, 733},  {2475, 982},  {2265, 1020}, {2211, 1188}, {2345, 1350}};

// Paints back to front: land and sea for each pixel, then mountains and woods, the path over them,
// the site shadows and last the castle. The sites count y upward while the picture counts it
// downward, so each use of a site has to turn y over with height - y.
Image drawWorldMap(int width, int height) {
  Image img(width, height);
  // Land colour by the nearest chapter's theme, shaded with noise; sea at the far edges.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float my = static_cast<float>(height - y);
      float best = 1e30f;
      int chapter = 0;
      for (int i = 0; i < 36; ++i) {
        // Squared distances are enough to compare and save a square root in a loop that runs 36
        // times for each pixel. On a tie the earlier site wins.
        float dx = x - kSites[i][0], dy = my - kSites[i][1], d = dx * dx + dy * dy;
        if (d < best) {
          best = d;
          // Six sites in a row make a chapter, so indices 0..35 give 0..5, the rows of kThemes.
          // More sites would need more rows, or this index would run past the table.
          chapter = i / 6;
        }
      }
      const Theme& t = kThemes[chapter];
      float n = fractalNoise(x * 0.004f, y * 0.004f, 9, 4);
      float edge = std::min({static_cast<float>(x), static_cast<float>(width - x),
                             static_cast<float>(y), static_cast<float>(height - y)});
      // Noise moves the shoreline by up to 130 either way, so the coast is ragged instead of
      // following the picture's border. A pixel 100 from the border is beach at noise 0.5 (100),
      // inland at 0.7 (152) and sea at 0.3 (48).
      float coast = edge + (n - 0.5f) * 260;
      Rgba c = mix(darker(t.ground, 0.15f), lighter(t.ground, 0.15f), n);
      if (coast < 90)
        c = mix(rgb(0x2a5a8a), rgb(0x4a8ac0), coast / 90);
      else if (coast < 110)
        c = rgb(0xe8d8a0);
      uint8_t* p = img.at(x, y);
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = 255;
    }
  }
  for (int i = 0; i < 60; ++i) {  // mountains and forests between the sites
    // The fixed multipliers scatter the 60 spots the same way each time, with a margin of 150 on
    // all sides. On a map of 3000 by 2000, i = 7 gives x = 150 + 569 and y = 150 + 477.
    float x = 150 + fmodf(i * 467.f, width - 300.f), y = 150 + fmodf(i * 311.f, height - 300.f);
    bool nearPath = false;
    // Drops a spot closer than 120 to a site, with y turned over to match the map units. The
    // stretches between the sites are not tested; the path is drawn later and lies over whatever
    // stands there.
    for (auto& s : kSites) nearPath |= std::hypot(x - s[0], (height - y) - s[1]) < 120;
    if (nearPath) continue;
    // Two of three spots become a mountain with a snow cap, and every third becomes a clump of
    // five pines.
    if (i % 3) {
      fillPolygon(img, {{x - 70, y + 40}, {x, y - 70}, {x + 70, y + 40}}, {90, 80, 70, 220});
      fillPolygon(img, {{x - 22, y - 36}, {x, y - 70}, {x + 22, y - 36}}, {245, 245, 250, 230});
    } else {
      for (int k = 0; k < 5; ++k)
        tree(img, x + (k - 2) * 30, y + (k % 2) * 18, 60, rgb(0x2f5a2a), true);
    }
  }
  std::vector<Pt> path;
  for (auto& s : kSites) path.push_back({s[0], height - s[1]});
  polyline(img, path, 20, {90, 60, 30, 200});
  for (size_t i = 1; i < path.size(); ++i) {
    Pt a = path[i - 1], b = path[i];
    float len = std::hypot(b.x - a.x, b.y - a.y);
    // Dots start 10 from a site, follow 30 apart and stop 10 short of the next one: a stretch of
    // 100 gets them at 10, 40 and 70. A stretch of 20 or less gets none, which also means d / len
    // is not reached with a length of zero.
    for (float d = 10; d < len - 10; d += 30) {
      float t = d / len;
      fillCircle(img, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 4, {240, 220, 160, 230});
    }
  }
  for (Pt p : path) fillEllipse(img, p.x, p.y + 18, 44, 18, {40, 30, 20, 120});
  // The abyss castle at the map's end.
  Pt castle{2436, static_cast<float>(height - 1713)};
  glow(img, castle.x, castle.y, 220, {160, 60, 220, 120});
  fillPolygon(img,
              {{castle.x - 140, castle.y + 90},
               {castle.x - 110, castle.y - 80},
               {castle.x - 60, castle.y - 30},
               {castle.x, castle.y - 160},
               {castle.x + 60, castle.y - 30},
               {castle.x + 110, castle.y - 80},
               {castle.x + 140, castle.y + 90}},
              {40, 20, 50, 230});
  return img;
}

Image drawMapHalf(const Entry& e) {
  // Both halves come from one map; the second starts 3 units before the first ends.
  static const Image whole = drawWorldMap(3000, 2000);
  int part = static_cast<int>(e.num("part", 0));
  // Any "part" other than 0 gives the right half. Its left edge is fixed at column 1500 whatever
  // the entry's width, so the widths in the manifest decide how much the halves overlap.
  return crop(whole, part == 0 ? 0 : 1500, 0, e.w, e.h);
}

// ---- figures ----

struct Look {
  // These are the values a character has when its entry names no colour of its own, so changing
  // one changes every figure and portrait that relies on it.
  Rgba skin = rgb(0xf0c8a0), hair = rgb(0x5a3a22), armour = rgb(0x3a6ab8), trim = rgb(0xe8c060);
  Rgba cloth = rgb(0x2a2a4a), eyes = rgb(0x2a4a8a);
  bool horns = false, wings = false, crown = false, hood = false, beard = false, ears = false;
  bool helmet = false, longHair = false, halo = false, mask = false, hat = false;
};

Look lookFrom(const Entry& e) {
  Look l;
  auto col = [&](const char* key, Rgba& c) {
    Rgba v;
    // The default is replaced just when parseColor accepts the text; otherwise the character keeps
    // the colour set in Look.
    if (parseColor(e.str(key), v)) c = v;
  };
  col("skin", l.skin);
  col("hair", l.hair);
  col("armour", l.armour);
  col("trim", l.trim);
  col("cloth", l.cloth);
  col("eyes", l.eyes);
  // An entry without "features" yields a null JSON value, over which the loop runs zero times.
  // Names that match no flag are passed over silently, so a misspelt feature shows up as a missing
  // part and not as an error.
  for (const auto& f : e.params["features"]) {
    std::string s = f.asString();
    l.horns |= s == "horns";
    l.wings |= s == "wings";
    l.crown |= s == "crown";
    l.hood |= s == "hood";
    l.beard |= s == "beard";
    l.ears |= s == "ears";
    l.helmet |= s == "helmet";
    l.longHair |= s == "longHair";
    l.halo |= s == "halo";
    l.mask |= s == "mask";
    l.hat |= s == "hat";
  }
  return l;
}

// A head centred on (cx, cy) with radius r.
void drawHead(Image& img, const Look& l, float cx, float cy, float r) {
  // The order of the drawing is the depth: halo, long hair, hood and ears come before the face,
  // which covers their inner parts. Everything scales with r, and the plume reaches 1.9 r above
  // the centre, so a caller has to leave that much room.
  if (l.halo) strokeEllipse(img, cx, cy - r * 1.25f, r * 0.8f, r * 0.22f, r * 0.1f, rgb(0xfff0a0));
  if (l.longHair)
    fillRoundRect(img, cx - r * 1.05f, cy - r * 0.6f, r * 2.1f, r * 2.3f, r * 0.8f,
                  darker(l.hair, 0.1f));
  if (l.hood) fillCircle(img, cx, cy - r * 0.05f, r * 1.3f, darker(l.cloth, 0.2f));
  if (l.ears) {
    fillPolygon(
        img, {{cx - r * 0.9f, cy}, {cx - r * 1.6f, cy - r * 0.6f}, {cx - r * 0.85f, cy - r * 0.3f}},
        l.skin);
    fillPolygon(
        img, {{cx + r * 0.9f, cy}, {cx + r * 1.6f, cy - r * 0.6f}, {cx + r * 0.85f, cy - r * 0.3f}},
        l.skin);
  }
  fillEllipse(img, cx, cy, r * 0.9f, r,
              radial({cx - r * 0.3f, cy - r * 0.3f}, r * 1.4f, lighter(l.skin, 0.15f),
                     darker(l.skin, 0.2f)));
  // Drawn after the face and before the eyes, so that the eyes and brows stay visible on the mask.
  if (l.mask) {
    fillEllipse(img, cx, cy - r * 0.1f, r * 0.85f, r * 0.45f, rgb(0xd8d0c0));
  }
  Rgba eye = l.eyes;
  for (float side : {-1.f, 1.f}) {
    fillEllipse(img, cx + side * r * 0.36f, cy - r * 0.08f, r * 0.17f, r * 0.12f,
                {255, 255, 255, 255});
    fillCircle(img, cx + side * r * 0.34f, cy - r * 0.07f, r * 0.09f, eye);
    // The brow's outer end is at 0.3 r above the centre. With horns the inner end drops to 0.2 r,
    // which slants the brows into a scowl; otherwise it sits at 0.32 r, nearly level.
    line(img, {cx + side * r * 0.55f, cy - r * 0.3f},
         {cx + side * r * 0.18f, cy - r * (l.horns ? 0.2f : 0.32f)}, r * 0.08f,
         darker(l.hair, 0.3f));
  }
  line(img, {cx - r * 0.2f, cy + r * 0.48f}, {cx + r * 0.2f, cy + r * 0.48f}, r * 0.06f,
       darker(l.skin, 0.45f));
  if (l.beard)
    fillPolygon(img,
                {{cx - r * 0.7f, cy + r * 0.2f},
                 {cx, cy + r * 1.3f},
                 {cx + r * 0.7f, cy + r * 0.2f},
                 {cx, cy + r * 0.6f}},
                l.hair);
  // A helmet replaces the front hair, and so do a hood and a hat. Long hair is drawn earlier and
  // still shows behind any of them. Horns and crown follow without such a test, so they lie on top
  // of whatever the head wears.
  if (l.helmet) {
    fillPolygon(img,
                {{cx - r, cy + r * 0.1f},
                 {cx - r, cy - r * 0.6f},
                 {cx, cy - r * 1.2f},
                 {cx + r, cy - r * 0.6f},
                 {cx + r, cy + r * 0.1f},
                 {cx + r * 0.7f, cy - r * 0.35f},
                 {cx - r * 0.7f, cy - r * 0.35f}},
                vertical(cy - r * 1.2f, lighter(l.armour, 0.3f), cy, darker(l.armour, 0.2f)));
    taperedLine(img, {cx, cy - r * 1.15f}, {cx - r * 0.9f, cy - r * 1.9f}, r * 0.35f, r * 0.05f,
                rgb(0xd03030));
  } else if (!l.hood && !l.hat) {
    fillPolygon(img,
                {{cx - r * 0.95f, cy - r * 0.05f},
                 {cx - r * 0.8f, cy - r * 0.8f},
                 {cx - r * 0.2f, cy - r * 1.15f},
                 {cx + r * 0.6f, cy - r * 1.0f},
                 {cx + r * 0.98f, cy - r * 0.3f},
                 {cx + r * 0.5f, cy - r * 0.55f},
                 {cx - r * 0.1f, cy - r * 0.5f},
                 {cx - r * 0.6f, cy - r * 0.4f}},
                l.hair);
  }
  if (l.hat) {
    fillEllipse(img, cx, cy - r * 0.7f, r * 1.3f, r * 0.25f, rgb(0x8a6a3a));
    fillRoundRect(img, cx - r * 0.6f, cy - r * 1.3f, r * 1.2f, r * 0.65f, r * 0.2f, rgb(0x8a6a3a));
  }
  if (l.horns) {
    for (float side : {-1.f, 1.f}) {
      taperedLine(img, {cx + side * r * 0.5f, cy - r * 0.7f}, {cx + side * r * 1.3f, cy - r * 1.6f},
                  r * 0.35f, r * 0.04f, rgb(0x2a2020));
    }
  }
  if (l.crown) {
    fillPolygon(img,
                {{cx - r * 0.7f, cy - r * 0.8f},
                 {cx - r * 0.75f, cy - r * 1.35f},
                 {cx - r * 0.35f, cy - r * 1.05f},
                 {cx, cy - r * 1.5f},
                 {cx + r * 0.35f, cy - r * 1.05f},
                 {cx + r * 0.75f, cy - r * 1.35f},
                 {cx + r * 0.7f, cy - r * 0.8f}},
                l.trim);
  }
}

// Shoulders and chest in armour, from y = top down to the picture's bottom.
void drawBust(Image& img, const Look& l, float cx, float top, float w) {
  // All heights below are shares of the space from top to the picture's lower edge, so the bust
  // fills whatever canvas it is given. A caller that wants a bust in part of a picture needs a
  // canvas of its own, as in drawPortraitBadge.
  float h = static_cast<float>(img.h) - top;
  if (l.wings) {
    for (float side : {-1.f, 1.f}) {
      // The tips reach 0.95 w from the centre and half of h above the shoulders. In a portrait w
      // is 0.8 of the picture's width, so the tips run out over the sides and are cut there.
      std::vector<Pt> wing = {{cx + side * w * 0.2f, top + h * 0.2f},
                              {cx + side * w * 0.95f, top - h * 0.5f},
                              {cx + side * w * 0.85f, top + h * 0.1f},
                              {cx + side * w * 0.7f, top + h * 0.5f}};
      fillPolygon(img, wing,
                  vertical(top - h * 0.5f, {255, 255, 255, 240}, top + h * 0.5f, rgb(0xc8d8f0)));
      strokePolygon(img, wing, 2, rgb(0xa0b0d0));
    }
  }
  // The body starts at 0.15 h and is a full h tall, so its lower edge falls below the picture and
  // the bust looks cut off by the frame.
  fillRoundRect(img, cx - w * 0.5f, top + h * 0.15f, w, h, w * 0.22f,
                vertical(top, l.cloth, top + h, darker(l.cloth, 0.4f)));
  fillPolygon(img,
              {{cx - w * 0.3f, top + h * 0.12f},
               {cx + w * 0.3f, top + h * 0.12f},
               {cx + w * 0.22f, top + h},
               {cx - w * 0.22f, top + h}},
              vertical(top, lighter(l.armour, 0.25f), top + h, darker(l.armour, 0.35f)));
  for (float side : {-1.f, 1.f}) {
    fillEllipse(img, cx + side * w * 0.4f, top + h * 0.2f, w * 0.2f, h * 0.16f,
                radial({cx + side * w * 0.36f, top + h * 0.12f}, w * 0.3f, lighter(l.armour, 0.35f),
                       darker(l.armour, 0.25f)));
    strokeEllipse(img, cx + side * w * 0.4f, top + h * 0.2f, w * 0.2f, h * 0.16f, 3, l.trim);
  }
  line(img, {cx, top + h * 0.2f}, {cx, top + h}, 4, l.trim);
  fillPolygon(img,
              {{cx - w * 0.1f, top + h * 0.3f},
               {cx, top + h * 0.42f},
               {cx + w * 0.1f, top + h * 0.3f},
               {cx, top + h * 0.18f}},
              l.trim);
}

Image drawPortrait(const Entry& e) {
  Image img(e.w, e.h);
  Look l = lookFrom(e);
  glow(img, e.w / 2.f, e.h * 0.45f, e.w * 0.55f, withAlpha(e.color(0, rgb(0x8ab0ff)), 80));
  // The sizes come from the width and the head's height from the picture's height. At 200 by 200
  // the head has a radius of 38 at y = 72, and the bust starts at about 106.
  float r = e.w * 0.19f;
  float headY = e.h * 0.36f;
  drawBust(img, l, e.w / 2.f, headY + r * 0.9f, e.w * 0.8f);
  // The neck goes over the bust and under the head: it runs from 0.6 r to 1.2 r below the head's
  // centre, so the chin hides its upper end.
  fillRect(img, e.w / 2.f - r * 0.3f, headY + r * 0.6f, r * 0.6f, r * 0.6f, darker(l.skin, 0.15f));
  drawHead(img, l, e.w / 2.f, headY, r);
  shadeUnder(img, 4, 4);
  return img;
}

}  // namespace

// Draws the bust on its own square, cuts that to a circle and puts it into img centred on (cx,
// cy). The separate square is needed because drawBust fills down to its picture's bottom edge and
// the cut must not touch what img already holds. Unlike the other drawings here it adds to a
// caller's picture, so it stands outside the unnamed namespace.
void drawPortraitBadge(Image& img, const Entry& e, float cx, float cy, float r) {
  const int d = std::max(2, static_cast<int>(std::ceil(r * 2)));
  Image face(d, d);
  Look l = lookFrom(e);
  const float fd = static_cast<float>(d), headR = fd * 0.23f, headY = fd * 0.44f;
  drawBust(face, l, fd / 2, headY + headR * 0.9f, fd * 0.95f);
  fillRect(face, fd / 2 - headR * 0.3f, headY + headR * 0.6f, headR * 0.6f, headR * 0.6f,
           darker(l.skin, 0.15f));
  drawHead(face, l, fd / 2, headY, headR);
  // Only what lies inside the circle, with a soft edge.
  for (int y = 0; y < d; ++y) {
    for (int x = 0; x < d; ++x) {
      const float dx = x + 0.5f - fd / 2, dy = y + 0.5f - fd / 2;
      // Cover falls from 1 to 0 over one pixel across the rim: for r = 20, a pixel centre 19.5
      // away keeps all its alpha, one at 20 half and one at 20.5 none.
      const float cover = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.f, 1.f);
      face.at(x, y)[3] = static_cast<uint8_t>(face.at(x, y)[3] * cover);
    }
  }
  blit(img, face, static_cast<int>(std::lround(cx - fd / 2)),
       static_cast<int>(std::lround(cy - fd / 2)));
}

namespace {

// A whole standing figure with a weapon, for the menu and the guide.
Image drawFigure(const Entry& e) {
  Image img(e.w, e.h);
  Look l = lookFrom(e);
  // "stand": the share of the picture's height the figure takes, from the top.
  float cx = e.w / 2.f, h = e.h * e.num("stand", 0.92f), top = e.h * 0.04f;
  // The body is measured in shares of the figure's height, while the wings also use the picture's
  // width. A narrow picture therefore cuts into the weapon and does not shrink it: the sword's tip
  // is 0.4 h to the right of the centre.
  float r = h * 0.085f;
  Rgba metal = rgb(0xd8e0ea);
  std::string weapon = e.str("weapon", "sword");
  if (l.wings) {
    for (float side : {-1.f, 1.f}) {
      std::vector<Pt> wing = {{cx + side * r, top + h * 0.3f},
                              {cx + side * e.w * 0.5f, top + h * 0.05f},
                              {cx + side * e.w * 0.42f, top + h * 0.35f},
                              {cx + side * e.w * 0.3f, top + h * 0.55f}};
      fillPolygon(img, wing,
                  vertical(top, darker(l.cloth, 0.2f), top + h * 0.6f, darker(l.cloth, 0.6f)));
      strokePolygon(img, wing, 3, l.trim);
    }
  }
  // Cape, legs, torso, arms.
  fillPolygon(img,
              {{cx - h * 0.12f, top + h * 0.22f},
               {cx + h * 0.12f, top + h * 0.22f},
               {cx + h * 0.2f, top + h * 0.8f},
               {cx - h * 0.22f, top + h * 0.82f}},
              darker(e.color(0, rgb(0xa02020)), 0.1f));
  for (float side : {-1.f, 1.f}) {
    taperedLine(img, {cx + side * h * 0.05f, top + h * 0.55f},
                {cx + side * h * 0.1f, top + h * 0.97f}, h * 0.07f, h * 0.06f,
                darker(l.cloth, 0.2f));
    fillRoundRect(img, cx + side * h * 0.1f - h * 0.05f, top + h * 0.93f, h * 0.1f, h * 0.05f,
                  h * 0.02f, darker(l.armour, 0.4f));
  }
  fillRoundRect(
      img, cx - h * 0.1f, top + h * 0.2f, h * 0.2f, h * 0.38f, h * 0.04f,
      vertical(top + h * 0.2f, lighter(l.armour, 0.25f), top + h * 0.58f, darker(l.armour, 0.3f)));
  line(img, {cx - h * 0.1f, top + h * 0.5f}, {cx + h * 0.1f, top + h * 0.5f}, h * 0.025f, l.trim);
  taperedLine(img, {cx - h * 0.1f, top + h * 0.24f}, {cx - h * 0.2f, top + h * 0.46f}, h * 0.06f,
              h * 0.045f, l.armour);
  // The weapons hang on this point, so moving the arm takes them along. A "weapon" value other
  // than sword, staff or claws leaves the hand empty.
  Pt hand{cx + h * 0.2f, top + h * 0.38f};
  taperedLine(img, {cx + h * 0.1f, top + h * 0.24f}, hand, h * 0.06f, h * 0.045f, l.armour);
  for (float side : {-1.f, 1.f})
    fillCircle(img, cx + side * h * 0.11f, top + h * 0.23f, h * 0.055f, lighter(l.armour, 0.2f));
  if (weapon == "sword") {
    taperedLine(img, hand, {hand.x + h * 0.2f, hand.y - h * 0.34f}, h * 0.035f, h * 0.01f, metal);
    line(img, {hand.x - h * 0.05f, hand.y + h * 0.01f}, {hand.x + h * 0.05f, hand.y - h * 0.03f},
         h * 0.02f, l.trim);
  } else if (weapon == "staff") {
    line(img, {hand.x, hand.y + h * 0.5f}, {hand.x, hand.y - h * 0.3f}, h * 0.018f, rgb(0x6a4a2a));
    glow(img, hand.x, hand.y - h * 0.32f, h * 0.06f, {160, 220, 255, 230});
  } else if (weapon == "claws") {
    for (int k = 0; k < 3; ++k)
      taperedLine(img, hand, {hand.x + h * 0.12f, hand.y + (k - 1) * h * 0.05f + h * 0.05f},
                  h * 0.02f, 0, rgb(0xe0e0e0));
  }
  drawHead(img, l, cx, top + h * 0.13f, r);
  // "mirror": the weapon in the hand at the viewer's left.
  if (e.flag("mirror")) img = flipX(img);
  // Comes after the optional flip, so the shading is added to the finished picture and is not
  // turned round with it.
  shadeUnder(img, 4, 4);
  return img;
}

// The hero screen's figure, in layers that lie over one another at one size: "part" body (the
// hero in plain clothes, with the cape of colour 0) or a piece of armour of tier n (clothes,
// helmet, shoes) in its tier's colour, as on its item icon.
Image drawHeroFigure(const Entry& e) {
  // The layers fit because each one works out the same H, top and centre from the entry's size.
  // Body and armour entries must therefore have the same width and height, and a change to these
  // numbers or to the body's pose has to be matched in the armour pieces.
  Image img(e.w, e.h);
  Look l = lookFrom(e);
  // Room above the head for a helmet's plume.
  const float H = e.h * 0.87f, top = e.h * 0.1f, cx = e.w / 2.f;
  // X and Y turn shares of the figure's height into pixels, X from the middle and Y from the top
  // of the head room. Both scale by H, so a wider picture adds space at the sides without
  // stretching the hero. For a height of 400, H is 348 and Y(0.5) is 40 + 174 = 214.
  auto X = [&](float f) { return cx + H * f; };
  auto Y = [&](float f) { return top + H * f; };
  const float r = H * 0.085f, headY = Y(0.13f);
  const std::string part = e.str("part", "body");
  // The tier is the entry's number, held to 1..6; it sets the metal's colour, and higher tiers add
  // details further down.
  const int tier = std::clamp(e.n, 1, 6);
  const Rgba tc = tierColor(tier);
  const Rgba metal = mix(rgb(0x9aa0aa), tc, 0.45f);
  const Rgba light = lighter(metal, 0.4f), dark = darker(metal, 0.4f), trim = style::kGold;
  const Rgba leather = rgb(0x5a3a22);
  // The body returns early: it uses the character's own colours, and none of the tier's metal goes
  // into it.
  if (part == "body") {
    fillPolygon(img, {{X(-0.12f), Y(0.22f)}, {X(0.12f), Y(0.22f)}, {X(0.2f), Y(0.8f)},
                      {X(-0.22f), Y(0.82f)}},
                darker(e.color(0, rgb(0xa02020)), 0.1f));
    for (float side : {-1.f, 1.f}) {
      taperedLine(img, {X(side * 0.05f), Y(0.55f)}, {X(side * 0.075f), Y(0.92f)}, H * 0.07f,
                  H * 0.06f, darker(l.cloth, 0.2f));
      fillRoundRect(img, X(side * 0.075f) - H * 0.05f, Y(0.905f), H * 0.1f, H * 0.06f, H * 0.02f,
                    leather);
      taperedLine(img, {X(side * 0.1f), Y(0.24f)}, {X(side * 0.165f), Y(0.46f)}, H * 0.06f,
                  H * 0.045f, lighter(l.cloth, 0.15f));
      fillCircle(img, X(side * 0.167f), Y(0.475f), H * 0.028f, l.skin);
    }
    fillRoundRect(img, X(-0.1f), Y(0.2f), H * 0.2f, H * 0.38f, H * 0.04f,
                  vertical(Y(0.2f), lighter(l.cloth, 0.25f), Y(0.58f), l.cloth));
    line(img, {X(-0.1f), Y(0.5f)}, {X(0.1f), Y(0.5f)}, H * 0.022f, leather);
    fillRect(img, cx - r * 0.3f, headY + r * 0.6f, r * 0.6f, r * 0.7f, darker(l.skin, 0.15f));
    drawHead(img, l, cx, headY, r);
    shadeUnder(img, 4, 4);
    return img;
  }
  if (part == "clothes") {
    for (float side : {-1.f, 1.f}) {
      taperedLine(img, {X(side * 0.147f), Y(0.37f)}, {X(side * 0.163f), Y(0.45f)}, H * 0.05f,
                  H * 0.046f, metal);
    }
    // The breastplate is 0.22 H wide against the body's 0.2 and starts 0.01 H higher, so no plain
    // cloth shows round it. The skirt below ends at 0.58, the same height as the body's torso.
    fillRoundRect(img, X(-0.11f), Y(0.19f), H * 0.22f, H * 0.33f, H * 0.05f,
                  vertical(Y(0.19f), light, Y(0.52f), dark));
    strokeRoundRect(img, X(-0.11f), Y(0.19f), H * 0.22f, H * 0.33f, H * 0.05f, 1.5f,
                    darker(metal, 0.6f));
    polyline(img, {{X(-0.05f), Y(0.2f)}, {cx, Y(0.27f)}, {X(0.05f), Y(0.2f)}}, H * 0.016f, trim);
    line(img, {cx, Y(0.28f)}, {cx, Y(0.5f)}, H * 0.01f, withAlpha(dark, 200));
    fillRoundRect(img, X(-0.115f), Y(0.5f), H * 0.23f, H * 0.08f, H * 0.02f,
                  vertical(Y(0.5f), metal, Y(0.58f), dark));
    line(img, {X(-0.11f), Y(0.505f)}, {X(0.11f), Y(0.505f)}, H * 0.014f, trim);
    for (float side : {-1.f, 1.f}) {
      fillEllipse(img, X(side * 0.118f), Y(0.235f), H * 0.07f, H * 0.05f,
                  radial({X(side * 0.105f), Y(0.22f)}, H * 0.09f, light, dark));
      strokeEllipse(img, X(side * 0.118f), Y(0.235f), H * 0.07f, H * 0.05f, 1.5f, trim);
      // Tier marks add up: from tier 4 a gem on the chest and a plume in the tier's colour, from
      // tier 5 also a second ring on each shoulder.
      if (tier >= 5) {
        strokeEllipse(img, X(side * 0.118f), Y(0.235f), H * 0.045f, H * 0.03f, 1.2f, trim);
      }
    }
    if (tier >= 4) {
      fillCircle(img, cx, Y(0.33f), H * 0.024f, lighter(tc, 0.3f));
      strokeEllipse(img, cx, Y(0.33f), H * 0.024f, H * 0.024f, 1.2f, trim);
    }
  } else if (part == "helmet") {
    // A round dome over the hair, open for the face, with cheek guards.
    std::vector<Pt> helm;
    for (int k = 0; k <= 12; ++k) {
      // Thirteen points over the angles from pi to two pi. The sine is negative there and y grows
      // downward, so the arc bulges upward: it starts at the left, peaks 1.3 r above the head's
      // centre at k = 6 and ends at the right.
      const float a = 3.14159265f * (1 + static_cast<float>(k) / 12);
      helm.push_back({cx + r * 1.1f * std::cos(a), headY - r * 0.45f + r * 0.85f * std::sin(a)});
    }
    // Carries on from the dome's right end: down the right cheek guard, across above the eyes and
    // down and up the left one. The order matters, because the points form a single outline that
    // would cross itself if they were rearranged.
    for (Pt p : {Pt{1.05f, 0.3f}, Pt{0.72f, 0.3f}, Pt{0.7f, -0.32f}, Pt{-0.7f, -0.32f},
                 Pt{-0.72f, 0.3f}, Pt{-1.05f, 0.3f}}) {
      helm.push_back({cx + r * p.x, headY + r * p.y});
    }
    fillPolygon(img, helm, vertical(headY - r * 1.3f, light, headY + r * 0.3f, dark));
    strokePolygon(img, helm, 1.2f, darker(metal, 0.6f));
    line(img, {cx - r * 0.95f, headY - r * 0.38f}, {cx + r * 0.95f, headY - r * 0.38f}, r * 0.16f,
         trim);
    line(img, {cx, headY - r * 0.36f}, {cx, headY + r * 0.08f}, r * 0.13f, dark);
    taperedLine(img, {cx, headY - r * 1.25f}, {cx - r * 1.1f, headY - r * 1.95f}, r * 0.45f,
                r * 0.06f, tier >= 4 ? lighter(tc, 0.2f) : rgb(0xd03030));
  } else {  // shoes
    for (float side : {-1.f, 1.f}) {
      // The boot follows the line of the body's leg and is slightly wider, 0.075 H against 0.07,
      // and the shoe under it is 0.112 H against 0.1, so the plain ones beneath are hidden. This
      // branch also takes any "part" name not matched above.
      taperedLine(img, {X(side * 0.062f), Y(0.74f)}, {X(side * 0.075f), Y(0.9f)}, H * 0.075f,
                  H * 0.066f, vertical(Y(0.74f), light, Y(0.9f), metal));
      fillEllipse(img, X(side * 0.062f), Y(0.745f), H * 0.042f, H * 0.03f, light);
      strokeEllipse(img, X(side * 0.062f), Y(0.745f), H * 0.042f, H * 0.03f, 1.2f, trim);
      fillRoundRect(img, X(side * 0.075f) - H * 0.056f, Y(0.9f), H * 0.112f, H * 0.068f,
                    H * 0.022f, vertical(Y(0.9f), metal, Y(0.97f), dark));
      line(img, {X(side * 0.075f) - H * 0.045f, Y(0.905f)},
           {X(side * 0.075f) + H * 0.045f, Y(0.905f)}, H * 0.012f, trim);
    }
  }
  shadeUnder(img, 2, 2);
  return img;
}

// ---- pictures with words ----

void frameEdge(Image& img) {
  strokeRect(img, 2, 2, img.w - 4.f, img.h - 4.f, 4, style::kGoldDark);
  strokeRect(img, 6, 6, img.w - 12.f, img.h - 12.f, 1.5f, withAlpha(style::kGold, 180));
}

Image drawMenuBackdrop(const Entry& e) {
  Image img(e.w, e.h);
  skyGradient(img, rgb(0x0c0818), rgb(0x5a1a20), e.h * 0.75f);
  glow(img, e.w * 0.5f, e.h * 0.55f, e.w * 0.5f, {255, 90, 40, 70});
  // The dark ridge goes in before the fortress, whose foot at 0.6 of the height then stands in
  // front of it.
  fillBelow(img, e.h * 0.62f, 140, 0.007f, 5, rgb(0x1a0c18));
  // The abyss lord's fortress on the horizon.
  float cx = e.w * 0.72f, base = e.h * 0.6f;
  fillPolygon(img,
              {{cx - 150, base},
               {cx - 120, base - 160},
               {cx - 80, base - 90},
               {cx - 40, base - 250},
               {cx, base - 120},
               {cx + 40, base - 280},
               {cx + 80, base - 110},
               {cx + 130, base - 190},
               {cx + 170, base}},
              rgb(0x120812));
  for (int i = 0; i < 6; ++i)
    glow(img, cx - 100 + i * 45.f, base - 60 - (i % 3) * 40.f, 10, {255, 140, 40, 220});
  fillRect(img, 0, e.h * 0.7f, e.w, e.h * 0.3f,
           vertical(e.h * 0.7f, rgb(0x2a0e0e), e.h, rgb(0x0e0606)));
  grain(img, static_cast<int>(e.h * 0.7f), e.h, 0.03f, 0.4f, 12);
  for (int i = 0; i < 12; ++i) {
    float x = fmodf(i * 211.f, static_cast<float>(e.w));
    polyline(img,
             {{x, e.h * 0.78f}, {x + 40, e.h * 0.84f}, {x + 15, e.h * 0.92f}, {x + 60, e.h * 1.f}},
             3, {255, 100, 30, 160});
  }
  return img;
}

Image drawStory(const Entry& e) {
  Image img(e.w, e.h);
  // The entry's number picks the scene: 1, 2 and 3 have their own, and any other value gives the
  // last one.
  int n = e.n;
  if (n == 1) {  // a quiet town under a sky that splits open
    skyGradient(img, rgb(0x2a1a3a), rgb(0xd07a4a), e.h * 0.7f);
    polyline(img,
             {{e.w * 0.3f, 0},
              {e.w * 0.42f, e.h * 0.15f},
              {e.w * 0.38f, e.h * 0.25f},
              {e.w * 0.55f, e.h * 0.4f}},
             6, {255, 80, 60, 230});
    glow(img, e.w * 0.45f, e.h * 0.2f, 120, {255, 60, 40, 110});
    fillBelow(img, e.h * 0.72f, 40, 0.01f, 3, rgb(0x2a1a22));
    for (int i = 0; i < 9; ++i) {
      float x = 30 + i * 60.f, hh = 40 + (i % 3) * 20.f;
      fillRect(img, x, e.h * 0.78f - hh, 40, hh + 100, rgb(0x1a1018));
      fillPolygon(
          img,
          {{x - 6, e.h * 0.78f - hh}, {x + 20, e.h * 0.78f - hh - 24}, {x + 46, e.h * 0.78f - hh}},
          rgb(0x1a1018));
      fillRect(img, x + 14, e.h * 0.78f - hh + 12, 10, 12, {255, 200, 100, 220});
    }
  } else if (n == 2) {  // the abyss lord rises
    skyGradient(img, rgb(0x080410), rgb(0x6a1020), e.h);
    glow(img, e.w / 2.f, e.h * 0.5f, e.w * 0.45f, {255, 40, 40, 100});
    // Works on a copy of the entry, since drawFigure takes its size and looks from one. The new
    // square size makes the figure's height follow the panel's height and not its width.
    Entry f = e;
    f.w = static_cast<int>(e.h * 0.9f);
    f.h = static_cast<int>(e.h * 0.9f);
    // A fresh array replaces the entry's own features, and the colours below are overwritten as
    // well, so the lord looks the same whatever the manifest says about skin or hair. Colour 0,
    // used for the cape, still comes from the entry.
    f.params["features"] = Json::Value(Json::arrayValue);
    f.params["features"].append("horns");
    f.params["features"].append("wings");
    f.params["cloth"] = "#2a1020";
    f.params["armour"] = "#3a2030";
    f.params["skin"] = "#6a4a5a";
    f.params["eyes"] = "#ff2020";
    f.params["hair"] = "#1a0a10";
    f.params["weapon"] = "claws";
    Image lord = drawFigure(f);
    blit(img, lord, (e.w - lord.w) / 2, e.h - lord.h);
  } else if (n == 3) {  // demons pour over the land
    skyGradient(img, rgb(0x1a0a0a), rgb(0x8a2a1a), e.h * 0.8f);
    fillBelow(img, e.h * 0.7f, 50, 0.01f, 8, rgb(0x2a120e));
    for (int i = 0; i < 14; ++i) {
      float x = fmodf(i * 97.f, static_cast<float>(e.w)), y = e.h * 0.7f + (i % 4) * 22.f;
      fillEllipse(img, x, y, 14, 22, rgb(0x120606));
      for (float side : {-1.f, 1.f})
        fillPolygon(img, {{x + side * 6, y - 18}, {x + side * 14, y - 34}, {x + side * 12, y - 14}},
                    rgb(0x120606));
      fillCircle(img, x - 4, y - 8, 2, {255, 60, 40, 255});
      fillCircle(img, x + 4, y - 8, 2, {255, 60, 40, 255});
    }
    for (int i = 0; i < 20; ++i)
      glow(img, fmodf(i * 53.f, e.w * 1.f), fmodf(i * 37.f, e.h * 0.6f), 8, {255, 140, 60, 200});
  } else {  // the hero sets out for the holy temple
    skyGradient(img, rgb(0x3a5a9a), rgb(0xf0d8a0), e.h * 0.7f);
    glow(img, e.w * 0.7f, e.h * 0.35f, 160, {255, 250, 200, 140});
    fillRect(img, e.w * 0.62f, e.h * 0.28f, e.w * 0.16f, e.h * 0.3f, rgb(0xe8e0d0));
    fillPolygon(img,
                {{e.w * 0.6f, e.h * 0.28f}, {e.w * 0.7f, e.h * 0.12f}, {e.w * 0.8f, e.h * 0.28f}},
                rgb(0xf0e8d8));
    for (int k = 0; k < 4; ++k)
      fillRect(img, e.w * 0.635f + k * e.w * 0.038f, e.h * 0.32f, 8, e.h * 0.24f, rgb(0xc8bca8));
    fillBelow(img, e.h * 0.62f, 50, 0.01f, 21, rgb(0x5a8a4a));
    Entry f = e;
    f.w = static_cast<int>(e.h * 0.55f);
    f.h = static_cast<int>(e.h * 0.55f);
    // Emptied so that no horns or helmet reach the hero. Colours and weapon are left as the entry
    // gives them, unlike in the second scene.
    f.params["features"] = Json::Value(Json::arrayValue);
    Image hero = drawFigure(f);
    blit(img, hero, static_cast<int>(e.w * 0.18f), e.h - hero.h - 10);
  }
  // Last, so that the border lies over wings, ground and glow that run to the edge.
  frameEdge(img);
  return img;
}

Image drawLoadingBackdrop(const Entry& e) {
  Image img(e.w, e.h);
  skyGradient(img, rgb(0x0a0c1e), rgb(0x24183a), static_cast<float>(e.h));
  glow(img, e.w / 2.f, e.h * 0.42f, e.w * 0.4f, {120, 140, 255, 60});
  // The sword gets its own layer so that it can be laid down at half strength as one piece. Drawn
  // directly with half-transparent colours, overlapping parts would show through one another.
  Image sword(e.w, e.h);
  drawSymbol(sword, "sword", e.w / 2.f, e.h * 0.42f, e.h * 0.5f, rgb(0xc8d4ff));
  blit(img, sword, 0, 0, 0.5f);
  return img;
}

// The controls picture shown before the first battle (and as help): a row for each control, its
// touch control and what a finger does with it; under the words the game writes the keys and the
// pad buttons bound to it (widgets/GuideWords.h holds the rows for both), and at the bottom how to
// go on.
Image drawHelp(const Entry& e) {
  Image img(e.w, e.h);
  skyGradient(img, rgb(0x101428), rgb(0x2a2040), static_cast<float>(e.h));
  frameEdge(img);
  const std::string& font = e.ctx->fontPath;
  // The rows are laid out for the picture's own size; another size scales them.
  const float sx = e.w / static_cast<float>(guide::kPictureWidth);
  const float sy = e.h / static_cast<float>(guide::kPictureHeight);
  drawText(img, font, "操作说明", style::title(44), e.w / 2.f, 50 * sy);
  // The two columns, each on a faint plate.
  for (float x : {guide::kLeftIcon - 58, guide::kRightIcon - 58}) {
    fillRoundRect(img, x * sx, 110 * sy, 440 * sx, 470 * sy, 18, withAlpha(rgb(0x060814), 110));
  }
  struct Look {
    const char* symbol;
    Rgba colour;
  };
  // Matched to guide::kLegend by index alone, so both tables need the same order. If kLegendRows
  // grew without a new line here, the last symbols would be null pointers.
  static const Look kLooks[guide::kLegendRows] = {
      {"stick", rgb(0x2a3a78)}, {"attack", rgb(0xc2452d)}, {"star", rgb(0x3a78d8)},
      {"potion", rgb(0x2fa37a)}, {"swap", rgb(0x8a6a2a)},  {"plus", rgb(0xb0443a)},
      {"pause", rgb(0x3b5ea8)},
  };
  // The icons and fonts keep their size in pixels while the positions scale with sx and sy, so in
  // a much smaller picture the rows would move together and touch.
  constexpr float kIcon = 84;
  for (int i = 0; i < guide::kLegendRows; ++i) {
    const guide::LegendRow& row = guide::kLegend[i];
    const float x = row.iconX * sx, y = row.y * sy;
    fillCircle(img, x, y, kIcon / 2, withAlpha(kLooks[i].colour, 220));
    strokeEllipse(img, x, y, kIcon / 2, kIcon / 2, 3, style::kGold);
    drawSymbol(img, kLooks[i].symbol, x, y, kIcon * 0.6f, style::kCream);
    // The finger's words, left-aligned above the game's lines of keys.
    Image words = renderText(font, row.words, style::text(26));
    // Centres the words 32 units above the row's middle. The space under them has to stay free,
    // because the game writes the bound keys there.
    blit(img, words, static_cast<int>(row.textX * sx), static_cast<int>(y - 32 * sy - words.h / 2.f));
  }
  drawText(img, font, "击败所有敌人即可过关\n首领关卡需击败首领", style::text(24), guide::kGoalX * sx,
           guide::kGoalY * sy);
  line(img, {e.w * 0.2f, (guide::kGoOnY - 40) * sy}, {e.w * 0.8f, (guide::kGoOnY - 40) * sy}, 1.5f,
       withAlpha(style::kGold, 120));
  return img;
}

// The daily reward pictures: what the day gives, over a small sunburst.
Image drawReward(const Entry& e) {
  Image img(e.w, e.h);
  glow(img, e.w * 0.28f, e.h / 2.f, e.h * 0.55f, {255, 220, 120, 120});
  const std::string& font = e.ctx->fontPath;
  drawText(img, font, e.caption, style::title(34), e.w / 2.f, 28);
  std::string first = e.str("symbol", "coin");
  // A potion is drawn red; any other symbol, including the coin used when the entry names none, is
  // gold.
  drawSymbol(img, first, e.w * 0.22f, e.h * 0.58f, e.h * 0.5f,
             first == "potion" ? rgb(0xe03a5a) : style::kGold);
  drawText(img, font, e.str("amount"), style::title(36), e.w * 0.42f, e.h * 0.58f);
  drawSymbol(img, "wingheart", e.w * 0.64f, e.h * 0.58f, e.h * 0.42f, rgb(0xff7a8a));
  drawText(img, font, e.str("bonus", "×2"), style::title(36), e.w * 0.84f, e.h * 0.58f);
  return img;
}

// The title logo: the game's name in large gold letters over a level sword, hilt to tip inside
// the picture, and a warm glow that fades out before the picture's edges, so the logo stands on
// any backdrop with no box round it.
Image drawLogo(const Entry& e) {
  Image img(e.w, e.h);
  const float cx = e.w / 2.f, cy = e.h / 2.f, rx = e.w / 2.f, ry = e.h / 2.f;
  const Rgba warm = withAlpha(e.color(0, rgb(0xff6030)), 80);
  for (int y = 0; y < e.h; ++y) {
    for (int x = 0; x < e.w; ++x) {
      const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      // t is 1 in the middle and 0 on the ellipse that touches the four sides, so the corners get
      // nothing. Squaring softens the fade: halfway out the cover is 0.25, which leaves about 20
      // of the colour's alpha of 80.
      const float t = std::max(0.f, 1 - std::sqrt(dx * dx + dy * dy));
      blendPixel(img, x, y, warm, t * t);
    }
  }
  // The words keep clear of the picture's top fifth: a frame shorter than the design's still
  // shows them whole where the title places the logo.
  const float wordsTop = e.h * 0.22f, wordsH = e.h * 0.5f;
  // Sword and hilt are put together on a separate layer, so that the shadow is cast by their
  // joined outline. The layer goes in before the words, which then lie over the blade.
  Image sword(e.w, e.h);
  const float sy = wordsTop + wordsH * 0.5f, bw = e.h * 0.07f;
  const float hilt = e.w * 0.1f, guard = e.w * 0.2f, tip = e.w * 0.93f;
  fillPolygon(sword, {{guard, sy - bw / 2}, {tip - bw * 2, sy - bw / 2}, {tip, sy},
                      {tip - bw * 2, sy + bw / 2}, {guard, sy + bw / 2}},
              vertical(sy - bw / 2, rgb(0xf0f4ff), sy + bw / 2, rgb(0x8090b0)));
  line(sword, {guard, sy}, {tip - bw * 2, sy}, bw * 0.18f, withAlpha(rgb(0x5a6480), 200));
  line(sword, {hilt, sy}, {guard, sy}, bw * 0.7f, rgb(0x5a3420));
  line(sword, {guard, sy - bw * 1.6f}, {guard, sy + bw * 1.6f}, bw * 0.6f, style::kGold);
  fillCircle(sword, hilt - bw * 0.3f, sy, bw * 0.55f, style::kGold);
  dropShadow(img, sword, 0, 3, 3, {0, 0, 0, 140});
  blit(img, sword, 0, 0);
  TextStyle ts = style::title(static_cast<int>(e.h * 0.4f));
  drawTextFit(img, e.ctx->fontPath, e.caption, ts, 0, wordsTop, e.w, wordsH);
  std::string sub = e.str("subtitle");
  // The second line's box starts at 0.74 of the height and ends at 0.96, just under the box of the
  // name. Without a "subtitle" that strip stays empty.
  if (!sub.empty())
    drawTextFit(img, e.ctx->fontPath, sub, style::text(static_cast<int>(e.h * 0.13f), style::kGold),
                0, wordsTop + wordsH + e.h * 0.02f, e.w, e.h * 0.22f);
  return img;
}

// A panel of text (the about picture, the tower's description).
Image drawTextPanel(const Entry& e) {
  Image img(e.w, e.h);
  // With "clear" set the plate and its border are left out, and the words alone remain on the
  // picture. The text box keeps its margin of 16 on each side either way.
  if (!e.flag("clear")) {
    fillRoundRect(img, 0, 0, e.w, e.h, 18, withAlpha(style::kPanelDark, 230));
    strokeRoundRect(img, 3, 3, e.w - 6, e.h - 6, 16, 3, style::kGold);
  }
  TextStyle ts = style::text(static_cast<int>(e.num("fontSize", 26)));
  ts.lineGap = ts.size / 3;
  ts.centred = !e.flag("left");
  drawTextFit(img, e.ctx->fontPath, e.caption, ts, 16, 16, e.w - 32, e.h - 32);
  return img;
}

}  // namespace

// The keys are the names by which a drawing is looked up, so a renamed key also has to change
// wherever it is used. Assigning through the brackets replaces an earlier function of the same
// name without notice, so kinds must be unique across everything that fills this map.
void registerSceneryKinds(std::map<std::string, KindFn>& kinds) {
  kinds["far"] = drawFar;
  kinds["near"] = drawNear;
  kinds["towerHall"] = drawTowerHall;
  kinds["mapHalf"] = drawMapHalf;
  kinds["portrait"] = drawPortrait;
  kinds["figure"] = drawFigure;
  kinds["heroFigure"] = drawHeroFigure;
  kinds["menuBackdrop"] = drawMenuBackdrop;
  kinds["story"] = drawStory;
  kinds["loadingBackdrop"] = drawLoadingBackdrop;
  kinds["help"] = drawHelp;
  kinds["reward"] = drawReward;
  kinds["logo"] = drawLogo;
  kinds["textPanel"] = drawTextPanel;
}

}  // namespace assetgen
