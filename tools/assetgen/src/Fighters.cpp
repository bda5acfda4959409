// Enemy and boss sprite sheets. Every look is a rig of painted parts, posed frame by frame for its
// idle, walk and attack animations (the game reuses the idle frames for hurt and death) and baked
// into the frames the battle asks for, under the prefixes, naming rules and counts it expects.
// Frames face right; the figure's feet sit `halfHeight` below the frame's centre, where the battle
// expects them, and the frame is symmetric about the body so mirroring keeps the body in place.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/src/Canvas.h"
#include "tools/assetgen/src/FighterRig.h"
#include "tools/assetgen/src/Gen.h"
#include "tools/assetgen/src/Kinds.h"
#include "tools/assetgen/src/Parallel.h"

namespace assetgen {
namespace {

using rig::Look;
using rig::Offset;
using rig::Pose;

// Poses take a time t that runs from 0 to 1 over an animation; multiplying by this full turn in
// radians makes sin and cos come back to their start at t = 1. A swing with a whole number of
// cycles therefore joins its last frame to its first without a jump.
constexpr float kTau = 6.2831853f;

// ---- parts ----

// A limb hanging from its top joint (the anchor), `len` long, optionally ending in a round joint.
rig::Part limbPart(const std::string& frame, float len, float w0, float w1, const Look& look,
                   float endJoint = 0) {
  // The margin covers half of the widest thing drawn, the joint's diameter included, plus 3 pixels
  // for the dark ring and the soft edge. The skeleton's arm has widths 5 and 4 and a joint of
  // radius 3, so the widest is 6 and the margin is 3 + 3 = 6. With too little margin the limb
  // would be cut off square at the picture's border.
  const float pad = std::max(w0, std::max(w1, endJoint * 2)) / 2 + 3;
  Image img(static_cast<int>(pad * 2 + 1), static_cast<int>(len + pad * 2 + endJoint));
  const float cx = pad, top = pad;
  rig::limb(img, {cx, top}, {cx, top + len}, w0, w1, look);
  if (endJoint > 0) rig::orb(img, cx, top + len, endJoint, endJoint, look);
  // The anchor is the top of the limb's centre line, not the picture's corner, so a bone turning
  // this part swings it about the shoulder, elbow, hip or knee. The far end then lies `len` below
  // the anchor, which is where the next bone is expected to start.
  return {frame, std::move(img), cx, top};
}

// A lower arm with a hand (or claws) at its end.
rig::Part handPart(const std::string& frame, float len, float w, const Look& look, const Look& hand,
                   bool claws) {
  // The arm is painted first by limbPart and then copied onto a larger picture, because limbPart
  // leaves no room for a hand or claws. The hand is drawn after the copy and so covers the arm's
  // end.
  rig::Part p = limbPart(frame, len, w, w * 0.85f, look);
  Image big(p.image.w + 12, p.image.h + 12);
  // The arm moves 6 pixels right and none down, so the anchor has to move by 6 in x only. The
  // imp's forearm is 7 wide, which puts limbPart's anchor at (6.5, 6.5) and this part's at (12.5,
  // 6.5). Change the shift and the returned anchor together, or the arm will sit beside its elbow.
  blit(big, p.image, 6, 0);
  const float cx = p.ax + 6, y = p.ay + len;
  rig::orb(big, cx, y, w * 0.62f, w * 0.58f, hand);
  if (claws) {
    for (int i = -1; i <= 1; ++i) {
      // Three claws spread from the hand at i = -1, 0 and 1. The added 3 in each tip's x tilts
      // them all towards the front, which is to the right.
      rig::limb(big, {cx + i * w * 0.35f, y + w * 0.3f}, {cx + i * w * 0.45f + 3, y + w + 3}, 3, 0.8f,
                Look{rgb(0xf2ead8)});
    }
  }
  return {frame, std::move(big), cx, p.ay};
}

// A lower leg ending in a foot that points forward (right), its sole `len` below the knee.
rig::Part shinPart(const std::string& frame, float len, float w, const Look& look, const Look& foot,
                   float footLen, bool claws = false) {
  // The width leaves room for the toe, which reaches footLen past the leg's centre, and for claws
  // 5 pixels beyond it. The height ends 5 pixels below the sole, since the sole is at len + w / 2
  // + 3 and the picture is len + w / 2 + 8 high, so the foot's dark ring is not cut.
  Image img(static_cast<int>(w + footLen + 14), static_cast<int>(len + w / 2 + 8));
  const float cx = w / 2 + 4, top = w / 2 + 3, sole = top + len;
  // The leg stops short of the sole by 0.45 of its width, and the foot is painted over its end.
  // The foot's lower edge alone marks `sole`, exactly `len` below the knee anchor, which is what
  // puts a standing figure on the ground.
  rig::limb(img, {cx, top}, {cx, sole - w * 0.45f}, w, w * 0.85f, look);
  rig::plate(img, {{cx - w * 0.55f, sole - w * 0.9f}, {cx + w * 0.4f, sole - w * 0.9f},
                   {cx + footLen, sole - w * 0.35f}, {cx + footLen, sole}, {cx - w * 0.55f, sole}},
             foot);
  if (claws) {
    for (int i = 0; i < 2; ++i) {
      rig::limb(img, {cx + footLen - 2, sole - 4 - i * 4}, {cx + footLen + 5, sole - 2 - i * 3}, 3, 0.8f,
                Look{rgb(0xf2ead8)});  // claws stay above the sole, which stands on the ground
    }
  }
  return {frame, std::move(img), cx, top};
}

// The copy keeps the anchor, so a far limb can hang from its bone just as the near one does. The
// tint is fully opaque, so it darkens the colours to roughly 0.64 to 0.71 of their value and
// leaves the alpha as it was. The new frame name keeps the copy apart from the original when bones
// look parts up by name.
rig::Part darkened(const rig::Part& p, const std::string& frame) {
  rig::Part d = p;
  d.frame = frame;
  tint(d.image, rgb(0xa8a4b4));  // the far limbs sit in shadow
  return d;
}

// ---- humanoid figures ----

struct Body {
  // These lengths place the joints, while the pictures are painted with lengths passed separately
  // by each look. The two have to agree: a torso taller than its picture leaves the head floating,
  // and an upper arm longer than its picture opens a gap at the elbow.
  float hip = 60;                // hip joint above the soles
  float torso = 50;              // hip joint to the neck
  float upper = 26, fore = 26;   // shoulder to elbow, elbow to hand
  float shoulderX = 6, hipX = 5;
  float headX = 2;
  float limbW = 10, legW = 12;
};

// The humanoid skeleton. `parts` holds "torso", "head", "arm", "forearm", "thigh", "shin" and
// optionally "pelvis" and "weapon"; the far limbs are darkened copies. `extra` bones (wings, tails,
// capes) are added as they are.
rig::Rig humanoid(const Body& b, std::vector<rig::Part> parts, std::vector<rig::Bone> extra = {}) {
  rig::Rig r;
  r.parts = std::move(parts);
  // A limb the look did not supply is passed over, as for the executioner, who has no thigh or
  // shin. The darkened copy is complete before push_back can move the vector's storage, so the
  // pointer from part() is not used after it may have gone stale.
  for (const char* limb : {"arm", "forearm", "thigh", "shin"}) {
    if (const rig::Part* p = r.part(limb)) r.parts.push_back(darkened(*p, std::string(limb) + "_b"));
  }
  // The thigh bone starts 2 below the hip, and the remaining height is split evenly between thigh
  // and shin. The orc's hip of 80 gives (80 - 2) / 2 = 39, the length passed for both its leg
  // pictures, so 2 + 39 + 39 brings the sole to the ground. When changing a look's hip, change
  // those picture lengths too, as nothing here compares them.
  const float thigh = (b.hip - 2) * 0.5f;
  // Each row is name, parent, part, drawing order, x, y and rotation, with parents listed before
  // their children. The order numbers put the far limbs lowest, then the near leg, pelvis, torso
  // and head, with the near arm on top. The weapon comes just under the near forearm so the hand
  // closes over it. Weapon pictures point upwards, and the rest turn of 90 degrees makes them
  // point forward from the hand.
  r.bones = {
      {"hip", "", r.part("pelvis") ? "pelvis" : "", 7, 0, b.hip},
      {"torso", "hip", "torso", 8, 0, 2},
      {"head", "torso", "head", 9, b.headX, b.torso},
      {"armB", "torso", "arm_b", 2, -b.shoulderX, b.torso - 6},
      {"forearmB", "armB", "forearm_b", 1, 0, -b.upper},
      {"armF", "torso", "arm", 12, b.shoulderX, b.torso - 6},
      {"forearmF", "armF", "forearm", 11, 0, -b.upper},
      {"weapon", "forearmF", r.part("weapon") ? "weapon" : "", 10, 0, -b.fore, 90},
      {"thighB", "hip", "thigh_b", 4, -b.hipX, -2},
      {"shinB", "thighB", "shin_b", 3, 0, -thigh},
      {"thighF", "hip", "thigh", 6, b.hipX, -2},
      {"shinF", "thighF", "shin", 5, 0, -thigh},
  };
  // Extra bones go last, after the hip and torso they hang from, which keeps parents before
  // children. Their place in the list does not decide what covers what; that is the drawing order,
  // and the wings and capes use negative numbers to lie behind everything in the table above.
  r.bones.insert(r.bones.end(), extra.begin(), extra.end());
  return r;
}

// How a humanoid moves: its guard and its attack as keys over the animation (0..1), laid on the
// guard. Flyers hover and beat their wings instead of walking.
struct Moves {
  Pose stance;
  // Keys must be in rising order of time. A key lists just the bones that leave the guard, and a
  // bone it omits returns to the guard at that moment. The imp's forearmF turns by 30 at 0.25 and
  // is missing at 0.4, so it eases back to 0 in between. To hold a turn across keys, repeat it in
  // each.
  std::vector<std::pair<float, Pose>> attack;
  float stride = 26;  // thigh swing of the walk, degrees
  float bob = 3;
  bool hover = false;
};

// Times before the first key hold the first pose, times after the last hold the last, and an empty
// list gives the rest pose. In between, the first key not earlier than t ends the stretch that is
// eased. With keys at 0 and 0.2, t = 0.1 is half way, so 0.5 goes through rig::smooth before the
// two poses are mixed.
Pose sampleKeys(const std::vector<std::pair<float, Pose>>& keys, float t) {
  if (keys.empty()) return {};
  if (t <= keys.front().first) return keys.front().second;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].first) {
      const float span = keys[i].first - keys[i - 1].first;
      return rig::lerp(keys[i - 1].second, keys[i].second,
                       rig::smooth(span > 0 ? (t - keys[i - 1].first) / span : 1));
    }
  }
  return keys.back().second;
}

// Wings are drawn spreading back from their root; a positive turn lifts them.
Pose wingBeat(float phase, float depth) {
  // The far wing swings 0.8 as far as the near one, so the two do not move as one shape. A phase
  // running from 0 to 1 gives one beat, and callers that pass t * 2 get two beats in a loop that
  // still closes.
  const float s = std::sin(phase * kTau);
  return {{"wingF", {.rot = depth * s}}, {"wingB", {.rot = depth * s * 0.8f}}};
}

// A wing part from its outline drawn spreading right, turned to spread back from its root.
rig::Part wingPart(const std::string& frame, Image img, float rootX, float rootY) {
  // Mirroring moves a point at x to width - x, so the anchor has to be mirrored with the picture.
  // The imp's wing is 70 wide with its root at 8, which ends up at 62. Callers give the root as it
  // is in the unflipped drawing.
  const float w = static_cast<float>(img.w);
  return {frame, flipX(img), w - rootX, rootY};
}

// The values index Look3's prefix and count arrays, and bakeFighter walks them in this order. The
// attack has to stay last, because the split into a second sheet takes everything after the idle
// and move frames.
enum Action { kIdle, kMove, kAttack };

