#pragma once
// Skeletal armature data read from our JSON export (docs/armature-format.md), and the manager that
// loads exports with their sprite sheets.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

enum class TweenType { Linear, EaseIn, EaseOut, EaseInOut, None };

// Eases progress t (0..1) between two keyframes.
float applyTween(TweenType type, float t);
// The numeric easing codes of a movement's tweenEasing and of ArmatureAnimation::play: 0 linear,
// 1 easeIn, 2 easeOut, 3 easeInOut, -1 none. False for any other code.
bool tweenFromCode(int code, TweenType& out);

// A bone's transform values. In a bone's rest pose: relative to its parent. In a keyframe:
// offsets for x, y and rotation, factors for the scales and opacity / 255.
struct BonePose {
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, opacity = 255;
};

struct BoneData {
  std::string name;
  std::string parent;   // "" for a root bone
  std::string display;  // sprite frame name, "" for none
  int z = 0;
  BonePose rest;
  Point anchor{0.5f, 0.5f};
  int parentIndex = -1;
};

struct KeyframeData {
  int frame = 0;
  BonePose pose;  // every value filled in (keys left out keep the previous keyframe's)
  TweenType tween = TweenType::Linear;
};

struct FrameEventData {
  int frame = 0;
  std::string name;
  std::string bone;  // "" when the event names no bone
};

struct MovementData {
  std::string name;
  int duration = 1;  // frames, at least 1
  float frameRate = 60;
  bool loop = false;
  int durationTo = 0;
  TweenType tweenEasing = TweenType::Linear;
  std::vector<std::vector<KeyframeData>> tracks;  // by bone index; empty: the bone rests
  std::vector<FrameEventData> events;             // sorted by frame
};

struct ArmatureData {
  std::string name;
  std::vector<BoneData> bones;    // in the export's order
  std::vector<int> parentsFirst;  // bone indices, every parent before its children
  std::vector<MovementData> movements;

  int boneIndex(const std::string& bone) const;
  int movementIndex(const std::string& movement) const;
};

// Reads an export's text; `source` names it in log lines. Damaged parts are logged and skipped.
// False when nothing usable is in it.
bool parseArmatureExport(const std::string& json, const std::string& source,
                         std::vector<std::shared_ptr<const ArmatureData>>& out);

class ArmatureDataManager {
 public:
  static ArmatureDataManager& getInstance();

  // Adds the armature's sheet (png + plist) to the sprite-frame cache and reads the export.
  // Adding one export twice reads it once. False (logged) when the export is missing or unusable.
  bool addArmatureFileInfo(const std::string& png, const std::string& plist,
                           const std::string& exportFile);
  // Null when no export added so far holds the armature.
  std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
  void removeArmatureFileInfo(const std::string& exportFile);
  void purge();

 private:
  ArmatureDataManager() = default;
  std::map<std::string, std::shared_ptr<const ArmatureData>> armatures_;
  std::map<std::string, std::vector<std::string>> exports_;  // full path -> its armature names
};

}  // namespace engine
