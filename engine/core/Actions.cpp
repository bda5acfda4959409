/*
 * Changes nodes over time. An action takes its starting values from the node in startWithTarget
 * and is then driven by update with a progress that runs from 0 to 1, so it has to be started
 * before it is updated. Eases and composites hold other actions and drive them through the same
 * calls, which lets them nest freely. Stopping must reach every child still running, and it can
 * happen in the middle of an update, so target_ is tested before the node is touched.
 */
#include "engine/core/Actions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/core/Node.h"

namespace engine {

namespace {

// Gives the creator's reference to the autorelease pool. A caller that wants the action after the
// next drain must retain it, as the composites and eases here do for their children.
template <class T>
T* autoreleased(T* action) {
  action->autorelease();
  return action;
}

// Summed frame times fall a hair short of the marks they aim at; a mark this close counts as
// reached, so a child ends on the frame it is due and not one later.
constexpr float kTimeSnap = 1e-4f;
// The tolerance grows with the mark: a mark of 2 counts as reached from 1.9998, while a mark of 0
// needs a time of at least 0.
bool reached(float time, float mark) { return time >= mark - mark * kTimeSnap; }

// Children with a negative duration take no time in a composite.
float lengthOf(const FiniteTimeAction* a) { return std::max(0.0f, a->getDuration()); }

// Returns the end value itself from t = 1 on, as the sum could miss it by a rounding step.
float lerp(float from, float to, float t) { return t >= 1 ? to : from + (to - from) * t; }

// The difference is taken as an int, so going down works although the inputs are unsigned: 200 to
// 100 at t = 0.5 gives 150.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
  long v = std::lround(static_cast<float>(from) + static_cast<float>(to - from) * t);
  // A progress outside 0 to 1 would otherwise wrap round in the cast, turning 260 into 4.
  return static_cast<uint8_t>(std::clamp(v, 0L, 255L));
}

// The list a composite keeps: retained, null entries dropped with a log line.
std::vector<RefPtr<FiniteTimeAction>> keepChildren(const std::vector<FiniteTimeAction*>& list,
                                                   const char* what) {
  std::vector<RefPtr<FiniteTimeAction>> kept;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == nullptr) {
      ENGINE_WARN("%s: null action at %zu skipped", what, i);
      continue;
    }
    kept.emplace_back(list[i]);
  }
  return kept;
}

}  // namespace

// --- moves ----------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Point& delta) {
  auto* a = new MoveBy();
  a->initWithDuration(duration);
  a->delta_ = delta;
  return autoreleased(a);
}

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Read at the start and not in create, so a move that follows another in a Sequence begins where
  // that one left the node.
  start_ = target->getPosition();
}

void MoveBy::update(float t) {
  // Sets the position from the start point instead of adding to the current one: rounding does not
  // build up, but any other change to the position during the move is overwritten.
  if (target_) target_->setPosition(start_ + delta_ * t);
}

MoveTo* MoveTo::create(float duration, const Point& position) {
  auto* a = new MoveTo();
  a->initWithDuration(duration);
  a->end_ = position;
  return autoreleased(a);
}

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // Needs start_, so the base call comes first. It is worked out again on each start: from (10, 0)
  // to (40, 0) gives (30, 0), and a repeat from the end gives no movement.
  delta_ = end_ - start_;
}

void MoveTo::update(float t) {
  // start + (end - start) can miss the end by a rounding step.
  if (t < 1) return MoveBy::update(t);
  if (target_) target_->setPosition(end_);
}

namespace {

// With no jumps the arc stays at 0 and the action is a straight move.
int jumpCount(int jumps) {
  if (jumps >= 0) return jumps;
  ENGINE_WARN("jump: %d jumps taken as none", jumps);
  return 0;
}

}  // namespace

