/*
 * Poses a tree of bones and draws the pictures hung on it, with a few shaded shape helpers for
 * making such pictures. Poses are blended or layered as plain offsets first; draw then turns them
 * into one matrix per bone, chained from parent to child, and paints the parts in z order. Both
 * draw and blitTransformed end in blitAffine, which walks the destination pixels and maps each one
 * back into the source through the inverse matrix. Bones are y up and pictures y down, so draw
 * flips the axis on the way in and again on the way out.
 */
#include "tools/assetgen/src/FighterRig.h"

#include <algorithm>
#include <cmath>

namespace assetgen::rig {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

// (x, y) -> (a x + c y + tx, b x + d y + ty)
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Pt apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
};

// The product applies q first and then p, so a chain reads right to left: parent * child takes a
// point from the child's space to the parent's.
Affine operator*(const Affine& p, const Affine& q) {
  return {p.a * q.a + p.c * q.b, p.b * q.a + p.d * q.b, p.a * q.c + p.c * q.d,
          p.b * q.c + p.d * q.d, p.a * q.tx + p.c * q.ty + p.tx, p.b * q.tx + p.d * q.ty + p.ty};
}

// Returns false for a matrix that squashes the plane flat, such as a bone scaled to 0 on one axis;
// blitAffine then draws nothing.
bool invert(const Affine& m, Affine& out) {
  const float det = m.a * m.d - m.b * m.c;
  if (std::fabs(det) < 1e-9f) return false;
  out.a = m.d / det;
  out.b = -m.b / det;
  out.c = -m.c / det;
  out.d = m.a / det;
  out.tx = -(out.a * m.tx + out.c * m.ty);
  out.ty = -(out.b * m.tx + out.d * m.ty);
  return true;
}

// A bone's transform in y-up space: translate, turn clockwise, scale.
Affine boneLocal(float x, float y, float deg, float sx, float sy) {
  const float r = deg * kDegToRad, cs = std::cos(r), sn = std::sin(r);
  return {cs * sx, -sn * sx, sn * sy, cs * sy, x, y};
}

// Bilinear sample of src at continuous picture coordinates, premultiplied; false when clear.
bool sample(const Image& src, float u, float v, Rgba& out) {
  u -= 0.5f;
  v -= 0.5f;
  const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
  const float fx = u - x0, fy = v - y0;
  float acc[4] = {0, 0, 0, 0};
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 2; ++i) {
      const int x = x0 + i, y = y0 + j;
      if (x < 0 || y < 0 || x >= src.w || y >= src.h) continue;
      const float w = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
      const uint8_t* p = src.at(x, y);
      // Colours are weighted by alpha here and divided by the total alpha below, so out holds
      // straight colour and clear pixels don't darken edges. Halfway between opaque red and a
      // clear black pixel the result is still full red, with alpha 127. Neighbours outside the
      // source add nothing, which softens the picture's border.
      const float a = p[3] * w;
      acc[0] += p[0] * a;
      acc[1] += p[1] * a;
      acc[2] += p[2] * a;
      acc[3] += a;
    }
  }
  if (acc[3] < 0.5f) return false;
  out = {static_cast<uint8_t>(std::clamp(acc[0] / acc[3], 0.f, 255.f)),
         static_cast<uint8_t>(std::clamp(acc[1] / acc[3], 0.f, 255.f)),
         static_cast<uint8_t>(std::clamp(acc[2] / acc[3], 0.f, 255.f)),
         static_cast<uint8_t>(std::clamp(acc[3], 0.f, 255.f))};
  return true;
}

