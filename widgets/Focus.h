#pragma once
// Keyboard and pad focus over a screen's buttons. A screen lists the buttons a key may press now
// (Focusable); the navigator finds the screen that a new touch would reach first, shows a ring on
// one of its buttons, moves it with the arrows and presses it with a tap at its centre, so a key
// goes through the very touch path a finger does (pressed looks, refusals, sounds).
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {
class Node;
}

// The ring's bars are this many frame pixels wide, just outside the button.
constexpr float kFocusRingWidth = 4;

struct FocusTarget {
  engine::Rect area;   // frame pixels; the tap lands on its centre
  bool ring = true;    // false for "tap anywhere" areas: no ring is drawn
  bool back = false;   // the back key presses this one (a close or back button)
};

// A screen (or the layer a screen's touches go to) that keys can drive.
class Focusable {
 public:
  virtual ~Focusable() = default;
  // The buttons a key may press now, the one to focus first at the front. None: keys pass by.
  virtual void focusTargets(std::vector<FocusTarget>& out) const = 0;
};

// A node's box in frame pixels, grown by `margin` on every side.
engine::Rect focusArea(const engine::Node* node, float margin = 0);
// The target for a node's box; nothing is added for a node that is missing or hidden (on its own
// or through a parent).
void addFocus(std::vector<FocusTarget>& out, const engine::Node* node, bool back = false);
// Whether a node and all its parents are visible.
bool isShown(const engine::Node* node);

enum class FocusMove { up, down, left, right };

class FocusNavigator {
 public:
  // The finger id a focus tap uses; no host gives fingers ids this high.
  static constexpr int kFocusFinger = 1000;

  // Looks for the screen that keys drive now; false when there is none.
  bool refresh();
  // Moves the focus to the nearest button in that direction (stays when there is none).
  bool move(FocusMove direction);
  // Enter or A: the tap's touch goes down on press and up on release.
  bool press(bool down);
  // The back key: presses the screen's back button when it has one.
  bool back();
  // The focused button's area, when there is one and it shows a ring.
  bool ringArea(engine::Rect& area) const;
  // Shows the ring from the first key on (a mouse player never sees it).
  void setRingShown(bool shown) { shown_ = shown; }
  bool isRingShown() const { return shown_; }
  // Whether the screen keys drive now is this node (or a layer inside it).
  bool ownerIs(const void* screen) const { return owner_ == screen; }
  bool hasOwner() const { return owner_ != nullptr; }

 private:
  const void* owner_ = nullptr;  // compared only, never followed
  std::vector<FocusTarget> targets_;
  size_t index_ = 0;
  bool shown_ = false;
  bool holding_ = false;
  engine::Point heldAt_;
};

// The ring drawn over the focused button; the controls keep one in the running scene.
engine::Node* createFocusRing(FocusNavigator& navigator);
