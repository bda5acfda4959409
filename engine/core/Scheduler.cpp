#include "engine/core/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace engine {

namespace {
// Frame times are floats: 60 of 1/60 s add up to a hair off 1 s in either direction. Anything
// this close to due counts as due, so N frames of 1/60 s are exactly N/60 s.
constexpr double kDueSlack = 1e-5;
}  // namespace

Scheduler::Scheduler() : actions_(std::make_unique<ActionManager>()) {}
Scheduler::~Scheduler() = default;

bool Scheduler::isTargetPaused(const Node* target) const {
  auto it = paused_.find(target);
  // A target the scheduler has not heard of counts as running only when it is in the scene.
  if (it == paused_.end()) return !target->isRunning();
  return it->second;
}

void Scheduler::pauseTarget(Node* target) { paused_[target] = true; }
void Scheduler::resumeTarget(Node* target) { paused_[target] = false; }

void Scheduler::scheduleUpdate(Node* target) {
  auto has = [target](const UpdateEntry& e) { return e.target == target && !e.removed; };
  if (std::any_of(updates_.begin(), updates_.end(), has) ||
      std::any_of(updatesAddedDuringTick_.begin(), updatesAddedDuringTick_.end(), has)) {
    return;
  }
  (ticking_ ? updatesAddedDuringTick_ : updates_).push_back({target});
  scheduled_.insert(target);
}

void Scheduler::unscheduleUpdate(Node* target) {
  for (auto* list : {&updates_, &updatesAddedDuringTick_}) {
    for (auto& e : *list) {
      if (e.target == target) e.removed = true;
    }
  }
}

Scheduler::Timer* Scheduler::findTimer(const Node* target, const std::string& key) const {
  for (auto* list : {&timers_, &addedDuringTick_}) {
    for (const auto& t : *list) {
      if (!t->removed && t->target == target && t->key == key) return t.get();
    }
  }
  return nullptr;
}

void Scheduler::schedule(Node* target, const std::string& key, std::function<void(float)> fn,
                         float interval, unsigned int repeat, float delay) {
  if (Timer* t = findTimer(target, key)) {
    // Same key: update it in place, keeping the time it has counted. Its count of calls starts
    // again, so the new delay and repeat apply from here (a fired timer would skip the delay).
    t->timesExecuted = 0;
    t->fn = std::move(fn);
    t->interval = std::max(0.0f, interval);
    t->repeat = repeat;
    t->delay = std::max(0.0f, delay);
    return;
  }
  auto t = std::make_unique<Timer>();
  t->target = target;
  t->key = key;
  t->fn = std::move(fn);
  t->interval = std::max(0.0f, interval);
  t->repeat = repeat;
  t->delay = std::max(0.0f, delay);
  (ticking_ ? addedDuringTick_ : timers_).push_back(std::move(t));
  scheduled_.insert(target);
}

void Scheduler::unschedule(Node* target, const std::string& key) {
  for (auto* list : {&timers_, &addedDuringTick_}) {
    for (auto& t : *list) {
      if (t->target == target && t->key == key) t->removed = true;
    }
  }
  if (!ticking_) compact();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
  return findTimer(target, key) != nullptr;
}

void Scheduler::unscheduleAll(Node* target) {
  if (scheduled_.erase(target) == 0) return;  // nothing to stop
  for (auto* list : {&timers_, &addedDuringTick_}) {
    for (auto& t : *list) {
      if (t->target == target) t->removed = true;
    }
  }
  unscheduleUpdate(target);
  // The pause state stays: a paused node that drops its timers is still paused.
  if (!ticking_) compact();
}

void Scheduler::forgetTarget(Node* target) {
  unscheduleAll(target);
  paused_.erase(target);
}

void Scheduler::unscheduleEverything() {
  for (auto* list : {&timers_, &addedDuringTick_}) {
    for (auto& t : *list) t->removed = true;
  }
  for (auto* list : {&updates_, &updatesAddedDuringTick_}) {
    for (auto& e : *list) e.removed = true;
  }
  paused_.clear();
  scheduled_.clear();
  if (!ticking_) compact();
}

void Scheduler::compact() {
  std::erase_if(timers_, [](const auto& t) { return t->removed; });
  std::erase_if(updates_, [](const UpdateEntry& e) { return e.removed; });
}

void Scheduler::update(float rawDt) {
  float dt = rawDt * timeScale_;
  ticking_ = true;
  actions_->update(dt);

  // Index loops: callbacks may schedule (into the pending lists) or unschedule (flags only).
  for (size_t i = 0; i < updates_.size(); ++i) {
    UpdateEntry e = updates_[i];
    if (e.removed || isTargetPaused(e.target)) continue;
    e.target->retain();
    e.target->update(dt);
    e.target->release();
  }

  for (size_t i = 0; i < timers_.size(); ++i) {
    Timer* t = timers_[i].get();
    if (t->removed || isTargetPaused(t->target)) continue;
    t->elapsed += dt;
    bool first = t->timesExecuted == 0;
    float due = (first && t->delay > 0) ? t->delay : t->interval;
    if (t->elapsed + kDueSlack < due) continue;
    if (t->interval <= 0) {
      t->elapsed = 0;  // an every-frame timer keeps no remainder
    } else {
      // Keep the remainder (at most one call a frame), but not the rounding noise of the frame
      // times, which would otherwise pile up into a frame late or early.
      t->elapsed -= due;
      if (std::abs(t->elapsed) < kDueSlack) t->elapsed = 0;
    }
    ++t->timesExecuted;
    bool last = t->repeat != kRepeatForever && t->timesExecuted > t->repeat;
    if (last) t->removed = true;
    Node* target = t->target;
    // A copy: the callback may reschedule its own key and replace the stored function.
    std::function<void(float)> fn = t->fn;
    target->retain();
    fn(due > 0 ? due : dt);
    target->release();
  }

  ticking_ = false;
  compact();
  for (auto& t : addedDuringTick_) {
    if (!t->removed) timers_.push_back(std::move(t));
  }
  addedDuringTick_.clear();
  for (auto& e : updatesAddedDuringTick_) {
    if (!e.removed) updates_.push_back(e);
  }
  updatesAddedDuringTick_.clear();
}

}  // namespace engine
