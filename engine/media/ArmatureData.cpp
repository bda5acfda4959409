/*
 * Turns the text of an armature export into ArmatureData objects and keeps them by name for later
 * lookup. parseArmatureExport walks the JSON from the top: each armature reads its bones first,
 * then linkBones resolves the parents, then the movements are read, because their tracks are
 * stored by bone index. One Problems object travels through the readers and collects what was
 * skipped or defaulted, so one bad value costs only its own part. ArmatureDataManager keeps two
 * maps in step: armatures by name, and the names that each export file brought in.
 */
#include "engine/media/ArmatureData.h"

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/JsonValues.h"
#include "engine/base/Log.h"
#include "engine/gfx/SpriteFrameCache.h"

namespace engine {

// Progress outside 0..1 is pinned to the ends, so a late frame cannot overshoot the next keyframe.
// None gives 0 even at t = 1, which holds the earlier keyframe's pose for the whole span.
// EaseInOut joins two parabolas at the middle: 0.25 gives 0.125, 0.5 gives 0.5 and 0.75 gives
// 0.875.
float applyTween(TweenType type, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (type) {
    case TweenType::Linear:
      return t;
    case TweenType::EaseIn:
      return t * t;
    case TweenType::EaseOut:
      return 1 - (1 - t) * (1 - t);
    case TweenType::EaseInOut:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case TweenType::None:
      return 0;
  }
  return t;
}

// Linear search that returns the first match, or -1. readArmature also uses it to refuse a second
// bone of the same name, which is what makes a name stand for one index.
int ArmatureData::boneIndex(const std::string& bone) const {
  for (size_t i = 0; i < bones.size(); ++i) {
    if (bones[i].name == bone) return static_cast<int>(i);
  }
  return -1;
}

int ArmatureData::movementIndex(const std::string& movement) const {
  for (size_t i = 0; i < movements.size(); ++i) {
    if (movements[i].name == movement) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// Collects what was wrong with an export so it is logged once, not line by line.
struct Problems {
  std::string source;
  std::ostringstream text;
  // Counts every problem, including those past the eighth whose text is dropped, so the logged
  // total stays true.
  int count = 0;
  void add(const std::string& what) {
    // The count goes up before the text is limited: the ninth problem makes it 9 and adds no text,
    // and flush then sees 9 > 8 and ends the list with "...".
    if (count++ < 8) text << "\n  " << what;
  }
  void flush() const {
    if (count == 0) return;
    ENGINE_WARN("armature export %s: %d problems, skipped or defaulted:%s%s", source.c_str(), count,
                text.str().c_str(), count > 8 ? "\n  ..." : "");
  }
};

// A number that a float holds; anything else (a string, 1e39) keeps the fallback.
float number(const Json::Value& obj, const char* key, float fallback, Problems& problems,
             const std::string& where) {
  const Json::Value* v = jsonMember(obj, key);
  // A key that is absent or null is normal and takes the fallback silently; only a value of the
  // wrong kind is reported.
  if (v == nullptr || v->isNull()) return fallback;
  std::optional<double> n = jsonNumber(*v);
  if (!n || !std::isfinite(static_cast<float>(*n))) {
    problems.add(where + ": '" + key + "' is not a number");
    return fallback;
  }
  return static_cast<float>(*n);
}

// Frames, z and codes as whole numbers. Json's asInt() throws on a value out of int range, and
// a damaged file must not take the game down: clamp instead. Not a number: `lo`.
int wholeNumber(const Json::Value& v, int lo = std::numeric_limits<int>::min()) {
  constexpr double kHi = std::numeric_limits<int>::max();
  // The clamp is done in double, before the cast, because casting an out-of-range double to int is
  // undefined. Fractions are cut toward zero: 2.9 becomes 2, and 5e12 becomes the largest int.
  return static_cast<int>(std::clamp(jsonNumber(v).value_or(lo), static_cast<double>(lo), kHi));
}

// The lower bound applies to a given value, not to the fallback. A value below it is raised
// without a report: a duration of 0 quietly becomes 1.
int wholeNumber(const Json::Value& obj, const char* key, int fallback, int lo, Problems& problems,
                const std::string& where) {
  const Json::Value* v = jsonMember(obj, key);
  if (v == nullptr || v->isNull()) return fallback;
  if (!jsonNumber(*v)) {
    problems.add(where + ": '" + key + "' is not a number");
    return fallback;
  }
  return wholeNumber(*v, lo);
}

std::string text(const Json::Value& obj, const char* key) {
  const Json::Value* v = jsonMember(obj, key);
  // A missing key and a value that is not a string both come back as "", so callers need only one
  // empty() test to reject an entry without a usable name.
  return v ? jsonString(*v).value_or(std::string()) : std::string();
}

// Leaves `out` alone when the name is unknown. readTrack depends on that: it passes in a tween
// already set to the movement's easing and keeps it on failure.
bool tweenByName(const std::string& name, TweenType& out) {
  static const std::pair<const char*, TweenType> kNames[] = {{"linear", TweenType::Linear},
                                                             {"easeIn", TweenType::EaseIn},
                                                             {"easeOut", TweenType::EaseOut},
                                                             {"easeInOut", TweenType::EaseInOut},
                                                             {"none", TweenType::None}};
  for (const auto& [n, t] : kNames) {
    if (name == n) {
      out = t;
      return true;
    }
  }
  return false;
}

// Movement-level easing: a name or a number (0 linear, 1 easeIn, 2 easeOut, 3 easeInOut,
// -1 none).
TweenType movementTween(const Json::Value& v, Problems& problems, const std::string& where) {
  TweenType t = TweenType::Linear;
  if (v.isNull()) return t;
  if (std::optional<std::string> name = jsonString(v); name && tweenByName(*name, t)) return t;
  // No lower bound is passed here, so the code -1 survives the conversion and reaches
  // tweenFromCode.
  if (jsonNumber(v) && tweenFromCode(wholeNumber(v), t)) return t;
  problems.add(where + ": unknown tweenEasing");
  return TweenType::Linear;
}

// Fills in everything but parentIndex, which stays -1 until linkBones runs, since the parent may
// come later in the export.
BoneData readBone(const Json::Value& b, Problems& problems) {
  BoneData bone;
  bone.name = text(b, "name");
  bone.parent = text(b, "parent");
  bone.display = text(b, "display");
  const std::string where = "bone " + bone.name;
  bone.z = wholeNumber(b, "z", 0, std::numeric_limits<int>::min(), problems, where);
  bone.rest.x = number(b, "x", 0, problems, where);
  bone.rest.y = number(b, "y", 0, problems, where);
  bone.rest.rotation = number(b, "rotation", 0, problems, where);
  // Scales default to 1 and opacity to 255, the neutral values; a default of 0 would make a bone
  // with no such keys vanish.
  bone.rest.scaleX = number(b, "scaleX", 1, problems, where);
  bone.rest.scaleY = number(b, "scaleY", 1, problems, where);
  bone.rest.opacity = std::clamp(number(b, "opacity", 255, problems, where), 0.0f, 255.0f);
  bone.anchor = {number(b, "anchorX", 0.5f, problems, where),
                 number(b, "anchorY", 0.5f, problems, where)};
  return bone;
}

// Orders bones parents first. An unknown parent or a loop of parents makes a root, logged.
void linkBones(ArmatureData& a, Problems& problems) {
  // Parents are looked up only now that all bones are in the list, so a child may be listed before
  // its parent.
  for (BoneData& b : a.bones) {
    b.parentIndex = b.parent.empty() ? -1 : a.boneIndex(b.parent);
    if (!b.parent.empty() && b.parentIndex < 0) {
      problems.add("bone " + b.name + ": unknown parent " + b.parent);
    }
  }
  enum State { Fresh, Visiting, Done };
  // Between two starts each bone is either Fresh or Done. Meeting a Visiting bone therefore means
  // the walk has come back onto its own chain.
  std::vector<State> state(a.bones.size(), Fresh);
  for (size_t start = 0; start < a.bones.size(); ++start) {
    // Walk up to the first bone already placed, then place the chain top-down.
    std::vector<int> chain;
    int i = static_cast<int>(start);
    // For hand -> arm -> body listed in that order, the first walk collects hand, arm, body and
    // stops at -1. Read backwards, that places body, arm, hand. A walk that stops at a Done bone
    // needs nothing more, as that bone's ancestors are already placed.
    while (i >= 0 && state[static_cast<size_t>(i)] == Fresh) {
      state[static_cast<size_t>(i)] = Visiting;
      chain.push_back(i);
      i = a.bones[static_cast<size_t>(i)].parentIndex;
    }
    // The last bone on the chain is the one whose parent link closes the loop, so cutting that one
    // link is enough. With A under B and B under A, the walk from A ends at B; B becomes a root
    // and A stays its child. The chain cannot be empty here, because only this walk marks bones
    // Visiting.
    if (i >= 0 && state[static_cast<size_t>(i)] == Visiting) {
      BoneData& looped = a.bones[static_cast<size_t>(chain.back())];
      problems.add("bone " + looped.name + ": parents form a loop");
      looped.parentIndex = -1;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      state[static_cast<size_t>(*it)] = Done;
      a.parentsFirst.push_back(*it);
    }
  }
}

std::vector<KeyframeData> readTrack(const Json::Value& keys, const MovementData& m,
                                    Problems& problems, const std::string& where) {
  // Points into the parsed JSON instead of copying it, so `keys` must outlive this list; it does,
  // as both last only for this call.
  struct Raw {
    int frame;
    const Json::Value* json;
  };
  std::vector<Raw> raw;
  for (const Json::Value& k : keys) {
    if (!k.isObject() || !jsonNumber(k["frame"])) {
      problems.add(where + ": a keyframe without a frame");
      continue;
    }
    // Negative frames are raised to 0, so several of them can end up sharing frame 0.
    raw.push_back({wholeNumber(k["frame"], 0), &k});
  }
  // Sorting must come before the values are carried forward, or a keyframe would inherit from a
  // later moment. The stable sort keeps export order among equal frames, which decides which of
  // them wins.
  std::stable_sort(raw.begin(), raw.end(),
                   [](const Raw& a, const Raw& b) { return a.frame < b.frame; });
  std::vector<KeyframeData> track;
  BonePose carried;  // identity until a keyframe says otherwise
  for (const Raw& r : raw) {
    const Json::Value& k = *r.json;
    const std::string at = where + " frame " + std::to_string(r.frame);
    KeyframeData key;
    key.frame = r.frame;
    // Each value falls back to the one carried so far. With x = 10 at frame 0 and only y = 3 at
    // frame 5, the pose at frame 5 has x = 10 and y = 3.
    carried.x = number(k, "x", carried.x, problems, at);
    carried.y = number(k, "y", carried.y, problems, at);
    carried.rotation = number(k, "rotation", carried.rotation, problems, at);
    carried.scaleX = number(k, "scaleX", carried.scaleX, problems, at);
    carried.scaleY = number(k, "scaleY", carried.scaleY, problems, at);
    carried.opacity = std::clamp(number(k, "opacity", carried.opacity, problems, at), 0.0f, 255.0f);
    key.pose = carried;
    // Unlike the pose, the tween is not carried: a keyframe without one returns to the movement's
    // easing.
    key.tween = m.tweenEasing;
    if (const Json::Value* tween = jsonMember(k, "tween")) {
      // Only names are accepted here; the numeric codes belong to the movement's tweenEasing, and
      // a number in a keyframe is reported.
      std::optional<std::string> name = jsonString(*tween);
      if (!name || !tweenByName(*name, key.tween)) problems.add(at + ": unknown tween");
    }
    // Two keyframes on one frame: the later one wins.
    if (!track.empty() && track.back().frame == key.frame) {
      // The replaced keyframe's values still count, since they were carried: {x: 5} and then {y:
      // 2} on frame 4 leave one keyframe with both.
      track.back() = key;
    } else {
      track.push_back(key);
    }
  }
  return track;
}

// Needs the armature's complete bone list, because the tracks are sized and indexed by it.
MovementData readMovement(const Json::Value& mj, const ArmatureData& a, Problems& problems) {
  MovementData m;
  m.name = text(mj, "name");
  const std::string where = "movement " + m.name;
  m.duration = wholeNumber(mj, "duration", 1, 1, problems, where);
  m.frameRate = number(mj, "frameRate", 60, problems, where);
  if (m.frameRate <= 0) {
    problems.add(where + ": frameRate must be positive");
    m.frameRate = 60;
  }
  const Json::Value& loop = mj["loop"];
  // Accepts true or false as well as a number, where nonzero means loop. Anything else, or no key,
  // means no loop.
  m.loop = jsonBool(loop).value_or(jsonNumber(loop).value_or(0) != 0);
  m.durationTo = wholeNumber(mj, "durationTo", 0, 0, problems, where);
  // Has to be read before the tracks, since readTrack copies it into each keyframe.
  m.tweenEasing = movementTween(mj["tweenEasing"], problems, where);
  m.tracks.resize(a.bones.size());
  const Json::Value& tracks = mj["bones"];
  // getMemberNames throws on a value that is neither an object nor null, so the type is checked
  // first.
  if (tracks.isObject()) {
    for (const std::string& boneName : tracks.getMemberNames()) {
      int bone = a.boneIndex(boneName);
      if (bone < 0) {
        problems.add(where + ": keyframes for unknown bone " + boneName);
        continue;
      }
      if (!tracks[boneName].isArray()) continue;
      m.tracks[static_cast<size_t>(bone)] =
          readTrack(tracks[boneName], m, problems, where + " bone " + boneName);
    }
  }
  for (const Json::Value& e : mj["events"]) {
    // isObject comes first because looking up a key in a string or number throws in jsoncpp.
    if (!e.isObject() || !jsonNumber(e["frame"]) || text(e, "name").empty()) {
      problems.add(where + ": an event needs a frame and a name");
      continue;
    }
    m.events.push_back({wholeNumber(e["frame"], 0), text(e, "name"), text(e, "bone")});
  }
  // Events on the same frame keep their order in the export.
  std::stable_sort(
      m.events.begin(), m.events.end(),
      [](const FrameEventData& x, const FrameEventData& y) { return x.frame < y.frame; });
  return m;
}

std::shared_ptr<const ArmatureData> readArmature(const Json::Value& aj, Problems& problems) {
  auto a = std::make_shared<ArmatureData>();
  a->name = text(aj, "name");
  for (const Json::Value& b : aj["bones"]) {
    if (!b.isObject() || text(b, "name").empty()) {
      problems.add("armature " + a->name + ": a bone without a name");
      continue;
    }
    BoneData bone = readBone(b, problems);
    // The first bone of a name is kept. A second would never be found by name, and its tracks
    // would go to the first.
    if (a->boneIndex(bone.name) >= 0) {
      problems.add("armature " + a->name + ": bone " + bone.name + " given twice");
      continue;
    }
    a->bones.push_back(std::move(bone));
  }
  // Sets parent indices and the placing order but leaves `bones` in place, so the indices that
  // tracks use stay valid.
  linkBones(*a, problems);
  for (const Json::Value& mj : aj["movements"]) {
    if (!mj.isObject() || text(mj, "name").empty()) {
      problems.add("armature " + a->name + ": a movement without a name");
      continue;
    }
    MovementData m = readMovement(mj, *a, problems);
    if (a->movementIndex(m.name) >= 0) {
      problems.add("armature " + a->name + ": movement " + m.name + " given twice");
      continue;
    }
    a->movements.push_back(std::move(m));
  }
  return a;
}

}  // namespace

// `out` is written only when the code is known.
bool tweenFromCode(int code, TweenType& out) {
  switch (code) {
    case 0:
      out = TweenType::Linear;
      return true;
    case 1:
      out = TweenType::EaseIn;
      return true;
    case 2:
      out = TweenType::EaseOut;
      return true;
    case 3:
      out = TweenType::EaseInOut;
      return true;
    case -1:
      out = TweenType::None;
      return true;
    default:
      return false;
  }
}

bool parseArmatureExport(const std::string& json, const std::string& source,
                         std::vector<std::shared_ptr<const ArmatureData>>& out) {
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  Json::Value root;
  std::string error;
  // On text that does not parse, or whose top level is not an object, `out` is left as it was.
  if (!parseJson(builder, json, root, error) || !root.isObject()) {
    ENGINE_ERROR("armature export %s is not a JSON object: %s", source.c_str(), error.c_str());
    return false;
  }
  Problems problems;
  problems.source = source;
  // Another version is noted but still read; a file with no version passes silently.
  if (std::optional<double> version = jsonNumber(root["version"]); version && *version != 1) {
    std::ostringstream shown;
    shown << *version;
    problems.add("version " + shown.str() + " read as version 1");
  }
  // `out` is appended to and may already hold armatures, so success is judged by whether this call
  // made it grow.
  size_t before = out.size();
  for (const Json::Value& aj : root["armatures"]) {
    if (!aj.isObject() || text(aj, "name").empty()) {
      problems.add("an armature without a name");
      continue;
    }
    out.push_back(readArmature(aj, problems));
  }
  // Flushed before the check below, so the log gives the reasons ahead of the final error.
  problems.flush();
  if (out.size() == before) {
    ENGINE_ERROR("armature export %s holds no armature", source.c_str());
    return false;
  }
  return true;
}

ArmatureDataManager& ArmatureDataManager::getInstance() {
  static ArmatureDataManager instance;
  return instance;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& png, const std::string& plist,
                                              const std::string& exportFile) {
  // The sheet names its own picture; png is the one it is expected to name.
  if (!plist.empty() && !SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist)) {
    ENGINE_WARN("armature sheet %s (%s) did not load; its bones show nothing", plist.c_str(),
                png.c_str());
  }
  FileUtils& files = FileUtils::getInstance();
  // Keyed by full path, so another asset root's export of the same name is read afresh.
  const std::string full = files.fullPathForFilename(exportFile);
  if (full.empty()) {
    ENGINE_ERROR("armature export %s is missing", exportFile.c_str());
    return false;
  }
  if (exports_.count(full) != 0) return true;
  std::optional<std::string> json = files.getStringFromFile(exportFile);
  std::vector<std::shared_ptr<const ArmatureData>> parsed;
  // Nothing has been stored at this point, so a failed export leaves both maps unchanged and a
  // later call tries it again.
  if (!json || !parseArmatureExport(*json, exportFile, parsed)) return false;
  std::vector<std::string>& names = exports_[full];
  for (auto& a : parsed) {
    names.push_back(a->name);
    // std::move is only a cast, so a->name can still be read for the key; the pointer itself moves
    // in the assignment. An armature of the same name from an earlier export is replaced.
    armatures_[a->name] = std::move(a);
  }
  return true;
}

// The caller shares ownership, so an armature in use outlives removeArmatureFileInfo and purge.
std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(
    const std::string& name) const {
  auto it = armatures_.find(name);
  return it == armatures_.end() ? nullptr : it->second;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& exportFile) {
  auto it = exports_.find(FileUtils::getInstance().fullPathForFilename(exportFile));
  if (it == exports_.end()) return;
  // The names live inside the exports_ entry, so they are used before that entry is erased. Sprite
  // frames are not touched here.
  for (const std::string& name : it->second) armatures_.erase(name);
  exports_.erase(it);
}

void ArmatureDataManager::purge() {
  // Both maps must go together: a path left in exports_ would make addArmatureFileInfo report
  // success without any data behind it.
  armatures_.clear();
  exports_.clear();
}

}  // namespace engine
