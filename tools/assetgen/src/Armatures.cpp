// The two skeletal armatures: the hero (every movement the battle plays, for dagger, blade and
// sword) and the boss intro (a summoning portal). Parts are drawn here, packed into the armature's
// own sheet, and the bones and movements written in our export format (docs/armature-format.md).
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/assetgen/src/Canvas.h"
#include "tools/assetgen/src/FighterRig.h"
#include "tools/assetgen/src/Gen.h"

namespace assetgen {
namespace {

using rig::Look;
using rig::Offset;
using rig::Pose;

// Written into each exported movement and the basis of the durations below: 72 frames last 1.2 s
// and 36 last 0.6 s. Changing it alters the playing time of all of them without touching a key.
constexpr int kFrameRate = 60;

// One keyframe. The pose need name only the bones it moves; the export fills in the rest. The
// tween pointer is not owned, so it must outlive the key, which the string literals used here do.
struct Key {
  int frame;
  Pose pose;
  const char* tween = nullptr;  // null: the movement's default (linear)
};

// One named animation. Its keys run in rising frame order, the first at 0 and the last at the
// duration, and the export writes them as they stand without sorting or checking.
struct Movement {
  std::string name;
  int duration;  // frames
  bool loop;
  int durationTo;  // blend frames when switching to it
  std::vector<Key> keys;
};

// ---- the hero ----

const Look kSteel{rgb(0x9fadc4)};
// Darker steel for the far arm and leg, so the limbs behind the body read as being in shadow.
const Look kSteelBack{rgb(0x75829a)};
const Look kGold{rgb(0xe0b04a)};
const Look kCape{rgb(0xb3293a)};
const Look kLeather{rgb(0x6e4529)};
const Look kBlade{rgb(0xdfe8f4)};

// The dark red plate goes down first and the steel over it a little smaller, which leaves a red
// rim. The last two numbers are the anchor in image pixels, y down: (23, 62) is at the waist, so
// the torso leans from the hip.
rig::Part heroTorso() {
  Image img(48, 68);
  rig::plate(img, {{8, 52}, {5, 10}, {14, 4}, {34, 4}, {43, 12}, {41, 32}, {36, 54}}, Look{rgb(0x5a2230)});
  rig::plate(img, {{10, 50}, {8, 12}, {16, 6}, {33, 6}, {41, 13}, {39, 31}, {34, 50}}, kSteel);
  // Chest ridge and the gold trim of the collar.
  line(img, {30, 9}, {36, 30}, 2.2f, withAlpha(rgb(0xffffff), 150));
  polyline(img, {{15, 7}, {24, 12}, {33, 7}}, 3, kGold.base);
  fillCircle(img, 24, 26, 4, kGold.base);
  strokeEllipse(img, 24, 26, 4, 4, 1.2f, kGold.line);
  // Belt with a buckle.
  fillRoundRect(img, 8, 50, 31, 9, 2, kLeather.base);
  strokeRoundRect(img, 8, 50, 31, 9, 2, 1.4f, kLeather.line);
  fillRoundRect(img, 27, 50, 8, 9, 1.5f, kGold.base);
  strokeRoundRect(img, 27, 50, 8, 9, 1.5f, 1.2f, kGold.line);
  return {"juese_torso.png", std::move(img), 23, 62};
}

// Layer order matters: the plume is drawn first so that the dome hides its roots, then the cheek
// guard, the visor slit and the eye on top. The face looks right, as the boots do, and the anchor
// sits just under the jaw, where the neck turns.
rig::Part heroHead() {
  Image img(44, 52);
  // Plume sweeping back from the crest.
  rig::limb(img, {26, 10}, {8, 6}, 7, 3, kCape);
  rig::limb(img, {24, 12}, {5, 18}, 6, 2, kCape);
  // Helmet dome, cheek guard and visor.
  rig::orb(img, 22, 26, 14, 15, kSteel);
  rig::plate(img, {{20, 26}, {37, 24}, {38, 36}, {30, 44}, {19, 42}}, kSteel);
  line(img, {24, 29}, {37, 28}, 2.6f, rgb(0x161320));
  fillCircle(img, 33, 28.5f, 1.4f, rgb(0x9fe8ff));
  polyline(img, {{12, 18}, {22, 11}, {33, 17}}, 2.4f, kGold.base);
  return {"juese_head.png", std::move(img), 23, 47};
}

// Anchored at the top edge between the shoulders, so rotating the bone swings the hem while the
// collar stays put.
rig::Part heroCape() {
  Image img(44, 90);
  rig::plate(img, {{12, 3}, {28, 3}, {38, 40}, {42, 84}, {32, 80}, {24, 87}, {14, 81}, {3, 86}, {6, 40}},
             kCape);
  polyline(img, {{20, 10}, {18, 50}, {16, 80}}, 1.5f, withAlpha(darker(kCape.base, 0.4f), 160));
  polyline(img, {{28, 12}, {32, 50}, {34, 78}}, 1.5f, withAlpha(darker(kCape.base, 0.4f), 160));
  return {"juese_cape.png", std::move(img), 20, 5};
}

// This is the picture of the hip bone, the root of the hero's skeleton. The gold hem is stroked
// last, along the same points as the plate's lower edge.
rig::Part heroSkirt() {
  Image img(42, 28);
  rig::plate(img, {{9, 2}, {33, 2}, {38, 22}, {29, 25}, {21, 22}, {13, 25}, {4, 22}}, kSteel);
  line(img, {21, 4}, {21, 21}, 1.4f, kSteel.line);
  line(img, {12, 4}, {9, 21}, 1.2f, withAlpha(kSteel.line, 160));
  line(img, {30, 4}, {33, 21}, 1.2f, withAlpha(kSteel.line, 160));
  polyline(img, {{4, 22}, {13, 25}, {21, 22}, {29, 25}, {38, 22}}, 2, kGold.base);
  return {"juese_skirt.png", std::move(img), 21, 4};
}

// The near and far arm share one drawing and differ in colour and frame name. The names must
// differ because both end up in one sheet and the bones find their picture by name.
rig::Part heroUpperArm(bool back) {
  const Look& steel = back ? kSteelBack : kSteel;
  Image img(30, 50);
  // The arm goes first so the shoulder guard covers its top. The elbow joint lies 28 px below the
  // anchor, at image y 39, still inside this limb that reaches y 41, so no gap opens when the
  // elbow bends.
  rig::limb(img, {15, 15}, {15, 41}, 11, 9, steel);
  rig::orb(img, 15, 14, 11, 9, steel);
  polyline(img, {{5, 17}, {15, 21}, {25, 17}}, 2, back ? darker(kGold.base, 0.3f) : kGold.base);
  return {back ? "juese_arm_b.png" : "juese_arm.png", std::move(img), 15, 11};
}

// The anchor is the elbow at y 4 and the hand is centred at y 32, 28 px lower. The weapon bones
// hang at -28 from the forearm for that reason; move the hand and they must follow.
rig::Part heroForearm(bool back) {
  const Look& steel = back ? kSteelBack : kSteel;
  Image img(22, 42);
  rig::limb(img, {11, 4}, {11, 26}, 10, 9, steel);
  polyline(img, {{5, 22}, {17, 22}}, 2.5f, back ? darker(kGold.base, 0.3f) : kGold.base);
  rig::orb(img, 11, 32, 6.5f, 6, back ? Look{rgb(0x4e5668)} : Look{rgb(0x6f7a90)});
  return {back ? "juese_forearm_b.png" : "juese_forearm.png", std::move(img), 11, 4};
}

// The knee guard at y 40 covers the joint: the shin hangs 36 px below the anchor at y 5, which is
// y 41 here.
rig::Part heroThigh(bool back) {
  const Look& steel = back ? kSteelBack : kSteel;
  Image img(26, 48);
  rig::limb(img, {13, 5}, {13, 38}, 15, 12, steel);
  rig::orb(img, 14, 40, 6.5f, 6, steel);
  return {back ? "juese_thigh_b.png" : "juese_thigh.png", std::move(img), 13, 5};
}

// The toe points right, the way the hero faces. The sole line at y 47 is 44 px below the knee
// anchor at y 3, which is the 44 in the leg length that the rig counts on.
rig::Part heroShin(bool back) {
  const Look& steel = back ? kSteelBack : kSteel;
  const Look boot = back ? Look{rgb(0x4b3020)} : kLeather;
  Image img(34, 52);
  rig::limb(img, {12, 3}, {12, 36}, 12, 11, steel);
  rig::plate(img, {{5, 34}, {19, 34}, {22, 40}, {31, 43}, {31, 48}, {5, 48}}, boot);
  line(img, {6, 47}, {31, 47}, 2, rgb(0x241810));
  return {back ? "juese_shin_b.png" : "juese_shin.png", std::move(img), 12, 3};
}

// Weapons are drawn pointing up with the grip low; the anchor is the middle of the grip.
rig::Part heroDagger() {
  Image img(22, 64);
  rig::plate(img, {{11, 3}, {15, 14}, {14, 40}, {8, 40}, {7, 14}}, kBlade);
  line(img, {11, 8}, {11, 38}, 1, withAlpha(rgb(0x6f7f99), 200));
  rig::limb(img, {4, 42}, {18, 42}, 3.5f, 3.5f, kGold);
  rig::limb(img, {11, 44}, {11, 54}, 4.5f, 4.5f, kLeather);
  rig::orb(img, 11, 57, 3, 3, kGold);
  return {"juese_dagger.png", std::move(img), 11, 50};
}

// The grip runs from y 85 to 98 and the anchor at y 92 is its middle, so the hand closes round it.
// The ring pommel below is a stroked outline, open in the centre.
rig::Part heroBlade() {
  Image img(34, 108);
  // A broad, curved single edge: the spine runs straight, the edge bellies out to the tip.
  rig::plate(img, {{12, 80}, {11, 40}, {14, 14}, {24, 3}, {26, 14}, {25, 42}, {21, 80}}, kBlade);
  polyline(img, {{13, 76}, {13, 40}, {16, 18}}, 1.6f, withAlpha(rgb(0x6f7f99), 220));
  rig::orb(img, 16, 82, 9, 4, kGold);
  rig::limb(img, {16, 85}, {16, 98}, 5, 5, kLeather);
  strokeEllipse(img, 16, 102, 3.5f, 3.5f, 2, kGold.base);
  return {"juese_blade.png", std::move(img), 16, 92};
}

rig::Part heroSword() {
  Image img(32, 138);
  rig::plate(img, {{16, 2}, {20, 12}, {19, 104}, {13, 104}, {12, 12}}, kBlade);
  line(img, {16, 12}, {16, 100}, 1.4f, withAlpha(rgb(0x7f8fb0), 220));
  rig::limb(img, {5, 106}, {27, 106}, 4.5f, 4.5f, kGold);
  fillCircle(img, 16, 106, 3, rgb(0x3fa0ff));
  rig::limb(img, {16, 109}, {16, 123}, 5, 5, kLeather);
  rig::orb(img, 16, 127, 4, 4, kGold);
  return {"juese_sword.png", std::move(img), 16, 116};
}

// Bone names of the three weapons, in weapon class order (dagger, blade, sword).
const char* const kWeaponBones[3] = {"dagger", "blade", "sword"};

// Builds the skeleton at rest. Each bone names its parent, its picture, its draw order and its
// position relative to the parent; a movement then adds offsets to this.
rig::Rig heroRig() {
  rig::Rig r;
  // The elements of a braced list are const, so the loop takes each part by value and moves that
  // copy into the rig. A reference here could not be moved from.
  for (rig::Part p : {heroTorso(), heroHead(), heroCape(), heroSkirt(), heroUpperArm(false),
                      heroUpperArm(true), heroForearm(false), heroForearm(true), heroThigh(false),
                      heroThigh(true), heroShin(false), heroShin(true), heroDagger(), heroBlade(),
                      heroSword()}) {
    r.parts.push_back(std::move(p));
  }
  // The hip sits 84 px above the soles; legs hang 36 + 44 px from it, the torso rises 56 px. The
  // battle places the hero by the middle of its body, its half height (75 px) above the feet, and
  // puts the armature's origin there: so the soles stand 75 px below the origin, level with the
  // feet of the enemies that walk up to the hero.
  constexpr float kFeet = -75;
  // The soles work out as 9 for the hip, less 4, 36 and 44 down the leg: -75. The z numbers put
  // the cape and far limbs behind the body, and the weapons over the torso but under the near
  // forearm, so the hand wraps the grip. All three weapons hang from that forearm, turned 90
  // degrees because they are drawn pointing up.
  r.bones = {
      {"hip", "", "juese_skirt.png", 7, 0, kFeet + 84},
      {"torso", "hip", "juese_torso.png", 8, 0, 2},
      {"head", "torso", "juese_head.png", 9, 3, 57},
      {"cape", "torso", "juese_cape.png", 0, -7, 52},
      {"armB", "torso", "juese_arm_b.png", 2, -6, 48},
      {"forearmB", "armB", "juese_forearm_b.png", 1, 0, -28},
      {"armF", "torso", "juese_arm.png", 14, 6, 48},
      {"forearmF", "armF", "juese_forearm.png", 13, 0, -28},
      {"dagger", "forearmF", "juese_dagger.png", 10, 0, -28, 90},
      {"blade", "forearmF", "juese_blade.png", 11, 0, -28, 90},
      {"sword", "forearmF", "juese_sword.png", 12, 0, -28, 90},
      {"thighB", "hip", "juese_thigh_b.png", 4, -5, -4},
      {"shinB", "thighB", "juese_shin_b.png", 3, 0, -36},
      {"thighF", "hip", "juese_thigh.png", 6, 5, -4},
      {"shinF", "thighF", "juese_shin.png", 5, 0, -36},
  };
  return r;
}

// Shows the weapon of class w and hides the other two.
Pose weaponShown(int w) {
  Pose p;
  // All three bones get an explicit opacity, so a movement of one class also hides the weapons of
  // the other two. For w = 1 the values are 0, 1, 0.
  for (int i = 0; i < 3; ++i) p[kWeaponBones[i]].op = i == w ? 1.f : 0.f;
  return p;
}

// The guard each class stands in; every movement of the class is built on it.
Pose stance(int w) {
  // Starts from the weapon visibility, and the cases below set only the rotation of the weapon's
  // entry, so its opacity of 1 stays. Negative angles swing a hanging arm or leg forward, positive
  // ones swing it back.
  Pose p = weaponShown(w);
  switch (w) {
    case 0:  // dagger: low and forward, the free hand up
      // The hip is lowered together with the bent legs; changing one without the other lifts the
      // feet off the ground or sinks them into it.
      p["hip"].y = -5;
      p["torso"].rot = 10;
      p["head"].rot = -8;
      p["armF"].rot = -40;
      p["forearmF"].rot = -40;
      p["dagger"].rot = -10;
      p["armB"].rot = -25;
      p["forearmB"].rot = -70;
      p["thighF"].rot = -28;
      p["shinF"].rot = 22;
      p["thighB"].rot = 22;
      p["shinB"].rot = 8;
      break;
    case 1:  // blade: resting on the shoulder line, wide stance
      p["hip"].y = -4;
      p["torso"].rot = 5;
      p["head"].rot = -4;
      p["armF"].rot = -20;
      p["forearmF"].rot = -75;
      p["blade"].rot = -20;
      p["armB"].rot = 10;
      p["forearmB"].rot = -30;
      p["thighF"].rot = -24;
      p["shinF"].rot = 16;
      p["thighB"].rot = 20;
      p["shinB"].rot = 6;
      break;
    default:  // sword: point forward at the enemy
      p["hip"].y = -3;
      p["torso"].rot = 4;
      p["head"].rot = -3;
      p["armF"].rot = -35;
      p["forearmF"].rot = -35;
      p["sword"].rot = -10;
      p["armB"].rot = -30;
      p["forearmB"].rot = -45;
      p["thighF"].rot = -20;
      p["shinF"].rot = 14;
      p["thighB"].rot = 18;
      p["shinB"].rot = 4;
      break;
  }
  return p;
}

// Indexed by weapon class in the same order as kWeaponBones; the two tables have to be kept in
// step.
const char kWeaponLetter[3] = {'b', 't', 'j'};

// Class 1, kind 'g', number 2 gives "rtg02". The zero is fixed text, so n has to stay below 10 for
// the number to keep two digits.
std::string movementName(int w, char kind, int n) {
  return std::string("r") + kWeaponLetter[w] + kind + "0" + std::to_string(n);
}

// Keyframes of one movement: each pose lies over the class stance.
Movement movement(int w, char kind, int n, int duration, bool loop, int durationTo,
                  std::vector<Key> keys) {
  // The keys arrive by value, so their poses can be rewritten in place and moved into the result.
  // An empty pose comes out as the plain stance, which is how the swings and skills start and end
  // in guard.
  const Pose base = stance(w);
  for (Key& k : keys) k.pose = rig::combine(base, k.pose);
  return {movementName(w, kind, n), duration, loop, durationTo, std::move(keys)};
}

Movement idle(int w) {
  // Breathing: the chest lifts, the cape stirs.
  const Pose in{{"torso", {.rot = -1.5f}}, {"head", {.rot = 1}}, {"hip", {.y = 0}},
                {"armF", {.rot = 2}}, {"cape", {.rot = -3}}};
  const Pose out{{"torso", {.rot = 1.5f}}, {"head", {.rot = -1}}, {"hip", {.y = -2}},
                 {"armF", {.rot = -3}}, {"forearmF", {.rot = -3}}, {"cape", {.rot = 4}},
                 {"thighF", {.rot = -2}}, {"shinF", {.rot = 3}}};
  // The first and last keys hold the same pose, so the loop closes without a jump. The chest is
  // furthest out at frame 36, half way through the 1.2 s.
  return movement(w, 'd', 0, 72, true, 0,
                  {{0, in, "easeInOut"}, {36, out, "easeInOut"}, {72, in, "easeInOut"}});
}

Movement walk(int w) {
  // Two steps in 0.6 s: legs swing in opposition, the body bobs on each stride.
  auto stride = [](float s) {
    // With s = 1 the near thigh goes to -26, forward, and its shin bends by 30 while the far thigh
    // goes to 26 with a shin of 6. With s = -1 the legs change places. The cape stays blown back
    // either way, at 9 or 3.
    return Pose{{"thighF", {.rot = -26 * s}},   {"shinF", {.rot = s > 0 ? 30.f : 6.f}},
                {"thighB", {.rot = 26 * s}},    {"shinB", {.rot = s < 0 ? 30.f : 6.f}},
                {"armB", {.rot = 16 * s}},      {"armF", {.rot = -6 * s}},
                {"cape", {.rot = 6 + 3 * s}},   {"hip", {.y = -3}}};
  };
  // The thighs are left out, so they pass through their stance angles here. The hip rises to 1
  // from the -3 of a stride, which makes the bob.
  const Pose passing{{"hip", {.y = 1}}, {"cape", {.rot = 8}}, {"shinF", {.rot = 18}},
                     {"shinB", {.rot = 18}}};
  // Frame 36 repeats frame 0 for a seamless loop, with the opposite stride half way at 18.
  return movement(w, 'p', 0, 36, true, 4,
                  {{0, stride(1)}, {9, passing}, {18, stride(-1)}, {27, passing}, {36, stride(1)}});
}

// A swing: wind-up, strike, follow-through. Poses are offsets over the stance.
Movement swing(int w, int n) {
  struct Arc {
    Pose windUp, strike, follow;
  };
  // Per class and combo step; the third swing of each class lunges and is the heaviest.
  const Arc arcs[3][3] = {
      {  // dagger: quick stab, backhand slash, spinning cut
       {{{"armF", {.rot = 30}}, {"forearmF", {.rot = 40}}, {"torso", {.rot = -6}}},
        {{"armF", {.rot = -55}}, {"forearmF", {.rot = 35}}, {"dagger", {.rot = 60}},
         {"torso", {.rot = 12}}, {"thighF", {.rot = -10}}},
        {{"armF", {.rot = -40}}, {"forearmF", {.rot = 30}}, {"torso", {.rot = 8}}}},
       {{{"armF", {.rot = -110}}, {"forearmF", {.rot = -30}}, {"torso", {.rot = -8}}},
        {{"armF", {.rot = 30}}, {"forearmF", {.rot = 20}}, {"dagger", {.rot = 40}},
         {"torso", {.rot = 14}}},
        {{"armF", {.rot = 45}}, {"forearmF", {.rot = 30}}, {"torso", {.rot = 10}}}},
       {{{"armF", {.rot = 50}}, {"forearmF", {.rot = 20}}, {"torso", {.rot = -14}},
         {"hip", {.y = -6}}},
        {{"armF", {.rot = -120}}, {"forearmF", {.rot = 40}}, {"dagger", {.rot = 30}},
         {"torso", {.rot = 18}}, {"hip", {.x = 14, .y = 4}}, {"thighF", {.rot = -25}},
         {"thighB", {.rot = 20}}},
        {{"armF", {.rot = -80}}, {"forearmF", {.rot = 40}}, {"torso", {.rot = 12}},
         {"hip", {.x = 10}}}}},
      {  // blade: flat cut, rising cut, overhead chop
       {{{"armF", {.rot = -80}}, {"forearmF", {.rot = -40}}, {"torso", {.rot = -8}}},
        {{"armF", {.rot = -55}}, {"forearmF", {.rot = 60}}, {"blade", {.rot = 20}},
         {"torso", {.rot = 14}}},
        {{"armF", {.rot = 10}}, {"forearmF", {.rot = 60}}, {"torso", {.rot = 10}}}},
       {{{"armF", {.rot = 40}}, {"forearmF", {.rot = 60}}, {"blade", {.rot = 40}},
         {"torso", {.rot = 6}}},
        {{"armF", {.rot = -140}}, {"forearmF", {.rot = 10}}, {"torso", {.rot = -10}}},
        {{"armF", {.rot = -150}}, {"forearmF", {.rot = -10}}, {"torso", {.rot = -12}}}},
       {{{"armF", {.rot = -170}}, {"forearmF", {.rot = -40}}, {"armB", {.rot = -150}},
         {"torso", {.rot = -14}}, {"hip", {.y = 4}}},
        {{"armF", {.rot = -10}}, {"forearmF", {.rot = 70}}, {"blade", {.rot = 20}},
         {"armB", {.rot = -20}}, {"torso", {.rot = 22}}, {"hip", {.x = 16, .y = -8}},
         {"thighF", {.rot = -30}}, {"shinF", {.rot = 30}}, {"thighB", {.rot = 20}}},
        {{"armF", {.rot = 5}}, {"forearmF", {.rot = 70}}, {"torso", {.rot = 18}},
         {"hip", {.x = 12, .y = -8}}, {"thighF", {.rot = -25}}, {"shinF", {.rot = 25}}}}},
      {  // sword: thrust, diagonal cut, great overhead cut
       {{{"armF", {.rot = 25}}, {"forearmF", {.rot = 40}}, {"armB", {.rot = 20}},
         {"torso", {.rot = -6}}},
        {{"armF", {.rot = -55}}, {"forearmF", {.rot = 35}}, {"sword", {.rot = 80}},
         {"armB", {.rot = -40}}, {"torso", {.rot = 12}}, {"hip", {.x = 8}}},
        {{"armF", {.rot = -50}}, {"forearmF", {.rot = 30}}, {"torso", {.rot = 8}}}},
       {{{"armF", {.rot = -130}}, {"forearmF", {.rot = -20}}, {"armB", {.rot = -110}},
         {"torso", {.rot = -10}}},
        {{"armF", {.rot = 10}}, {"forearmF", {.rot = 50}}, {"sword", {.rot = 20}},
         {"armB", {.rot = 0}}, {"torso", {.rot = 16}}},
        {{"armF", {.rot = 25}}, {"forearmF", {.rot = 50}}, {"torso", {.rot = 12}}}},
       {{{"armF", {.rot = -175}}, {"forearmF", {.rot = -30}}, {"armB", {.rot = -160}},
         {"forearmB", {.rot = 20}}, {"torso", {.rot = -16}}, {"hip", {.y = 6}}},
        {{"armF", {.rot = -20}}, {"forearmF", {.rot = 55}}, {"sword", {.rot = 15}},
         {"armB", {.rot = -30}}, {"torso", {.rot = 24}}, {"hip", {.x = 18, .y = -10}},
         {"thighF", {.rot = -35}}, {"shinF", {.rot = 35}}, {"thighB", {.rot = 25}}},
        {{"armF", {.rot = 0}}, {"forearmF", {.rot = 60}}, {"torso", {.rot = 20}},
         {"hip", {.x = 14, .y = -10}}, {"thighF", {.rot = -30}}, {"shinF", {.rot = 30}}}}},
  };
  // Both indexes must be 0 to 2; nothing checks them. The table names only the weapon bone of its
  // own class, so the two hidden weapons stay as the stance set them.
  const Arc& a = arcs[w][n];
  // 20, 22 and 24 frames for dagger, blade and sword: 0.33 to 0.4 s at 60 fps.
  const int d = 20 + 2 * w;
  // Whole-number division sets the beats: the wind-up falls on frames 6, 6 and 7 and the strike on
  // 10, 11 and 12 for dagger, blade and sword. The follow-through, at eight tenths, comes out at
  // 16, 17 and 19, so the keys stay in order.
  const int windUp = d * 3 / 10, strike = d / 2;
  return movement(w, 'g', n, d, false, 2,
                  {{0, {}, "easeOut"},
                   {windUp, a.windUp, "easeIn"},
                   {strike, a.strike, "easeOut"},
                   {d * 8 / 10, a.follow, "easeInOut"},
                   {d, {}}});
}

// A skill cast (0.6 s): gather power, then release it. The three casts of a class differ: a
// raised-blade call, a ground strike and a leap.
Movement skill(int w, int n) {
  // The casts are shared by all classes, so the weapon's bone name is looked up and used as a key
  // in the poses below.
  const char* weapon = kWeaponBones[w];
  std::vector<Key> keys;
  if (n == 0) {  // raise the weapon to the sky, then point it ahead
    // The weapon grows to 1.1 times its size in the key at frame 24 only, at the height of the
    // gathering, and is back to normal when it points ahead at frame 30.
    keys = {{0, {}, "easeOut"},
            {14, {{"armF", {.rot = -150}}, {"forearmF", {.rot = 20}}, {"armB", {.rot = -40}},
                  {"torso", {.rot = -10}}, {"head", {.rot = -10}}, {"cape", {.rot = 14}}}},
            {24, {{"armF", {.rot = -160}}, {"forearmF", {.rot = 20}}, {weapon, {.sx = 1.1f, .sy = 1.1f}},
                  {"armB", {.rot = -50}}, {"torso", {.rot = -12}}, {"head", {.rot = -12}},
                  {"cape", {.rot = 18}}},
             "easeIn"},
            {30, {{"armF", {.rot = -60}}, {"forearmF", {.rot = 30}}, {"torso", {.rot = 14}},
                  {"hip", {.x = 6}}}},
            {36, {}}};
  } else if (n == 1) {  // crouch and drive the weapon into the ground
    // The hip rises to 6, drops to -16 by frame 20 and stays low until frame 30, so the blow is
    // held before the hero stands up. The legs fold in the same keys to match the lower hip.
    keys = {{0, {}, "easeOut"},
            {12, {{"hip", {.y = 6}}, {"armF", {.rot = -170}}, {"forearmF", {.rot = -20}},
                  {"armB", {.rot = -150}}, {"torso", {.rot = -14}}, {"cape", {.rot = 10}}},
             "easeIn"},
            {20, {{"hip", {.y = -16}}, {"armF", {.rot = 20}}, {"forearmF", {.rot = 60}},
                  {weapon, {.rot = 40}}, {"armB", {.rot = -20}}, {"torso", {.rot = 28}},
                  {"thighF", {.rot = -40}}, {"shinF", {.rot = 50}}, {"thighB", {.rot = 30}},
                  {"shinB", {.rot = 30}}, {"cape", {.rot = 30}}}},
            {30, {{"hip", {.y = -14}}, {"armF", {.rot = 20}}, {"forearmF", {.rot = 60}},
                  {weapon, {.rot = 40}}, {"torso", {.rot = 24}}, {"thighF", {.rot = -38}},
                  {"shinF", {.rot = 46}}, {"thighB", {.rot = 28}}, {"shinB", {.rot = 28}},
                  {"cape", {.rot = 26}}},
             "easeInOut"},
            {36, {}}};
  } else {  // leap up and strike down
    // The hip carries the whole body, since every other bone hangs from it: down to -10 to gather,
    // up to 46 at frame 18, then landing 20 px ahead at frame 26. The last key brings it back to
    // the stance, so the cast leaves no lasting shift. Any n other than 0 or 1 lands in this
    // branch.
    keys = {{0, {}, "easeOut"},
            {8, {{"hip", {.y = -10}}, {"thighF", {.rot = -30}}, {"shinF", {.rot = 40}},
                 {"thighB", {.rot = -10}}, {"shinB", {.rot = 40}}, {"armF", {.rot = 30}}},
             "easeOut"},
            {18, {{"hip", {.x = 10, .y = 46}}, {"thighF", {.rot = -60}}, {"shinF", {.rot = 70}},
                  {"thighB", {.rot = -20}}, {"shinB", {.rot = 60}}, {"armF", {.rot = -175}},
                  {"forearmF", {.rot = -20}}, {"armB", {.rot = -140}}, {"torso", {.rot = -12}},
                  {"cape", {.rot = 30}}},
             "easeIn"},
            {26, {{"hip", {.x = 20, .y = -10}}, {"thighF", {.rot = -35}}, {"shinF", {.rot = 40}},
                  {"thighB", {.rot = 25}}, {"shinB", {.rot = 20}}, {"armF", {.rot = -10}},
                  {"forearmF", {.rot = 60}}, {weapon, {.rot = 20}}, {"armB", {.rot = -20}},
                  {"torso", {.rot = 24}}, {"cape", {.rot = 20}}}},
            {32, {{"hip", {.x = 14, .y = -6}}, {"armF", {.rot = -10}}, {"forearmF", {.rot = 50}},
                  {"torso", {.rot = 16}}},
             "easeInOut"},
            {36, {}}};
  }
  // The duration is fixed here while the keys are listed per branch, so each branch has to end on
  // frame 36.
  return movement(w, 's', n, 36, false, 3, std::move(keys));
}

// Each class adds eight movements in a row: idle, walk, three swings, three skills. Class w
// therefore starts at index 8 * w, the blade's idle being 8 and the sword's 16, and adding or
// reordering one shifts those after it.
std::vector<Movement> heroMovements() {
  std::vector<Movement> out;
  // Index 0 is the idle pose with the dagger, the class a new hero holds.
  for (int w = 0; w < 3; ++w) {
    out.push_back(idle(w));
    out.push_back(walk(w));
    for (int n = 0; n < 3; ++n) out.push_back(swing(w, n));
    for (int n = 0; n < 3; ++n) out.push_back(skill(w, n));
  }
  return out;
}

// ---- the boss intro: a rift tears open, flares and lets the boss through ----

rig::Part introGlow() {
  Image img(240, 240);
  glow(img, 120, 120, 118, rgb(0x8a2cff, 230));
  glow(img, 120, 120, 70, rgb(0xd070ff, 200));
  return {"bosstx_glow.png", std::move(img), 120, 120};
}

// Spiral arms around the centre; `arms` curved strokes that thin towards their ends.
rig::Part introSwirl(const char* frame, int size, int arms, Rgba c0, Rgba c1) {
  // The image is square and cx serves as the centre on both axes. The radius stops 6 px short of
  // the edge to leave room for the stroke's width and the blur.
  Image img(size, size);
  const float cx = size / 2.f, r = size / 2.f - 6;
  for (int a = 0; a < arms; ++a) {
    // The arms start evenly spread round the circle: with five of them, 72 degrees apart.
    const float start = a * 6.2831853f / arms;
    Pt prev{cx, cx};
    for (int i = 1; i <= 24; ++i) {
      const float t = i / 24.f;
      // Radius and angle grow together, which makes the spiral. An arm turns 3.6 radians, a little
      // over half a turn, on its way to the rim.
      const float ang = start + t * 3.6f, rad = r * t;
      const Pt p{cx + std::cos(ang) * rad, cx + std::sin(ang) * rad};
      // Each piece ends at the width the next one starts with, 14/24 px thinner, so the 24 pieces
      // join into one smooth taper from about 16 px to about 2.
      taperedLine(img, prev, p, 14 * (1 - t) + 3, 14 * (1 - t - 1 / 24.f) + 3, mix(c0, c1, t));
      prev = p;
    }
  }
  blur(img, 1);
  return {frame, std::move(img), cx, cx};
}

rig::Part introCore() {
  Image img(100, 100);
  glow(img, 50, 50, 50, rgb(0xb060ff, 255));
  // The gradient is centred up and left of the disc's own centre, which gives the core a highlight
  // and some roundness.
  fillCircle(img, 50, 50, 20, radial({46, 44}, 24, rgb(0xffffff), rgb(0xe0b0ff)));
  return {"bosstx_core.png", std::move(img), 50, 50};
}

rig::Part introGround() {
  Image img(280, 80);
  glow(img, 140, 40, 90, rgb(0xff3050, 120));
  strokeEllipse(img, 140, 40, 125, 30, 5, rgb(0xff5060, 230));
  strokeEllipse(img, 140, 40, 100, 22, 2.5f, rgb(0xffa0a0, 200));
  for (int i = 0; i < 12; ++i) {  // runes between the rings
    // 0.5236 radians is 30 degrees, so twelve marks close the circle. The radii 112 and 26 lie
    // midway between the two rings drawn above.
    const float a = i * 0.5236f, x = 140 + std::cos(a) * 112, y = 40 + std::sin(a) * 26;
    line(img, {x - 4, y - 3}, {x + 4, y + 3}, 2.5f, rgb(0xffd0d0, 230));
    line(img, {x + 4, y - 3}, {x, y + 2}, 2.5f, rgb(0xffd0d0, 230));
  }
  return {"bosstx_ground.png", std::move(img), 140, 40};
}

rig::Part introBolt() {
  Image img(48, 162);
  const std::vector<Pt> zig{{24, 10}, {14, 46}, {30, 68}, {16, 104}, {32, 124}, {22, 152}};
  // The same zigzag is stroked three times from wide and faint to thin and white. The order
  // matters: the white core has to come last to stay visible.
  polyline(img, zig, 10, rgb(0xa040ff, 120));
  polyline(img, zig, 5, rgb(0xe0b0ff, 230));
  polyline(img, zig, 2, rgb(0xffffff));
  return {"bosstx_bolt.png", std::move(img), 24, 81};
}

rig::Part introFlash() {
  Image img(260, 260);
  glow(img, 130, 130, 128, rgb(0xf0d0ff, 255));
  std::vector<Pt> star;
  for (int i = 0; i < 24; ++i) {
    // Steps of 15 degrees alternate between radius 126 and 40, so 24 corners make a star of 12
    // points. The tips stay 4 px inside the image.
    const float a = i * 0.2618f, rad = i % 2 ? 40.f : 126.f;
    star.push_back({130 + std::cos(a) * rad, 130 + std::sin(a) * rad});
  }
  fillPolygon(img, star, rgb(0xffffff, 200));
  return {"bosstx_flash.png", std::move(img), 130, 130};
}

// Seven pictures serve nine bones, because the three bolts share one. No bone has a parent, so
// each is placed from the armature's origin and moving one leaves the others alone.
rig::Rig introRig() {
  rig::Rig r;
  for (rig::Part p : {introGlow(),
                      introSwirl("bosstx_swirl.png", 220, 5, rgb(0xf0a0ff), rgb(0x6010c0, 120)),
                      introSwirl("bosstx_swirl2.png", 180, 3, rgb(0xffb070), rgb(0xc02040, 100)),
                      introCore(), introGround(), introBolt(), introFlash()}) {
    r.parts.push_back(std::move(p));
  }
  // Parts are drawn at twice the size the rig shows them: the battle shows the intro at 3 x.
  auto bone = [](const char* name, const char* part, int z, float x, float y, float rot = 0) {
    // The half scale undoes the double-size drawing: at the battle's 3 x a part is enlarged 1.5
    // times rather than 3.
    return rig::Bone{name, "", part, z, x, y, rot, 0.5f, 0.5f};
  };
  r.bones = {bone("ground", "bosstx_ground.png", 0, 0, 10),
             bone("glow", "bosstx_glow.png", 1, 0, 80),
             bone("swirl", "bosstx_swirl.png", 2, 0, 80),
             bone("swirl2", "bosstx_swirl2.png", 3, 0, 80),
             bone("bolt1", "bosstx_bolt.png", 4, -46, 86, -20),
             bone("bolt2", "bosstx_bolt.png", 5, 48, 72, 25),
             bone("bolt3", "bosstx_bolt.png", 6, 4, 138, 80),
             bone("core", "bosstx_core.png", 7, 0, 80),
             bone("flash", "bosstx_flash.png", 8, 0, 80)};
  return r;
}

// 1.5 s, looping: the rift grows, flares at 1.2 s (when the boss steps out) and closes.
Movement introMovement() {
  // Both are multiples of the 6-frame step below, so the flare and the end fall exactly on a key.
  // A flare at 70 would be passed over and its peak never written.
  constexpr int kEnd = 90, kFlare = 72;
  std::vector<int> frames;
  // Sixteen keys, 0 to 90 inclusive. The curves are sampled only at these frames, so a corner
  // between them, such as 40, is rounded off.
  for (int f = 0; f <= kEnd; f += 6) frames.push_back(f);
  // Reads a curve given as (frame, value) points, with straight lines between them. The points
  // must be in rising frame order and there must be at least one. The core's scale at frame 42,
  // for example, lies between 0.6 at 40 and 0.5 at 50: 0.6 - 0.1 * 2 / 10 = 0.58.
  auto ramp = [](float f, std::initializer_list<std::pair<float, float>> pts) {
    auto prev = *pts.begin();
    for (auto p : pts) {
      if (f <= p.first) {
        // True for the first point, where prev is the point itself: frames at or before it get its
        // value, and the division by a zero span below is avoided.
        if (p.first == prev.first) return p.second;
        return prev.second + (p.second - prev.second) * (f - prev.first) / (p.first - prev.first);
      }
      prev = p;
    }
    // Past the last point the curve holds its value, which is why the ground's scale can stop at
    // frame 12 and stay at 1.
    return prev.second;
  };
  // Bolts flash on and off at their own moments.
  auto bolt = [](int f, int phase) { return (f / 6 + phase) % 3 == 0 && f >= 18 && f < 84 ? 1.f : 0.f; };
  Movement m{"chuxian", kEnd, true, 0, {}};
  for (int f : frames) {
    const float t = static_cast<float>(f);
    // Frame 90 returns to the 0.05 of frame 0. The swirls are not faded, and the second ends half
    // a turn away from where it began, so this tiny scale is what hides the jump when the loop
    // restarts.
    const float swirlScale = ramp(t, {{0, 0.05f}, {24, 1}, {kFlare, 1.2f}, {kEnd, 0.05f}});
    const float glowScale = ramp(t, {{0, 0.1f}, {20, 0.8f}, {60, 1}, {kFlare, 1.4f}, {kEnd, 1.6f}});
    const float coreScale =
        ramp(t, {{0, 0}, {40, 0.6f}, {50, 0.5f}, {60, 0.8f}, {kFlare, 1.3f}, {84, 0}, {kEnd, 0}});
    // Opacity and scale work as a pair: the burst starts at frame 66, is fully opaque at size 1 on
    // frame 72, and is gone by 84 while still growing to 2.2. Its scale can jump back at the loop
    // because it is invisible by then.
    const float flash = ramp(t, {{0, 0}, {66, 0}, {kFlare, 1}, {84, 0}, {kEnd, 0}});
    const float flashScale = ramp(t, {{0, 0.4f}, {66, 0.4f}, {84, 2.2f}, {kEnd, 2.2f}});
    // One bolt is lit at each key from 18 to 78, in turn. The first, with phase 0, lights where f
    // / 6 divides by three: 18, 36, 54 and 72. The third follows one key later, at 24, and the
    // second at 30. Other phases would leave keys with two bolts or none.
    Pose p{
        {"ground", {.sx = ramp(t, {{0, 0.6f}, {12, 1}}), .sy = ramp(t, {{0, 0.6f}, {12, 1}}),
                    .op = ramp(t, {{0, 0}, {12, 1}, {kFlare, 1}, {kEnd, 0}})}},
        {"glow", {.sx = glowScale, .sy = glowScale,
                  .op = ramp(t, {{0, 0}, {20, 0.8f}, {kFlare, 1}, {kEnd, 0}})}},
        {"swirl", {.rot = t * 8, .sx = swirlScale, .sy = swirlScale}},
        {"swirl2", {.rot = -t * 6, .sx = swirlScale * 0.8f, .sy = swirlScale * 0.8f}},
        {"bolt1", {.op = bolt(f, 0)}},
        {"bolt2", {.op = bolt(f, 1)}},
        {"bolt3", {.op = bolt(f, 2)}},
        {"core", {.sx = coreScale, .sy = coreScale}},
        {"flash", {.sx = flashScale, .sy = flashScale, .op = flash}},
    };
    m.keys.push_back({f, std::move(p)});
  }
  return m;
}

// ---- export ----

double round2(float v) { return std::round(v * 100.0) / 100.0; }

// Turns a rig and its movements into the JSON tree. Bones carry the rest pose and the keys carry
// offsets from it, so a change to a bone's position moves it in all the movements. Numbers are
// rounded to keep the text short and steady.
Json::Value exportArmature(const std::string& name, const rig::Rig& r,
                           const std::vector<Movement>& movements) {
  Json::Value arm(Json::objectValue);
  arm["name"] = name;
  // Assigning an array first makes an empty list come out as [] instead of null.
  Json::Value& bones = arm["bones"] = Json::Value(Json::arrayValue);
  for (const rig::Bone& b : r.bones) {
    Json::Value j(Json::objectValue);
    j["name"] = b.name;
    j["parent"] = b.parent;
    j["display"] = b.part;
    j["z"] = b.z;
    j["x"] = round2(b.x);
    j["y"] = round2(b.y);
    j["rotation"] = round2(b.rotation);
    j["scaleX"] = round2(b.scaleX);
    j["scaleY"] = round2(b.scaleY);
    j["opacity"] = static_cast<int>(std::lround(b.opacity * 255));
    const rig::Part* p = r.part(b.part);
    // The anchor becomes a fraction of the picture's size, to three decimals. A bone whose picture
    // is not in the rig, or is empty, gets the middle, which also avoids dividing by zero.
    j["anchorX"] = p && p->image.w ? std::round(p->ax / p->image.w * 1000) / 1000 : 0.5;
    // Images count y downwards and the exported anchor counts it upwards, hence the 1 minus. The
    // dagger's grip at 50 of 64 px becomes 0.219.
    j["anchorY"] = p && p->image.h ? std::round((1 - p->ay / p->image.h) * 1000) / 1000 : 0.5;
    bones.append(j);
  }
  Json::Value& list = arm["movements"] = Json::Value(Json::arrayValue);
  for (const Movement& m : movements) {
    Json::Value mj(Json::objectValue);
    mj["name"] = m.name;
    mj["duration"] = m.duration;
    mj["frameRate"] = kFrameRate;
    mj["loop"] = m.loop;
    mj["durationTo"] = m.durationTo;
    mj["tweenEasing"] = 0;
    Json::Value& tracks = mj["bones"] = Json::Value(Json::objectValue);
    // Every bone gets every keyframe in full, so no value leaks from one pose into the next.
    for (const rig::Bone& b : r.bones) {
      Json::Value track(Json::arrayValue);
      for (const Key& k : m.keys) {
        Offset o;
        // A bone the pose does not name keeps the default offset. The lookup runs from bones to
        // poses, so a misspelt bone name in a pose raises no error; its values are simply not
        // written.
        if (auto it = k.pose.find(b.name); it != k.pose.end()) o = it->second;
        Json::Value kj(Json::objectValue);
        kj["frame"] = k.frame;
        kj["x"] = round2(o.x);
        kj["y"] = round2(o.y);
        kj["rotation"] = round2(o.rot);
        kj["scaleX"] = round2(o.sx);
        kj["scaleY"] = round2(o.sy);
        // Clamped first so that the result stays within 0 to 255: 0.8 becomes 204.
        kj["opacity"] = static_cast<int>(std::lround(std::clamp(o.op, 0.f, 1.f) * 255));
        // Left out when null, so the movement's own easing applies.
        if (k.tween) kj["tween"] = k.tween;
        track.append(kj);
      }
      // Tracks are stored by bone name, so names must be unique within a rig; a second bone of the
      // same name would replace the first one's track.
      tracks[b.name] = track;
    }
    list.append(mj);
  }
  Json::Value root(Json::objectValue);
  root["version"] = 1;
  // This appends a copy, so it has to come after the bones and movements are filled in.
  root["armatures"].append(arm);
  return root;
}

// Writes one armature as a sheet, its picture and the export. The sheet's frames carry the same
// names as the bones' display entries, which is what ties the files together.
bool writeArmature(const Context& ctx, const std::string& sheetBase, const std::string& exportRel,
                   const std::string& name, const rig::Rig& r,
                   const std::vector<Movement>& movements) {
  std::vector<SheetFrame> frames;
  for (const rig::Part& p : r.parts) frames.push_back({p.frame, p.image});
  Json::StreamWriterBuilder w;
  // An empty indentation puts the whole tree on one line, which keeps the file small with a full
  // set of keys for every bone.
  w["indentation"] = "";
  // The export is written only if the sheet succeeded, so a failure there returns false without
  // touching the export file.
  return writeSheet(ctx, sheetBase + ".plist", sheetBase + ".png", frames) &&
         writeText(ctx, exportRel, Json::writeString(w, exportArmature(name, r, movements)) + "\n");
}

}  // namespace

// Each result is kept in its own variable before they are combined, so the intro is still
// generated when the hero fails. True means both were written.
bool generateArmatures(const Context& ctx) {
  const bool hero = writeArmature(ctx, "Xml/juesedonghua010", "Xml/juesedonghua01.ExportJson",
                                  "juesedonghua01", heroRig(), heroMovements());
  const bool intro = writeArmature(ctx, "Xml/Boss_tx0010", "Xml/Boss_tx001.ExportJson",
                                   "Boss_tx001", introRig(), {introMovement()});
  return hero && intro;
}

}  // namespace assetgen
