// Battle effects: the skills' animations (one sheet per skill under skill/), the hit sparks and the
// death puff (in the battle's own sheet) and the buff effect (in the buff panel's sheet). Each
// effect is drawn frame by frame from its progress t (0 at the first frame, 1 at the last), with
// particles that follow the same paths from frame to frame.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/src/Canvas.h"
#include "tools/assetgen/src/FighterRig.h"
#include "tools/assetgen/src/Gen.h"
#include "tools/assetgen/src/Parallel.h"
#include "tools/assetgen/src/Synth.h"

namespace assetgen {
namespace {

using synth::Rng;

constexpr float kPi = 3.14159265f;

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
// 0 before a, rising to 1 at b.
float ramp(float t, float a, float b) { return clamp01((t - a) / (b - a)); }
// Up from a to b, down from c to d.
float window(float t, float a, float b, float c, float d) { return ramp(t, a, b) * (1 - ramp(t, c, d)); }
uint8_t alphaOf(float k) { return static_cast<uint8_t>(std::lround(clamp01(k) * 255)); }

// A jagged bolt from a to b, split `depth` times with sideways jitter.
std::vector<Pt> bolt(Pt a, Pt b, float jitter, int depth, Rng& rng) {
  std::vector<Pt> pts{a, b};
  for (int d = 0; d < depth; ++d) {
    std::vector<Pt> next{pts[0]};
    for (size_t i = 1; i < pts.size(); ++i) {
      const Pt p = pts[i - 1], q = pts[i];
      const float dx = q.x - p.x, dy = q.y - p.y, l = std::hypot(dx, dy);
      const float off = static_cast<float>(rng.signedUnit()) * jitter;
      next.push_back({(p.x + q.x) / 2 - dy / std::max(l, 1.f) * off, (p.y + q.y) / 2 + dx / std::max(l, 1.f) * off});
      next.push_back(q);
    }
    pts = std::move(next);
    jitter *= 0.55f;
  }
  return pts;
}

// A long jagged line drawn segment by segment: much cheaper than one polyline over its whole box.
void jagged(Image& img, const std::vector<Pt>& pts, float width, Rgba c) {
  for (size_t i = 1; i < pts.size(); ++i) line(img, pts[i - 1], pts[i], width, c);
}

void drawBolt(Image& img, const std::vector<Pt>& pts, Rgba c, float width, float k) {
  if (k <= 0) return;
  jagged(img, pts, width * 3, withAlpha(c, alphaOf(0.3f * k)));
  jagged(img, pts, width * 1.4f, withAlpha(lighter(c, 0.4f), alphaOf(0.8f * k)));
  jagged(img, pts, width * 0.6f, withAlpha(rgb(0xffffff), alphaOf(k)));
}

// A crescent slash: the band between two arcs about (cx, cy), from angle a0 to a1 (radians, y down).
void slash(Image& img, float cx, float cy, float r, float thick, float a0, float a1, Rgba c, float k) {
  if (k <= 0) return;
  std::vector<Pt> pts;
  constexpr int kSteps = 14;
  for (int i = 0; i <= kSteps; ++i) {
    const float a = a0 + (a1 - a0) * i / kSteps, bulge = std::sin(kPi * i / kSteps);
    pts.push_back({cx + std::cos(a) * (r + thick * bulge), cy + std::sin(a) * (r + thick * bulge)});
  }
  for (int i = kSteps; i >= 0; --i) {
    const float a = a0 + (a1 - a0) * i / kSteps;
    pts.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
  }
  fillPolygon(img, pts, withAlpha(c, alphaOf(0.8f * k)));
  std::vector<Pt> edge(pts.begin(), pts.begin() + kSteps + 1);
  polyline(img, edge, 2, withAlpha(rgb(0xffffff), alphaOf(k)));
}

// Sparks flying out from (cx, cy): each has its own angle and speed, so they travel across frames.
void sparks(Image& img, float cx, float cy, int count, float reach, float t, Rgba c, uint32_t seed,
            float gravity = 0) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    const float a = static_cast<float>(rng.uniform()) * 2 * kPi;
    const float v = reach * (0.5f + 0.5f * static_cast<float>(rng.uniform()));
    const float d = v * t, len = 6 + v * 0.12f * (1 - t);
    const Pt p{cx + std::cos(a) * d, cy + std::sin(a) * d + gravity * t * t};
    const Pt q{p.x - std::cos(a) * len, p.y - std::sin(a) * len};
    taperedLine(img, p, q, 3 * (1 - t) + 1, 0.5f, withAlpha(c, alphaOf(1.2f * (1 - t))));
  }
}

