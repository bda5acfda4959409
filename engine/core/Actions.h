/*
 * Declares the actions that change a node at once or over time, each made by a static create. An
 * interval action is given its target in startWithTarget and then its progress in update; what it
 * keeps between the two belongs to one run, so one object should not serve two runs at the same
 * time. Eases, sequences, spawns and repeats hold other actions through RefPtr and take the same
 * start, stop and update calls, so they can be nested like simple ones.
 */
#pragma once
// The actions. Interval actions end exactly at their targets; composites carry leftover time.
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Action.h"

namespace engine {

// create takes no start point, so start_ has to come from the target when the run begins.
class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, const Point& delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  Point delta_, start_;
};

// The offset depends on where the target stands at the start, which create cannot know: from x 10
// to an end at x 30 it is 20. end_ keeps the point as given, because start plus a rounded float
// difference need not give it back exactly.
class MoveTo : public MoveBy {
 public:
  static MoveTo* create(float duration, const Point& position);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  Point end_;
};

class JumpBy : public ActionInterval {
 public:
  static JumpBy* create(float duration, const Point& delta, float height, int jumps);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  Point delta_, start_;
  float height_ = 0;
  int jumps_ = 1;
};

// Shares the hops of JumpBy but is given a point, so the offset is known only once there is a
// target.
class JumpTo : public JumpBy {
 public:
  static JumpTo* create(float duration, const Point& position, float height, int jumps);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  Point end_;
};

class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float s);
  static ScaleTo* create(float duration, float sx, float sy);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  // A scale of 1 leaves an axis unchanged, so the defaults have no visible effect on an unscaled
  // node.
  float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

// Overrides only the start, so update is the one from ScaleTo, which knows nothing of byX_ and
// byY_. The factors must therefore become end scales when the run starts: a factor of 2 on a node
// at 1.5 ends at 3.
class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float s);
  static ScaleBy* create(float duration, float sx, float sy);
  void startWithTarget(Node* target) override;

 private:
  float byX_ = 1, byY_ = 1;
};

class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float delta_ = 0, start_ = 0;
};

// Turns the shorter way to the target angle.
class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  // delta_ is kept apart because it can differ from end_ - start_: from 350 to 10 degrees the
  // shorter way is +20, not -340.
  float end_ = 0, start_ = 0, delta_ = 0;
};

class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  uint8_t start_ = 255, end_ = 255;
};

// Start and update are those of FadeTo; a change there changes both fades.
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
};

class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
};

class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  Color3B start_, end_;
};

// Toggles visibility `times` times over the duration; restores the original visibility at the end.
class Blink : public ActionInterval {
 public:
  static Blink* create(float duration, int times);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  // A run can be cut short while the target is in a hidden phase, so stopping needs its own
  // handling.
  void stop() override;

 private:
  int times_ = 1;
  // A node may be hidden before it blinks, so the end state cannot simply be "visible".
  bool originalVisible_ = true;
};

class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  // Nothing to apply: the wait is the duration itself, which takes up time inside a Sequence.
  void update(float) override {}
};

// A turn about the vertical axis from one angle to another (degrees), for card flips.
class TurnY : public ActionInterval {
 public:
  // Both angles are fixed here and there is no start override, so the turn does not depend on the
  // angle the target has already.
  static TurnY* create(float duration, float fromDegrees, float toDegrees);
  void update(float t) override;

 private:
  float from_ = 0, to_ = 0;
};

// Runs another interval action with its progress eased.
class ActionEase : public ActionInterval {
 public:
  void startWithTarget(Node* target) override;
  void stop() override;
  // The pointer is borrowed; inner_ keeps the ownership.
  ActionInterval* getInnerAction() const { return inner_.get(); }

 protected:
  // Shared setup for the eases below, which add just a create and an update with their own curve.
  bool initWithAction(ActionInterval* inner);
  RefPtr<ActionInterval> inner_;
};

class EaseExponentialIn : public ActionEase {
 public:
  static EaseExponentialIn* create(ActionInterval* inner);
  void update(float t) override;
};

class EaseExponentialOut : public ActionEase {
 public:
  static EaseExponentialOut* create(ActionInterval* inner);
  void update(float t) override;
};

class EaseSineInOut : public ActionEase {
 public:
  static EaseSineInOut* create(ActionInterval* inner);
  void update(float t) override;
};

// --- instant actions ----------------------------------------------------------------------

class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> fn);
  void update(float) override;

 private:
  // Captures live as long as the action does; a raw pointer captured here must stay valid until
  // the call.
  std::function<void()> fn_;
};

class CallFuncN : public ActionInstant {
 public:
  static CallFuncN* create(std::function<void(Node*)> fn);
  void update(float) override;

 private:
  std::function<void(Node*)> fn_;
};

class Show : public ActionInstant {
 public:
  static Show* create();
  void update(float) override;
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  void update(float) override;
};

// Removes the target from its parent, with cleanup.
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create();
  void update(float) override;
};

// --- composites ---------------------------------------------------------------------------

// Each action starts when the one before ends; leftover time carries over.
class Sequence : public ActionInterval {
 public:
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  std::vector<RefPtr<FiniteTimeAction>> actions_;
  // Where each action begins along the sequence: durations of 1, 0.5 and 2 place them 0, 1 and 1.5
  // seconds in. An instant action takes no time, so it shares its place with the one after it.
  std::vector<float> starts_;
  size_t next_ = 0;       // first action not finished yet
  // Tells an action that is merely next from one that already has its target, which matters when
  // the sequence is stopped between the two.
  bool currentStarted_ = false;
};

// All together; lasts as long as the longest.
class Spawn : public ActionInterval {
 public:
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  std::vector<RefPtr<FiniteTimeAction>> actions_;
  // Shorter actions end before the spawn does, so each needs its own mark to be left alone on
  // later frames.
  std::vector<bool> finished_;
};

// n runs of another action, one after another.
class Repeat : public ActionInterval {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned int times);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  RefPtr<FiniteTimeAction> inner_;
  unsigned int times_ = 1;
  unsigned int completed_ = 0;
  bool innerRunning_ = false;
};

// Not an ActionInterval, so it cannot be eased or put inside another RepeatForever. It never
// reports itself done and ends only when something stops it; step does the work and update stays
// empty.
class RepeatForever : public Action {
 public:
  static RepeatForever* create(ActionInterval* action);
  void startWithTarget(Node* target) override;
  void stop() override;
  bool isDone() const override { return false; }
  void step(float dt) override;
  void update(float) override {}

 private:
  RefPtr<ActionInterval> inner_;
};

}  // namespace engine