// Builds the movement as offsets and lays it on the guard. For a limb hanging down, a negative
// turn swings its end forward (right) and a positive one back; for the upright torso and head a
// positive turn leans forward. Names such as "tail" and "cape" are set for rigs without those
// bones as well, so this relies on rig::draw passing over names it does not find.
Pose humanoidPose(const Moves& m, Action a, float t) {
  const float s = std::sin(t * kTau), c = std::cos(t * kTau);
  Pose p;
  if (a == kIdle) {
    p = {{"torso", {.rot = 1.5f * s}}, {"head", {.rot = -1.f * s}}, {"hip", {.y = 1.5f * s}},
         {"armF", {.rot = 3 * c}},     {"armB", {.rot = -3 * c}},  {"weapon", {.rot = 2 * s}},
         {"tail", {.rot = 8 * s}},     {"cape", {.rot = 3 * s}}};
    // The hover's rise is added to the breathing, not put in its place, because combine sums
    // offsets for the same bone. The hip therefore moves by 1.5 + 5 = 6.5 pixels at the peak of
    // the sine.
    if (m.hover) p = rig::combine(p, rig::combine({{"hip", {.y = 5 * s}}}, wingBeat(t, 25)));
  } else if (a == kMove) {
    // A flyer leans forward and beats its wings twice per loop, with its thighs trailing. A
    // walker's thighs swing in opposite directions, and each shin bends from 12 up to 26 degrees
    // while its thigh is moving forward, which lifts that foot. The hip is lowest at either end of
    // the stride, so it dips twice per loop.
    if (m.hover) {
      p = rig::combine({{"hip", {.y = 4 * s, .rot = 3 * c}}, {"torso", {.rot = 10 + 3 * c}}, {"thighF", {.rot = 15}},
                        {"thighB", {.rot = 25}}, {"tail", {.rot = 10 * s}}},
                       wingBeat(t * 2, 30));
    } else {
      // One stride each way per loop; the lifted leg bends, the body rides on the stride.
      p = {{"thighF", {.rot = -m.stride * s}},
           {"shinF", {.rot = 12 + 14 * std::max(0.f, c)}},
           {"thighB", {.rot = m.stride * s}},
           {"shinB", {.rot = 12 + 14 * std::max(0.f, -c)}},
           {"hip", {.y = -m.bob * std::fabs(s)}},
           {"armB", {.rot = m.stride * 0.6f * s}},
           {"armF", {.rot = -m.stride * 0.25f * s}},
           {"torso", {.rot = 4}},
           {"tail", {.rot = 10 * s}},
           {"cape", {.rot = 8 + 4 * s}}};
    }
  } else {
    // For a flyer the wing beat adds to any wing turns in the keys. The gargoyle's near wing is
    // keyed to 40 at t = 0.45, where the beat gives 25 * sin(0.9 turns), about -14.7, so the wing
    // stands about 25 above its guard.
    p = sampleKeys(m.attack, t);
    if (m.hover) p = rig::combine(p, wingBeat(t * 2, 25));
  }
  // The guard is the base, and the other angles in this function are relative to it. The imp leans
  // 18 degrees in its guard and the walk adds 4, giving 22. Changing a guard therefore shifts the
  // idle, walk and attack of that look alike.
  return rig::combine(m.stance, p);
}

// ---- sheets ----

struct Look3 {
  // Both arrays follow the order of Action. The counts fix how finely each animation is sampled as
  // well as how many names are made, so changing one alters the timing steps and the frames the
  // sheet offers.
  const char* prefix[3];  // idle, move, attack
  int count[3];
};

// The looks fill this by position, so adding or moving a field means changing each initialiser.
// `build` paints the parts and `pose` moves them; both are kept as functions, so making a Sheet
// paints nothing until bakeFighter or drawFighterPortrait calls build.
struct Sheet {
  std::vector<std::string> plists;  // "Plist/enemy1"; a second one takes the attack frames
  Look3 names;
  bool ruleB;  // "%s%d.png" from 1, else "%s%d" from 0
  int width, height;  // about the figure's size; frames end up as large as the poses need
  float halfHeight;   // the type's V: the feet lie this far below the frame's centre
  float shadow;      // width of the ground shadow under the feet (flyers hover above it)
  std::function<rig::Rig()> build;
  std::function<Pose(Action, float)> pose;
};

// Draws one frame with the body on the picture's vertical centre line. The imp, 240 x 200 with a
// halfHeight of 100, gets a 400 x 360 picture, its origin at x = 200 and its ground at y = 180 +
// 100 = 280. Anything reaching beyond the spare border is lost, so a look with a longer weapon may
// need a larger width or height.
Image bake(const Sheet& s, const rig::Rig& r, const Pose& pose) {
  // Drawn with room to spare on every side, so no raised weapon or wing is cut off; the shared
  // clear border is cropped away afterwards.
  constexpr int kSpare = 80;
  Image img(s.width + 2 * kSpare, s.height + 2 * kSpare);
  const float ground = img.h / 2.f + s.halfHeight;
  // The shadow is painted before the figure so the feet cover it. It stays on the centre line at
  // ground height whatever the hip does, which is what makes a lifted hip read as hovering or
  // leaping. The imp's 70 gives an ellipse with radii of 35 and about 7.8.
  if (s.shadow > 0) fillEllipse(img, img.w / 2.f, ground - 2, s.shadow / 2, s.shadow / 9, rgb(0, 70));
  rig::draw(img, r, pose, img.w / 2.f, ground);
  return img;
}

// The two rules differ in the first number and in the ending. The skeleton's first idle frame is
// "e1dai1.png", while the imp's is "cm.1501.0.0" with no extension. The prefix carries its own
// final dot where one is wanted.
std::string frameName(const Sheet& s, int action, int i) {
  return s.ruleB ? s.names.prefix[action] + std::to_string(i + 1) + ".png"
                 : s.names.prefix[action] + std::to_string(i);
}

// All frames of a look: [0] for its first sheet, [1] the attack frames when it has a second.
std::vector<std::vector<SheetFrame>> bakeFighter(const Sheet& s) {
  // The rig is built once and shared by all frames of the look, as painting the parts is the same
  // work each time. Only the pose changes from frame to frame.
  const rig::Rig r = s.build();
  std::vector<std::vector<SheetFrame>> frames(s.plists.size());
  std::vector<SheetFrame> all;
  for (int a = 0; a < 3; ++a) {
    // With 8 idle frames t is 0, 0.125 and so on to 0.875, and the 1 that would repeat the first
    // frame is left out. With 15 attack frames t is i / 14, so the last key's pose is shown
    // exactly. An attack of one frame shows the end pose and avoids dividing by zero.
    const int n = s.names.count[a];
    for (int i = 0; i < n; ++i) {
      // Loops sample their cycle evenly; the attack runs from the first frame to the last.
      const float t = a == kAttack ? (n > 1 ? i / float(n - 1) : 1.f) : i / float(n);
      all.push_back({frameName(s, a, i), bake(s, r, s.pose(Action(a), t))});
    }
  }
  // Cropping comes before the split, over idle, walk and attack together, so the frames of a look
  // share one size even when they go into two sheets. Cropping each animation by itself would give
  // them different borders.
  rig::cropAroundCentre(all);
  // The fallen judge has 6 idle and 6 walk frames, so indices 0 to 11 go to its first sheet and 12
  // to 20 to its second. A look with a single sheet keeps them all in frames[0]. The pictures are
  // moved, leaving `all` empty of content.
  const size_t attackStart = static_cast<size_t>(s.names.count[0] + s.names.count[1]);
  for (size_t i = 0; i < all.size(); ++i) {
    frames[i >= attackStart && frames.size() > 1 ? 1 : 0].push_back(std::move(all[i]));
  }
  return frames;
}

// ---- the looks ----

const Look kBone{rgb(0xe8e0c8)};
const Look kClaw{rgb(0xf2ead8)};
const Look kIron{rgb(0x7c8494)};
const Look kWood{rgb(0x7a5230)};
const Look kGoldL{rgb(0xe2b24a)};

// Imp: a small red devil with horns, bat wings and claws (enemy1: types 0, 5 and the scout boss).
Sheet imp() {
  Body b{.hip = 44, .torso = 36, .upper = 20, .fore = 20, .shoulderX = 5, .hipX = 4, .headX = 4,
         .limbW = 8, .legW = 9};
  const Look skin{rgb(0xc8423a)}, wing{rgb(0x6a1d28)};
  // The lambda captures by value because the Sheet keeps it after imp() has returned; references
  // to the Body or the Looks would then dangle. The other looks follow the same pattern for build
  // and for the Moves captured by their pose function.
  auto build = [=] {
    Image torso(40, 48);
    rig::plate(torso, {{10, 44}, {6, 14}, {14, 4}, {28, 4}, {34, 14}, {30, 44}}, skin);
    line(torso, {22, 12}, {26, 30}, 1.5f, withAlpha(darker(skin.base, 0.4f), 150));
    Image head(46, 46);
    rig::limb(head, {16, 14}, {8, 2}, 6, 1, kBone);  // horns sweep back
    rig::limb(head, {26, 12}, {22, 1}, 6, 1, kBone);
    rig::orb(head, 22, 24, 14, 13, skin);
    rig::plate(head, {{24, 30}, {40, 27}, {36, 36}, {24, 38}}, skin);  // snout and grin
    line(head, {28, 34}, {38, 31}, 1.5f, rgb(0x2a0a0a));
    fillCircle(head, 30, 21, 3.2f, rgb(0xffe040));
    fillCircle(head, 31, 21, 1.3f, rgb(0x200000));
    Image wingImg(70, 60);
    rig::plate(wingImg, {{6, 8}, {66, 4}, {58, 22}, {64, 34}, {50, 36}, {52, 52}, {34, 44}, {20, 56}, {10, 30}},
               wing);
    // The struts run from near the wing's root to its corner points, so these have to follow the
    // outline above when the wing's shape changes.
    for (Pt p : {Pt{66, 4}, Pt{64, 34}, Pt{52, 52}, Pt{20, 56}}) line(wingImg, {8, 10}, p, 2, darker(wing.base, 0.4f));
    Image tail(20, 60);
    rig::limb(tail, {10, 4}, {10, 48}, 5, 2, skin);
    fillPolygon(tail, {{10, 44}, {17, 54}, {10, 58}, {3, 54}}, darker(skin.base, 0.2f));
    // The numbers after each picture are the point it hangs from: the torso at its bottom centre
    // so it bends at the hip, the head at the neck. The thigh and shin are 21 long, from (44 - 2)
    // / 2. The far wing rests at 25 degrees against 5 for the near one, so its edge shows behind,
    // and the tail's 50 turns it from hanging down to trailing back.
    return humanoid(b,
                    {{"torso", torso, 20, 44}, {"head", head, 22, 38},
                     limbPart("arm", b.upper, 8, 7, skin), handPart("forearm", b.fore, 7, skin, skin, true),
                     limbPart("thigh", 21, 10, 8, skin),
                     shinPart("shin", 21, 8, skin, Look{darker(skin.base, 0.3f)}, 10, true),
                     wingPart("wing", wingImg, 8, 10), {"tail", tail, 10, 4}},
                    {{"wingB", "torso", "wing", -3, -6, 32, 25},
                     {"wingF", "torso", "wing", -2, -2, 30, 5},
                     {"tail", "hip", "tail", 0, -8, 0, 50}});
  };
  Moves m;
  // Turns are inherited, so children often cancel part of what their parent does. The torso leans
  // 18 and the head turns back by 14, which leaves the face only 4 degrees from level. The front
  // thigh goes 30 forward and its shin 30 back, which keeps that shin upright. The hip drops by 4
  // because bent legs reach less far down.
  m.stance = {{"hip", {.y = -4}}, {"torso", {.rot = 18}}, {"head", {.rot = -14}},
              {"armF", {.rot = -30}}, {"forearmF", {.rot = -40}}, {"armB", {.rot = -10}},
              {"forearmB", {.rot = -50}}, {"thighF", {.rot = -30}}, {"shinF", {.rot = 30}},
              {"thighB", {.rot = 15}}, {"shinB", {.rot = -8}}};
  // Two quick swipes, then a leaping double rake.
  m.attack = {{0, {}},
              {0.15f, {{"armF", {.rot = 60}}, {"torso", {.rot = -8}}}},
              {0.25f, {{"armF", {.rot = -80}}, {"forearmF", {.rot = 30}}, {"torso", {.rot = 10}}}},
              {0.4f, {{"armB", {.rot = 60}}, {"armF", {.rot = 20}}, {"torso", {.rot = -6}}}},
              {0.5f, {{"armB", {.rot = -90}}, {"forearmB", {.rot = 40}}, {"torso", {.rot = 12}}}},
              {0.7f, {{"hip", {.y = -8}}, {"armF", {.rot = -150}}, {"armB", {.rot = -140}},
                      {"thighF", {.rot = -20}}, {"shinF", {.rot = 40}}, {"torso", {.rot = -10}}}},
              {0.85f, {{"hip", {.x = 20, .y = 26}}, {"armF", {.rot = -160}}, {"armB", {.rot = -150}},
                       {"thighF", {.rot = -40}}, {"shinF", {.rot = 60}}, {"thighB", {.rot = 20}},
                       {"shinB", {.rot = 50}}}},
              {1.0f, {{"hip", {.x = 24, .y = 0}}, {"armF", {.rot = -20}}, {"forearmF", {.rot = 50}},
                      {"armB", {.rot = -30}}, {"torso", {.rot = 24}}}}};
  m.stride = 30;
  // The numbers are width, height, halfHeight and shadow width, in that order. The 8, 9 and 15
  // frames come to 32 in a single sheet, with the attack named from "cm.1501.2.0" to
  // "cm.1501.2.14".
  return {{"Plist/enemy1"}, {{"cm.1501.0.", "cm.1501.1.", "cm.1501.2."}, {8, 9, 15}}, false,
          240, 200, 100, 70, build, [m](Action a, float t) { return humanoidPose(m, a, t); }};
}

