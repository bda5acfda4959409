#pragma once
// A skeletal armature: bones carrying sprite displays, posed by the keyframes of a movement. The
// armature's own origin (the figure's feet) sits at its anchor point, so position, scale and a
// mirroring negative scaleX all act about the feet; the content size is the rest pose's bounds.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/gfx/Sprite.h"
#include "engine/media/ArmatureData.h"

namespace engine {

class Armature;

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

// One bone as posed now.
class Bone {
 public:
  const std::string& getName() const { return data_->name; }
  const BoneData& data() const { return *data_; }
  // Relative to the parent bone: the rest pose with the movement's offsets and factors applied.
  const BonePose& pose() const { return pose_; }
  // Bone space to armature space (y up, origin at the feet).
  const AffineTransform& armatureTransform() const { return toArmature_; }
  Point armaturePosition() const { return {toArmature_.tx, toArmature_.ty}; }
  // 0..255, the parents' opacities multiplied in.
  float armatureOpacity() const { return opacity_; }
  Sprite* getDisplay() const { return display_.get(); }

 private:
  friend class Armature;
  friend class ArmatureAnimation;
  const BoneData* data_ = nullptr;
  BonePose offset_;  // the movement's contribution (offsets and factors)
  BonePose pose_;
  AffineTransform toArmature_;
  float opacity_ = 255;
  RefPtr<Sprite> display_;
};

class ArmatureAnimation {
 public:
  using MovementEventFunc =
      std::function<void(Armature*, MovementEventType, const std::string& movementID)>;
  // bone ("" when the event names none), event, the event's frame, the frame the movement is at.
  using FrameEventFunc = std::function<void(const std::string& bone, const std::string& event,
                                            int originFrame, int currentFrame)>;

  // -1 (and 10000 for the easing) take the movement's own setting. durationTo: frames of the
  // blend from the current pose; durationTween: frames the whole movement is stretched to;
  // loop > 0 loops, 0 plays once; tweenEasing: an easing code for every keyframe (see
  // tweenFromCode). An unknown name is logged and changes nothing.
  void play(const std::string& name, int durationTo = -1, int durationTween = -1, int loop = -1,
            int tweenEasing = 10000);
  void playByIndex(int index, int durationTo = -1, int durationTween = -1, int loop = -1,
                   int tweenEasing = 10000);
  void pause();
  void resume();
  // Holds the current pose; no more events from this movement.
  void stop();

  const std::string& getCurrentMovementID() const;
  // Playing, not paused and not at the end of a movement that does not loop.
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isComplete() const { return complete_; }
  // Frames into the current movement (its own frames, 0..duration).
  float getCurrentFrame() const { return static_cast<float>(time_); }
  int getMovementCount() const;
  bool hasMovement(const std::string& name) const;

  // Events are queued while the armature steps and delivered after the step, never from inside
  // play(): START on the update after play(), LOOP_COMPLETE each time a looping movement wraps,
  // COMPLETE once when one that does not loop ends.
  void setMovementEventCallFunc(MovementEventFunc fn) { onMovement_ = std::move(fn); }
  void setFrameEventCallFunc(FrameEventFunc fn) { onFrame_ = std::move(fn); }

  explicit ArmatureAnimation(Armature* armature) : armature_(armature) {}
  ArmatureAnimation(const ArmatureAnimation&) = delete;
  ArmatureAnimation& operator=(const ArmatureAnimation&) = delete;

 private:
  friend class Armature;
  struct Pending {
    bool frameEvent = false;
    MovementEventType type = MovementEventType::START;
    std::string movement;
    std::string bone, event;
    int originFrame = 0, currentFrame = 0;
  };
  void advance(float dt);
  void queueFrameEvents(double from, bool withFrom, double to, bool withTo);
  void queueMovementEvent(MovementEventType type);
  void deliver();
  // Samples the movement at the current time into the bones' offsets.
  void sample();

  Armature* armature_;
  const MovementData* movement_ = nullptr;
  double time_ = 0;       // movement frames
  double speed_ = 1;      // movement frames per frame of its frameRate
  double blendDone_ = 0;  // frames of the blend gone by
  int blendFrames_ = 0;
  bool loop_ = false;
  bool overrideEasing_ = false;
  TweenType easing_ = TweenType::Linear;
  bool playing_ = false, paused_ = false, complete_ = false;
  bool atStart_ = false;  // no step taken since the movement (or its loop) began
  unsigned stops_ = 0;    // stop() calls, so a delivery under way drops the rest
  std::vector<BonePose> blendFrom_;
  std::vector<Pending> pending_;
  MovementEventFunc onMovement_;
  FrameEventFunc onFrame_;
};

class Armature : public Node {
 public:
  // An armature that no added export holds is empty (logged and counted as a missing picture).
  static Armature* create(const std::string& name);
  bool initWithName(const std::string& name);

  ArmatureAnimation* getAnimation() { return &animation_; }
  const std::string& getArmatureName() const { return name_; }
  const ArmatureData* getArmatureData() const { return data_.get(); }
  Bone* getBone(const std::string& name);
  const std::vector<Bone>& getBones() const { return bones_; }
  // The rest pose's box in armature space (origin at the feet).
  const Rect& getRestBounds() const { return restBounds_; }

  void update(float dt) override;
  void cleanup() override;
  void draw(Renderer& renderer, const AffineTransform& world) override;
  const char* typeName() const override { return "Armature"; }
  std::string resourceName() const override { return name_; }

 public:
  Armature();

 private:
  friend class ArmatureAnimation;
  // Recomputes every bone's pose and transform from its offsets.
  void applyPose();
  bool cleanedUp() const { return cleanedUp_; }

  std::string name_;
  std::shared_ptr<const ArmatureData> data_;
  std::vector<Bone> bones_;     // in the data's order
  std::vector<int> drawOrder_;  // by z, then the data's order
  Rect restBounds_;
  ArmatureAnimation animation_;
  bool cleanedUp_ = false;
};

}  // namespace engine