// Soft puffs of smoke drifting from (cx, cy).
void smoke(Image& img, float cx, float cy, int count, float spread, float t, Rgba c, uint32_t seed) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    const float a = static_cast<float>(rng.uniform()) * 2 * kPi;
    const float d = spread * (0.3f + 0.7f * static_cast<float>(rng.uniform())) * (0.3f + 0.7f * t);
    const float r = spread * (0.25f + 0.25f * static_cast<float>(rng.uniform())) * (0.5f + t);
    glow(img, cx + std::cos(a) * d, cy + std::sin(a) * d * 0.7f - spread * 0.3f * t, r,
         withAlpha(c, alphaOf((1 - t) * c.a / 255.f)));
  }
}

// Rocks flung up from the ground line and falling back.
void rocks(Image& img, float cx, float ground, int count, float spread, float t, Rgba c,
           uint32_t seed) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    const float vx = spread * static_cast<float>(rng.signedUnit());
    const float vy = spread * (0.8f + static_cast<float>(rng.uniform()));
    const float s = 3 + 5 * static_cast<float>(rng.uniform()), spin = static_cast<float>(rng.uniform()) * 6;
    const float x = cx + vx * t, y = ground - vy * t * 2 + vy * 2.2f * t * t;
    if (y > ground + 2) continue;
    std::vector<Pt> stone;
    for (int k = 0; k < 5; ++k) {
      const float a = spin + t * 8 + k * 2 * kPi / 5;
      stone.push_back({x + std::cos(a) * s, y + std::sin(a) * s * 0.8f});
    }
    fillPolygon(img, stone, c);
    strokePolygon(img, stone, 1, darker(c, 0.5f));
  }
}

// A spike of stone rising out of the ground to height h.
void spike(Image& img, float x, float ground, float w, float h, Rgba c) {
  if (h <= 1) return;
  fillPolygon(img, {{x - w / 2, ground}, {x - w * 0.1f, ground - h}, {x + w * 0.15f, ground - h * 0.9f},
                    {x + w / 2, ground}},
              linear({x, ground - h}, lighter(c, 0.3f), {x, ground}, darker(c, 0.3f)));
  strokePolygon(img, {{x - w / 2, ground}, {x - w * 0.1f, ground - h}, {x + w * 0.15f, ground - h * 0.9f},
                      {x + w / 2, ground}},
                1.2f, darker(c, 0.55f));
}

// A blade seen flat: point at `tip`, hilt towards `back`.
void blade(Image& img, Pt tip, Pt back, float width, Rgba c, float k) {
  if (k <= 0) return;
  const float dx = back.x - tip.x, dy = back.y - tip.y, l = std::max(1.f, std::hypot(dx, dy));
  const float nx = -dy / l * width / 2, ny = dx / l * width / 2;
  const Pt guard{tip.x + dx * 0.8f, tip.y + dy * 0.8f};
  glow(img, (tip.x + back.x) / 2, (tip.y + back.y) / 2, l * 0.6f, withAlpha(c, alphaOf(0.45f * k)));
  fillPolygon(img, {tip, {guard.x + nx, guard.y + ny}, {guard.x - nx, guard.y - ny}},
              withAlpha(lighter(c, 0.5f), alphaOf(k)));
  line(img, {guard.x + nx * 1.8f, guard.y + ny * 1.8f}, {guard.x - nx * 1.8f, guard.y - ny * 1.8f}, width * 0.35f,
       withAlpha(darker(c, 0.3f), alphaOf(k)));
  line(img, guard, back, width * 0.3f, withAlpha(darker(c, 0.4f), alphaOf(k)));
}

using Painter = std::function<void(Image&, float t, int i)>;