// Skeleton: bones, a rusty blade and a rag (enemy2: type 1).
Sheet skeleton() {
  Body b{.hip = 50, .torso = 40, .upper = 22, .fore = 22, .shoulderX = 6, .hipX = 4, .headX = 3,
         .limbW = 5, .legW = 5};
  auto build = [=] {
    Image torso(40, 50);
    // A wide dark line with a narrower pale one on top gives the bare bones their outline: widths
    // of 4 and 2.5 leave a dark rim of 0.75 on each side. The ribs do the same with 2.2 and 1.2,
    // for a rim of 0.5.
    line(torso, {20, 46}, {21, 6}, 4, kBone.line);
    line(torso, {20, 46}, {21, 6}, 2.5f, kBone.base);
    for (int i = 0; i < 4; ++i) {  // ribs
      const float y = 12 + i * 6.5f;
      // The dark ring is drawn for each rib just before its pale one, so a lower rib's outline
      // lies over the rib above it. The ribs narrow by one pixel of radius each, from 11 to 8, as
      // they go down.
      strokeEllipse(torso, 22, y + 3, 11 - i, 4, 2.2f, kBone.line);
      strokeEllipse(torso, 22, y + 3, 11 - i, 4, 1.2f, kBone.base);
    }
    rig::plate(torso, {{10, 42}, {32, 42}, {30, 50}, {12, 50}}, Look{rgb(0x5a4a6a)});
    Image head(40, 42);
    rig::orb(head, 20, 18, 13, 13, kBone);
    rig::plate(head, {{18, 24}, {32, 24}, {30, 34}, {20, 34}}, kBone);
    fillCircle(head, 26, 18, 4, rgb(0x1a1420));
    fillCircle(head, 26, 18, 1.5f, rgb(0x60ff90));
    fillPolygon(head, {{30, 25}, {33, 25}, {31, 28}}, rgb(0x1a1420));
    for (int i = 0; i < 4; ++i) line(head, {21.f + i * 3, 30}, {21.f + i * 3, 34}, 1, kBone.line);
    // Weapons are drawn with the point up and hung from a spot on the grip, here (11, 70) on a
    // handle that runs from 65 to 76. Moving that spot slides the weapon through the hand, and its
    // turns then pivot elsewhere.
    Image sword(22, 84);
    rig::plate(sword, {{11, 2}, {15, 10}, {14, 60}, {8, 60}, {7, 10}}, Look{rgb(0xa69b86)});
    fillCircle(sword, 13, 30, 2.5f, rgb(0x7a4a28, 200));  // rust
    fillCircle(sword, 10, 44, 2, rgb(0x7a4a28, 200));
    rig::limb(sword, {2, 62}, {20, 62}, 4, 4, kIron);
    rig::limb(sword, {11, 65}, {11, 76}, 4, 4, kWood);
    // The last number given to limbPart adds a round joint of radius 3 at the elbow and 3.5 at the
    // knee. The joint hides the place where two thin bones meet at an angle.
    return humanoid(b,
                    {{"torso", torso, 20, 46}, {"head", head, 20, 36},
                     limbPart("arm", b.upper, 5, 4, kBone, 3),
                     handPart("forearm", b.fore, 4.5f, kBone, kBone, false),
                     limbPart("thigh", 24, 6, 5, kBone, 3.5f),
                     shinPart("shin", 24, 5, kBone, kBone, 9), {"weapon", sword, 11, 70}});
  };
  Moves m;
  // The blade's direction is the sum of the turns along its chain, measured clockwise from
  // upright. Torso 6, arm -20, forearm -50, the weapon's rest turn of 90 and its own -30 add up to
  // -4, so the sword is held almost upright. Any change to the arm's guard tilts the weapon by the
  // same amount unless its own turn makes up for it.
  m.stance = {{"torso", {.rot = 6}}, {"armF", {.rot = -20}}, {"forearmF", {.rot = -50}},
              {"weapon", {.rot = -30}}, {"armB", {.rot = 10}}, {"forearmB", {.rot = -20}},
              {"thighF", {.rot = -18}}, {"shinF", {.rot = 14}}, {"thighB", {.rot = 16}},
              {"shinB", {.rot = 6}}, {"head", {.rot = -4}}};
  // Raise, a first cut, raise again and a heavy two-handed blow.
  m.attack = {{0, {}},
              {0.2f, {{"armF", {.rot = -150}}, {"forearmF", {.rot = 10}}, {"torso", {.rot = -10}}}},
              {0.35f, {{"armF", {.rot = 0}}, {"forearmF", {.rot = 60}}, {"weapon", {.rot = 40}},
                       {"torso", {.rot = 12}}}},
              {0.55f, {{"armF", {.rot = -170}}, {"forearmF", {.rot = -20}}, {"armB", {.rot = -160}},
                       {"torso", {.rot = -14}}, {"head", {.rot = 10}}}},
              {0.7f, {{"armF", {.rot = -175}}, {"forearmF", {.rot = -25}}, {"armB", {.rot = -165}},
                      {"torso", {.rot = -16}}}},
              {0.88f, {{"armF", {.rot = -10}}, {"forearmF", {.rot = 70}}, {"weapon", {.rot = 30}},
                       {"armB", {.rot = -30}}, {"torso", {.rot = 24}}, {"hip", {.x = 10, .y = -4}},
                       {"thighF", {.rot = -20}}, {"shinF", {.rot = 20}}}},
              {1.0f, {{"armF", {.rot = 10}}, {"forearmF", {.rot = 70}}, {"weapon", {.rot = 30}},
                      {"torso", {.rot = 20}}, {"hip", {.x = 10, .y = -5}}}}};
  // With one idle frame only t = 0 is drawn, where the sine is 0 and the cosine is 1. The idle
  // sway then shows as nothing more than a 3 degree turn of each arm.
  return {{"Plist/enemy2"}, {{"e1dai", "e1pao", "e1gongji"}, {1, 6, 15}}, true,
          230, 160, 80, 60, build, [m](Action a, float t) { return humanoidPose(m, a, t); }};
}

// Orc brute: green, tusked, in leather, with a spiked club (enemy3: types 2, 9 and a boss).
Sheet orc() {
  Body b{.hip = 80, .torso = 66, .upper = 34, .fore = 32, .shoulderX = 9, .hipX = 8, .headX = 6,
         .limbW = 17, .legW = 19};
  const Look skin{rgb(0x6d9a45)}, leather{rgb(0x6b4428)};
  auto build = [=] {
    Image torso(70, 78);
    rig::plate(torso, {{14, 74}, {6, 24}, {18, 6}, {50, 6}, {64, 24}, {58, 74}}, skin);
    rig::plate(torso, {{12, 50}, {60, 46}, {58, 76}, {14, 76}}, leather);  // belt and kilt top
    rig::limb(torso, {12, 12}, {58, 52}, 7, 7, leather);                   // strap across the chest
    fillCircle(torso, 36, 32, 4, kIron.base);
    Image head(56, 54);
    rig::orb(head, 26, 26, 19, 18, skin);
    rig::plate(head, {{28, 28}, {52, 26}, {50, 44}, {28, 46}}, skin);  // jaw
    line(head, {30, 22}, {44, 18}, 4, darker(skin.base, 0.5f));      // heavy brow
    fillCircle(head, 40, 24, 2.8f, rgb(0xff3020));
    rig::limb(head, {44, 42}, {48, 32}, 4, 1, kBone);  // tusks
    rig::limb(head, {36, 43}, {39, 34}, 4, 1, kBone);
    Image club(40, 110);
    rig::limb(club, {20, 96}, {20, 20}, 10, 20, kWood);
    // The spikes alternate left and right down the club's head, at heights 18, 32, 46, 60 and 74.
    // Each starts inside the wood and rises 5 pixels towards its tip, so its wide end is rooted in
    // the club.
    for (int i = 0; i < 5; ++i) {
      const float y = 18.f + i * 14, side = i % 2 ? 1.f : -1.f;
      rig::limb(club, {20 + side * 6, y}, {20 + side * 17, y - 5}, 5, 1, kIron);
    }
    rig::limb(club, {20, 92}, {20, 104}, 9, 9, leather);
    return humanoid(b,
                    {{"torso", torso, 35, 72}, {"head", head, 24, 48},
                     limbPart("arm", b.upper, 18, 15, skin, 0), handPart("forearm", b.fore, 15, skin, skin, false),
                     limbPart("thigh", 39, 20, 17, leather),
                     shinPart("shin", 39, 17, skin, leather, 20), {"weapon", club, 20, 98}});
  };
  Moves m;
  m.stance = {{"torso", {.rot = 10}}, {"head", {.rot = -8}}, {"armF", {.rot = 5}},
              {"forearmF", {.rot = -35}}, {"weapon", {.rot = -5}}, {"armB", {.rot = 15}},
              {"forearmB", {.rot = -25}}, {"thighF", {.rot = -18}}, {"shinF", {.rot = 14}},
              {"thighB", {.rot = 18}}, {"shinB", {.rot = 6}}, {"hip", {.y = -4}}};
  // The club rises slowly until 0.6 and then comes down by 0.82. The 9 attack frames sample t = i
  // / 8, so just the frames at 0.625 and 0.75 catch the blow on its way, and those at 0.875 and 1
  // show the follow-through. Narrowing the strike between two keys can make it fall between frames
  // and vanish.
  m.attack = {{0, {}},
              {0.35f, {{"armF", {.rot = -150}}, {"forearmF", {.rot = 0}}, {"armB", {.rot = -40}},
                       {"torso", {.rot = -12}}, {"head", {.rot = 8}}}},
              {0.6f, {{"armF", {.rot = -165}}, {"forearmF", {.rot = -10}}, {"armB", {.rot = -50}},
                      {"torso", {.rot = -16}}, {"hip", {.y = 3}}}},
              {0.82f, {{"armF", {.rot = 0}}, {"forearmF", {.rot = 70}}, {"weapon", {.rot = 30}},
                       {"armB", {.rot = 20}}, {"torso", {.rot = 26}}, {"hip", {.x = 12, .y = -8}},
                       {"thighF", {.rot = -25}}, {"shinF", {.rot = 28}}}},
              {1.0f, {{"armF", {.rot = 5}}, {"forearmF", {.rot = 70}}, {"weapon", {.rot = 35}},
                      {"torso", {.rot = 22}}, {"hip", {.x = 12, .y = -8}}, {"thighF", {.rot = -25}},
                      {"shinF", {.rot = 28}}}}};
  // A heavy figure swings its legs less and sinks more at each step than the defaults of 26 and 3.
  // Longer legs also cover more ground for the same angle, so the stride is an angle to be judged
  // together with the hip height.
  m.stride = 22;
  m.bob = 4;
  return {{"Plist/enemy3"}, {{"cm.1504.0.", "cm.1504.1.", "cm.1504.2."}, {6, 6, 9}}, false,
          300, 220, 110, 110, build, [m](Action a, float t) { return humanoidPose(m, a, t); }};
}

// Goblin spearman: small, hooded, with a stone-tipped spear (enemy4: type 3 and a boss).
Sheet goblin() {
  Body b{.hip = 42, .torso = 36, .upper = 20, .fore = 20, .shoulderX = 5, .hipX = 4, .headX = 5,
         .limbW = 8, .legW = 9};
  const Look skin{rgb(0x9aa83c)}, hood{rgb(0x6b4f2a)};
  auto build = [=] {
    Image torso(40, 46);
    rig::plate(torso, {{8, 42}, {6, 14}, {14, 4}, {28, 4}, {36, 14}, {34, 42}}, hood);
    line(torso, {12, 30}, {32, 30}, 3, rgb(0x3a2818));
    Image head(52, 46);
    // The hood is painted before the face, and the nose and ear after it, so the face sits in the
    // opening and both of them stick out over the cloth.
    rig::plate(head, {{6, 30}, {14, 6}, {30, 2}, {42, 14}, {44, 34}, {24, 40}}, hood);  // hood
    rig::orb(head, 28, 26, 12, 11, skin);
    rig::limb(head, {36, 27}, {49, 30}, 5, 2, skin);  // long nose
    rig::limb(head, {18, 24}, {4, 16}, 6, 2, skin);   // ear poking out of the hood
    fillCircle(head, 32, 22, 2.6f, rgb(0xffd020));
    // The spear hangs from (8, 100), 98 pixels below its tip, so most of its length is ahead of
    // the hand. The rest of the shaft, down to 140, reaches back past the forearm.
    Image spear(16, 150);
    rig::limb(spear, {8, 140}, {8, 24}, 4, 4, kWood);
    rig::plate(spear, {{8, 2}, {13, 20}, {8, 28}, {3, 20}}, Look{rgb(0x9a9a9a)});
    line(spear, {4, 30}, {12, 30}, 3, rgb(0xc02020));
    return humanoid(b,
                    {{"torso", torso, 20, 42}, {"head", head, 24, 40},
                     limbPart("arm", b.upper, 8, 7, skin), handPart("forearm", b.fore, 7, skin, skin, false),
                     limbPart("thigh", 20, 9, 8, hood), shinPart("shin", 20, 8, skin, hood, 11),
                     {"weapon", spear, 8, 100}});
  };
  Moves m;
  // The spear stands at 14 - 40 - 30 + 90 + 10 = 44 degrees from upright in the guard. Its turns
  // in the attack keys offset the arm's: the sum is 114 at 0.4, 109 at 0.7 and 0.88, and 113 at 1.
  // The point thus stays a little below level while the arm drives forward. Altering an arm key
  // without its weapon key makes the spear wave.
  m.stance = {{"torso", {.rot = 14}}, {"head", {.rot = -12}}, {"armF", {.rot = -40}},
              {"forearmF", {.rot = -30}}, {"weapon", {.rot = 10}}, {"armB", {.rot = -50}},
              {"forearmB", {.rot = -30}}, {"thighF", {.rot = -26}}, {"shinF", {.rot = 26}},
              {"thighB", {.rot = 20}}, {"shinB", {.rot = 12}}, {"hip", {.y = -4}}};
  // Pull back, then a lunging thrust with the point levelled.
  m.attack = {{0, {}},
              {0.4f, {{"armF", {.rot = 30}}, {"forearmF", {.rot = -10}}, {"weapon", {.rot = 60}},
                      {"armB", {.rot = 30}}, {"torso", {.rot = -10}}, {"hip", {.x = -8}}}},
              {0.7f, {{"armF", {.rot = 20}}, {"forearmF", {.rot = -5}}, {"weapon", {.rot = 62}},
                      {"armB", {.rot = 35}}, {"torso", {.rot = -12}}, {"hip", {.x = -10}}}},
              {0.88f, {{"armF", {.rot = -55}}, {"forearmF", {.rot = 30}}, {"weapon", {.rot = 70}},
                       {"armB", {.rot = -30}}, {"torso", {.rot = 20}}, {"hip", {.x = 16, .y = -3}},
                       {"thighF", {.rot = -20}}, {"shinF", {.rot = 10}}}},
              {1.0f, {{"armF", {.rot = -60}}, {"forearmF", {.rot = 35}}, {"weapon", {.rot = 72}},
                      {"armB", {.rot = -35}}, {"torso", {.rot = 22}}, {"hip", {.x = 18, .y = -3}},
                      {"thighF", {.rot = -22}}, {"shinF", {.rot = 10}}}}};
  m.stride = 32;
  return {{"Plist/enemy4"}, {{"e4dai", "e4pao", "e4gongji"}, {3, 8, 7}}, true,
          280, 190, 95, 70, build, [m](Action a, float t) { return humanoidPose(m, a, t); }};
}

