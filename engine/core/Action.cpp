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

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (action == nullptr || target == nullptr) return;
  if (running_.count(action) != 0) return;  // already running
  action->retain();
  auto [it, inserted] = targets_.try_emplace(target);
  if (inserted) it->second.paused = paused;
  entries_.push_back(std::make_unique<Entry>(Entry{action, target, &it->second}));
  Entry* e = entries_.back().get();
  it->second.entries.push_back(e);
  running_[action] = e;
  if (!it->second.paused) {
    e->started = true;
    action->startWithTarget(target);
  }
}

void ActionManager::stopEntry(Entry* e, std::vector<Action*>& dead) {
  e->removed = true;
  running_.erase(e->action);
  e->action->stop();
  if (updating_ == 0) {
    e->released = true;
    dead.push_back(e->action);
  }
}

void ActionManager::releaseAll(std::vector<Action*>& dead) {
  // Only now, with the lists in order again: a released action may take a node with it, whose
  // going calls back in here.
  for (Action* a : dead) a->release();
  // Stopped entries wait for the next pass; a long run of stops without one tidies here.
  if (updating_ == 0 && !dead.empty() && 2 * running_.size() < entries_.size()) compact();
}

void ActionManager::removeAction(Action* action) {
  auto found = running_.find(action);
  if (found == running_.end()) return;
  Entry* e = found->second;
  std::vector<Entry*>& mine = e->state->entries;
  mine.erase(std::find(mine.begin(), mine.end(), e));
  std::vector<Action*> dead;
  stopEntry(e, dead);
  releaseAll(dead);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  auto it = targets_.find(target);
  if (it == targets_.end()) return;
  std::vector<Entry*>& mine = it->second.entries;
  for (auto e = mine.begin(); e != mine.end(); ++e) {
    if ((*e)->action->getTag() != tag) continue;
    Entry* stopped = *e;
    mine.erase(e);
    std::vector<Action*> dead;
    stopEntry(stopped, dead);
    releaseAll(dead);
    return;
  }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  // The target's pause state stays: a paused node that stops its actions is still paused.
  auto it = targets_.find(target);
  if (it == targets_.end() || it->second.entries.empty()) return;
  std::vector<Entry*> mine;
  mine.swap(it->second.entries);
  std::vector<Action*> dead;
  for (Entry* e : mine) stopEntry(e, dead);
  releaseAll(dead);
}

void ActionManager::forgetTarget(Node* target) {
  removeAllActionsFromTarget(target);
  targets_.erase(target);
}

void ActionManager::removeAllActions() {
  std::vector<Action*> dead;
  for (const std::unique_ptr<Entry>& e : entries_) {
    if (!e->removed) stopEntry(e.get(), dead);
  }
  targets_.clear();
  running_.clear();
  releaseAll(dead);
  if (updating_ == 0) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  auto it = targets_.find(target);
  if (it == targets_.end()) return nullptr;
  for (const Entry* e : it->second.entries) {
    if (e->action->getTag() == tag) return e->action;
  }
  return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
  auto it = targets_.find(target);
  return it != targets_.end() ? it->second.entries.size() : 0;
}

// Creates the state if there is none, so a pause made before the first action also holds for
// actions added later.
void ActionManager::pauseTarget(Node* target) { targets_[target].paused = true; }

void ActionManager::resumeTarget(Node* target) {
  auto it = targets_.find(target);
  if (it != targets_.end()) it->second.paused = false;
}

void ActionManager::compact() {
  // Released only here or at a stop outside any step, so an action may stop itself (or its
  // target) safely. The list is whole again before any release: one may come back in here.
  std::vector<std::unique_ptr<Entry>> all;
  all.swap(entries_);
  entries_.reserve(all.size());
  std::vector<Action*> dead;
  for (std::unique_ptr<Entry>& e : all) {
    if (!e->removed) {
      entries_.push_back(std::move(e));
    } else if (!e->released) {
      dead.push_back(e->action);
    }
  }
  all.clear();
  for (Action* a : dead) a->release();
}

void ActionManager::update(float dt) {
  ++updating_;
  // Actions started during this pass wait for the next one.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry* e = entries_[i].get();
    if (e->removed || e->state->paused) continue;
    Node* target = e->target;
    Action* action = e->action;
    // The target may be let go by what its action does; the action itself is held by its entry
    // until the pass ends.
    target->retain();
    if (!e->started) {
      e->started = true;
      action->startWithTarget(target);
    }
    action->step(dt);
    if (!e->removed && action->isDone()) {
      std::vector<Entry*>& mine = e->state->entries;
      mine.erase(std::find(mine.begin(), mine.end(), e));
      std::vector<Action*> none;
      stopEntry(e, none);
    }
    target->release();
  }
  --updating_;
  if (updating_ == 0) compact();
}

}  // namespace engine
