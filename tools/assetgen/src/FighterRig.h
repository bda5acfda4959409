#pragma once
// Posable figures: pictures hung on a tree of bones. The hero's and the boss intro's armatures are
// exported from rigs like these, and the enemies' sprite frames are drawn by posing one.
// Bone space follows the armature format: pixels, y up, origin at the figure's feet, rotation in
// degrees clockwise, every bone's rest pose relative to its parent.
#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/src/Canvas.h"
#include "tools/assetgen/src/Gen.h"

namespace assetgen::rig {

// A picture a bone shows, with the point it hangs from (pixels from its top-left corner).
struct Part {
  std::string frame;  // its frame name in the sheet
  Image image;
  float ax = 0, ay = 0;
};

struct Bone {
  std::string name, parent;  // parent "" for a root; parents come before their children
  std::string part;          // frame name of the displayed part, "" for none
  int z = 0;                 // drawing order among all bones
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  float opacity = 1;  // 0..1; only leaf bones are faded, so it never matters whether it passes down
};

struct Rig {
  std::vector<Part> parts;
  std::vector<Bone> bones;
  const Part* part(const std::string& frame) const;
};

// A bone's offset from its rest pose, as in an armature keyframe: x, y and rotation add, scales
// and opacity multiply.
struct Offset {
  float x = 0, y = 0, rot = 0, sx = 1, sy = 1, op = 1;
};
using Pose = std::map<std::string, Offset>;

// `over` laid on `base`: offsets add, factors multiply.
Pose combine(const Pose& base, const Pose& over);
// The pose a fraction t of the way from a to b (bones missing from one side count as rest).
Pose lerp(const Pose& a, const Pose& b, float t);
// Smooth 0..1 ramps for easing poses.
float smooth(float t);

// Draws the posed rig into img with the rig's origin at (ox, oy) (picture pixels, y down), scaled.
void draw(Image& img, const Rig& rig, const Pose& pose, float ox, float oy, float scale = 1);

// Draws src with its point (ax, ay) at (x, y) of dst, scaled by sx, sy and turned clockwise by deg
// degrees (bilinear, source-over).
void blitTransformed(Image& dst, const Image& src, float ax, float ay, float x, float y, float deg,
                     float sx, float sy, float opacity = 1);

// Trims the clear border that all the frames share, by the same amount on opposite sides, so each
// frame's centre (where the game places its sprite) stays on the same point of the picture.
void cropAroundCentre(std::vector<SheetFrame>& frames);

// Drawing helpers shared by the figures, so they read in one style: shapes shaded from a light
// front-top to a darker back-bottom (figures face right), ringed by a dark line.
struct Look {
  Rgba base;
  Rgba line{22, 18, 30, 255};
  float lineWidth = 1.6f;
};
void plate(Image& img, const std::vector<Pt>& pts, const Look& look);
void limb(Image& img, Pt a, Pt b, float w0, float w1, const Look& look);
void orb(Image& img, float cx, float cy, float rx, float ry, const Look& look);

}  // namespace assetgen::rig
