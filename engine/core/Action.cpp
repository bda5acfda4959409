/*
 * Turns frame times into action progress and keeps the list of running actions.
 * ActionInterval::step adds up dt and passes a 0..1 fraction to update(). ActionManager::update
 * walks the entries, starts those still waiting, steps them and marks the finished ones removed.
 * While a pass is running, removal is only a mark; compact() erases and releases afterwards, so
 * indexes stay valid during the pass.
 */
#include "engine/core/Action.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  stepped_ = false;
}

void ActionInterval::step(float dt) {
  stepped_ = true;
  elapsed_ += dt;
  // Frame times summed in float fall a hair short (60 x 1/60 s is 0.9999997): count that as the
  // end, or a 1 s action would finish a frame late.
  if (duration_ > 0 && elapsed_ < duration_ && duration_ - elapsed_ <= duration_ * 1e-4f) {
    elapsed_ = duration_;
  }
  float t = duration_ > 0 ? std::clamp(elapsed_ / duration_, 0.0f, 1.0f) : 1.0f;
  // Lifts elapsed_ to at least a zero or negative duration, so isDone() holds after the first
  // step.
  if (duration_ <= 0) elapsed_ = std::max(elapsed_, duration_);
  update(t);
}

// --- manager --------------------------------------------------------------------------------

ActionManager::~ActionManager() { removeAllActions(); }

// The paused argument counts only for a target that has no state here yet; a known target keeps
// its stored one.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (action == nullptr || target == nullptr) return;
  for (const Entry& e : entries_) {
    if (e.action == action && !e.removed) return;  // already running
  }
  action->retain();
  auto [it, inserted] = targets_.try_emplace(target);
  if (inserted) it->second.paused = paused;
  entries_.push_back({action, target});
  if (!it->second.paused) {
    entries_.back().started = true;
    action->startWithTarget(target);
  }
}

void ActionManager::removeAction(Action* action) {
  for (Entry& e : entries_) {
    if (e.action == action && !e.removed) {
      e.removed = true;
      action->stop();
    }
  }
  if (updating_ == 0) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  for (Entry& e : entries_) {
    if (!e.removed && e.target == target && e.action->getTag() == tag) {
      e.removed = true;
      e.action->stop();
      break;
    }
  }
  if (updating_ == 0) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  // The target's pause state stays: a paused node that stops its actions is still paused.
  for (Entry& e : entries_) {
    if (!e.removed && e.target == target) {
      e.removed = true;
      e.action->stop();
    }
  }
  if (updating_ == 0) compact();
}

void ActionManager::forgetTarget(Node* target) {
  removeAllActionsFromTarget(target);
  targets_.erase(target);
}

void ActionManager::removeAllActions() {
  for (Entry& e : entries_) {
    if (!e.removed) {
      e.removed = true;
      e.action->stop();
    }
  }
  targets_.clear();
  if (updating_ == 0) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  for (const Entry& e : entries_) {
    if (!e.removed && e.target == target && e.action->getTag() == tag) return e.action;
  }
  return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [target](const Entry& e) {
    return !e.removed && e.target == target;
  }));
}

// Creates the state if there is none, so a pause made before the first action also holds for
// actions added later.
void ActionManager::pauseTarget(Node* target) { targets_[target].paused = true; }

void ActionManager::resumeTarget(Node* target) {
  auto it = targets_.find(target);
  if (it != targets_.end()) it->second.paused = false;
}

void ActionManager::compact() {
  // Released only here, outside any step, so an action may stop itself (or its target) safely.
  std::vector<Action*> dead;
  // Collected first and released after the erase, so a destructor that calls back into the manager
  // finds entries_ whole.
  std::erase_if(entries_, [&dead](const Entry& e) {
    if (e.removed) dead.push_back(e.action);
    return e.removed;
  });
  for (Action* a : dead) a->release();
}

void ActionManager::update(float dt) {
  ++updating_;
  // Actions started during this pass wait for the next one.
  size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    // A copy, since a step may add actions and reallocate entries_; marks are written through the
    // index.
    Entry e = entries_[i];
    if (e.removed) continue;
    auto it = targets_.find(e.target);
    if (it == targets_.end() || it->second.paused) continue;
    // Both are held through the step, which may drop the last other reference to either.
    e.target->retain();
    e.action->retain();
    if (!e.started) {
      entries_[i].started = true;
      e.action->startWithTarget(e.target);
    }
    e.action->step(dt);
    // Reads the live entry, not the copy: the step may have removed this action already, and then
    // stop() has run.
    if (!entries_[i].removed && e.action->isDone()) {
      entries_[i].removed = true;
      e.action->stop();
    }
    e.action->release();
    e.target->release();
  }
  --updating_;
  if (updating_ == 0) compact();
}

}  // namespace engine