// Draws src through m (picture pixels of src -> picture pixels of dst). Each row only visits the
// span where the source lies, which keeps thin turned parts cheap.
void blitAffine(Image& dst, const Image& src, const Affine& m, float opacity) {
  if (src.w <= 0 || src.h <= 0 || opacity <= 0) return;
  Affine inv;
  if (!invert(m, inv)) return;
  float y0 = 1e9f, y1 = -1e9f;
  for (Pt c : {m.apply(0, 0), m.apply(static_cast<float>(src.w), 0),
               m.apply(0, static_cast<float>(src.h)),
               m.apply(static_cast<float>(src.w), static_cast<float>(src.h))}) {
    y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  }
  const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  const int iy1 = std::min(dst.h, static_cast<int>(std::ceil(y1)) + 1);
  const float alpha = std::min(opacity, 1.f);
  for (int py = iy0; py < iy1; ++py) {
    // Source point at pixel x: s0 + x * (inv.a, inv.b); keep x where it is inside the source.
    const Pt s0 = inv.apply(0.5f, py + 0.5f);
    float lo = 0, hi = static_cast<float>(dst.w);
    // Narrows lo..hi to the pixels whose source coordinate lies within -1..limit + 1, the extra
    // pixel leaving room for the soft border. With start -5, step 0.5 and limit 10 that is pixels
    // 8 to 32. A negative step swaps the two ends. A step near zero can't be divided by: the
    // coordinate is constant along the row, so the row is kept as it is or emptied.
    auto clip = [&](float start, float step, float limit) {
      if (std::fabs(step) < 1e-7f) {
        if (start < -1 || start > limit + 1) hi = lo - 1;
        return;
      }
      float a = (-1 - start) / step, b = (limit + 1 - start) / step;
      if (a > b) std::swap(a, b);
      lo = std::max(lo, a), hi = std::min(hi, b);
    };
    clip(s0.x, inv.a, static_cast<float>(src.w));
    clip(s0.y, inv.b, static_cast<float>(src.h));
    const int ix0 = std::max(0, static_cast<int>(std::floor(lo)));
    const int ix1 = std::min(dst.w, static_cast<int>(std::ceil(hi)) + 1);
    for (int px = ix0; px < ix1; ++px) {
      Rgba c;
      if (sample(src, s0.x + px * inv.a, s0.y + px * inv.b, c)) blendPixel(dst, px, py, c, alpha);
    }
  }
}

}  // namespace

const Part* Rig::part(const std::string& frame) const {
  for (const Part& p : parts) {
    if (p.frame == frame) return &p;
  }
  return nullptr;
}

Pose combine(const Pose& base, const Pose& over) {
  Pose out = base;
  for (const auto& [bone, o] : over) {
    // A bone that base lacks is created here with the neutral offset (zeros and ones), so it takes
    // over's values unchanged.
    Offset& t = out[bone];
    t.x += o.x;
    t.y += o.y;
    t.rot += o.rot;
    t.sx *= o.sx;
    t.sy *= o.sy;
    t.op *= o.op;
  }
  return out;
}

Pose lerp(const Pose& a, const Pose& b, float t) {
  Pose out;
  auto at = [](const Pose& p, const std::string& bone) {
    auto it = p.find(bone);
    return it == p.end() ? Offset{} : it->second;
  };
  // t is not clamped, so values outside 0..1 carry on past the poses. Rotation is mixed as a plain
  // number: from 350 to 10 degrees it turns back through 180, not the short way over 0.
  auto mixOne = [t](float u, float v) { return u + (v - u) * t; };
  for (const Pose* side : {&a, &b}) {
    for (const auto& [bone, unused] : *side) {
      // A bone found in both poses was already mixed on the first pass. One found only in b at 40
      // degrees gives 10 degrees at t = 0.25.
      if (out.count(bone)) continue;
      const Offset p = at(a, bone), q = at(b, bone);
      out[bone] = {mixOne(p.x, q.x),   mixOne(p.y, q.y),   mixOne(p.rot, q.rot),
                   mixOne(p.sx, q.sx), mixOne(p.sy, q.sy), mixOne(p.op, q.op)};
    }
  }
  return out;
}

float smooth(float t) {
  t = std::clamp(t, 0.f, 1.f);
  // The slope is zero at both ends, so motion starts and stops gently: 0.25 gives about 0.16 and
  // 0.5 stays 0.5.
  return t * t * (3 - 2 * t);
}

void draw(Image& img, const Rig& rig, const Pose& pose, float ox, float oy, float scale) {
  std::vector<Affine> world(rig.bones.size());
  std::vector<float> alpha(rig.bones.size(), 1.f);
  std::map<std::string, size_t> index;
  for (size_t i = 0; i < rig.bones.size(); ++i) {
    const Bone& b = rig.bones[i];
    Offset o;
    if (auto it = pose.find(b.name); it != pose.end()) o = it->second;
    const Affine local =
        boneLocal(b.x + o.x, b.y + o.y, b.rotation + o.rot, b.scaleX * o.sx, b.scaleY * o.sy);
    // index holds only the bones already placed, so a parent listed after its child is not found
    // and the child is treated as a root.
    auto parent = index.find(b.parent);
    world[i] = parent == index.end() ? local : world[parent->second] * local;
    alpha[i] = std::clamp(b.opacity * o.op, 0.f, 1.f);
    index[b.name] = i;
  }
  std::vector<size_t> order(rig.bones.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The stable sort keeps bones of equal z in their list order, the later one on top.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t p, size_t q) { return rig.bones[p].z < rig.bones[q].z; });
  // Maps bone space to the picture: with scale 2 and origin (100, 200), the bone point (10, 30)
  // lands at (120, 140).
  const Affine toPicture{scale, 0, 0, -scale, ox, oy};
  for (size_t i : order) {
    const Part* part = rig.part(rig.bones[i].part);
    if (!part) continue;
    // Puts the part's hanging point on the bone's origin and turns its rows y up. toPicture flips
    // them back, so the part shows upright.
    const Affine display{1, 0, 0, -1, -part->ax, part->ay};
    blitAffine(img, part->image, toPicture * world[i] * display, alpha[i]);
  }
}