struct Effect {
  std::string sheet;          // "skill/jn_b_00"; the frames' sheet without extension
  std::string format;         // frame name with one %d (or %02d)
  int first, count;           // numbers first .. first + count - 1
  int w, h;
  Painter paint;
};

std::string frameName(const std::string& format, int n) {
  char buf[96];
  std::snprintf(buf, sizeof buf, format.c_str(), n);
  return buf;
}

std::vector<SheetFrame> frames(const Effect& e) {
  std::vector<SheetFrame> out;
  for (int i = 0; i < e.count; ++i) {
    Image img(e.w, e.h);
    e.paint(img, e.count > 1 ? i / float(e.count - 1) : 1.f, i);
    out.push_back({frameName(e.format, e.first + i), std::move(img)});
  }
  rig::cropAroundCentre(out);
  return out;
}

// ---- the dagger's skills: shadow and violet ----

const Rgba kShadow = rgb(0x9a50ff);
const Rgba kHeal = rgb(0x60ff90);
const Rgba kEarth = rgb(0xa07848);
const Rgba kGoldFx = rgb(0xffd050);
const Rgba kFire = rgb(0xff6a20);
const Rgba kSky = rgb(0x80c8ff);
const Rgba kIce = rgb(0xa8f0ff);

std::vector<Effect> skillEffects() {
  std::vector<Effect> list;
  // Dagger 1: a shadow blade drops from above onto the target (the picture sits 300 above it) and
  // bursts there on the fifth tick.
  list.push_back({"skill/jn_b_00", "jn_b_00_%02d.png", 0, 15, 150, 330, [](Image& img, float t, int) {
                    const float fall = ramp(t, 0, 0.3f), ground = 310;
                    const float tipY = 20 + (ground - 20) * fall * fall;
                    blade(img, {75, tipY}, {75, tipY - 90}, 26, kShadow, 1 - ramp(t, 0.3f, 0.4f));
                    for (int k = 1; k <= 3; ++k) {  // afterimages trailing the fall
                      blade(img, {75, tipY - 40.f * k}, {75, tipY - 40.f * k - 90}, 22, kShadow,
                            (1 - ramp(t, 0.28f, 0.36f)) * 0.25f / k);
                    }
                    const float boom = ramp(t, 0.3f, 1);
                    if (t >= 0.3f) {
                      glow(img, 75, ground, 30 + 60 * boom, withAlpha(kShadow, alphaOf(1 - boom)));
                      slash(img, 75, ground, 20 + 40 * boom, 10 * (1 - boom), kPi * 1.1f, kPi * 1.9f, kShadow,
                            1 - boom);
                      sparks(img, 75, ground - 10, 14, 80, boom, lighter(kShadow, 0.4f), 101, 30);
                    }
                  }});
  // Dagger 2: healing light wells up around the hero.
  list.push_back({"skill/jn_b_01", "jn_b_01_%02d.png", 0, 18, 170, 200, [](Image& img, float t, int) {
                    const float k = window(t, 0, 0.2f, 0.75f, 1);
                    glow(img, 85, 130, 70, withAlpha(kHeal, alphaOf(0.45f * k)));
                    strokeEllipse(img, 85, 170, 50 + 20 * t, 14 + 5 * t, 3, withAlpha(kHeal, alphaOf(k)));
                    Rng rng(202);
                    for (int i = 0; i < 12; ++i) {  // motes rising in a spiral
                      const float ph = static_cast<float>(rng.uniform()), sp = 0.7f + static_cast<float>(rng.uniform());
                      const float u = std::fmod(ph + t * sp, 1.f);
                      const float x = 85 + std::cos(u * 9 + i) * 45 * (1 - u * 0.4f), y = 175 - u * 160;
                      const float a = k * std::sin(u * kPi);
                      glow(img, x, y, 8, withAlpha(kHeal, alphaOf(a)));
                      line(img, {x - 4, y}, {x + 4, y}, 2, withAlpha(rgb(0xffffff), alphaOf(a)));
                      line(img, {x, y - 4}, {x, y + 4}, 2, withAlpha(rgb(0xffffff), alphaOf(a)));
                    }
                  }});
  // Dagger 3: a great spectral dagger stabs down twice (the game lowers the picture meanwhile).
  list.push_back({"skill/jn_b_02", "jn_b_02_%02d.png", 0, 12, 160, 220, [](Image& img, float t, int i) {
                    const float stab = (i == 3 || i == 7) ? 1.f : (i == 2 || i == 6) ? 0.4f : 0.f;
                    const float k = 1 - ramp(t, 0.8f, 1), pulse = std::sin(i * 1.7f);
                    glow(img, 80, 120, 60 + 10 * pulse, withAlpha(kShadow, alphaOf(0.3f * k)));
                    blade(img, {80, 190 + 10 * stab}, {80, 40 + 10 * stab}, 40 + 4 * pulse, kShadow,
                          k * ramp(t, 0, 0.15f));
                    if (stab > 0.5f) {
                      glow(img, 80, 196, 60, withAlpha(rgb(0xffffff), 200));
                      slash(img, 80, 200, 30, 12, kPi * 1.05f, kPi * 1.95f, kShadow, 1);
                      sparks(img, 80, 196, 12, 70, 0.5f, lighter(kShadow, 0.5f), 303 + i);
                    }
                  }});
  // Dagger 4: a ring of knives whirls around the target, cutting three times.
  list.push_back({"skill/jn_b_03", "jn_b_03_%02d.png", 0, 15, 260, 260, [](Image& img, float t, int) {
                    const float k = window(t, 0, 0.12f, 0.8f, 1), spin = t * 4 * kPi;
                    glow(img, 130, 130, 120, withAlpha(kShadow, alphaOf(0.3f * k)));
                    for (int b = 0; b < 8; ++b) {
                      const float a = spin + b * kPi / 4, r = 70 + 20 * std::sin(t * kPi);
                      const Pt tip{130 + std::cos(a + 0.5f) * (r + 6), 130 + std::sin(a + 0.5f) * (r + 6)};
                      const Pt back{130 + std::cos(a) * r, 130 + std::sin(a) * r};
                      blade(img, tip, back, 14, kShadow, k);
                    }
                    slash(img, 130, 130, 96, 14, spin, spin + kPi * 0.8f, kShadow, k * 0.8f);
                    slash(img, 130, 130, 96, 14, spin + kPi, spin + kPi * 1.8f, kShadow, k * 0.8f);
                  }});
  // Dagger 5: a storm of shadow cuts sweeps the whole field.
  list.push_back({"skill/jn_b_04", "jn_b_04_%02d.png", 0, 20, 480, 340, [](Image& img, float t, int i) {
                    const float k = window(t, 0, 0.1f, 0.85f, 1);
                    fillRect(img, 0, 0, 480, 340, withAlpha(rgb(0x180828), alphaOf(0.35f * k)));
                    Rng rng(505);
                    for (int s = 0; s < 40; ++s) {
                      const float x = static_cast<float>(rng.uniform()) * 480, y = static_cast<float>(rng.uniform()) * 340;
                      const float a = static_cast<float>(rng.uniform()) * kPi;
                      const int born = rng.below(16);
                      const float life = window(static_cast<float>(i - born), 0, 0.5f, 1.5f, 3);
                      const float len = 80 + 80 * static_cast<float>(rng.uniform());
                      const Pt p{x - std::cos(a) * len, y - std::sin(a) * len}, q{x + std::cos(a) * len, y + std::sin(a) * len};
                      taperedLine(img, p, q, 1, 9 * life, withAlpha(lighter(kShadow, 0.5f), alphaOf(life * k)));
                      glow(img, x, y, 26 * life, withAlpha(kShadow, alphaOf(0.5f * life * k)));
                    }
                  }});
  // Blade 1: a boulder bursts out and rolls forward, spraying dirt (the game moves it on).
  list.push_back({"skill/earth_bullet1_effect", "earth_bullet1_effect_%d.png", 1, 10, 200, 140,
                  [](Image& img, float t, int) {
                    const float k = 1 - ramp(t, 0.8f, 1), ground = 124;
                    smoke(img, 70, ground - 10, 6, 40, t, rgb(0xb09870, 150), 606);
                    const float r = 34 * ramp(t, 0, 0.2f), cx = 120;
                    if (r > 1) {
                      std::vector<Pt> stone;
                      for (int s = 0; s < 9; ++s) {
                        const float a = t * 6 + s * 2 * kPi / 9, rr = r * (0.85f + 0.15f * std::sin(s * 2.3f));
                        stone.push_back({cx + std::cos(a) * rr, ground - r + std::sin(a) * rr});
                      }
                      fillPolygon(img, stone, withAlpha(kEarth, alphaOf(k)));
                      strokePolygon(img, stone, 2.5f, withAlpha(darker(kEarth, 0.6f), alphaOf(k)));
                      line(img, {cx - r * 0.4f, ground - r * 1.2f}, {cx + r * 0.2f, ground - r * 0.6f}, 2,
                           withAlpha(darker(kEarth, 0.5f), alphaOf(k)));
                    }
                    rocks(img, 100, ground, 10, 60, t, kEarth, 607);
                  }});
  // Blade 2: a golden shield closes around the hero.
  list.push_back({"skill/jn_t_01", "jn_t_01_%02d.png", 0, 14, 180, 210, [](Image& img, float t, int) {
                    const float k = window(t, 0, 0.2f, 0.8f, 1), grow = 0.6f + 0.4f * ramp(t, 0, 0.3f);
                    glow(img, 90, 110, 88 * grow, withAlpha(kGoldFx, alphaOf(0.35f * k)));
                    std::vector<Pt> hex;
                    for (int s = 0; s < 6; ++s) {
                      const float a = kPi / 6 + s * kPi / 3;
                      hex.push_back({90 + std::cos(a) * 78 * grow, 110 + std::sin(a) * 92 * grow});
                    }
                    strokePolygon(img, hex, 4, withAlpha(kGoldFx, alphaOf(k)));
                    strokePolygon(img, hex, 1.5f, withAlpha(rgb(0xffffff), alphaOf(k)));
                    const float sweep = std::fmod(t * 2, 1.f) * 200;  // a gleam running down the shield
                    line(img, {20, sweep}, {160, sweep - 40}, 6, withAlpha(rgb(0xfff4c0), alphaOf(0.5f * k)));
                  }});
  // Blade 3: the ground is smashed twice; rings of force and stones fly.
  list.push_back({"skill/jn_t_02", "jn_t_02_%02d.png", 0, 22, 260, 190, [](Image& img, float t, int i) {
                    const float ground = 150;
                    // Force gathers in the ground before the first blow.
                    const float gather = window(static_cast<float>(i), 0, 2.5f, 2.5f, 4);
                    glow(img, 130, ground - 6, 14 + 14 * i, withAlpha(kGoldFx, alphaOf(0.7f * gather)));
                    for (int hit : {3, 6}) {
                      const float u = (i - hit) / 12.f;
                      if (u < 0 || u > 1) continue;
                      strokeEllipse(img, 130, ground, 30 + 110 * u, 10 + 30 * u, 6 * (1 - u) + 1,
                                    withAlpha(kGoldFx, alphaOf(1 - u)));
                      glow(img, 130, ground - 10, 60 * (1 - u) + 10, withAlpha(rgb(0xfff0c0), alphaOf(1 - u)));
                      rocks(img, 130, ground, 12, 80, u, kEarth, 700 + hit);
                    }
                    const float crack = ramp(t, 0.1f, 0.3f) * (1 - ramp(t, 0.8f, 1));
                    for (int c = 0; c < 5; ++c) {
                      const float a = kPi * (0.1f + 0.2f * c);
                      polyline(img, {{130, ground}, {130 + std::cos(a) * 50, ground + std::sin(a) * 8},
                                     {130 + std::cos(a) * 100, ground + std::sin(a) * 18}},
                               3, withAlpha(rgb(0x3a2412), alphaOf(crack)));
                    }
                  }});
  // Blade 4 (lasts 5 s, loops): stone spikes keep bursting out of the ground.
  list.push_back({"skill/jn_t_03", "jn_t_03_%02d.png", 0, 18, 300, 170, [](Image& img, float, int i) {
                    const float ground = 160;
                    Rng rng(808);
                    for (int s = 0; s < 9; ++s) {
                      const float x = 30 + s * 30 + static_cast<float>(rng.signedUnit()) * 8;
                      const float h = 50 + 60 * static_cast<float>(rng.uniform());
                      const float ph = std::fmod(i / 18.f * 2 + s * 0.37f, 1.f);  // two rises per loop
                      spike(img, x, ground, 22, h * std::sin(ph * kPi), kEarth);
                    }
                    smoke(img, 150, ground, 8, 70, std::fmod(i / 9.f, 1.f), rgb(0xb09870, 120), 809);
                  }});
  // Blade 5: an earthquake across the whole field: the ground splits, rocks rain down.
  list.push_back({"skill/jn_t_04", "jn_t_04_%02d.png", 0, 18, 480, 340, [](Image& img, float t, int i) {
                    const float k = window(t, 0, 0.1f, 0.85f, 1), ground = 300;
                    Rng rng(909);
                    for (int c = 0; c < 4; ++c) {  // cracks running out along the ground
                      const auto crack = bolt({240, ground}, {c < 2 ? 10.f : 470.f, ground + (c % 2 ? 30.f : -20.f)}, 18, 4, rng);
                      const size_t n = static_cast<size_t>(crack.size() * ramp(t, 0, 0.4f));
                      if (n > 1) {
                        std::vector<Pt> part(crack.begin(), crack.begin() + n);
                        jagged(img, part, 10, withAlpha(rgb(0xff8a30), alphaOf(0.5f * k)));
                        jagged(img, part, 5, withAlpha(rgb(0x2a1408), alphaOf(k)));
                      }
                    }
                    for (int r = 0; r < 14; ++r) {  // falling rocks, each on its own moment
                      const float x = static_cast<float>(rng.uniform()) * 480;
                      const int born = rng.below(14);
                      const float u = (i - born) / 5.f;
                      if (u < 0 || u > 1) continue;
                      const float y = -20 + (ground + 20) * u * u, s = 8 + (r % 3) * 4;
                      fillCircle(img, x, y, s, kEarth);
                      strokeEllipse(img, x, y, s, s, 1.5f, darker(kEarth, 0.6f));
                      if (u > 0.8f) smoke(img, x, ground, 3, 30, (u - 0.8f) * 5, rgb(0xb09870, 150), 950 + r);
                    }
                  }});
  // Sword 1: a pillar of light falls on the target.
  list.push_back({"skill/jn_j_00", "jn_j_00_%02d.png", 0, 6, 170, 320, [](Image& img, float, int i) {
                    static const float kWidth[6] = {0.3f, 1, 0.85f, 0.6f, 0.35f, 0.15f};
                    const float w = 70 * kWidth[i];
                    glow(img, 85, 290, 80 * kWidth[i] + 10, withAlpha(kSky, 220));
                    fillRect(img, 85 - w / 2, 0, w, 300, vertical(0, withAlpha(kSky, 60), 300, withAlpha(kSky, 230)));
                    fillRect(img, 85 - w / 5, 0, w / 2.5f, 300, withAlpha(rgb(0xffffff), 220));
                    if (i >= 1) sparks(img, 85, 290, 16, 80, i / 5.f, rgb(0xe0f4ff), 1001);
                  }});
  // Sword 2: the hero's blade burns: a ring of fire climbs around the hero.
  list.push_back({"skill/jn_j_01", "jn_j_01_%02d.png", 0, 17, 180, 220, [](Image& img, float t, int) {
                    const float k = window(t, 0, 0.2f, 0.8f, 1);
                    glow(img, 90, 130, 84, withAlpha(kFire, alphaOf(0.4f * k)));
                    Rng rng(1102);
                    for (int f = 0; f < 14; ++f) {  // tongues of flame flickering upwards
                      const float x = 20 + static_cast<float>(rng.uniform()) * 140;
                      const float ph = std::fmod(static_cast<float>(rng.uniform()) + t * 2, 1.f);
                      const float h = 40 + 50 * std::sin(ph * kPi), base = 200 - std::fabs(x - 90) * 0.4f;
                      taperedLine(img, {x, base}, {x + 6 * std::sin(ph * 7), base - h}, 16, 1,
                                  withAlpha(mix(kFire, rgb(0xffe070), ph), alphaOf(k * 0.9f)));
                    }
                    strokeEllipse(img, 90, 196, 64, 16, 3, withAlpha(rgb(0xffc040), alphaOf(k)));
                  }});
  // Sword 3 (lasts 5 s, loops): lightning lashes the ground around the target.
  list.push_back({"skill/jn_j_02", "jn_j_02_%02d.png", 0, 23, 340, 340, [](Image& img, float, int i) {
                    glow(img, 170, 170, 160, withAlpha(rgb(0x4060c0), 70));
                    strokeEllipse(img, 170, 250, 150, 36, 3, withAlpha(kSky, 140));
                    for (int b = 0; b < 3; ++b) {
                      Rng rng(1200 + static_cast<uint32_t>(i) * 3 + b);  // a new bolt each frame
                      const float x = 40 + static_cast<float>(rng.uniform()) * 260;
                      const float y = 210 + static_cast<float>(rng.uniform()) * 70;
                      drawBolt(img, bolt({x + static_cast<float>(rng.signedUnit()) * 40, 0}, {x, y}, 40, 5, rng), kSky, 3,
                               (i + b) % 2 ? 1.f : 0.6f);
                      glow(img, x, y, 26, withAlpha(rgb(0xe0f0ff), 200));
                    }
                  }});
  // Sword 4: an icy wind blows forward from the hero, driving shards.
  list.push_back({"skill/ice_wind_cast2_effect", "ice_wind_cast2_effect_%d.png", 1, 23, 330, 210,
                  [](Image& img, float t, int) {
                    const float k = window(t, 0, 0.15f, 0.8f, 1);
                    Rng rng(1301);
                    for (int s = 0; s < 10; ++s) {  // streaks of wind
                      const float y = 40 + static_cast<float>(rng.uniform()) * 130;
                      const float ph = std::fmod(static_cast<float>(rng.uniform()) + t * 1.5f, 1.f);
                      const float x0 = 20 + ph * 230, len = 60 + 40 * static_cast<float>(rng.uniform());
                      polyline(img, {{x0, y}, {x0 + len * 0.5f, y - 6}, {x0 + len, y}}, 5,
                               withAlpha(kIce, alphaOf(k * 0.6f * std::sin(ph * kPi))));
                    }
                    for (int s = 0; s < 14; ++s) {  // shards
                      const float y = 50 + static_cast<float>(rng.uniform()) * 120;
                      const float ph = std::fmod(static_cast<float>(rng.uniform()) + t * 2, 1.f);
                      const float x = 30 + ph * 280, sz = 6 + 6 * static_cast<float>(rng.uniform());
                      const Rgba c = withAlpha(rgb(0xeafcff), alphaOf(k * std::sin(ph * kPi)));
                      fillPolygon(img, {{x + sz, y}, {x, y - sz * 0.4f}, {x - sz, y}, {x, y + sz * 0.4f}}, c);
                    }
                    glow(img, 60, 110, 70 * k, withAlpha(kIce, alphaOf(0.5f * k)));
                  }});
  // Sword 5: thunderbolts (the game also rains frames 0..5 as extra flashes).
  list.push_back({"skill/eff.33", "eff.33.%d", 0, 7, 130, 260, [](Image& img, float, int i) {
                    static const float kStrength[7] = {0.4f, 1, 0.9f, 0.7f, 0.5f, 0.3f, 0.1f};
                    Rng rng(1400 + static_cast<uint32_t>(i / 2));
                    drawBolt(img, bolt({65 + static_cast<float>(rng.signedUnit()) * 20, 0}, {65, 240}, 30, 5, rng), rgb(0xb080ff),
                             4, kStrength[i]);
                    glow(img, 65, 240, 50 * kStrength[i] + 8, withAlpha(rgb(0xf0e0ff), 230));
                    if (i >= 1) sparks(img, 65, 236, 10, 50, i / 6.f, rgb(0xe8d8ff), 1450);
                  }});
  return list;
}