JumpBy* JumpBy::create(float duration, const Point& delta, float height, int jumps) {
  auto* a = new JumpBy();
  a->initWithDuration(duration);
  a->delta_ = delta;
  a->height_ = height;
  a->jumps_ = jumpCount(jumps);
  return autoreleased(a);
}

void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

void JumpBy::update(float t) {
  if (!target_) return;
  // Whole jumps give f = 0 at t = 1, so the end is exactly start + delta.
  float f = std::fmod(t * static_cast<float>(jumps_), 1.0f);
  // A parabola for each jump: f * (1 - f) peaks at 1/4 when f = 0.5, and the 4 brings that peak to
  // height_. With 2 jumps of height 100, t = 0.125 gives f = 0.25 and an arc of 75.
  float arc = height_ * 4 * f * (1 - f);
  target_->setPosition(start_.x + delta_.x * t, start_.y + delta_.y * t + arc);
}

JumpTo* JumpTo::create(float duration, const Point& position, float height, int jumps) {
  auto* a = new JumpTo();
  a->initWithDuration(duration);
  a->height_ = height;
  a->jumps_ = jumpCount(jumps);
  a->end_ = position;
  return autoreleased(a);
}

void JumpTo::startWithTarget(Node* target) {
  JumpBy::startWithTarget(target);
  delta_ = end_ - start_;
}

void JumpTo::update(float t) {
  // As MoveTo.
  if (t < 1) return JumpBy::update(t);
  if (target_) target_->setPosition(end_);
}

// --- scale, rotation, turn ------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float s) { return create(duration, s, s); }

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
  auto* a = new ScaleTo();
  a->initWithDuration(duration);
  a->endX_ = sx;
  a->endY_ = sy;
  return autoreleased(a);
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  if (!target_) return;
  target_->setScaleX(lerp(startX_, endX_, t));
  target_->setScaleY(lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float duration, float s) { return create(duration, s, s); }

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
  auto* a = new ScaleBy();
  a->initWithDuration(duration);
  a->byX_ = sx;
  a->byY_ = sy;
  return autoreleased(a);
}

void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  // The factors apply to the scale found at the start, and ScaleTo's update then needs only the
  // end values. A factor of 1.5 takes 2 to 3, and a second run takes 3 to 4.5.
  endX_ = startX_ * byX_;
  endY_ = startY_ * byY_;
}

RotateBy* RotateBy::create(float duration, float degrees) {
  auto* a = new RotateBy();
  a->initWithDuration(duration);
  a->delta_ = degrees;
  return autoreleased(a);
}

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateTo* RotateTo::create(float duration, float degrees) {
  auto* a = new RotateTo();
  a->initWithDuration(duration);
  a->end_ = degrees;
  return autoreleased(a);
}

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
  // The shorter way round: the difference brought into (-180, 180].
  delta_ = std::fmod(end_ - start_, 360.0f);
  // fmod leaves a value between -360 and 360, so one correction is enough. From 350 to 10 the
  // difference is -340 and becomes 20; from 10 to 350 it is 340 and becomes -20.
  if (delta_ > 180) delta_ -= 360;
  if (delta_ <= -180) delta_ += 360;
}

void RotateTo::update(float t) {
  // Ends on the angle asked for, not on an equal one: 350 turned by 20 would leave the node at 370
  // instead of 10.
  if (target_) target_->setRotation(t >= 1 ? end_ : start_ + delta_ * t);
}

TurnY* TurnY::create(float duration, float fromDegrees, float toDegrees) {
  auto* a = new TurnY();
  a->initWithDuration(duration);
  a->from_ = fromDegrees;
  a->to_ = toDegrees;
  return autoreleased(a);
}

// Both angles come from create and nothing is read from the node, so the first update puts it at
// from_ whatever its turn was.
void TurnY::update(float t) {
  if (target_) target_->setTurnY(lerp(from_, to_, t));
}

// --- opacity, colour, visibility ------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  auto* a = new FadeTo();
  a->initWithDuration(duration);
  a->end_ = opacity;
  return autoreleased(a);
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}

