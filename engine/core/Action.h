#pragma once
// Action bases and the manager that steps them.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
 public:
  // Captures the start state from the target.
  virtual void startWithTarget(Node* target) { target_ = target; }
  virtual void stop() { target_ = nullptr; }
  virtual bool isDone() const = 0;
  // Advance by dt seconds.
  virtual void step(float dt) = 0;
  // Set progress t in 0..1 (composites and easing drive their inner actions through this).
  virtual void update(float t) = 0;

  Node* getTarget() const { return target_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Action() = default;
  Node* target_ = nullptr;
  int tag_ = -1;
};

class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }

 protected:
  float duration_ = 0;
};

// An action over time. Elapsed time counts every step, starting with the first one, so a 1 s
// action on a 60 fps clock ends on its 60th frame. Duration <= 0 ends on the first step.
class ActionInterval : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  bool isDone() const override { return stepped_ && elapsed_ >= duration_; }
  void step(float dt) override;
  float getElapsed() const { return elapsed_; }
  // Time past the end, which composites carry into what comes next.
  float leftover() const { return elapsed_ > duration_ ? elapsed_ - duration_ : 0.0f; }

 protected:
  bool initWithDuration(float d) {
    duration_ = d;
    return true;
  }
  float elapsed_ = 0;
  bool stepped_ = false;
};

// Does its work at once (in update), on its first step.
class ActionInstant : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override {
    Action::startWithTarget(target);
    done_ = false;
  }
  bool isDone() const override { return done_; }
  void step(float) override {
    update(1.0f);
    done_ = true;
  }

 protected:
  bool done_ = false;
};

// Steps every running action; owned by the scheduler. Actions are retained while they run and
// released (at a safe point) when they finish or are stopped. Each target knows its own actions,
// so stopping or forgetting one node costs its actions, not a look at everyone's.
class ActionManager {
 public:
  ~ActionManager();
  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsFromTarget(Node* target);
  void removeAllActions();
  // Drops everything known about a target that is going away, its pause state included.
  void forgetTarget(Node* target);
  Action* getActionByTag(int tag, const Node* target) const;
  size_t numberOfRunningActionsInTarget(const Node* target) const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);

  void update(float dt);

 private:
  struct TargetState;
  struct Entry {
    Action* action;
    Node* target;
    TargetState* state;  // the target's; lives while the entry is not removed
    bool removed = false;
    bool released = false;  // its action let go already (it was stopped outside a step)
    // An action run on a paused target (one not in the scene yet) captures its start state
    // only when it first steps.
    bool started = false;
  };
  struct TargetState {
    bool paused = false;
    std::vector<Entry*> entries;  // its running actions, in the order they were run
  };
  // Marks an entry stopped and takes it off its target's list; the action is let go by the
  // caller (`dead`) or, during a step, when the pass ends.
  void stopEntry(Entry* e, std::vector<Action*>& dead);
  void releaseAll(std::vector<Action*>& dead);
  void compact();
  std::vector<std::unique_ptr<Entry>> entries_;  // in the order they were run; stopped ones
                                                 // leave at the end of the next pass
  std::unordered_map<const Node*, TargetState> targets_;
  std::unordered_map<const Action*, Entry*> running_;
  int updating_ = 0;
};

}  // namespace engine