// Gargoyle: a winged stone demon that hovers and dives (enemy5: type 4 and a boss).
Sheet gargoyle() {
  Body b{.hip = 70, .torso = 48, .upper = 26, .fore = 26, .shoulderX = 7, .hipX = 5, .headX = 6,
         .limbW = 12, .legW = 12};
  const Look stone{rgb(0x7a6f8c)}, wing{rgb(0x4c4160)};
  auto build = [=] {
    Image torso(52, 60);
    rig::plate(torso, {{12, 56}, {6, 18}, {16, 4}, {38, 4}, {48, 18}, {40, 56}}, stone);
    // The marks are cut into the hide with a darker shade of the stone colour, so they follow
    // along if that colour is changed.
    for (int i = 0; i < 3; ++i) line(torso, {16, 24.f + i * 9}, {38, 22.f + i * 9}, 1.5f, darker(stone.base, 0.4f));
    Image head(48, 48);
    rig::limb(head, {18, 16}, {4, 4}, 7, 1, kBone);
    rig::limb(head, {28, 14}, {26, 0}, 6, 1, kBone);
    rig::orb(head, 22, 26, 14, 13, stone);
    rig::plate(head, {{26, 28}, {44, 30}, {40, 40}, {26, 40}}, stone);
    fillCircle(head, 32, 24, 3, rgb(0xff6020));
    Image wingImg(110, 90);
    rig::plate(wingImg, {{8, 12}, {60, 2}, {106, 10}, {92, 34}, {100, 52}, {78, 54}, {80, 80}, {54, 66}, {36, 86},
                         {22, 48}},
               wing);
    for (Pt p : {Pt{106, 10}, Pt{100, 52}, Pt{80, 80}, Pt{36, 86}}) line(wingImg, {10, 14}, p, 2.5f, darker(wing.base, 0.4f));
    Image tail(24, 80);
    rig::limb(tail, {12, 4}, {12, 66}, 7, 2, stone);
    fillPolygon(tail, {{12, 62}, {21, 72}, {12, 78}, {3, 72}}, darker(stone.base, 0.3f));
    return humanoid(b,
                    {{"torso", torso, 26, 56}, {"head", head, 22, 42},
                     limbPart("arm", b.upper, 12, 10, stone), handPart("forearm", b.fore, 10, stone, stone, true),
                     limbPart("thigh", 34, 13, 11, stone), shinPart("shin", 34, 11, stone, stone, 12, true),
                     wingPart("wing", wingImg, 10, 14), {"tail", tail, 12, 4}},
                    {{"wingB", "torso", "wing", -3, -8, 42, 30},
                     {"wingF", "torso", "wing", -2, -3, 40, 10},
                     {"tail", "hip", "tail", 0, -10, 0, 50}});
  };
  Moves m;
  // Hovering replaces the leg swing by a lean and a bob, and adds wing beats to idle, move and
  // attack. `stride` and `bob` then have no effect.
  m.hover = true;
  // The hip is lifted 30 above its rest height of 70, while the shadow stays at ground level. The
  // bent thighs and shins let the legs dangle under the body instead of standing.
  m.stance = {{"hip", {.y = 30}}, {"torso", {.rot = 12}}, {"head", {.rot = -10}},
              {"armF", {.rot = -35}}, {"forearmF", {.rot = -40}}, {"armB", {.rot = -20}},
              {"forearmB", {.rot = -40}}, {"thighF", {.rot = -30}}, {"shinF", {.rot = 50}},
              {"thighB", {.rot = -10}}, {"shinB", {.rot = 60}}};
  // The hip's keys add to the lift of 30 in the guard. It climbs to 56 at 0.45 and drops to 6 at
  // 0.8, close to the height it would have when standing, which is the dive. The wings go up with
  // the climb and below their guard as it falls.
  m.attack = {{0, {}},
              {0.45f, {{"hip", {.x = -10, .y = 26}}, {"armF", {.rot = -160}}, {"armB", {.rot = -150}},
                       {"torso", {.rot = -10}}, {"wingF", {.rot = 40}}, {"wingB", {.rot = 40}}}},
              {0.8f, {{"hip", {.x = 26, .y = -24}}, {"armF", {.rot = -30}}, {"forearmF", {.rot = 40}},
                      {"armB", {.rot = -20}}, {"torso", {.rot = 30}}, {"wingF", {.rot = -30}},
                      {"wingB", {.rot = -30}}}},
              {1.0f, {{"hip", {.x = 28, .y = -26}}, {"armF", {.rot = -10}}, {"forearmF", {.rot = 40}},
                      {"torso", {.rot = 32}}, {"wingF", {.rot = -20}}, {"wingB", {.rot = -20}}}}};
  return {{"Plist/enemy5"}, {{"e5dai", "e5pao", "e5gongji"}, {6, 8, 7}}, true,
          280, 290, 75, 80, build, [m](Action a, float t) { return humanoidPose(m, a, t); }};
}

// Golem: heavy stone with glowing cracks and no weapon but its fists (enemy9: type 8 and a boss).
Sheet golem() {
  Body b{.hip = 90, .torso = 84, .upper = 46, .fore = 44, .shoulderX = 14, .hipX = 12, .headX = 10,
         .limbW = 26, .legW = 28};
  const Look rock{rgb(0x8a7458)}, glowC{rgb(0xffa040)};
  // The helper takes its own copy of the glow colour, and build takes a copy of the helper, so
  // neither refers to anything local to golem() when it runs later.
  auto cracks = [glowC](Image& img, std::vector<Pt> pts) { polyline(img, pts, 2.5f, glowC.base); };
  auto build = [=] {
    Image torso(96, 100);
    rig::plate(torso, {{18, 94}, {6, 30}, {20, 6}, {76, 6}, {92, 30}, {78, 94}}, rock);
    cracks(torso, {{40, 20}, {48, 40}, {42, 56}, {52, 74}});
    cracks(torso, {{66, 30}, {58, 46}});
    // The core is laid over the cracks, and its glow over both, so the light spills onto the rock
    // around it. In the other order the cracks would run across the bright core.
    fillCircle(torso, 50, 46, 7, rgb(0xffc060));
    glow(torso, 50, 46, 18, rgb(0xffa040, 160));
    Image head(56, 50);
    rig::plate(head, {{6, 44}, {8, 12}, {26, 4}, {46, 8}, {52, 30}, {44, 46}}, rock);
    line(head, {26, 22}, {46, 20}, 5, rgb(0x3a2a18));
    fillCircle(head, 38, 21, 3, rgb(0xffd070));
    glow(head, 38, 21, 9, rgb(0xffa040, 200));
    Image moss(40, 20);
    fillEllipse(moss, 20, 10, 18, 7, rgb(0x5a7a30));
    // The forearm and fist are painted as one picture instead of through handPart. The fist's
    // centre at y = 50 is 44 below the anchor at y = 6, which matches b.fore. No "weapon" part is
    // passed, so humanoid gives that bone nothing to show.
    Image fist(40, 70);
    rig::limb(fist, {20, 6}, {20, 40}, 24, 22, rock);
    rig::orb(fist, 20, 50, 17, 15, rock);
    cracks(fist, {{14, 14}, {22, 30}, {18, 42}});
    Image upper(40, 60);
    rig::orb(upper, 20, 14, 18, 14, rock);
    rig::limb(upper, {20, 14}, {20, 50}, 24, 22, rock);
    // The moss is laid on last at 0.9 opacity, over the shoulder. As the far arm is a darkened
    // copy of this picture, it carries the moss too.
    blit(upper, moss, 0, 0, 0.9f);
    return humanoid(b,
                    {{"torso", torso, 48, 92}, {"head", head, 28, 44}, {"arm", upper, 20, 10},
                     {"forearm", fist, 20, 6}, limbPart("thigh", 44, 30, 26, rock),
                     shinPart("shin", 44, 26, rock, rock, 20)});
  };
  Moves m;
  // The keys for the double blow add to these turns. At 0.65 the near arm reaches -10 - 175 = -185
  // against a torso turned 8 - 14 = -6, so both fists are overhead, and by 0.85 the torso has bent
  // 8 + 34 = 42 degrees forward to bring them down.
  m.stance = {{"torso", {.rot = 8}}, {"head", {.rot = -6}}, {"armF", {.rot = -10}},
              {"forearmF", {.rot = -30}}, {"armB", {.rot = 10}}, {"forearmB", {.rot = -20}},
              {"thighF", {.rot = -12}}, {"shinF", {.rot = 8}}, {"thighB", {.rot = 12}},
              {"shinB", {.rot = 4}}};
  // Both fists rise slowly and come down on the ground.
  m.attack = {{0, {}},
              {0.3f, {{"armF", {.rot = -120}}, {"armB", {.rot = -110}}, {"torso", {.rot = -8}}}},
              {0.65f, {{"armF", {.rot = -175}}, {"forearmF", {.rot = 10}}, {"armB", {.rot = -170}},
                       {"forearmB", {.rot = 10}}, {"torso", {.rot = -14}}, {"hip", {.y = 4}},
                       {"head", {.rot = 8}}}},
              {0.85f, {{"armF", {.rot = -50}}, {"forearmF", {.rot = 10}}, {"armB", {.rot = -40}},
                       {"forearmB", {.rot = 10}}, {"torso", {.rot = 34}}, {"hip", {.x = 10, .y = -14}},
                       {"thighF", {.rot = -30}}, {"shinF", {.rot = 34}}, {"thighB", {.rot = 20}},
                       {"shinB", {.rot = 20}}}},
              {1.0f, {{"armF", {.rot = -45}}, {"forearmF", {.rot = 15}}, {"armB", {.rot = -40}},
                      {"torso", {.rot = 36}}, {"hip", {.x = 10, .y = -16}}, {"thighF", {.rot = -30}},
                      {"shinF", {.rot = 34}}, {"thighB", {.rot = 20}}, {"shinB", {.rot = 22}}}}};
  m.stride = 16;
  m.bob = 5;
  return {{"Plist/enemy9"}, {{"e9dai", "e9pao", "e9gongji"}, {4, 4, 15}}, true,
          320, 280, 140, 160, build, [m](Action a, float t) { return humanoidPose(m, a, t); }};
}