FadeIn* FadeIn::create(float duration) {
  auto* a = new FadeIn();
  a->initWithDuration(duration);
  a->end_ = 255;
  return autoreleased(a);
}

FadeOut* FadeOut::create(float duration) {
  auto* a = new FadeOut();
  a->initWithDuration(duration);
  a->end_ = 0;
  return autoreleased(a);
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
  auto* a = new TintTo();
  a->initWithDuration(duration);
  a->end_ = {r, g, b};
  return autoreleased(a);
}

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getColor();
}

void TintTo::update(float t) {
  if (!target_) return;
  target_->setColor({lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t),
                     lerpByte(start_.b, end_.b, t)});
}

Blink* Blink::create(float duration, int times) {
  if (times < 0) {
    ENGINE_WARN("Blink: %d times taken as none", times);
    times = 0;
  }
  auto* a = new Blink();
  a->initWithDuration(duration);
  a->times_ = times;
  return autoreleased(a);
}

void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
  // With no blinks the slice below would divide by zero; the node is left as it is.
  if (!target_ || times_ == 0) return;
  // Each blink takes an equal slice of the progress, hidden in its first half and shown in its
  // second. Two blinks give slices of 0.5: hidden up to 0.25, shown up to 0.5, then the same
  // again.
  float slice = 1.0f / static_cast<float>(times_);
  target_->setVisible(std::fmod(t, slice) >= slice / 2);
}

void Blink::stop() {
  // The remainder at t = 1 can fall in a hidden half, and a blink can be cut short at any point,
  // so the visibility found at the start is put back here. This has to happen while target_ is
  // still set.
  if (target_) target_->setVisible(originalVisible_);
  ActionInterval::stop();
}

DelayTime* DelayTime::create(float duration) {
  auto* a = new DelayTime();
  a->initWithDuration(duration);
  return autoreleased(a);
}

// --- eases ----------------------------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* inner) {
  if (inner == nullptr) {
    ENGINE_WARN("ease: no action to ease");
    return false;
  }
  inner_ = inner;
  // The ease lasts as long as the action it wraps; only the progress passed on is bent.
  return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // The inner action is started but never stepped: its progress comes only from the ease's own
  // update.
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  // Passed on because an inner action may have something to undo in its stop, as Blink does.
  inner_->stop();
  ActionInterval::stop();
}

namespace {

// An action that failed to initialise was never given to the pool, so it is deleted directly and
// create returns null.
template <class T>
T* keptIf(T* action, bool initialised) {
  if (initialised) return autoreleased(action);
  delete action;
  return nullptr;
}

}  // namespace

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* inner) {
  auto* a = new EaseExponentialIn();
  return keptIf(a, a->initWithAction(inner));
}

void EaseExponentialIn::update(float t) {
  // The curve stops at 0.999 and dips a hair below 0 at the very start: pin both ends.
  float eased = t <= 0 ? 0 : t >= 1 ? 1 : std::max(0.0f, math::exp2(10 * (t - 1)) - 0.001f);
  // At t = 0.9 the inner action gets 0.499, so about half of the change falls in the last tenth of
  // the time.
  inner_->update(eased);
}

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* inner) {
  auto* a = new EaseExponentialOut();
  return keptIf(a, a->initWithAction(inner));
}

void EaseExponentialOut::update(float t) { inner_->update(t >= 1 ? 1 : 1 - math::exp2(-10 * t)); }

EaseSineInOut* EaseSineInOut::create(ActionInterval* inner) {
  auto* a = new EaseSineInOut();
  return keptIf(a, a->initWithAction(inner));
}

void EaseSineInOut::update(float t) {
  // The cosine runs from 1 down to -1, which maps to 0 up to 1 with a slow start and finish: t =
  // 0.25 gives about 0.146 and t = 0.5 gives 0.5.
  inner_->update(t >= 1 ? 1 : -(math::cos(std::numbers::pi_v<float> * t) - 1) / 2);
}

