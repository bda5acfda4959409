/*
 * Plays keyframed movements on a tree of bones and draws the bones' sprites. Each update advances
 * the movement's time, queues the events it passed, samples the tracks into the bones' offsets and
 * has applyPose combine these with the rest pose, parents first. Only then are the queued events
 * delivered, so callbacks see the finished pose. draw reads the resulting transforms and opacities
 * without changing the pose. Starting a movement samples it at once but leaves its START event for
 * the next update.
 */
#include "engine/media/Armature.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/base/Missing.h"

namespace engine {
namespace {

// Float steps of 1/60 s do not add up to whole frames exactly.
constexpr double kFrameEpsilon = 1e-3;
// A frame's dt is clamped by the director, but a tiny movement could still wrap many times.
constexpr int kMaxWrapsPerStep = 64;

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Rotation is blended as a plain number, not along the shorter arc: halfway from 350 to 10 degrees
// is 180.
BonePose mix(const BonePose& a, const BonePose& b, float t) {
  return {lerp(a.x, b.x, t),           lerp(a.y, b.y, t),           lerp(a.rotation, b.rotation, t),
          lerp(a.scaleX, b.scaleX, t), lerp(a.scaleY, b.scaleY, t), lerp(a.opacity, b.opacity, t)};
}

// The track's offsets at frame f (identity for a bone the movement leaves alone).
BonePose sampleTrack(const std::vector<KeyframeData>& track, double f, const TweenType* easing) {
  if (track.empty()) return {};
  if (f <= track.front().frame) return track.front().pose;
  // Needs keys sorted by frame. With keys at 0, 10 and 20, f = 14 finds 20, so from is 10 and t is
  // 0.4. The early return above guarantees a key before next, and next lies strictly after f, so
  // span is never zero.
  auto next = std::upper_bound(track.begin(), track.end(), f,
                               [](double v, const KeyframeData& k) { return v < k.frame; });
  if (next == track.end()) return track.back().pose;
  const KeyframeData& from = *(next - 1);
  const double span = next->frame - from.frame;
  const auto t = static_cast<float>((f - from.frame) / span);
  // The easing belongs to the key being left, unless the caller overrides it for the whole
  // movement.
  return mix(from.pose, next->pose, applyTween(easing ? *easing : from.tween, t));
}

AffineTransform localTransform(const BonePose& p) {
  constexpr float kRadPerDeg = std::numbers::pi_v<float> / 180.0f;
  // Applied right to left: scale, then rotation, then the move to the bone's position. Pose angles
  // are degrees and run opposite to rotate's, hence the minus sign.
  return AffineTransform::translate(p.x, p.y) * AffineTransform::rotate(-p.rotation * kRadPerDeg) *
         AffineTransform::scale(p.scaleX, p.scaleY);
}

Rect unite(const Rect& a, const Rect& b) {
  const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
  const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// --- animation ------------------------------------------------------------------------------

const std::string& ArmatureAnimation::getCurrentMovementID() const {
  // The method returns a reference, so the empty name needs storage that outlives the call.
  static const std::string kNone;
  return movement_ ? movement_->name : kNone;
}

int ArmatureAnimation::getMovementCount() const {
  const ArmatureData* data = armature_->getArmatureData();
  return data ? static_cast<int>(data->movements.size()) : 0;
}

bool ArmatureAnimation::hasMovement(const std::string& name) const {
  const ArmatureData* data = armature_->getArmatureData();
  return data && data->movementIndex(name) >= 0;
}

void ArmatureAnimation::play(const std::string& name, int durationTo, int durationTween, int loop,
                             int tweenEasing) {
  const ArmatureData* data = armature_->getArmatureData();
  const int index = data ? data->movementIndex(name) : -1;
  if (index < 0) {
    ENGINE_WARN("armature %s has no movement %s", armature_->getArmatureName().c_str(),
                name.c_str());
    return;
  }
  playByIndex(index, durationTo, durationTween, loop, tweenEasing);
}

void ArmatureAnimation::playByIndex(int index, int durationTo, int durationTween, int loop,
                                    int tweenEasing) {
  const ArmatureData* data = armature_->getArmatureData();
  if (data == nullptr || index < 0 || index >= static_cast<int>(data->movements.size())) {
    ENGINE_WARN("armature %s has no movement %d", armature_->getArmatureName().c_str(), index);
    return;
  }
  // The blend starts from whatever the bones show now.
  blendFrom_.clear();
  // Must happen before sample() below overwrites the offsets. If an earlier blend was still
  // running, its half-blended pose becomes the new start, which avoids a jump.
  for (const Bone& b : armature_->bones_) blendFrom_.push_back(b.offset_);

  // Points into the armature's shared data, which data_ keeps alive.
  movement_ = &data->movements[static_cast<size_t>(index)];
  blendFrames_ = durationTo >= 0 ? durationTo : movement_->durationTo;
  // A movement of 30 frames stretched to 60 runs at 0.5 movement frames per frame. Zero or a
  // negative durationTween leaves it at natural speed.
  speed_ = durationTween > 0 ? static_cast<double>(movement_->duration) / durationTween : 1.0;
  loop_ = loop < 0 ? movement_->loop : loop > 0;
  // When tweenFromCode returns false, each key keeps its own easing.
  overrideEasing_ = tweenEasing != 10000 && tweenFromCode(tweenEasing, easing_);
  time_ = 0;
  blendDone_ = 0;
  atStart_ = true;
  playing_ = true;
  paused_ = false;
  complete_ = false;
  queueMovementEvent(MovementEventType::START);
  // Shows the result before the next update: frame 0 when there is no blend, otherwise still the
  // old pose, as blendDone_ is 0.
  sample();
}

void ArmatureAnimation::pause() { paused_ = true; }
void ArmatureAnimation::resume() { paused_ = false; }
void ArmatureAnimation::stop() {
  playing_ = false;
  pending_.clear();
  // Clearing pending_ cannot reach events deliver() has already taken out; the changed count makes
  // it drop those.
  ++stops_;
}

void ArmatureAnimation::queueMovementEvent(MovementEventType type) {
  Pending p;
  p.type = type;
  // Copied now, because movement_ may point to another movement by the time the event is
  // delivered.
  p.movement = movement_->name;
  pending_.push_back(std::move(p));
}

// Events on the frames the movement reaches in a step: an event on frame f arrives f frames after
// the start (frame 0 with the first step). Bounds are included as the flags say.
void ArmatureAnimation::queueFrameEvents(double from, bool withFrom, double to, bool withTo) {
  for (const FrameEventData& e : movement_->events) {
    const double f = e.frame;
    // Consecutive steps share a bound, included by the first and excluded by the next, so an event
    // fires once. If a step ends at 4.9995, the tolerance reports frame 5 there and skips it in
    // the following step.
    if (withFrom ? f < from - kFrameEpsilon : f <= from + kFrameEpsilon) continue;
    // Leaving the loop here relies on the events being sorted by frame.
    if (withTo ? f > to + kFrameEpsilon : f >= to - kFrameEpsilon) break;
    Pending p;
    p.frameEvent = true;
    p.movement = movement_->name;
    p.bone = e.bone;
    p.event = e.name;
    p.originFrame = e.frame;
    p.currentFrame = static_cast<int>(std::floor(to + kFrameEpsilon));
    pending_.push_back(std::move(p));
  }
}

void ArmatureAnimation::advance(float dt) {
  if (movement_ && playing_ && !paused_ && dt > 0) {
    // dt is in seconds: at 24 frames per second, a step of 0.05 s is 1.2 frames.
    const double frames = static_cast<double>(dt) * movement_->frameRate;
    const double duration = movement_->duration;
    double from = time_;
    time_ += frames * speed_;
    // The blend is not scaled by speed_, so stretching a movement leaves its blend time alone.
    blendDone_ += frames;
    // Each pass consumes one end of the movement, since a long step can cross several. The
    // tolerance lets 29.9995 of 30 count as the end.
    for (int wraps = 0; time_ + kFrameEpsilon >= duration; ++wraps) {
      if (loop_ && wraps >= kMaxWrapsPerStep) {
        // Loops beyond the cap are skipped unreported: a looping movement never ends by itself.
        time_ = std::fmod(time_, duration);
        if (time_ + kFrameEpsilon >= duration) time_ = 0;
        break;
      }
      if (!loop_) {
        queueFrameEvents(from, atStart_, duration, true);
        time_ = duration;
        // Also keeps the call after the loop from queueing frame events a second time.
        playing_ = false;
        complete_ = true;
        queueMovementEvent(MovementEventType::COMPLETE);
        break;
      }
      // The last frame of a loop is the first of the next one.
      queueFrameEvents(from, atStart_, duration, false);
      // An end reached through the tolerance leaves a slightly negative remainder, which is raised
      // to 0.
      time_ = std::max(0.0, time_ - duration);
      from = 0;
      // Makes the new loop's frame 0 inclusive. With duration 30, a step from 28 to 33 reports
      // events after 28 and before 30, then LOOP_COMPLETE, then frames 0 to 3.
      atStart_ = true;
      queueMovementEvent(MovementEventType::LOOP_COMPLETE);
    }
    if (playing_) queueFrameEvents(from, atStart_, time_, true);
    atStart_ = false;
    sample();
  }
  // Runs even when paused or finished, so a START queued by play() still goes out if pause()
  // followed.
  deliver();
}

void ArmatureAnimation::sample() {
  std::vector<Bone>& bones = armature_->bones_;
  // Five frames into a ten-frame blend gives 0.5. The target keeps moving meanwhile, so the blend
  // ends on the running movement without a jump.
  const double blend = blendFrames_ > 0 ? std::min(1.0, blendDone_ / blendFrames_) : 1.0;
  const TweenType* easing = overrideEasing_ ? &easing_ : nullptr;
  for (size_t i = 0; i < bones.size(); ++i) {
    // Tracks are matched to bones by index, so the movement needs one per bone, in the same order.
    BonePose target = sampleTrack(movement_->tracks[i], time_, easing);
    bones[i].offset_ = blend < 1.0 && i < blendFrom_.size()
                           ? mix(blendFrom_[i], target, static_cast<float>(blend))
                           : target;
  }
  armature_->applyPose();
}

void ArmatureAnimation::deliver() {
  if (pending_.empty()) return;
  // Callbacks may play another movement (its events wait for the next step) or remove the
  // armature: keep it alive to the end of the frame and stop once it is cleaned up.
  std::vector<Pending> events;
  // Taking the list out lets callbacks queue new events without disturbing this loop.
  events.swap(pending_);
  Armature* armature = armature_;
  // This animation is a member of the armature, so the extra reference keeps this object alive as
  // well.
  armature->retain();
  const unsigned stops = stops_;
  for (const Pending& e : events) {
    if (armature->cleanedUp() || stops_ != stops) break;
    if (e.frameEvent) {
      // Calls a copy, because the callback may replace the handler while it is running.
      if (FrameEventFunc fn = onFrame_) fn(e.bone, e.event, e.originFrame, e.currentFrame);
    } else if (MovementEventFunc fn = onMovement_) {
      fn(armature, e.type, e.movement);
    }
  }
  // Gives the reference back later instead of destroying the armature, and this object with it,
  // inside the call.
  armature->autorelease();
}

// --- armature -------------------------------------------------------------------------------

Armature::Armature() : animation_(this) { setAnchorPoint({0.5f, 0.0f}); }

Armature* Armature::create(const std::string& name) {
  return createWith<Armature, const std::string&>(&Armature::initWithName, name);
}

bool Armature::initWithName(const std::string& name) {
  name_ = name;
  scheduleUpdate();
  data_ = ArmatureDataManager::getInstance().getArmatureData(name);
  if (!data_) {
    reportMissing(MissingKind::Picture, "armature " + name);
    return true;  // empty: draws nothing, plays nothing
  }
  bones_.resize(data_->bones.size());
  for (size_t i = 0; i < bones_.size(); ++i) {
    Bone& b = bones_[i];
    // The bone borrows its data from data_, so the two must be replaced together.
    b.data_ = &data_->bones[i];
    if (!b.data_->display.empty()) {
      b.display_ = Sprite::createWithSpriteFrameName(b.data_->display);
      b.display_->setAnchorPoint(b.data_->anchor);
    }
    drawOrder_.push_back(static_cast<int>(i));
  }
  // Stable, so bones of equal z keep the data's order: z values 2, 0, 2 draw as bones 1, 0, 2.
  std::stable_sort(drawOrder_.begin(), drawOrder_.end(), [this](int a, int b) {
    return bones_[static_cast<size_t>(a)].data_->z < bones_[static_cast<size_t>(b)].data_->z;
  });
  // Offsets are still at their defaults, so this yields the rest pose, which the bounds below are
  // measured from.
  applyPose();

  bool any = false;
  for (const Bone& b : bones_) {
    Sprite* s = b.display_.get();
    // Displays without an area are left out, so they cannot stretch the box to their position.
    if (s == nullptr || s->getContentSize().width <= 0 || s->getContentSize().height <= 0) continue;
    const Point a = s->getAnchorPointInPoints();
    // Places the sprite's anchor on the bone's origin, just as draw() does, so bounds and picture
    // agree.
    const Rect box = (b.toArmature_ * AffineTransform::translate(-a.x, -a.y))
                         .applyToRect(Rect(Point(), s->getContentSize()));
    restBounds_ = any ? unite(restBounds_, box) : box;
    any = true;
  }
  setContentSize(restBounds_.size);
  return true;
}

Bone* Armature::getBone(const std::string& name) {
  for (Bone& b : bones_) {
    if (b.getName() == name) return &b;
  }
  return nullptr;
}

void Armature::applyPose() {
  if (!data_) return;
  // A child reads its parent's finished transform and opacity, so the parent must come first.
  for (int index : data_->parentsFirst) {
    Bone& b = bones_[static_cast<size_t>(index)];
    const BonePose& rest = b.data_->rest;
    const BonePose& off = b.offset_;
    // Positions and rotations add, while scales and opacities multiply. Opacity runs from 0 to
    // 255, so a rest of 255 with an offset of 128 stays 128.
    b.pose_ = {
        rest.x + off.x,           rest.y + off.y,           rest.rotation + off.rotation,
        rest.scaleX * off.scaleX, rest.scaleY * off.scaleY, rest.opacity * off.opacity / 255.0f};
    const AffineTransform local = localTransform(b.pose_);
    if (b.data_->parentIndex >= 0) {
      const Bone& parent = bones_[static_cast<size_t>(b.data_->parentIndex)];
      b.toArmature_ = parent.toArmature_ * local;
      // A parent and child both at 128 give about 64.
      b.opacity_ = parent.opacity_ * b.pose_.opacity / 255.0f;
    } else {
      b.toArmature_ = local;
      b.opacity_ = b.pose_.opacity;
    }
  }
}

void Armature::update(float dt) { animation_.advance(dt); }

void Armature::cleanup() {
  // Set first, so a delivery in progress stops calling back once the armature is cleaned up.
  cleanedUp_ = true;
  Node::cleanup();
}

void Armature::draw(Renderer& renderer, const AffineTransform& world) {
  if (bones_.empty() || opacity_ == 0) return;
  // The armature's origin sits at the anchor point; mirroring turns the figure about its feet.
  const Point a = getAnchorPointInPoints();
  AffineTransform base = world * AffineTransform::translate(a.x, a.y);
  // Applied after the move to the anchor, so the mirror axis passes through the feet and not the
  // node's corner.
  if (flipX_) base = base * AffineTransform::scale(-1, 1);
  for (int index : drawOrder_) {
    const Bone& b = bones_[static_cast<size_t>(index)];
    Sprite* s = b.display_.get();
    if (s == nullptr) continue;
    // Clamped before the cast, because a value outside 0 to 255 would wrap around in a uint8_t.
    const auto alpha =
        static_cast<uint8_t>(std::clamp(std::lround(b.opacity_ * opacity_ / 255.0f), 0L, 255L));
    if (alpha == 0) continue;
    s->setOpacity(alpha);
    s->setColor(color_);
    const Point sa = s->getAnchorPointInPoints();
    // Read right to left: the sprite's anchor goes to the bone's origin, then bone space to
    // armature space, then to the world.
    s->draw(renderer, base * b.toArmature_ * AffineTransform::translate(-sa.x, -sa.y));
  }
}

}  // namespace engine