// Dark knight: black plate with red trim and a halberd (enemy11: types 10, 11, 13, 14, queen).
Sheet darkKnight() {
  Body b{.hip = 88, .torso = 72, .upper = 36, .fore = 34, .shoulderX = 9, .hipX = 7, .headX = 4,
         .limbW = 15, .legW = 16};
  // Here `plate` is the armour's Look, and it hides nothing as long as the drawing function is
  // written rig::plate. Dropping the prefix inside this function would name the colour instead.
  const Look plate{rgb(0x3d3650)}, trim{rgb(0xb02030)};
  auto build = [=] {
    Image torso(64, 84);
    rig::plate(torso, {{14, 80}, {6, 20}, {18, 4}, {46, 4}, {58, 20}, {50, 80}}, plate);
    polyline(torso, {{18, 8}, {32, 16}, {46, 8}}, 3, trim.base);
    line(torso, {32, 18}, {32, 60}, 2.5f, trim.base);
    rig::plate(torso, {{10, 62}, {54, 62}, {56, 84}, {8, 84}}, plate);
    line(torso, {10, 64}, {54, 64}, 3, trim.base);
    Image head(50, 60);
    rig::plate(head, {{10, 56}, {8, 22}, {22, 6}, {36, 8}, {44, 24}, {42, 56}}, plate);
    rig::limb(head, {24, 8}, {20, -4}, 6, 2, trim);  // crest spike
    line(head, {26, 30}, {44, 30}, 4, rgb(0x0a0608));
    line(head, {30, 30}, {42, 30}, 2, rgb(0xff2a2a));
    glow(head, 38, 30, 10, rgb(0xff2020, 150));
    Image pauldron(44, 54);
    rig::limb(pauldron, {22, 12}, {22, 46}, 15, 13, plate);
    rig::orb(pauldron, 22, 14, 17, 12, plate);
    polyline(pauldron, {{6, 18}, {22, 24}, {38, 18}}, 2.5f, trim.base);
    Image halberd(50, 190);
    rig::limb(halberd, {25, 180}, {25, 20}, 5, 5, Look{rgb(0x2a2430)});
    rig::plate(halberd, {{25, 24}, {48, 14}, {46, 48}, {25, 44}}, kIron);  // axe head
    rig::plate(halberd, {{25, 2}, {30, 22}, {25, 28}, {20, 22}}, kIron);   // spike
    rig::limb(halberd, {25, 30}, {8, 36}, 4, 1, kIron);                   // back hook
    // The cape bone is listed here, but its picture is not among these parts. The wrapper around
    // build, given to the Sheet below, paints it and adds it under the same name, which is what
    // ties bone and picture together. This plain build is therefore not a complete rig by itself.
    return humanoid(b,
                    {{"torso", torso, 32, 80}, {"head", head, 24, 54}, {"arm", pauldron, 22, 10},
                     handPart("forearm", b.fore, 13, plate, Look{rgb(0x2a2430)}, false),
                     limbPart("thigh", 43, 17, 15, plate, 8),
                     shinPart("shin", 43, 15, plate, Look{rgb(0x2a2430)}, 18),
                     {"weapon", halberd, 25, 120}},
                    {{"cape", "torso", "cape", -1, -8, 66}});
  };
  Moves m;
  // The halberd's chain adds up to 5 - 30 - 50 + 90 - 20 = -5 degrees from upright. The far arm is
  // turned forward as well, with its elbow bent by 60, so it reaches in front of the body towards
  // the shaft.
  m.stance = {{"torso", {.rot = 5}}, {"head", {.rot = -4}}, {"armF", {.rot = -30}},
              {"forearmF", {.rot = -50}}, {"weapon", {.rot = -20}}, {"armB", {.rot = -20}},
              {"forearmB", {.rot = -60}}, {"thighF", {.rot = -16}}, {"shinF", {.rot = 12}},
              {"thighB", {.rot = 16}}, {"shinB", {.rot = 6}}};
  // The raised pose barely changes between 0.45 and 0.6, a pause before the blow that falls by
  // 0.85. The weapon has no turn of its own in the raised keys, so there it keeps its guard angle
  // to the hand and follows the arm.
  m.attack = {{0, {}},
              {0.45f, {{"armF", {.rot = -160}}, {"forearmF", {.rot = -10}}, {"armB", {.rot = -150}},
                       {"torso", {.rot = -12}}}},
              {0.6f, {{"armF", {.rot = -170}}, {"forearmF", {.rot = -15}}, {"armB", {.rot = -160}},
                      {"torso", {.rot = -14}}}},
              {0.85f, {{"armF", {.rot = 0}}, {"forearmF", {.rot = 60}}, {"weapon", {.rot = 30}},
                       {"armB", {.rot = -20}}, {"torso", {.rot = 24}}, {"hip", {.x = 14, .y = -8}},
                       {"thighF", {.rot = -26}}, {"shinF", {.rot = 30}}}},
              {1.0f, {{"armF", {.rot = 10}}, {"forearmF", {.rot = 60}}, {"weapon", {.rot = 35}},
                      {"torso", {.rot = 22}}, {"hip", {.x = 14, .y = -8}}, {"thighF", {.rot = -26}},
                      {"shinF", {.rot = 30}}}}};
  m.stride = 22;
  return {{"Plist/enemy11"}, {{"e11dai", "e11pao", "e11gongji"}, {3, 6, 7}}, true,
          380, 240, 120, 110,
          [build] {
            // Completes the rig from the inner build by adding the cape's picture. This works
            // after the bones are made because a bone holds its part's name, not a pointer. Adding
            // a part can move the vector's storage, so no pointer from part() should be held
            // across the push_back.
            rig::Rig r = build();
            Image cape(50, 110);
            rig::plate(cape, {{14, 2}, {36, 2}, {46, 104}, {30, 96}, {18, 106}, {4, 98}}, Look{rgb(0x5a1020)});
            r.parts.push_back({"cape", cape, 25, 4});
            return r;
          },
          [m](Action a, float t) { return humanoidPose(m, a, t); }};
}

// Dire wolf: a long, low beast with pale fangs and a bushy tail (enemy8: types 6, 7 and a boss).
Sheet wolf() {
  const Look fur{rgb(0x5b6a80)}, belly{rgb(0x8d9aae)};
  auto build = [=] {
    // The wolf has its own skeleton and bone names, so humanoid and humanoidPose do not apply to
    // it, and its poses are offsets straight from the bones' rest with no guard in between.
    rig::Rig r;
    Image body(130, 60);
    rig::plate(body, {{8, 26}, {24, 8}, {70, 4}, {110, 8}, {126, 26}, {116, 48}, {70, 56}, {20, 50}}, fur);
    rig::plate(body, {{30, 44}, {70, 50}, {108, 42}, {100, 54}, {60, 58}, {34, 54}}, belly);
    for (int i = 0; i < 5; ++i) line(body, {40.f + i * 14, 8}, {34.f + i * 14, 16}, 2, darker(fur.base, 0.35f));
    Image head(70, 50);
    rig::plate(head, {{4, 30}, {10, 10}, {20, 2}, {30, 12}, {44, 14}, {66, 20}, {64, 30}, {40, 34}, {16, 40}}, fur);
    rig::plate(head, {{12, 8}, {18, 0}, {24, 10}}, Look{darker(fur.base, 0.3f)});  // ear
    fillCircle(head, 64, 22, 3, rgb(0x141018));                                      // nose
    fillCircle(head, 36, 18, 3, rgb(0x70f0ff));
    glow(head, 36, 18, 8, rgb(0x70f0ff, 150));
    fillPolygon(head, {{48, 31}, {51, 31}, {49.5f, 37}}, rgb(0xf6f0e0));  // upper fang
    Image jaw(50, 20);
    rig::plate(jaw, {{2, 4}, {46, 6}, {40, 14}, {6, 14}}, belly);
    fillPolygon(jaw, {{36, 6}, {39, 6}, {37.5f, 1}}, rgb(0xf6f0e0));
    Image tail(70, 30);
    rig::plate(tail, {{66, 14}, {44, 4}, {14, 6}, {2, 14}, {16, 24}, {44, 24}}, fur);
    // The body hangs from its centre, the head from the back of the neck and the tail from its
    // thick end, so each turns about the place where it is attached. One upper and one lower leg
    // picture serve all four legs.
    r.parts = {{"body", body, 65, 30},
               {"head", head, 10, 30},
               {"jaw", jaw, 4, 8},
               {"tail", tail, 66, 14},
               limbPart("upper", 26, 22, 13, fur),
               shinPart("lower", 28, 12, fur, Look{darker(fur.base, 0.25f)}, 13, true)};
    // Both parts were put in the list just above, so part() finds them and no check is needed. The
    // copies are made before push_back can move the list.
    r.parts.push_back(darkened(*r.part("upper"), "upper_b"));
    r.parts.push_back(darkened(*r.part("lower"), "lower_b"));
    // The columns are as in humanoid's table. The far legs are drawn first, then tail, body, jaw
    // and head, and the near legs on top; the jaw lies under the head so the upper teeth overlap
    // it. A hind leg turns 22 back and its lower half 34 forward again, a net of -12, which gives
    // the bent hock. A foreleg's -8 and 12 leave it nearly straight.
    r.bones = {{"body", "", "body", 5, 0, 60},
               {"head", "body", "head", 8, 48, 10},
               {"jaw", "head", "jaw", 7, 22, -6},
               {"tail", "body", "tail", 4, -56, 12, -10},
               {"legFB", "body", "upper_b", 1, 36, -12, -8},
               {"pawFB", "legFB", "lower_b", 0, 0, -24, 12},
               {"legBB", "body", "upper_b", 1, -36, -10, 22},
               {"pawBB", "legBB", "lower_b", 0, 0, -24, -34},
               {"legFF", "body", "upper", 10, 42, -14, -8},
               {"pawFF", "legFF", "lower", 9, 0, -24, 12},
               {"legBF", "body", "upper", 10, -42, -12, 22},
               {"pawBF", "legBF", "lower", 9, 0, -24, -34}};
    return r;
  };
  auto pose = [](Action a, float t) {
    const float s = std::sin(t * kTau), c = std::cos(t * kTau);
    // The jaw is drawn pointing forward, so a positive turn opens it. It stays 4 degrees open and
    // opens to 8 in the first half of the loop only, as the negative half of the sine is cut off.
    if (a == kIdle) {
      return Pose{{"body", {.y = 1.5f * s}}, {"head", {.rot = 3 * s}}, {"tail", {.rot = 10 * s}},
                  {"jaw", {.rot = 4 + 4 * std::max(0.f, s)}}};
    }
    if (a == kMove) {  // a gallop: the fore and hind pairs reach and gather in turn
      // Gives one leg's swing and the bend of its lower half. The bend is present only while the
      // cosine is positive, which is when the leg is moving forward, so the paw is picked up on
      // the way forward and straight on the way back. `reach` is the largest swing in degrees.
      auto leg = [&](float phase, float reach) {
        const float ls = std::sin((t + phase) * kTau), lc = std::cos((t + phase) * kTau);
        return std::pair{Offset{.rot = -reach * ls}, Offset{.rot = 25 * std::max(0.f, lc)}};
      };
      // The forelegs run 0.12 of a cycle apart and the hind legs likewise, while the hind pair is
      // half a cycle from the fore pair. The small gap keeps the near and far legs from hiding
      // each other; equal phases would look like two legs.
      auto [ff, pff] = leg(0, 38);
      auto [fb, pfb] = leg(0.12f, 38);
      auto [bf, pbf] = leg(0.5f, 34);
      auto [bb, pbb] = leg(0.62f, 34);
      return Pose{{"body", {.y = 4 * s, .rot = 5 * c}}, {"head", {.rot = -5 * c}},
                  {"tail", {.rot = -10 + 8 * s}}, {"legFF", ff}, {"pawFF", pff}, {"legFB", fb},
                  {"pawFB", pfb}, {"legBF", bf}, {"pawBF", pbf}, {"legBB", bb}, {"pawBB", pbb}};
    }
    // Crouch with the head low, then a leaping bite.
    const std::vector<std::pair<float, Pose>> keys = {
        {0, {}},
        {0.5f, {{"body", {.x = -10, .y = -10, .rot = 6}}, {"head", {.rot = 8}},
                {"legFF", {.rot = 30}}, {"pawFF", {.rot = -30}}, {"legFB", {.rot = 30}},
                {"pawFB", {.rot = -30}}, {"legBF", {.rot = -20}}, {"pawBF", {.rot = 40}},
                {"legBB", {.rot = -20}}, {"pawBB", {.rot = 40}}, {"tail", {.rot = -20}}}},
        {0.85f, {{"body", {.x = 34, .y = 14, .rot = -10}}, {"head", {.rot = -6}},
                 {"jaw", {.rot = 40}}, {"legFF", {.rot = -70}}, {"pawFF", {.rot = -20}},
                 {"legFB", {.rot = -60}}, {"pawFB", {.rot = -20}}, {"legBF", {.rot = 50}},
                 {"legBB", {.rot = 45}}, {"tail", {.rot = 10}}}},
        {1.0f, {{"body", {.x = 36, .y = 4, .rot = 4}}, {"head", {.rot = 6}}, {"jaw", {.rot = 5}},
                {"legFF", {.rot = -30}}, {"legFB", {.rot = -25}}, {"legBF", {.rot = 30}},
                {"legBB", {.rot = 25}}}}};
    // The jaw is missing from the keys at 0 and 0.5, so it starts to open after the crouch,
    // reaches 40 at 0.85 and snaps to 5 at 1. The body moves 10 back and then 34 forward, which is
    // the leap.
    return sampleKeys(keys, t);
  };
  return {{"Plist/enemy8"}, {{"e8dai", "e8pao", "e8gongji"}, {4, 8, 7}}, true,
          340, 160, 80, 150, build, pose};
}

// Turns for a two-bone limb that hangs down at rest so that its end reaches `foot` from `hip`
// (body space, y up); the knee bends up when `kneeUp`. Out of reach, the limb stretches towards it.
std::pair<float, float> reachFor(Pt hip, Pt foot, float l1, float l2, bool kneeUp) {
  // Solves the triangle formed by hip, knee and foot, whose sides are l1, l2 and the distance d.
  // The result is two turns for rig bones, in degrees, which the caller stores as offsets on limbs
  // that hang straight down at rest.
  const float dx = foot.x - hip.x, dy = foot.y - hip.y;
  // The distance is held just inside what the two lengths can span, so the triangle exists and d
  // is never zero for the division below. With 46 and 54 the range is 8.01 to 99.99. A foot
  // further away leaves the limb almost straight.
  const float d = std::clamp(std::hypot(dx, dy), std::fabs(l1 - l2) + 0.01f, l1 + l2 - 0.01f);
  const float base = std::atan2(dy, dx);  // direction to the foot, counter-clockwise from +x
  // This is the angle at the hip between the line to the foot and the upper limb, from the law of
  // cosines. The inner clamp keeps rounding from pushing the value past 1, where acos would give
  // NaN.
  const float bend = std::acos(std::clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1.f, 1.f));
  // Of the two ways the knee can bend, take the higher one (or the lower one).
  const float up = std::sin(base + bend) >= std::sin(base - bend) ? bend : -bend;
  const float a1 = base + (kneeUp ? up : -up);
  const Pt knee{hip.x + l1 * std::cos(a1), hip.y + l1 * std::sin(a1)};
  // The lower limb is aimed at the requested foot, not at the shortened distance, so an
  // out-of-reach foot still gets a limb pointing its way.
  const float a2 = std::atan2(foot.y - knee.y, foot.x - knee.x);
  // A limb hanging down points at -90 degrees; clockwise turns are positive.
  auto turn = [](float a) { return -(a * 180.f / 3.14159265f + 90.f); };
  // The second turn has the first taken off because the lower bone is a child of the upper and
  // inherits its turn. For a hip at (22, -4) and a foot at (92, -52), with lengths 46 and 54, the
  // upper limb comes out about level, a turn near -90.5, and the lower needs about 64 more to
  // point down at the foot.
  return {turn(a1), turn(a2) - turn(a1)};
}