// --- instant actions ------------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> fn) {
  auto* a = new CallFunc();
  a->fn_ = std::move(fn);
  return autoreleased(a);
}

// Calls the function on every update, whatever the progress. A composite gives a child of no
// length a single update, so there it runs once per run.
void CallFunc::update(float) {
  if (fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
  auto* a = new CallFuncN();
  a->fn_ = std::move(fn);
  return autoreleased(a);
}

void CallFuncN::update(float) {
  if (fn_ && target_) fn_(target_);
}

Show* Show::create() { return autoreleased(new Show()); }

void Show::update(float) {
  if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }

void Hide::update(float) {
  if (target_) target_->setVisible(false);
}

RemoveSelf* RemoveSelf::create() { return autoreleased(new RemoveSelf()); }

void RemoveSelf::update(float) {
  // Cleanup stops this very action (and whatever composite runs it); the manager keeps them
  // alive until the step is over.
  if (target_) target_->removeFromParentAndCleanup(true);
}

// --- composites -----------------------------------------------------------------------------
// Each composite checks its own target after every call into a child: a child may stop it (a
// RemoveSelf, a callback that stops the node's actions), and then nothing more may run.

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* a = new Sequence();
  a->actions_ = keepChildren(actions, "Sequence");
  // starts_ holds one entry more than actions_, so update can read the end of the last child too.
  // Lengths of 1, 0 and 2 give 0, 1, 1, 3.
  float at = 0;
  a->starts_.push_back(at);
  for (const auto& child : a->actions_) {
    at += lengthOf(child.get());
    a->starts_.push_back(at);  // the start of the next is the end of this one
  }
  a->initWithDuration(at);
  return autoreleased(a);
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // No child is started here: each one starts in update when its turn comes, so that it reads the
  // node as the child before it left it. The reset lets the same sequence run again inside a
  // repeat.
  next_ = 0;
  currentStarted_ = false;
}

void Sequence::stop() {
  // Only the child in progress needs stopping; those before it were stopped as they ended and
  // those after it have not started.
  if (currentStarted_ && next_ < actions_.size()) actions_[next_]->stop();
  currentStarted_ = false;
  ActionInterval::stop();
}

void Sequence::update(float t) {
  const float now = t * duration_;
  // One long frame can finish several children, and each still gets its final update. With lengths
  // 1 and 2 and now = 1.5, the first gets 1 and is stopped, then the second starts and gets 0.25.
  while (target_ && next_ < actions_.size()) {
    FiniteTimeAction* child = actions_[next_].get();
    const float start = starts_[next_], end = starts_[next_ + 1];
    if (!reached(now, start)) return;
    if (!currentStarted_) {
      child->startWithTarget(target_);
      currentStarted_ = true;
    }
    // At t = 1 every remaining child is finished, whatever the rounding of the sums. A child of no
    // length has equal start and end, so it counts as ended here and the division below never sees
    // a zero.
    if (!reached(now, end) && t < 1) {
      // A snapped start can sit a hair after now.
      child->update(std::max(0.0f, (now - start) / (end - start)));
      return;
    }
    child->update(1);
    // If the sequence was stopped during that update, its own stop has already stopped this child,
    // and the next one must not start.
    if (!target_) return;
    child->stop();
    currentStarted_ = false;
    ++next_;
  }
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* a = new Spawn();
  a->actions_ = keepChildren(actions, "Spawn");
  float longest = 0;
  // The longest child sets the length; shorter ones end early and are not stretched.
  for (const auto& child : a->actions_) longest = std::max(longest, lengthOf(child.get()));
  a->initWithDuration(longest);
  return autoreleased(a);
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // One flag per child, set afresh on each start so a repeated spawn runs all its children again.
  finished_.assign(actions_.size(), false);
  for (const auto& child : actions_) child->startWithTarget(target);
}