void blitTransformed(Image& dst, const Image& src, float ax, float ay, float x, float y, float deg,
                     float sx, float sy, float opacity) {
  // Picture space is y down, so a clockwise turn on screen is the mirror of boneLocal's.
  const float r = deg * kDegToRad, cs = std::cos(r), sn = std::sin(r);
  const Affine m{cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
  // The shift by (-ax, -ay) comes first, so scaling and turning happen about that point, which
  // then lands on (x, y).
  blitAffine(dst, src, m * Affine{1, 0, 0, 1, -ax, -ay}, opacity);
}

void cropAroundCentre(std::vector<SheetFrame>& frames) {
  if (frames.empty()) return;
  const int w = frames[0].image.w, h = frames[0].image.h;
  int reachX = 0, reachY = 0;
  for (const SheetFrame& f : frames) {
    // This returns before any frame has been changed, so a mixed set is left whole.
    if (f.image.w != w || f.image.h != h) return;  // only a set of one size has one centre
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (f.image.at(x, y)[3] == 0) continue;
        // The reach is the farthest visible pixel from the centre on either side, over all frames.
        // At width 100 with columns 30 to 79 in use it is max(20, 30) = 30, so mx becomes 50 - 30
        // - 2 = 18 and 64 columns remain, at least two of them clear on each side.
        reachX = std::max(reachX, std::max(w / 2 - x, x + 1 - w / 2));
        reachY = std::max(reachY, std::max(h / 2 - y, y + 1 - h / 2));
      }
    }
  }
  // Equal margins come off both sides, so an odd size keeps its middle too.
  const int mx = std::max(0, w / 2 - reachX - 2), my = std::max(0, h / 2 - reachY - 2);
  for (SheetFrame& f : frames) f.image = crop(f.image, mx, my, w - 2 * mx, h - 2 * my);
}

void plate(Image& img, const std::vector<Pt>& pts, const Look& look) {
  if (pts.size() < 3) return;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (Pt p : pts) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  // The gradient runs from the top right to the bottom left corner of the bounding box, whatever
  // the outline's shape. The line goes on after the fill because half its width lies inside the
  // edge.
  fillPolygon(img, pts, linear({x1, y0}, lighter(look.base, 0.35f), {x0, y1}, darker(look.base, 0.3f)));
  if (look.lineWidth > 0) strokePolygon(img, pts, look.lineWidth, look.line);
}

void limb(Image& img, Pt a, Pt b, float w0, float w1, const Look& look) {
  if (look.lineWidth > 0) {
    // The line is a wider copy drawn underneath, so lineWidth pixels of it show on each side once
    // the limb covers the middle.
    taperedLine(img, a, b, w0 + 2 * look.lineWidth, w1 + 2 * look.lineWidth, look.line);
  }
  // Shaded across the limb: the side towards the front-top catches the light.
  const float dx = b.x - a.x, dy = b.y - a.y, l = std::max(1e-3f, std::hypot(dx, dy));
  float nx = -dy / l, ny = dx / l;
  // With y down, up is negative, so nx - ny measures how far the normal points right and up. A
  // limb going straight down starts with (-1, 0) and flips to (1, 0), so the light falls on the
  // same side when a and b are swapped.
  if (nx - ny < 0) nx = -nx, ny = -ny;  // the normal that points right and up
  const float h = std::max(w0, w1) / 2;
  const Pt m{(a.x + b.x) / 2, (a.y + b.y) / 2};
  taperedLine(img, a, b, w0, w1,
              linear({m.x + nx * h, m.y + ny * h}, lighter(look.base, 0.35f),
                     {m.x - nx * h, m.y - ny * h}, darker(look.base, 0.3f)));
}

void orb(Image& img, float cx, float cy, float rx, float ry, const Look& look) {
  if (look.lineWidth > 0) fillEllipse(img, cx, cy, rx + look.lineWidth, ry + look.lineWidth, look.line);
  // The highlight sits right of and above the centre. For a radius of 10 it is about 5.3 pixels
  // off, so the far rim is 15.3 away, beyond the gradient's 14, and gets the full dark colour.
  fillEllipse(img, cx, cy, rx, ry,
              radial({cx + rx * 0.35f, cy - ry * 0.4f}, std::max(rx, ry) * 1.4f,
                     lighter(look.base, 0.4f), darker(look.base, 0.3f)));
}

}  // namespace assetgen::rig