// ---- effects in the battle's and the buff panel's sheets ----

std::vector<Effect> battleEffects() {
  return {
      // A cut across the one who is hit (turned at random by the game).
      {"ui_plist/Image_vfx_stop", "vfx_att%d.png", 0, 4, 120, 120,
       [](Image& img, float t, int) {
         const float k = 1 - ramp(t, 0.3f, 1);
         slash(img, 60, 110, 80, 18 * (0.5f + t), kPi * 1.15f, kPi * (1.15f + 0.3f + 0.5f * ramp(t, 0, 0.35f)),
               rgb(0xfff0b0), k);
       }},
      // The spark of a blow.
      {"ui_plist/Image_vfx_stop", "vfx_art%d.png", 0, 4, 90, 90,
       [](Image& img, float t, int) {
         const float k = 1 - ramp(t, 0.4f, 1);
         glow(img, 45, 45, 20 + 22 * t, withAlpha(rgb(0xffa040), alphaOf(k)));
         std::vector<Pt> star;
         for (int s = 0; s < 16; ++s) {
           const float a = s * kPi / 8, r = s % 2 ? 8 + 6 * t : 22 + 18 * (1 - std::fabs(t - 0.35f));
           star.push_back({45 + std::cos(a) * r, 45 + std::sin(a) * r});
         }
         fillPolygon(img, star, withAlpha(rgb(0xfff4c0), alphaOf(k)));
         sparks(img, 45, 45, 8, 40, t, rgb(0xffd070), 2001);
       }},
      // The death puff: dark smoke swells and a few sparks of light rise from it.
      {"ui_plist/Image_vfx_stop", "vfx_sw%d.png", 0, 8, 130, 130,
       [](Image& img, float t, int) {
         const float puff = 0.4f + 0.6f * ramp(t, 0, 0.3f);
         glow(img, 65, 72, 56 * puff, withAlpha(rgb(0x2a1a3a), alphaOf(0.8f * (1 - ramp(t, 0.5f, 1)))));
         smoke(img, 65, 78, 12, 50, t, rgb(0x4a3a5a, 255), 2101);
         smoke(img, 65, 78, 7, 34, t, rgb(0x9a8ab0, 230), 2102);
         Rng rng(2103);
         for (int s = 0; s < 6; ++s) {
           const float x = 40 + static_cast<float>(rng.uniform()) * 50, y = 90 - 80 * t * (0.6f + 0.4f * static_cast<float>(rng.uniform()));
           glow(img, x, y, 7, withAlpha(rgb(0xe0d0ff), alphaOf(std::sin(t * kPi))));
         }
       }},
      // The bought power: golden rays turning about a bright core (four frames, looped).
      {"ui_plist/buff", "buff_vfx%d.png", 0, 4, 200, 200,
       [](Image& img, float, int i) {
         const float turn = i * kPi / 16;
         glow(img, 100, 100, 96, withAlpha(kGoldFx, 170));
         for (int r = 0; r < 12; ++r) {
           const float a = turn + r * kPi / 6, len = r % 2 ? 70.f : 92.f;
           taperedLine(img, {100, 100}, {100 + std::cos(a) * len, 100 + std::sin(a) * len}, 14, 1,
                       withAlpha(rgb(0xfff0a0), 200));
         }
         strokeEllipse(img, 100, 100, 46 + 4 * (i % 2), 46 + 4 * (i % 2), 4, rgb(0xffffff, 220));
         glow(img, 100, 100, 34, rgb(0xffffff, 255));
       }},
  };
}

}  // namespace

bool generateBattleEffects(const Context& ctx) {
  std::vector<Effect> all = skillEffects();
  for (Effect& e : battleEffects()) all.push_back(std::move(e));
  // Effects are independent: draw them on a few threads, then write them in order; effects that
  // share a sheet are written together.
  std::vector<std::vector<SheetFrame>> drawn(all.size());
  forEachInParallel(all.size(), [&](size_t i) { drawn[i] = frames(all[i]); });
  bool ok = true;
  for (size_t i = 0; i < all.size();) {
    std::vector<SheetFrame> sheet;
    size_t j = i;
    for (; j < all.size() && all[j].sheet == all[i].sheet; ++j) {
      for (SheetFrame& f : drawn[j]) sheet.push_back(std::move(f));
    }
    ok = writeSheet(ctx, all[i].sheet + ".plist", all[i].sheet + ".png", sheet) && ok;
    i = j;
  }
  return ok;
}

}  // namespace assetgen