void Spawn::stop() {
  // The flags are empty until the first start, so stopping a spawn that never ran touches no
  // child.
  for (size_t i = 0; i < actions_.size() && i < finished_.size(); ++i) {
    if (!finished_[i]) actions_[i]->stop();
  }
  // Marks all children as done, so a second stop does not stop them again.
  finished_.assign(actions_.size(), true);
  ActionInterval::stop();
}

void Spawn::update(float t) {
  const float now = t * duration_;
  for (size_t i = 0; i < actions_.size() && target_; ++i) {
    if (finished_[i]) continue;
    FiniteTimeAction* child = actions_[i].get();
    const float d = lengthOf(child);
    // Progress is measured against the child's own length: with lengths 1 and 2 and now = 1.2, the
    // first is finished and the second gets 0.6. A child of no length skips the division and
    // finishes on the first update.
    if (d > 0 && t < 1 && !reached(now, d)) {
      child->update(now / d);
      continue;
    }
    child->update(1);
    if (!target_) return;
    child->stop();
    finished_[i] = true;
  }
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
  if (action == nullptr) {
    ENGINE_WARN("Repeat: no action to repeat");
    return nullptr;
  }
  auto* a = new Repeat();
  a->inner_ = action;
  a->times_ = times;
  // Three runs of 0.5 last 1.5. With times at 0 the length is 0 and update never starts the inner
  // action.
  a->initWithDuration(lengthOf(action) * static_cast<float>(times));
  return autoreleased(a);
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  completed_ = 0;
  innerRunning_ = false;
}

void Repeat::stop() {
  if (innerRunning_) inner_->stop();
  innerRunning_ = false;
  ActionInterval::stop();
}

void Repeat::update(float t) {
  const float d = lengthOf(inner_.get());
  const float now = t * duration_;
  while (target_ && completed_ < times_) {
    if (!innerRunning_) {
      // Each run starts the inner action anew, so it reads the node again: a MoveBy of (10, 0)
      // repeated three times moves the node by (30, 0).
      inner_->startWithTarget(target_);
      innerRunning_ = true;
    }
    const float runStart = d * static_cast<float>(completed_);
    // With d = 0.5 and now = 0.7 the first run is finished and the second gets 0.4. When d is 0,
    // or at t = 1, the loop carries out all the runs that are left in this one call.
    if (d > 0 && t < 1 && !reached(now, runStart + d)) {
      inner_->update(std::max(0.0f, (now - runStart) / d));
      return;
    }
    inner_->update(1);
    if (!target_) return;
    inner_->stop();
    innerRunning_ = false;
    ++completed_;
  }
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
  if (action == nullptr) {
    ENGINE_WARN("RepeatForever: no action to repeat");
    return nullptr;
  }
  auto* a = new RepeatForever();
  a->inner_ = action;
  return autoreleased(a);
}

// Uses Action's start and not ActionInterval's: there is no overall length to turn into progress,
// so step passes frame time straight to the inner action.
void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  inner_->stop();
  Action::stop();
}

void RepeatForever::step(float dt) {
  // A very short inner could restart many times in one long frame; past this many runs the
  // rest of the frame's time is dropped.
  constexpr int kMaxRunsPerStep = 100;
  if (!target_) return;
  inner_->step(dt);
  for (int runs = 1; target_ && inner_->isDone(); ++runs) {
    // Read before the inner action is stopped and started again. The time past its end goes into
    // the next run, so a loop keeps its pace whatever the frame length.
    const float left = inner_->leftover();
    inner_->stop();
    inner_->startWithTarget(target_);
    // A zero-length inner runs once a frame.
    if (inner_->getDuration() <= 0 || runs >= kMaxRunsPerStep) return;
    // This step may finish the new run as well, in which case the loop goes round again.
    inner_->step(left);
  }
}

}  // namespace engine
