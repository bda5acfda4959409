#pragma once
// Keyboard and pad focus over a screen's buttons. A screen lists the buttons a key may press now
// (Focusable); the navigator finds the screen that a new touch would reach first, shows a ring on
// one of its buttons, moves it with the arrows and presses it with a tap at its centre, so a key
// goes through the very touch path a finger does (pressed looks, refusals, sounds).
#include <cstdint>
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
  bool backOnly = false;  // only the back key presses it (a tap beside a panel): arrows skip it
  // A question's safe choice (Button::safeChoice), listed first: a screen opened with the focus
  // on it takes its first arrow as showing the ring there, never as a move away from it.
  bool safe = false;
  // The button's node, so the focus stays on it when the list changes; compared, never followed.
  const engine::Node* node = nullptr;
};

enum class FocusMove { up, down, left, right };

// A screen (or the layer a screen's touches go to) that keys can drive.
class Focusable {
 public:
  Focusable();
  virtual ~Focusable() = default;
  Focusable(const Focusable&) = delete;
  Focusable& operator=(const Focusable&) = delete;
  // The buttons a key may press now, the one to focus first at the front. None: keys pass by.
  virtual void focusTargets(std::vector<FocusTarget>& out) const = 0;
  // An arrow is about to leave `from`: a paged screen may turn its page here and name the
  // button to focus on the new page. Null: the nearest button that way, as usual.
  virtual const engine::Node* focusTurn(const FocusTarget& /*from*/, FocusMove /*move*/) {
    return nullptr;
  }
  // The focus came to `to`: a screen that scrolls brings it into sight.
  virtual void focusReached(const FocusTarget& /*to*/) {}

  // Tells screens apart even when a new one takes a closed one's place in memory.
  uint64_t focusSerial() const { return serial_; }

 private:
  uint64_t serial_;
};

// A node's box in frame pixels, grown by `margin` on every side.
engine::Rect focusArea(const engine::Node* node, float margin = 0);
// The target for a node's box; nothing is added for a node that is missing or hidden (on its own
// or through a parent).
void addFocus(std::vector<FocusTarget>& out, const engine::Node* node, bool back = false);
// A ring-less target over the whole frame: the tap a screen waits for anywhere.
void addTapAnywhere(std::vector<FocusTarget>& out, const engine::Node* screen, bool back = false);
// Whether a node and all its parents are visible.
bool isShown(const engine::Node* node);

class FocusNavigator {
 public:
  // Looks for the screen that keys drive now; false when there is none.
  bool refresh();
  // Shows the ring where the focus is (the first arrow on a screen).
  bool show();
  // Moves the focus to the nearest button in that direction (stays when there is none).
  bool move(FocusMove direction);
  // Enter or A: the tap's touch goes down on press and up on release.
  bool press(bool down);
  // The back key: presses the screen's back button when it has one.
  bool back();
  // The focused button's area, when there is one and it shows a ring.
  bool ringArea(engine::Rect& area) const;
  // The ring shows from the first key on (a mouse player never sees it).
  bool isRingShown() const { return shown_; }
  // Whether the screen keys drive now is this node (or a layer inside it).
  bool ownerIs(const void* screen) const { return owner_ == screen; }
  bool hasOwner() const { return owner_ != nullptr; }

 private:
  // Where the focus was on a screen that another one covered for a while (a dialog, a panel),
  // so it comes back to the same button. Pointers are compared, never followed; the serial
  // tells a new screen from a closed one at the same address.
  struct Left {
    const void* owner;
    uint64_t serial;
    const engine::Node* node;
    engine::Rect area;  // where it stood, for when it has gone meanwhile
  };
  static constexpr size_t kRemembered = 4;

  // refresh(), also handing back the screen found; valid only until the caller returns.
  Focusable* find();
  void moveTo(size_t index);
  // The target nearest to where `area` stood (never a back-only one).
  size_t nearestTo(const engine::Rect& area) const;

  const void* owner_ = nullptr;  // compared only, never followed
  uint64_t ownerSerial_ = 0;
  std::vector<FocusTarget> targets_;
  size_t index_ = 0;
  const engine::Node* focused_ = nullptr;  // compared only
  std::vector<Left> left_;
  bool shown_ = false;
  // The screen came up with the focus on its safe choice and no arrow has been pressed on it.
  bool holdFirstArrow_ = false;
  bool holding_ = false;
  engine::Point heldAt_;
};

// The ring drawn over the focused button; the controls keep one in the running scene.
engine::Node* createFocusRing(FocusNavigator& navigator);