// Spider-witch: a sorceress's body rising from a great spider (enemy13: type 12, the witch boss).
Sheet spiderWitch() {
  const Look chitin{rgb(0x3b2a48)}, skin{rgb(0x9a7ab8)}, robe{rgb(0x5a1a4a)};
  // These lengths are used for the leg pictures, for the offset of the lower leg bone and for
  // reachFor. They have to stay shared, or the feet would miss the points the pose aims at.
  constexpr float kFemur = 46, kTibia = 54;
  struct LegSpot {
    const char* name;
    float x, footX;  // root on the body and resting foot, body space
    bool near;
  };
  // The order is used by the pose: entries 0 to 3 are the near side and 4 to 7 the far side, each
  // from front to back. So i / 4 gives the side and i % 4 < 2 picks the fore legs. The names with
  // "f" or "t" added become the bone names, and must match between build and pose.
  static const LegSpot kLegs[8] = {{"l0", 22, 92, true},  {"l1", 12, 46, true},
                                   {"l2", 0, -20, true},  {"l3", -12, -78, true},
                                   {"m0", 18, 74, false}, {"m1", 8, 26, false},
                                   {"m2", -4, -40, false}, {"m3", -16, -98, false}};
  // The body's height above the ground. Feet are given in the body's own space, so the ground is
  // at y = -52 there.
  constexpr float kBodyY = 52;
  auto build = [=] {
    rig::Rig r;
    Image abdomen(110, 84);
    rig::orb(abdomen, 52, 42, 50, 38, chitin);
    fillPolygon(abdomen, {{44, 26}, {56, 38}, {44, 50}, {32, 38}}, rgb(0xd02030));  // the red mark
    for (int i = 0; i < 3; ++i) strokeEllipse(abdomen, 52, 42, 42.f - i * 12, 30.f - i * 9, 1.2f, darker(chitin.base, 0.4f));
    Image thorax(70, 50);
    rig::orb(thorax, 34, 26, 32, 20, chitin);
    for (int i = 0; i < 4; ++i) fillCircle(thorax, 52.f + (i % 2) * 6, 20.f + (i / 2) * 6, 2.2f, rgb(0xff3030));
    Image torso(44, 60);
    rig::plate(torso, {{12, 58}, {8, 20}, {16, 6}, {30, 6}, {38, 20}, {34, 58}}, skin);
    rig::plate(torso, {{8, 22}, {38, 20}, {36, 36}, {10, 38}}, robe);
    polyline(torso, {{10, 22}, {23, 30}, {37, 20}}, 2, kGoldL.base);
    Image head(56, 70);
    rig::plate(head, {{8, 60}, {6, 20}, {20, 8}, {34, 10}, {30, 40}, {24, 66}}, Look{rgb(0x2a1030)});  // hair
    rig::orb(head, 28, 30, 13, 14, skin);
    fillCircle(head, 34, 28, 2.4f, rgb(0xff40ff));
    glow(head, 34, 28, 7, rgb(0xff40ff, 160));
    fillPolygon(head, {{16, 16}, {20, 4}, {26, 14}, {32, 2}, {36, 14}, {42, 6}, {40, 18}}, kGoldL.base);
    Image staff(30, 150);
    rig::limb(staff, {15, 144}, {15, 24}, 5, 5, Look{rgb(0x3a2440)});
    strokeEllipse(staff, 15, 16, 11, 11, 3, kGoldL.base);
    fillCircle(staff, 15, 16, 6, rgb(0xe070ff));
    glow(staff, 15, 16, 15, rgb(0xe070ff, 180));
    // The abdomen hangs from near its front edge at (96, 40), so it sways from the waist instead
    // of spinning about its middle. The femur's round joint covers the knee where the tibia
    // begins.
    r.parts = {{"abdomen", abdomen, 96, 40}, {"thorax", thorax, 34, 26}, {"torso", torso, 22, 56},
               {"head", head, 26, 50}, limbPart("arm", 22, 7, 6, skin), handPart("forearm", 22, 6, skin, skin, false),
               {"weapon", staff, 15, 100}, limbPart("femur", kFemur, 9, 7, chitin, 5),
               limbPart("tibia", kTibia, 7, 2, chitin)};
    r.parts.push_back(darkened(*r.part("femur"), "femur_b"));
    r.parts.push_back(darkened(*r.part("tibia"), "tibia_b"));
    r.parts.push_back(darkened(*r.part("arm"), "arm_b"));
    r.parts.push_back(darkened(*r.part("forearm"), "forearm_b"));
    r.bones = {{"body", "", "thorax", 6, 10, kBodyY},
               {"abdomen", "body", "abdomen", 5, -22, 8},
               {"torso", "body", "torso", 9, 26, 10},
               {"head", "torso", "head", 10, 2, 50},
               {"armB", "torso", "arm_b", 7, -5, 44},
               {"forearmB", "armB", "forearm_b", 7, 0, -22},
               {"armF", "torso", "arm", 13, 6, 44},
               {"forearmF", "armF", "forearm", 12, 0, -22},
               {"weapon", "forearmF", "weapon", 11, 0, -22, 90}};
    // Near legs are drawn above everything else and far legs lowest. The root at (l.x, -4) is the
    // same point the pose passes to reachFor, so the two must be changed together. At rest the
    // legs hang straight down, further than the ground, and it is the pose that folds them into
    // place, in each action.
    for (const LegSpot& l : kLegs) {
      const std::string femur = std::string(l.name) + "f", tibia = std::string(l.name) + "t";
      r.bones.push_back({femur, "body", l.near ? "femur" : "femur_b", l.near ? 14 : 1, l.x, -4});
      r.bones.push_back({tibia, femur, l.near ? "tibia" : "tibia_b", l.near ? 15 : 2, 0, -kFemur});
    }
    return r;
  };
  auto pose = [=](Action a, float t) {
    const float s = std::sin(t * kTau);
    Pose p{{"armF", {.rot = -40}}, {"forearmF", {.rot = -40}}, {"weapon", {.rot = -15}},
           {"armB", {.rot = -20}}, {"forearmB", {.rot = -40}}, {"torso", {.rot = 4}}};
    // The body's movement is collected in these three values first, because the legs need them
    // afterwards to work out where the feet are as seen from the body.
    float bodyDy = 0, bodyRot = 0, frontLift = 0;
    if (a == kIdle) {
      p = rig::combine(p, {{"torso", {.rot = 2 * s}}, {"abdomen", {.rot = 3 * s}},
                           {"weapon", {.rot = 3 * s}}, {"head", {.rot = -2 * s}}});
      bodyDy = 1.5f * s;
    } else if (a == kAttack) {
      // Rear up, raise the staff, then strike down with staff and fore legs.
      const std::vector<std::pair<float, Pose>> keys = {
          {0, {}},
          {0.5f, {{"armF", {.rot = -130}}, {"armB", {.rot = -120}}, {"torso", {.rot = -14}},
                  {"head", {.rot = 8}}}},
          {1.0f, {{"armF", {.rot = -20}}, {"forearmF", {.rot = 40}}, {"weapon", {.rot = 40}},
                  {"armB", {.rot = 0}}, {"torso", {.rot = 20}}}}};
      p = rig::combine(p, sampleKeys(keys, t));
      // The rearing rises to 1 at half time and sinks back only to 1 - 0.6 = 0.4. At the middle
      // the body is 10 up and turned 12 back with the fore feet raised 40; at the end 4, 4.8 and
      // 16 remain, so the strike finishes with the fore legs still off the ground.
      const float up = t < 0.5f ? rig::smooth(t / 0.5f) : 1 - rig::smooth((t - 0.5f) / 0.5f) * 0.6f;
      bodyDy = 10 * up;
      bodyRot = -12 * up;
      frontLift = 40 * up;
    } else {
      bodyDy = 2 * std::fabs(s);
    }
    p["body"] = {.y = bodyDy, .rot = bodyRot};
    for (int i = 0; i < 8; ++i) {
      const LegSpot& l = kLegs[i];
      // Each foot starts from its resting place on the ground and is then shifted by the action.
      // Solving from the foot up, instead of turning the legs directly, is what keeps the feet
      // still while the body moves.
      Pt foot{l.footX, -kBodyY};
      if (a == kMove) {  // alternating groups: a foot lifts and swings forward, then pushes back
        // The exclusive-or puts l0, l2, m1 and m3 in one group and the other four legs half a
        // cycle behind, so neighbours on a side alternate, as do the two legs of a pair.
        const float ph = std::fmod(t + ((i % 2) ^ (i / 4) ? 0.5f : 0.f), 1.f);
        // In the first half the foot stays on the ground and slides from +16 to -16; in the second
        // it returns along an arc 14 high. The ends meet, with -16 at ph = 0.5 and +16 at 1, so
        // the foot never jumps. Changing the 16 means changing the 64 as well, as it is twice the
        // full 32 travelled in half a cycle.
        if (ph < 0.5f) {
          foot.x += 16 - 64 * ph;
        } else {
          foot.x += -16 + 64 * (ph - 0.5f);
          foot.y += 14 * std::sin((ph - 0.5f) * 2 * 3.14159265f);
        }
      } else if (a == kIdle) {
        // The loop is cut into eight equal parts, one for each leg. With 12 idle frames t * 8
        // gives 0, 0, 1, 2, 2, 3 and so on to 7, so each leg is lifted by 5 pixels for one or two
        // frames.
        foot.y += i == static_cast<int>(t * 8) ? 5.f : 0.f;  // one leg shifts at a time
      }
      // Raises the two front legs on both sides while the witch rears, and moves them forward by
      // 0.4 of the lift. At the top that is 16 forward and 40 up.
      if (i % 4 < 2 && frontLift > 0) foot = {foot.x + frontLift * 0.4f, foot.y + frontLift};
      // When the body rises the ground is further below it, so the same amount is taken off in
      // body space. Without this the planted feet would go up and down with the body.
      foot.y -= bodyDy;
      // Out come the turns for the femur and, relative to it, the tibia. They are assigned
      // outright, not combined, since both bones rest hanging down and nothing else in this pose
      // moves them.
      const auto [r1, r2] = reachFor({l.x, -4}, foot, kFemur, kTibia, true);
      p[std::string(l.name) + "f"] = {.rot = r1};
      p[std::string(l.name) + "t"] = {.rot = r2};
    }
    return p;
  };
  return {{"Plist/enemy13"}, {{"cm.1503.0.", "cm.1503.1.", "cm.1503.2."}, {12, 12, 5}}, false,
          340, 260, 100, 190, build, pose};
}

