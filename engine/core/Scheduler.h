#pragma once
// Per-frame updates and keyed timers for nodes. Order in a tick: actions, per-frame updates, then
// interval timers in the order they were added.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Node;
class ActionManager;

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();

  void setTimeScale(float s) { timeScale_ = s; }
  float getTimeScale() const { return timeScale_; }

  void scheduleUpdate(Node* target);
  void unscheduleUpdate(Node* target);
  void schedule(Node* target, const std::string& key, std::function<void(float)> fn, float interval,
                unsigned int repeat, float delay);
  void unschedule(Node* target, const std::string& key);
  bool isScheduled(const Node* target, const std::string& key) const;
  void unscheduleAll(Node* target);
  // Drops everything known about a target that is going away, its pause state included.
  void forgetTarget(Node* target);
  void unscheduleEverything();

  // A paused target keeps its timers but they count no time.
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  bool isTargetPaused(const Node* target) const;

  ActionManager& actionManager() { return *actions_; }

  // One tick of dt seconds (before the time scale).
  void update(float dt);

 private:
  struct Timer {
    Node* target;
    std::string key;
    std::function<void(float)> fn;
    float interval;
    unsigned int repeat;
    float delay;
    double elapsed = 0;  // seconds counted towards the next call, summed in double
    unsigned int timesExecuted = 0;
    bool removed = false;
  };
  struct UpdateEntry {
    Node* target;
    bool removed = false;
  };
  Timer* findTimer(const Node* target, const std::string& key) const;
  void compact();

  float timeScale_ = 1.0f;
  std::vector<std::unique_ptr<Timer>> timers_;
  std::vector<std::unique_ptr<Timer>> addedDuringTick_;
  std::vector<UpdateEntry> updates_;
  std::vector<UpdateEntry> updatesAddedDuringTick_;
  std::unordered_map<const Node*, bool> paused_;  // present = known; value = paused
  // Every target that may have a timer or an update: most nodes never have one, and a node
  // going away need not look through everyone's.
  std::unordered_set<const Node*> scheduled_;
  bool ticking_ = false;
  std::unique_ptr<ActionManager> actions_;
};

}  // namespace engine
