/*
 * Holds a tree of retained children and turns it into transforms, lifecycle calls and drawing.
 * addChild and detachChild are counterparts: one retains, links and enters a child, the other
 * exits, cleans up and releases it. Entering and leaving the running scene resume and pause the
 * node's timers and actions, which live in the Director's scheduler and action manager under the
 * node's pointer. Drawing passes a world transform down from visit, while point conversions climb
 * the parent links instead. The child list stays sorted by z, and both insertion and drawing rely
 * on that.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"

namespace engine {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

Scheduler& scheduler() { return Director::getInstance()->getScheduler(); }
ActionManager& actions() { return Director::getInstance()->getActionManager(); }
}  // namespace

Node::Node() = default;

Node* Node::create() { return createWith(&Node::init); }

Node::~Node() {
  // A node can die while removed without cleanup: its timers and actions must not outlive it.
  if (Director* d = Director::getInstanceIfAlive()) {
    // Scheduler::forgetTarget also drops the pause state that unscheduleAll keeps; left behind,
    // that entry could pass to a new node at the same address.
    d->getScheduler().forgetTarget(this);
    d->getActionManager().forgetTarget(this);
  }
  for (Node* child : children_) {
    // Another owner's retain may keep the child alive, so its link to this dying node is cut
    // first.
    child->setParent(nullptr);
    child->release();
  }
}

// --- transform ------------------------------------------------------------------------------

void Node::setPosition(const Point& p) { position_ = p; }
void Node::setAnchorPoint(const Point& anchor) { anchor_ = anchor; }
void Node::setContentSize(const Size& size) { contentSize_ = size; }
void Node::setScaleX(float sx) { scaleX_ = sx; }
void Node::setScaleY(float sy) { scaleY_ = sy; }
void Node::setRotation(float degrees) {
  rotation_ = degrees;
  rotationTrigStale_ = true;
}
void Node::setTurnY(float degrees) {
  turnY_ = degrees;
  turnYCosStale_ = true;
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorForPosition_ = ignore; }

AffineTransform Node::nodeToParentTransform() const {
  Point a = getAnchorPointInPoints();
  // With a 100 x 50 node, anchor (0.5, 0.5) and the anchor ignored, a position of (0, 0) gives
  // origin (50, 25): the unscaled corner lands on (0, 0), yet scaling still pivots on the centre.
  Point origin = ignoreAnchorForPosition_ ? position_ + a : position_;
  if (turnYCosStale_) {
    turnYCos_ = math::cos(turnY_ * kDegToRad);
    turnYCosStale_ = false;
  }
  if (rotationTrigStale_) {
    // The minus turns clockwise degrees into the counter-clockwise angle of a y-up frame: 90 gives
    // a sine of -1 and a cosine near 0.
    rotationTrig_ = math::sinCos(-rotation_ * kDegToRad);
    rotationTrigStale_ = false;
  }
  // A turnY of 60 halves the width, 90 leaves almost none, and 120 gives -0.5, a mirrored picture.
  float sx = scaleX_ * turnYCos_;
  // translate(origin) * rotate(-rotation) * scale(sx, sy) * translate(-a), the turn as
  // AffineTransform::rotate makes it
  const math::SinCos& t = rotationTrig_;
  const AffineTransform turn{t.cos, t.sin, -t.sin, t.cos, 0, 0};
  return AffineTransform::translate(origin.x, origin.y) * turn *
         AffineTransform::scale(sx, scaleY_) * AffineTransform::translate(-a.x, -a.y);
}

AffineTransform Node::nodeToWorldTransform() const {
  AffineTransform t = nodeToParentTransform();
  // Ancestors multiply on the left, nearest first, so a point passes through this node's transform
  // before its parent's.
  for (const Node* p = parent_; p != nullptr; p = p->parent_) t = p->nodeToParentTransform() * t;
  return t;
}

Point Node::convertToNodeSpace(const Point& world) const { return worldToNodeTransform().apply(world); }
Point Node::convertToWorldSpace(const Point& local) const { return nodeToWorldTransform().apply(local); }
Point Node::convertTouchToNodeSpace(const Touch* touch) const {
  return convertToNodeSpace(touch->getLocation());
}

Rect Node::boundingBox() const {
  return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Rect Node::worldBoundingBox() const {
  return nodeToWorldTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- tree -----------------------------------------------------------------------------------

void Node::setZOrder(int z) {
  if (parent_) {
    // The parent must re-insert the node: a bare change of zOrder_ would leave the list unsorted
    // for insertSorted's binary search.
    parent_->reorderChild(this, z);
  } else {
    zOrder_ = z;
  }
}

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : -1); }
void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : -1); }

void Node::addChild(Node* child, int zOrder, int tag) {
  if (child == nullptr) {
    ENGINE_WARN("addChild: null child ignored");
    return;
  }
  if (child->parent_ != nullptr) {
    ENGINE_WARN("addChild: child already has a parent; ignored");
    return;
  }
  // The walk starts at this node, so adding a node to itself is caught too. A loop of parents
  // would make nodeToWorldTransform run forever.
  for (const Node* p = this; p != nullptr; p = p->parent_) {
    if (p == child) {
      ENGINE_WARN("addChild: a node cannot be its own descendant; ignored");
      return;
    }
  }
  child->retain();
  child->zOrder_ = zOrder;
  child->tag_ = tag;
  child->setParent(this);
  insertSorted(child);
  // Comes last, so the child's onEnter already sees its parent, tag and place in the list. Under a
  // parent that is not running, it waits for that parent's own onEnter.
  if (running_) child->onEnter();
}

Node* Node::getChildByTag(int tag) const {
  for (Node* c : children_) {
    if (c->tag_ == tag) return c;
  }
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* c : children_) {
    if (c->name_ == name) return c;
  }
  return nullptr;
}

void Node::detachChild(size_t index, bool cleanup) {
  Node* child = children_[index];
  // Keep it alive through its own exit and cleanup callbacks.
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
  // The child is off the list but keeps its parent here, so an onExit that removes it again finds
  // nothing in removeChild, and the list's retain is released just once.
  if (child->running_) child->onExit();
  if (cleanup) child->cleanup();
  child->setParent(nullptr);
  child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
  if (child == nullptr) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  Node* c = getChildByTag(tag);
  if (c == nullptr) {
    ENGINE_LOG("removeChildByTag: no child with tag %d", tag);
    return;
  }
  removeChild(c, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  // Callbacks during exit may add or remove children: take the list first.
  std::vector<Node*> old;
  old.swap(children_);
  for (Node* child : old) {
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    child->release();
  }
}

// Children are kept in drawing order: by z, equal z in the order they arrived (the newest
// arrival always goes last among its equals).
void Node::insertSorted(Node* child) {
  // upper_bound gives the place after all equals: z = 0 put into 0, 0, 5 goes in at index 2.
  auto pos = std::upper_bound(children_.begin(), children_.end(), child->zOrder_,
                              [](int z, const Node* c) { return z < c->zOrder_; });
  children_.insert(pos, child);
}

void Node::reorderChild(Node* child, int zOrder) {
  if (child == nullptr || child->parent_ != this) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  // The list's retain carries over. Even an unchanged z moves the child: with A and B both at 0,
  // reordering A to 0 gives B, A.
  children_.erase(it);
  child->zOrder_ = zOrder;
  insertSorted(child);
}

// --- lifecycle ------------------------------------------------------------------------------

void Node::onEnter() {
  // Set before the walk, so that addChild from a callback enters the new child at once; the
  // snapshot does not hold it.
  running_ = true;
  scheduler().resumeTarget(this);
  actions().resumeTarget(this);
  // Children may change while they enter; walk a retained snapshot.
  std::vector<Node*> snapshot = children_;
  for (Node* c : snapshot) c->retain();
  for (Node* c : snapshot) {
    // An earlier sibling's callback may have removed this child, or removed and re-added it so
    // that it already runs.
    if (c->parent_ == this && !c->running_) c->onEnter();
  }
  for (Node* c : snapshot) c->release();
}

void Node::onExit() {
  // Cleared first, so a child added during the exit is not entered.
  running_ = false;
  scheduler().pauseTarget(this);
  actions().pauseTarget(this);
  std::vector<Node*> snapshot = children_;
  for (Node* c : snapshot) c->retain();
  for (Node* c : snapshot) {
    if (c->parent_ == this && c->running_) c->onExit();
  }
  for (Node* c : snapshot) c->release();
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllSelectors();
  std::vector<Node*> snapshot = children_;
  for (Node* c : snapshot) c->retain();
  // No parent test here: a child removed by an earlier callback is still cleaned up.
  for (Node* c : snapshot) c->cleanup();
  for (Node* c : snapshot) c->release();
}

// --- timers ---------------------------------------------------------------------------------

void Node::scheduleUpdate() { scheduler().scheduleUpdate(this); }
void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }
void Node::update(float) {}

void Node::schedule(const std::string& key, std::function<void(float)> fn, float interval,
                    unsigned int repeat, float delay) {
  scheduler().schedule(this, key, std::move(fn), interval, repeat, delay);
}

void Node::scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay) {
  scheduler().schedule(this, key, std::move(fn), 0, 0, delay);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(this, key); }
bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(this, key); }
void Node::unscheduleAllSelectors() { scheduler().unscheduleAll(this); }

// The pause lasts only until the next onEnter, which resumes this node's timers and actions
// anyway.
void Node::pauseSchedulerAndActions() {
  scheduler().pauseTarget(this);
  actions().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
  scheduler().resumeTarget(this);
  actions().resumeTarget(this);
}

// --- actions --------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
  if (action == nullptr) {
    ENGINE_WARN("runAction: null action ignored");
    return nullptr;
  }
  actions().addAction(action, this, !running_);
  return action;
}

void Node::stopAction(Action* action) { actions().removeAction(action); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }
void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
size_t Node::numberOfRunningActions() const { return actions().numberOfRunningActionsInTarget(this); }

// --- drawing --------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
  if (!visible_) return;
  visitAt(renderer, parentToWorld * nodeToParentTransform());
}

void Node::visitAt(Renderer& renderer, const AffineTransform& world) {
  if (!visible_) return;
  if (children_.empty()) {
    draw(renderer, world);
    return;
  }
  // A draw may change the tree: the loops stay in bounds, and children it adds wait a frame.
  size_t i = 0;
  const size_t n = children_.size();
  // Both loops share i, so with z of -1, 0 and 3 the order is -1, this node, 0, 3.
  for (; i < n && i < children_.size() && children_[i]->zOrder_ < 0; ++i) {
    children_[i]->visit(renderer, world);
  }
  draw(renderer, world);
  for (; i < n && i < children_.size(); ++i) children_[i]->visit(renderer, world);
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