// The golden-beaked lord: an eagle-headed demon on great feathered wings (boss1: type 25).
Sheet goldBeak() {
  Body b{.hip = 74, .torso = 60, .upper = 30, .fore = 30, .shoulderX = 9, .hipX = 6, .headX = 6,
         .limbW = 14, .legW = 14};
  const Look feather{rgb(0x8a5a2a)}, armour{rgb(0xa02830)}, gold{rgb(0xf0c040)};
  auto build = [=] {
    Image torso(64, 74);
    rig::plate(torso, {{14, 70}, {6, 20}, {18, 4}, {46, 4}, {58, 20}, {50, 70}}, armour);
    polyline(torso, {{10, 18}, {32, 28}, {54, 18}}, 4, gold.base);
    fillCircle(torso, 32, 42, 7, gold.base);
    fillCircle(torso, 32, 42, 3.5f, rgb(0xff4020));
    Image head(70, 62);
    for (int i = 0; i < 5; ++i) {  // a crest of feathers sweeping back
      rig::limb(head, {24, 20.f + i * 3}, {2.f + i * 2, 4.f + i * 8}, 7, 2, Look{lighter(feather.base, 0.1f * i)});
    }
    rig::orb(head, 28, 30, 17, 16, Look{rgb(0xf0e6d0)});
    rig::plate(head, {{40, 22}, {66, 30}, {58, 40}, {44, 42}}, gold);  // the golden beak
    line(head, {44, 34}, {62, 33}, 1.4f, darker(gold.base, 0.5f));
    fillCircle(head, 36, 26, 3.4f, rgb(0xff3010));
    glow(head, 36, 26, 10, rgb(0xff6020, 160));
    Image wingImg(170, 120);
    // Angles run from 0.15 to 1.11 radians, and as y goes down the picture the feathers fan out
    // below the leading edge. Each is 9 pixels shorter than the last, from 150 to 96, and
    // alternate shades keep them apart.
    for (int i = 0; i < 7; ++i) {  // long primaries fanning out from the root
      const float a = 0.15f + i * 0.16f;
      rig::limb(wingImg, {12, 14}, {12 + std::cos(a) * (150 - i * 9), 14 + std::sin(a) * (150 - i * 9)}, 18, 6,
                Look{i % 2 ? feather.base : lighter(feather.base, 0.15f)});
    }
    // Painted after the feathers, the covering piece hides their thick ends where they crowd
    // together at the root. The gold edge goes on top of it.
    rig::plate(wingImg, {{6, 6}, {90, 2}, {80, 26}, {20, 40}}, Look{darker(feather.base, 0.2f)});
    polyline(wingImg, {{10, 8}, {88, 4}}, 3, gold.base);
    Image spear(26, 190);
    rig::limb(spear, {13, 184}, {13, 30}, 5, 5, gold);
    rig::plate(spear, {{13, 2}, {22, 26}, {13, 40}, {4, 26}}, Look{rgb(0xffe080)});
    rig::limb(spear, {2, 40}, {24, 40}, 4, 4, gold);
    // The shin and thigh are 36 long, from (74 - 2) / 2. The far wing rests 20 degrees higher than
    // the near one, so both can be seen although they share one picture.
    return humanoid(b,
                    {{"torso", torso, 32, 70}, {"head", head, 26, 54},
                     limbPart("arm", b.upper, 15, 12, armour, 0),
                     handPart("forearm", b.fore, 12, Look{rgb(0xf0e6d0)}, gold, true),
                     limbPart("thigh", 36, 16, 13, feather),
                     shinPart("shin", 36, 10, gold, gold, 16, true), wingPart("wing", wingImg, 12, 14),
                     {"weapon", spear, 13, 120}},
                    {{"wingB", "torso", "wing", -3, -10, 52, 20},
                     {"wingF", "torso", "wing", -2, -4, 50, 0}});
  };
  Moves m;
  m.hover = true;
  m.stance = {{"hip", {.y = 34}}, {"torso", {.rot = 8}}, {"head", {.rot = -8}},
              {"armF", {.rot = -30}}, {"forearmF", {.rot = -50}}, {"weapon", {.rot = -10}},
              {"armB", {.rot = -20}}, {"forearmB", {.rot = -40}}, {"thighF", {.rot = -30}},
              {"shinF", {.rot = 45}}, {"thighB", {.rot = -10}}, {"shinB", {.rot = 55}}};
  // The spear is lined up with the dive. At 0.85 its chain adds up to 36 - 90 - 10 + 150 = 86
  // degrees from upright and at 1 to 38 - 85 - 10 + 152 = 95, where 90 is level. The hip first
  // climbs 40 above a guard that is already 34 up, then swoops to about 24.
  m.attack = {{0, {}},
              {0.5f, {{"hip", {.x = -12, .y = 40}}, {"armF", {.rot = -160}}, {"forearmF", {.rot = 0}},
                      {"torso", {.rot = -12}}, {"wingF", {.rot = 45}}, {"wingB", {.rot = 45}}}},
              {0.85f, {{"hip", {.x = 30, .y = -10}}, {"armF", {.rot = -60}}, {"forearmF", {.rot = 40}},
                       {"weapon", {.rot = 70}}, {"torso", {.rot = 28}}, {"wingF", {.rot = -30}},
                       {"wingB", {.rot = -30}}, {"thighF", {.rot = -40}}, {"shinF", {.rot = -20}}}},
              {1.0f, {{"hip", {.x = 32, .y = -12}}, {"armF", {.rot = -55}}, {"forearmF", {.rot = 40}},
                      {"weapon", {.rot = 72}}, {"torso", {.rot = 30}}, {"wingF", {.rot = -20}},
                      {"wingB", {.rot = -20}}}}};
  return {{"Plist/boss1"}, {{"b1dai", "b1pao", "b1gongji"}, {3, 8, 7}}, true,
          420, 400, 75, 90, build, [m](Action a, float t) { return humanoidPose(m, a, t); }};
}

// The fallen executioner: a hooded wraith in rags with a great axe and a ghostly glow (type 26).
Sheet executioner() {
  Body b{.hip = 70, .torso = 64, .upper = 32, .fore = 30, .shoulderX = 8, .hipX = 5, .headX = 4,
         .limbW = 12, .legW = 10};
  const Look robe{rgb(0x2e3a44)}, bone{rgb(0xd8e8e0)}, ghost{rgb(0x50f0c0)};
  auto build = [=] {
    Image torso(66, 80);
    rig::plate(torso, {{12, 76}, {6, 20}, {20, 4}, {46, 4}, {60, 20}, {54, 76}}, robe);
    for (int i = 0; i < 3; ++i) {  // chains across the chest
      polyline(torso, {{10, 24.f + i * 14}, {56, 32.f + i * 14}}, 2.5f, kIron.base);
    }
    // The robe's tail is given to humanoid as the optional "pelvis", so it hangs from the hip and
    // is drawn just under the torso, which covers its upper edge.
    Image skirt(90, 110);  // the robe trails into wisps instead of legs
    rig::plate(skirt, {{26, 4}, {64, 4}, {82, 70}, {70, 96}, {58, 80}, {46, 106}, {34, 82}, {18, 98}, {8, 66}},
               robe);
    glow(skirt, 45, 96, 34, withAlpha(ghost.base, 110));
    Image head(62, 70);
    rig::plate(head, {{8, 64}, {6, 26}, {20, 6}, {40, 4}, {56, 22}, {54, 64}, {30, 68}}, robe);  // hood
    fillEllipse(head, 36, 38, 13, 15, rgb(0x081010));
    fillCircle(head, 34, 36, 3, ghost.base);
    fillCircle(head, 43, 36, 3, ghost.base);
    glow(head, 38, 36, 16, withAlpha(ghost.base, 160));
    Image axe(90, 200);
    rig::limb(axe, {30, 194}, {30, 16}, 7, 7, Look{rgb(0x3a2a20)});
    rig::plate(axe, {{30, 14}, {70, 2}, {88, 30}, {80, 76}, {58, 88}, {30, 70}}, Look{rgb(0x8a96a4)});
    polyline(axe, {{70, 2}, {88, 30}, {80, 76}, {58, 88}}, 3, rgb(0xe8f0f8));
    fillCircle(axe, 40, 44, 5, rgb(0x6a1010));
    glow(axe, 70, 44, 30, withAlpha(ghost.base, 70));
    // No thigh or shin parts are passed, so humanoid makes no darkened copies of them, yet its
    // bone table still names them. The result is kept in a variable so those bones can be changed
    // before it is returned.
    rig::Rig r = humanoid(b,
                          {{"torso", torso, 33, 76}, {"head", head, 30, 60},
                           limbPart("arm", b.upper, 13, 11, robe, 0),
                           handPart("forearm", b.fore, 8, bone, bone, true),
                           {"pelvis", skirt, 45, 6}, {"weapon", axe, 30, 140}});
    // No legs: the trailing robe takes their place.
    for (rig::Bone& bone : r.bones) {
      // The prefix test matches both the near and the far bones. An empty part name is how a bone
      // says it shows nothing; the bones themselves stay, so the poses can go on naming them.
      if (bone.name.rfind("thigh", 0) == 0 || bone.name.rfind("shin", 0) == 0) bone.part.clear();
    }
    return r;
  };
  Moves m;
  // Hovering is used here without wings, for the drifting bob. The wing turns that come with it
  // name bones this rig does not have.
  m.hover = true;
  m.stance = {{"hip", {.y = 44}}, {"torso", {.rot = 6}}, {"head", {.rot = -4}},
              {"armF", {.rot = -20}}, {"forearmF", {.rot = -50}}, {"weapon", {.rot = -25}},
              {"armB", {.rot = -35}}, {"forearmB", {.rot = -50}}};
  // In the guard the axe is almost upright, at 6 - 20 - 50 + 90 - 25 = 1 degree. By 0.85 the sum
  // is 32 - 30 + 10 + 95 = 107, so the head has swung over to the front and a little below level.
  m.attack = {{0, {}},
              {0.55f, {{"hip", {.x = -8, .y = 6}}, {"armF", {.rot = -170}}, {"forearmF", {.rot = -10}},
                       {"armB", {.rot = -160}}, {"torso", {.rot = -14}}}},
              {0.85f, {{"hip", {.x = 20, .y = -8}}, {"armF", {.rot = -10}}, {"forearmF", {.rot = 60}},
                       {"weapon", {.rot = 30}}, {"armB", {.rot = -20}}, {"torso", {.rot = 26}}}},
              {1.0f, {{"hip", {.x = 22, .y = -10}}, {"armF", {.rot = 0}}, {"forearmF", {.rot = 65}},
                      {"weapon", {.rot = 35}}, {"torso", {.rot = 28}}}}};
  return {{"Plist/cm.1505"}, {{"cm.1505.0.", "cm.1505.1.", "cm.1505.2."}, {6, 6, 9}}, false,
          420, 400, 75, 90, build, [m](Action a, float t) { return humanoidPose(m, a, t); }};
}

// The fallen judge: an armoured angel in black and gold with torn wings, a broken halo and a
// great hammer (type 30; its idle and walk frames fill one sheet, its attack the other).
Sheet fallenJudge() {
  Body b{.hip = 86, .torso = 74, .upper = 36, .fore = 34, .shoulderX = 10, .hipX = 8, .headX = 4,
         .limbW = 16, .legW = 17};
  const Look plate{rgb(0x2c2834)}, gold{rgb(0xc89a3a)}, wing{rgb(0x1c1824)};
  auto build = [=] {
    Image torso(72, 86);
    rig::plate(torso, {{14, 82}, {6, 22}, {20, 4}, {52, 4}, {66, 22}, {58, 82}}, plate);
    polyline(torso, {{10, 20}, {36, 32}, {62, 20}}, 4, gold.base);
    line(torso, {36, 32}, {36, 70}, 3, gold.base);
    line(torso, {24, 48}, {48, 48}, 3, gold.base);  // the judge's cross
    Image head(60, 76);
    strokeEllipse(head, 28, 12, 20, 6, 3, gold.base);  // the halo, broken
    // The gap is made by setting the alpha byte to 0, because blending a clear colour over the
    // ring would leave it unchanged. It is done before the helmet is painted, so nothing but the
    // halo can be cut.
    for (int x = 36; x < 44; ++x) {
      for (int y = 2; y < 18; ++y) head.at(x, y)[3] = 0;
    }
    rig::plate(head, {{12, 70}, {10, 34}, {22, 20}, {40, 20}, {50, 36}, {48, 70}}, plate);
    polyline(head, {{14, 36}, {30, 28}, {48, 36}}, 3, gold.base);
    line(head, {30, 46}, {48, 46}, 3.5f, rgb(0xfff0b0));
    glow(head, 40, 46, 12, rgb(0xffe080, 150));
    Image wingImg(150, 140);
    // The lengths come to 130, 104, 110, 84, 90 and 64: they shrink by 10 each and the odd ones
    // lose 16 more, which gives the ragged edge.
    for (int i = 0; i < 6; ++i) {  // torn black feathers
      const float a = 0.3f + i * 0.2f, l = 130.f - i * 10 - (i % 2) * 16;
      rig::limb(wingImg, {10, 12}, {10 + std::cos(a) * l, 12 + std::sin(a) * l}, 16, 3, wing);
    }
    Image hammer(80, 210);
    rig::limb(hammer, {40, 204}, {40, 40}, 8, 8, gold);
    rig::plate(hammer, {{6, 8}, {74, 8}, {74, 52}, {6, 52}}, plate);
    strokeRect(hammer, 10, 12, 60, 36, 3, gold.base);
    fillCircle(hammer, 40, 30, 7, rgb(0xffe080));
    return humanoid(b,
                    {{"torso", torso, 36, 82}, {"head", head, 30, 68},
                     limbPart("arm", b.upper, 17, 15, plate, 0),
                     handPart("forearm", b.fore, 14, plate, gold, false),
                     limbPart("thigh", 42, 18, 16, plate, 9),
                     shinPart("shin", 42, 16, plate, gold, 18), wingPart("wing", wingImg, 10, 12),
                     {"weapon", hammer, 40, 150}},
                    {{"wingB", "torso", "wing", -3, -12, 64, 30},
                     {"wingF", "torso", "wing", -2, -6, 62, 10}});
  };
  Moves m;
  m.stance = {{"torso", {.rot = 6}}, {"head", {.rot = -4}}, {"armF", {.rot = -10}},
              {"forearmF", {.rot = -40}}, {"weapon", {.rot = -30}}, {"armB", {.rot = -25}},
              {"forearmB", {.rot = -50}}, {"thighF", {.rot = -16}}, {"shinF", {.rot = 12}},
              {"thighB", {.rot = 16}}, {"shinB", {.rot = 6}}};
  m.attack = {{0, {}},
              {0.55f, {{"armF", {.rot = -170}}, {"forearmF", {.rot = -10}}, {"armB", {.rot = -160}},
                       {"torso", {.rot = -14}}, {"wingF", {.rot = 25}}, {"wingB", {.rot = 25}}}},
              {0.85f, {{"armF", {.rot = -20}}, {"forearmF", {.rot = 60}}, {"weapon", {.rot = 20}},
                       {"armB", {.rot = -30}}, {"torso", {.rot = 28}}, {"hip", {.x = 14, .y = -10}},
                       {"thighF", {.rot = -28}}, {"shinF", {.rot = 32}}, {"wingF", {.rot = -15}},
                       {"wingB", {.rot = -15}}}},
              {1.0f, {{"armF", {.rot = -10}}, {"forearmF", {.rot = 62}}, {"weapon", {.rot = 22}},
                      {"torso", {.rot = 30}}, {"hip", {.x = 14, .y = -12}}, {"thighF", {.rot = -28}},
                      {"shinF", {.rot = 34}}}}};
  m.stride = 20;
  // Two names in the first list make bakeFighter put the 9 attack frames into the second sheet and
  // the 12 others into the first. The pose is left empty here and has to be set before the Sheet
  // is used, as calling an empty std::function throws.
  Sheet s{{"Plist/cm.1106.0", "Plist/cm.1106.1"},
          {{"cm.1106.0.", "cm.1106.1.", "cm.1106.2."}, {6, 6, 9}},
          false, 440, 330, 100, 120, build, {}};
  // This figure walks, so hover is off and humanoidPose does not move its wings. A slight beat of
  // 6 degrees is added for idle and move, and the attack is left alone because its keys already
  // turn the wings.
  s.pose = [m](Action a, float t) {
    Pose p = humanoidPose(m, a, t);
    return a == kAttack ? p : rig::combine(p, wingBeat(t, 6));  // the wings stir as it stands
  };
  return s;
}

