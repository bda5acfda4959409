#pragma once
// The base of everything drawn: transform, children, lifecycle, timers and actions.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class Renderer;
class Touch;

constexpr unsigned int kRepeatForever = 0xfffffffeu;

class Node : public Ref {
 public:
  static Node* create();
  ~Node() override;
  virtual bool init() { return true; }

  // --- transform --------------------------------------------------------------------------
  void setPosition(const Point& p);
  void setPosition(float x, float y) { setPosition(Point(x, y)); }
  const Point& getPosition() const { return position_; }
  void setPositionX(float x) { setPosition(x, position_.y); }
  void setPositionY(float y) { setPosition(position_.x, y); }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }

  void setAnchorPoint(const Point& anchor);
  const Point& getAnchorPoint() const { return anchor_; }
  Point getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  }
  virtual void setContentSize(const Size& size);
  const Size& getContentSize() const { return contentSize_; }

  void setScale(float s) { setScaleX(s); setScaleY(s); }
  void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
  void setScaleX(float sx);
  void setScaleY(float sy);
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }

  // Degrees, clockwise.
  void setRotation(float degrees);
  float getRotation() const { return rotation_; }
  // Turn about the vertical axis, degrees; drawn as an extra horizontal factor cos(angle), kept
  // apart from scaleX so a turning card keeps its own scale.
  void setTurnY(float degrees);
  float getTurnY() const { return turnY_; }

  // Layers and scenes are placed by their bottom-left corner but still scale about their anchor.
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

  // --- appearance -------------------------------------------------------------------------
  virtual void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }
  // Opacity and colour are the node's own: they do not pass to children.
  virtual void setOpacity(uint8_t o) { opacity_ = o; }
  uint8_t getOpacity() const { return opacity_; }
  virtual void setColor(const Color3B& c) { color_ = c; }
  const Color3B& getColor() const { return color_; }
  // Mirroring flips the node's own picture only: the box and the children stay as they are.
  void setFlipX(bool f) { flipX_ = f; }
  bool isFlipX() const { return flipX_; }
  void setFlipY(bool f) { flipY_ = f; }
  bool isFlipY() const { return flipY_; }

  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  int getZOrder() const { return zOrder_; }
  // Same as reorderChild on the parent (or just sets it when there is none).
  void setZOrder(int z);

  // --- tree -------------------------------------------------------------------------------
  void addChild(Node* child);
  void addChild(Node* child, int zOrder);
  virtual void addChild(Node* child, int zOrder, int tag);
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  // In drawing order: by z, equal z in the order they arrived.
  const std::vector<Node*>& getChildren() const { return children_; }
  size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeFromParent() { removeFromParentAndCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  void reorderChild(Node* child, int zOrder);

  // --- lifecycle --------------------------------------------------------------------------
  // onEnter when the node joins the running scene (parents before children), onExit when it
  // leaves. Overrides must call the base.
  virtual void onEnter();
  virtual void onExit();
  // Stops every action and timer of this node and its descendants, for good.
  virtual void cleanup();
  bool isRunning() const { return running_; }

  // --- space conversion -------------------------------------------------------------------
  AffineTransform nodeToParentTransform() const;
  AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
  AffineTransform nodeToWorldTransform() const;
  AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
  Point convertToNodeSpace(const Point& world) const;
  Point convertToWorldSpace(const Point& local) const;
  Point convertTouchToNodeSpace(const Touch* touch) const;
  // The box of (0, 0, contentSize) under the node's transform, in the parent's coordinates.
  Rect boundingBox() const;
  Rect getBoundingBox() const { return boundingBox(); }
  // The same box in world (frame) coordinates.
  Rect worldBoundingBox() const;

  // --- timers -----------------------------------------------------------------------------
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float dt);
  // A keyed timer. interval 0 fires every frame; repeat n means n + 1 calls; the first call comes
  // after `delay` (or after one interval when delay is 0). Scheduling a key again updates it.
  void schedule(const std::string& key, std::function<void(float)> fn, float interval = 0,
                unsigned int repeat = kRepeatForever, float delay = 0);
  void scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  void unscheduleAllSelectors();
  // This node only, not its children.
  void pauseSchedulerAndActions();
  void resumeSchedulerAndActions();

  // --- actions ----------------------------------------------------------------------------
  Action* runAction(Action* action);
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  void stopAllActions();
  size_t numberOfRunningActions() const;

  // --- drawing ----------------------------------------------------------------------------
  // Visits the subtree: children with z < 0, then the node itself, then the rest.
  virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
  // The same with the node's own world transform given (a zoomed scene drawn unzoomed).
  void visitAt(Renderer& renderer, const AffineTransform& world);
  // Draws the node's own content with its world transform.
  virtual void draw(Renderer& renderer, const AffineTransform& world);

  // For scene dumps and logs.
  virtual const char* typeName() const { return "Node"; }
  // The picture or frame the node shows, if any.
  virtual std::string resourceName() const { return {}; }
  // The text a node shows (a label's), for scene dumps; empty for most.
  virtual std::string shownText() const { return {}; }

 public:
  Node();

 protected:

  Point position_;
  Point anchor_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  float turnY_ = 0;
  bool ignoreAnchorForPosition_ = false;
  bool visible_ = true;
  uint8_t opacity_ = 255;
  Color3B color_;
  bool flipX_ = false, flipY_ = false;
  int tag_ = -1;
  std::string name_;

 private:
  void detachChild(size_t index, bool cleanup);
  void insertSorted(Node* child);
  void setParent(Node* p) { parent_ = p; }

  // The sine and cosine of the turn and the cosine of turnY, worked out again only when they
  // change: most nodes never turn, and every frame asks for every node's transform.
  mutable math::SinCos rotationTrig_;
  mutable float turnYCos_ = 1;
  mutable bool rotationTrigStale_ = true;
  mutable bool turnYCosStale_ = true;
  int zOrder_ = 0;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;  // retained
  bool running_ = false;
};

}  // namespace engine
