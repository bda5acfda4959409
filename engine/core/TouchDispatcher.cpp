/*
 * Keeps one sorted handler list and offers it each touch event, targeted handlers first, then
 * standard ones with the touches left over. The id-based entry points turn finger events into
 * Touch objects and pass them to dispatch. While a dispatch runs the list neither grows nor
 * shrinks: removals set a flag, additions wait in a queue, and applyPending settles both when the
 * outermost dispatch ends. A targeted handler that accepts a touch at began keeps it in its
 * claimed set and is offered that touch's later phases.
 */
#include "engine/core/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

TouchDispatcher::~TouchDispatcher() {
  for (auto& [id, t] : active_) t->release();
}

void TouchDispatcher::insert(const Handler& h) {
  // Lower priority first; among equals, the newest first.
  auto pos = std::find_if(handlers_.begin(), handlers_.end(), [&h](const Handler& o) {
    // With priorities 0, 5, 5 listed, a new 5 goes in front of both older ones, as its order
    // number is higher.
    return o.priority > h.priority || (o.priority == h.priority && o.order < h.order);
  });
  handlers_.insert(pos, h);
}

void TouchDispatcher::add(Handler h) {
  h.order = ++nextOrder_;
  if (dispatching_ > 0) {
    pendingAdds_.push_back(h);
    return;
  }
  // Registering a delegate again replaces its entry, so the new priority counts and old claims are
  // gone.
  removeDelegate(h.key());
  insert(h);
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* d, int priority, bool swallows,
                                          Ref* owner) {
  if (d == nullptr) return;
  Handler h;
  h.targeted = d;
  h.owner = owner;
  h.priority = priority;
  h.swallows = swallows;
  add(h);
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* d, int priority, Ref* owner) {
  if (d == nullptr) return;
  Handler h;
  h.standard = d;
  h.owner = owner;
  h.priority = priority;
  add(h);
}

// Entries match by address, so pass the same interface pointer that was registered; in a class
// with several bases, another base's pointer can differ and match nothing.
void TouchDispatcher::removeDelegate(const void* delegate) {
  if (delegate == nullptr) return;
  // A pending add of the same delegate is cancelled by a later removal.
  std::erase_if(pendingAdds_, [delegate](const Handler& h) { return h.key() == delegate; });
  for (Handler& h : handlers_) {
    if (h.key() == delegate) h.removed = true;  // receives nothing more, even mid-dispatch
  }
  if (dispatching_ == 0) {
    std::erase_if(handlers_, [](const Handler& h) { return h.removed; });
  }
}

void TouchDispatcher::removeAllDelegates() {
  pendingAdds_.clear();
  for (Handler& h : handlers_) h.removed = true;
  if (dispatching_ == 0) handlers_.clear();
}

bool TouchDispatcher::isRegistered(const void* delegate) const {
  for (const Handler& h : handlers_) {
    if (!h.removed && h.key() == delegate) return true;
  }
  for (const Handler& h : pendingAdds_) {
    if (h.key() == delegate) return true;
  }
  return false;
}

void TouchDispatcher::applyPending() {
  std::erase_if(handlers_, [](const Handler& h) { return h.removed; });
  std::vector<Handler> adds;
  adds.swap(pendingAdds_);
  for (const Handler& h : adds) {
    // The delegate may be listed already or queued twice; the last add wins.
    std::erase_if(handlers_, [&h](const Handler& o) { return o.key() == h.key(); });
    insert(h);
  }
}

std::vector<Ref*> TouchDispatcher::ownersInOrder() const {
  std::vector<Ref*> owners;
  // The list mixes both kinds by priority, so two passes are needed to give the order dispatch
  // uses.
  for (bool targeted : {true, false}) {
    for (const Handler& h : handlers_) {
      if (h.removed || h.owner == nullptr || (h.targeted != nullptr) != targeted) continue;
      owners.push_back(h.owner);
    }
  }
  return owners;
}