// The abyss lord: a towering horned demon with cracks of fire in his hide and a burning sword.
Sheet abyssLord() {
  Body b{.hip = 120, .torso = 108, .upper = 52, .fore = 50, .shoulderX = 16, .hipX = 12,
         .headX = 8, .limbW = 28, .legW = 30};
  const Look hide{rgb(0x3a0e14)}, lava{rgb(0xff5a1a)}, horn{rgb(0xd8c8a8)}, iron{rgb(0x2a2228)};
  // A wide, half-clear stroke goes down first and a thin bright one over it, so each crack looks
  // lit from within. Calling it again for another crack that crosses the first would lay the dim
  // stroke over the bright one.
  auto cracks = [=](Image& img, std::vector<Pt> pts) {
    polyline(img, pts, 5, withAlpha(lava.base, 120));
    polyline(img, pts, 2.2f, rgb(0xffc060));
  };
  auto build = [=] {
    Image torso(120, 124);
    rig::plate(torso, {{24, 118}, {6, 36}, {24, 6}, {96, 6}, {114, 36}, {96, 118}}, hide);
    cracks(torso, {{40, 24}, {54, 48}, {46, 70}, {60, 100}});
    cracks(torso, {{84, 30}, {74, 56}, {86, 80}});
    rig::plate(torso, {{20, 94}, {100, 90}, {102, 124}, {18, 124}}, iron);
    fillCircle(torso, 60, 108, 9, rgb(0xff7020));
    glow(torso, 60, 108, 22, withAlpha(lava.base, 160));
    Image head(100, 100);
    // Each horn is two tapered pieces, and the second starts at the first one's end point with the
    // same width, 8 on the left and 6 on the right. Keep both equal or the horn shows a step.
    rig::limb(head, {40, 40}, {8, 18}, 18, 8, horn);  // great horns curling up
    rig::limb(head, {8, 18}, {4, 2}, 8, 2, horn);
    rig::limb(head, {58, 36}, {76, 16}, 16, 6, horn);
    rig::limb(head, {76, 16}, {72, 1}, 6, 1, horn);
    rig::orb(head, 46, 56, 26, 26, hide);
    rig::plate(head, {{52, 56}, {90, 52}, {84, 76}, {54, 84}}, hide);
    fillPolygon(head, {{60, 76}, {84, 72}, {80, 80}, {62, 82}}, rgb(0xffa040));  // burning maw
    fillCircle(head, 66, 50, 5, rgb(0xffe060));
    glow(head, 66, 50, 16, rgb(0xff8020, 200));
    Image shoulder(70, 80);
    rig::limb(shoulder, {35, 16}, {35, 70}, 30, 26, hide);
    rig::orb(shoulder, 35, 18, 30, 20, iron);
    for (int i = 0; i < 3; ++i) rig::limb(shoulder, {20.f + i * 15, 8}, {14.f + i * 16, -8}, 7, 1, horn);
    Image sword(70, 300);
    // The blade points up like the other weapons, and the hang point (35, 258) used below lies in
    // the middle of the grip from 240 to 276. That leaves 256 pixels of sword beyond the hand,
    // which is the reach to allow for in the frame size.
    rig::plate(sword, {{35, 2}, {52, 30}, {48, 230}, {22, 230}, {18, 30}}, Look{rgb(0x5a2a2a)});
    polyline(sword, {{35, 20}, {33, 100}, {37, 160}, {34, 226}}, 4, rgb(0xff8a30));
    glow(sword, 35, 120, 40, withAlpha(lava.base, 110));
    rig::limb(sword, {4, 234}, {66, 234}, 9, 9, iron);
    rig::limb(sword, {35, 240}, {35, 276}, 10, 10, Look{rgb(0x4a3020)});
    rig::orb(sword, 35, 284, 8, 8, iron);
    Image cape(100, 200);
    rig::plate(cape, {{30, 4}, {70, 4}, {94, 190}, {70, 170}, {50, 196}, {30, 172}, {6, 192}}, Look{rgb(0x1c0a10)});
    return humanoid(b,
                    {{"torso", torso, 60, 118}, {"head", head, 40, 92}, {"arm", shoulder, 35, 12},
                     handPart("forearm", b.fore, 24, hide, iron, true),
                     limbPart("thigh", 58, 32, 28, hide), shinPart("shin", 58, 28, iron, iron, 28, true),
                     {"weapon", sword, 35, 258}, {"cape", cape, 50, 8}},
                    {{"cape", "torso", "cape", -1, -14, 100}});
  };
  Moves m;
  // The sword's chain gives 6 - 15 - 50 + 90 - 30 = 1 degree, so it is carried upright in front of
  // him. The idle sway and the walk's arm swing tilt it from there.
  m.stance = {{"torso", {.rot = 6}}, {"head", {.rot = -6}}, {"armF", {.rot = -15}},
              {"forearmF", {.rot = -50}}, {"weapon", {.rot = -30}}, {"armB", {.rot = 10}},
              {"forearmB", {.rot = -30}}, {"thighF", {.rot = -16}}, {"shinF", {.rot = 12}},
              {"thighB", {.rot = 16}}, {"shinB", {.rot = 6}}};
  m.attack = {{0, {}},
              {0.5f, {{"armF", {.rot = -150}}, {"forearmF", {.rot = -40}}, {"weapon", {.rot = -30}},
                      {"armB", {.rot = -130}}, {"torso", {.rot = -12}}, {"head", {.rot = 10}}}},
              {0.65f, {{"armF", {.rot = -155}}, {"forearmF", {.rot = -45}}, {"weapon", {.rot = -35}},
                       {"armB", {.rot = -135}}, {"torso", {.rot = -14}}}},
              {0.88f, {{"armF", {.rot = -15}}, {"forearmF", {.rot = 60}}, {"weapon", {.rot = 20}},
                       {"armB", {.rot = -20}}, {"torso", {.rot = 26}}, {"hip", {.x = 16, .y = -12}},
                       {"thighF", {.rot = -28}}, {"shinF", {.rot = 32}}}},
              {1.0f, {{"armF", {.rot = -5}}, {"forearmF", {.rot = 62}}, {"weapon", {.rot = 24}},
                      {"torso", {.rot = 28}}, {"hip", {.x = 16, .y = -14}}, {"thighF", {.rot = -28}},
                      {"shinF", {.rot = 34}}}}};
  m.stride = 18;
  m.bob = 6;
  // The frame is drawn at 760 x 680 with the spare border, and the ground lies at 340 + 180 = 520.
  // The size given here only sets the drawing room, since cropping decides the final size.
  return {{"Plist/boss2"}, {{"b2dai", "b2pao", "b2gongji"}, {6, 6, 9}}, true,
          600, 520, 180, 200, build, [m](Action a, float t) { return humanoidPose(m, a, t); }};
}

// Making the list is cheap, as it fills in the tables and poses but paints no pictures. The order
// is the order in which generateFighters writes the sheets.
std::vector<Sheet> allSheets() {
  return {imp(),         skeleton(), orc(),         goblin(),      gargoyle(),
          wolf(),        golem(),    darkKnight(),  spiderWitch(), goldBeak(),
          executioner(), fallenJudge(), abyssLord()};
}

// A fighter's likeness for a card (the tower's floor cards show the boss fought there): the look
// of the sheet named by "fighter" ("Plist/enemy13") in its first idle pose, on a dark ground lit
// by the first colour, as large as the picture allows with the feet near its bottom.
Image drawFighterPortrait(const Entry& e) {
  // The picture starts clear and is returned so when the look is unknown or its pose is blank. An
  // unknown look is reported on stderr, but the caller gets no other sign of failure.
  Image img(e.w, e.h);
  const std::string wanted = e.str("fighter");
  const std::vector<Sheet> sheets = allSheets();
  // The name must equal a look's first sheet exactly, folder included. The fallen judge is
  // therefore found as "Plist/cm.1106.0", and not by the name of its attack sheet.
  const auto s = std::find_if(sheets.begin(), sheets.end(),
                              [&](const Sheet& sh) { return sh.plists.front() == wanted; });
  if (s == sheets.end()) {
    std::fprintf(stderr, "assetgen: %s: no fighter look '%s'\n", e.name.c_str(), wanted.c_str());
    return img;
  }
  // A single frame is baked without the cropping done for sheets, so the spare border is still
  // there and is trimmed below for this pose alone.
  const Image pose = bake(*s, s->build(), s->pose(kIdle, 0));
  // Cut to the figure, evenly about the frame's centre line, where the body stands.
  int minX = pose.w, maxX = -1, minY = pose.h, maxY = -1;
  for (int y = 0; y < pose.h; ++y) {
    for (int x = 0; x < pose.w; ++x) {
      // Pixels with an alpha of 8 or less are taken as clear, so faint soft edges and the rim of a
      // glow do not widen the cut. The ground shadow is strong enough to count and stays in the
      // picture.
      if (pose.at(x, y)[3] > 8) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
    }
  }
  // With no visible pixel maxX is still -1, and the cut below would have a meaningless size.
  if (maxX < minX) return img;
  // The larger of the two distances from the centre line is used for both sides. In a pose 500
  // wide with pixels from 180 to 339 they are 70 and 90, so the cut starts at 160 and is 180 wide.
  // The +1 is there because maxX is the last column inside, not the first one past it.
  const int half = std::max(pose.w / 2 - minX, maxX + 1 - pose.w / 2);
  const Image figure = crop(pose, pose.w / 2 - half, minY, half * 2, maxY + 1 - minY);

  // The entry's first colour lights the card, with a red as the fallback. The background, the glow
  // and the pool of light under the feet go down before the figure, each one over the last.
  const Rgba light = e.color(0, rgb(0xff6a6a));
  const float r = std::min(e.w, e.h) * 0.12f;
  fillRoundRect(img, 3, 3, e.w - 6, e.h - 6, r,
                vertical(3, rgb(0x1c1426), e.h - 3, rgb(0x0c0a12)));
  glow(img, e.w / 2.f, e.h * 0.48f, e.w * 0.62f, withAlpha(light, 110));
  fillEllipse(img, e.w / 2.f, e.h * 0.9f, e.w * 0.4f, e.h * 0.05f,
              withAlpha(darker(light, 0.6f), 150));
  // One factor serves both directions so the figure keeps its proportions, and the tighter
  // direction decides. On a 200 x 260 card a 180 x 220 figure gets the smaller of 184 / 180 and
  // 238 / 220, about 1.02. Small figures are enlarged by this as well.
  const float k = std::min((e.w - 16.f) / figure.w, (e.h - 22.f) / figure.h);
  const float fw = figure.w * k, fh = figure.h * k;
  // The figure is placed by its lower edge, at 0.93 of the card's height, so fighters of different
  // heights stand on the same line. The border follows last and stays visible where a wide figure
  // comes close to it.
  blitScaled(img, figure, (e.w - fw) / 2, e.h * 0.93f - fh, fw, fh);
  strokeRoundRect(img, 3, 3, e.w - 6, e.h - 6, r, 2, withAlpha(light, 150));
  return img;
}

}  // namespace

// Adds the portrait to the map of picture kinds under the name entries use to ask for it.
// Assigning through the index replaces any function already stored under that name.
void registerFighterKinds(std::map<std::string, KindFn>& kinds) {
  kinds["fighterPortrait"] = drawFighterPortrait;
}

// Bakes the looks first and writes them afterwards, so the files come out in the list's order
// however the threads finish. All frames of all looks are held in memory until then.
bool generateFighters(const Context& ctx) {
  const std::vector<Sheet> sheets = allSheets();
  // Looks are independent: bake them on a few threads, then write them in order.
  std::vector<std::vector<std::vector<SheetFrame>>> baked(sheets.size());
  // The result list has its full size before the threads start, and each call fills only its own
  // slot, so no lock is needed. The sheets are only read, and each build paints its own pictures.
  // Anything shared that a build function might change would break this.
  forEachInParallel(sheets.size(), [&](size_t i) { baked[i] = bakeFighter(sheets[i]); });
  bool ok = true;
  for (size_t i = 0; i < sheets.size(); ++i) {
    for (size_t k = 0; k < sheets[i].plists.size(); ++k) {
      const std::string& base = sheets[i].plists[k];
      // writeSheet stands before `&& ok`, so the remaining sheets are still written after one has
      // failed, and the failure is kept for the return value. The index k matches a sheet's name
      // with its frames, as bakeFighter makes one list for each name.
      ok = writeSheet(ctx, base + ".plist", base + ".png", baked[i][k]) && ok;
    }
  }
  return ok;
}

}  // namespace assetgen
