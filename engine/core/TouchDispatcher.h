#pragma once
// Routes touches to handlers. Lower priority value first; among equals the most recently
// registered first. Targeted handlers claim one touch at a time and may swallow it; standard
// (multi-touch) handlers then get the touches that are left.
#include <map>
#include <set>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Touch.h"

namespace engine {

class TargetedTouchDelegate {
 public:
  virtual ~TargetedTouchDelegate() = default;
  virtual bool onTouchBegan(Touch* touch) = 0;
  virtual void onTouchMoved(Touch*) {}
  virtual void onTouchEnded(Touch*) {}
  virtual void onTouchCancelled(Touch*) {}
};

class StandardTouchDelegate {
 public:
  virtual ~StandardTouchDelegate() = default;
  virtual void onTouchesBegan(const std::vector<Touch*>&) {}
  virtual void onTouchesMoved(const std::vector<Touch*>&) {}
  virtual void onTouchesEnded(const std::vector<Touch*>&) {}
  virtual void onTouchesCancelled(const std::vector<Touch*>&) {}
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchDispatcher {
 public:
  ~TouchDispatcher();
  // `owner`, when given, is kept alive through each of its callbacks, so a handler may remove and
  // release its own layer from inside them.
  void addTargetedDelegate(TargetedTouchDelegate* d, int priority, bool swallows,
                           Ref* owner = nullptr);
  void addStandardDelegate(StandardTouchDelegate* d, int priority, Ref* owner = nullptr);
  void removeDelegate(const void* delegate);
  void removeAllDelegates();
  bool isRegistered(const void* delegate) const;

  // One event for a set of touches (all in the same phase).
  void dispatch(TouchPhase phase, const std::vector<Touch*>& touches);

  // Convenience for hosts: a finger by id at a frame point. The dispatcher keeps the Touch
  // objects alive from began to ended.
  void touchBegan(int id, Point p);
  void touchMoved(int id, Point p);
  void touchEnded(int id, Point p);
  void touchCancelled(int id, Point p);
  // Ends every finger that is down (the window lost focus, the scene went away).
  void cancelAll();
  size_t activeTouchCount() const { return active_.size(); }
  // The owners of the registered handlers in the order a new touch would be offered to them:
  // the targeted ones first, then the multi-touch ones (keyboard focus follows this order).
  std::vector<Ref*> ownersInOrder() const;

 private:
  struct Handler {
    TargetedTouchDelegate* targeted = nullptr;
    StandardTouchDelegate* standard = nullptr;
    Ref* owner = nullptr;
    int priority = 0;
    bool swallows = false;
    unsigned long long order = 0;
    bool removed = false;
    std::set<Touch*> claimed;
    const void* key() const {
      return targeted ? static_cast<const void*>(targeted) : static_cast<const void*>(standard);
    }
  };
  void add(Handler h);
  void insert(const Handler& h);
  void applyPending();
  void forget(Touch* t);

  std::vector<Handler> handlers_;  // sorted: priority asc, newest first among equals
  std::vector<Handler> pendingAdds_;
  int dispatching_ = 0;
  unsigned long long nextOrder_ = 0;
  std::map<int, Touch*> active_;  // retained
};

}  // namespace engine