void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<Touch*>& touches) {
  if (touches.empty()) return;
  ++dispatching_;
  // A callback may end or cancel a finger, which releases the dispatcher's own reference; these
  // keep the touches valid until the loops finish.
  for (Touch* t : touches) t->retain();
  std::vector<Touch*> left = touches;

  // Targeted handlers first, one touch at a time. Handlers are looked up by index each time so
  // that additions (which wait) and removals (which flag) during a callback are safe.
  for (Touch* touch : touches) {
    bool swallowed = false;
    for (size_t i = 0; i < handlers_.size() && !swallowed; ++i) {
      if (handlers_[i].removed || handlers_[i].targeted == nullptr) continue;
      TargetedTouchDelegate* d = handlers_[i].targeted;
      RefPtr<Ref> keep(handlers_[i].owner);
      if (phase == TouchPhase::Began) {
        // The callback may have removed its own handler, and a flagged entry must neither claim
        // nor swallow the touch.
        if (d->onTouchBegan(touch) && i < handlers_.size() && !handlers_[i].removed) {
          handlers_[i].claimed.insert(touch);
          swallowed = handlers_[i].swallows;
        }
      } else if (handlers_[i].claimed.count(touch) != 0) {
        swallowed = handlers_[i].swallows;
        if (phase != TouchPhase::Moved) handlers_[i].claimed.erase(touch);
        if (phase == TouchPhase::Moved) d->onTouchMoved(touch);
        else if (phase == TouchPhase::Ended) d->onTouchEnded(touch);
        else d->onTouchCancelled(touch);
      }
    }
    if (swallowed) std::erase(left, touch);
  }

  // Then the multi-touch handlers get what is left.
  for (size_t i = 0; i < handlers_.size() && !left.empty(); ++i) {
    if (handlers_[i].removed || handlers_[i].standard == nullptr) continue;
    StandardTouchDelegate* d = handlers_[i].standard;
    RefPtr<Ref> keep(handlers_[i].owner);
    switch (phase) {
      case TouchPhase::Began: d->onTouchesBegan(left); break;
      case TouchPhase::Moved: d->onTouchesMoved(left); break;
      case TouchPhase::Ended: d->onTouchesEnded(left); break;
      case TouchPhase::Cancelled: d->onTouchesCancelled(left); break;
    }
  }

  for (Touch* t : touches) t->release();
  // A nested dispatch leaves the changes waiting, because reshaping the list would upset the index
  // of the outer loop.
  if (--dispatching_ == 0) applyPending();
}

void TouchDispatcher::touchBegan(int id, Point p) {
  auto it = active_.find(id);
  if (it != active_.end()) {
    // A finger that never ended (lost event): end it before starting again.
    touchCancelled(id, it->second->getLocation());
  }
  // The reference from creation belongs to the map until forget or the destructor releases it.
  Touch* t = new Touch(id, p);
  active_[id] = t;
  dispatch(TouchPhase::Began, {t});
}

void TouchDispatcher::touchMoved(int id, Point p) {
  auto it = active_.find(id);
  if (it == active_.end()) return;
  Touch* t = it->second;
  t->moveTo(p);
  t->retain();
  dispatch(TouchPhase::Moved, {t});
  t->release();
}

void TouchDispatcher::forget(Touch* t) {
  // Claims are bare pointers: one left behind could match a later Touch allocated at the same
  // address.
  for (Handler& h : handlers_) h.claimed.erase(t);
  t->release();
}

void TouchDispatcher::touchEnded(int id, Point p) {
  auto it = active_.find(id);
  if (it == active_.end()) return;
  Touch* t = it->second;
  // Out of the map before the callbacks run, so a handler that calls cancelAll or ends this id
  // again cannot release the touch twice.
  active_.erase(it);
  t->moveTo(p);
  dispatch(TouchPhase::Ended, {t});
  forget(t);
}

void TouchDispatcher::touchCancelled(int id, Point p) {
  auto it = active_.find(id);
  if (it == active_.end()) return;
  Touch* t = it->second;
  active_.erase(it);
  t->moveTo(p);
  dispatch(TouchPhase::Cancelled, {t});
  forget(t);
}

void TouchDispatcher::cancelAll() {
  // Copied first because touchCancelled erases from the map; a finger that a callback has ended
  // meanwhile is ignored there as unknown.
  std::vector<std::pair<int, Point>> down;
  for (auto& [id, t] : active_) down.emplace_back(id, t->getLocation());
  for (auto& [id, p] : down) touchCancelled(id, p);
}

}  // namespace engine
