/*
 * Turns touches and key focus into button presses for one screen's table of records. A touch's
 * start passes through began, which shows pressed looks and runs the actions marked onBegan; its
 * end goes through ended, which puts the looks back and runs the action found under the finger, or
 * else the tap anywhere. Both judge a button by the same activity test and the same hit area. For
 * keys, focusTargets sorts the buttons and the added sources into a single list. Actions may empty
 * the table while they run, so they are called from copies.
 */
#include "widgets/ButtonTable.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/Node.h"
#include "engine/gfx/Sprite.h"
#include "widgets/ScreenKit.h"

namespace {
// Buttons on a layer that fills the frame: their boxes are in frame pixels already.
bool isIdentity(const engine::AffineTransform& t) {
  return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && t.tx == 0 && t.ty == 0;
}
}  // namespace

ButtonLook ButtonLook::frames(std::string normal, std::string pressed) {
  return {Kind::frame, std::move(normal), std::move(pressed), 1};
}

ButtonLook ButtonLook::pictures(std::string normal, std::string pressed) {
  return {Kind::picture, std::move(normal), std::move(pressed), 1};
}

ButtonLook ButtonLook::shrunk(float factor) { return {Kind::shrink, {}, {}, factor}; }

// The reference handed back holds only until the next add or clear, since the vector may move its
// records. The scale is read here, before any press: a node at 0.5 with a factor of 0.9 is pressed
// at 0.45 and returns to 0.5.
Button& ButtonTable::add(Button button) {
  if (button.node != nullptr) button.normalScale = button.node->getScale();
  buttons_.push_back(std::move(button));
  return buttons_.back();
}

void ButtonTable::clear() { buttons_.clear(); }

Button* ButtonTable::find(const engine::Node* node) {
  for (Button& b : buttons_) {
    if (b.node == node) return &b;
  }
  return nullptr;
}

void ButtonTable::addFocusSource(int rank,
                                 std::function<void(std::vector<FocusTarget>&)> source) {
  sources_.push_back({rank, std::move(source)});
}

bool ButtonTable::isActive(const Button& button) {
  // The null test is needed because isShown answers true for a null node.
  return button.node != nullptr && isShown(button.node) && (!button.when || button.when());
}

engine::Rect ButtonTable::area(const Button& button, bool forLook) {
  const engine::Rect box = button.node->boundingBox();
  engine::Rect frameBox = box;
  const engine::Node* parent = button.node->getParent();
  if (parent != nullptr && !isIdentity(parent->nodeToWorldTransform())) {
    // A button inside a moved panel: its box's corners taken to the frame.
    const engine::Point o = parent->convertToWorldSpace(box.origin);
    // Two opposite corners give the frame box: under a parent at (100, 50) scaled by 2, a box at
    // (10, 20) sized 30 by 40 becomes (120, 90) sized 60 by 80.
    const engine::Point c =
        parent->convertToWorldSpace(box.origin + engine::Point(box.size.width, box.size.height));
    frameBox = engine::Rect(o, engine::Size(c.x - o.x, c.y - o.y));
  }
  if (forLook && button.pressOnPicture) return frameBox;
  return grownBox(frameBox, button.grow.width, button.grow.height, button.wholePixels);
}

const Button* ButtonTable::buttonAt(engine::Point p) const {
  for (const Button& b : buttons_) {
    if (isActive(b) && area(b).containsPoint(p)) return &b;
  }
  return nullptr;
}

void ButtonTable::showPressed(const Button& b) const {
  switch (b.look.kind) {
    case ButtonLook::Kind::none: break;
    case ButtonLook::Kind::frame: b.node->setDisplayFrameName(b.look.pressed); break;
    case ButtonLook::Kind::picture: b.node->setTextureFile(b.look.pressed); break;
    case ButtonLook::Kind::shrink: b.node->setScale(b.look.factor * b.normalScale); break;
  }
}

void ButtonTable::restoreLooks() {
  for (const Button& b : buttons_) {
    // Activity is not asked here, so a button hidden while pressed still gets its normal look
    // back.
    if (b.node == nullptr) continue;
    switch (b.look.kind) {
      case ButtonLook::Kind::none: break;
      case ButtonLook::Kind::frame: b.node->setDisplayFrameName(b.look.normal); break;
      case ButtonLook::Kind::picture: b.node->setTextureFile(b.look.normal); break;
      case ButtonLook::Kind::shrink: b.node->setScale(b.normalScale); break;
    }
  }
}

// The action comes by value because it may clear the table that holds the original.
void ButtonTable::run(std::function<void()> action, Click click) {
  if (click == Click::before) playClick();
  if (action) action();
  if (click == Click::after) playClick();
}

bool ButtonTable::began(engine::Point p) {
  if (letThrough && letThrough(p)) return false;
  if (restoreOnBegan) restoreLooks();
  const Button* first = nullptr;  // the button the touch is for, as at its end
  for (const Button& b : buttons_) {
    if (!isActive(b)) continue;
    if (first == nullptr && area(b).containsPoint(p)) first = &b;
    if (!area(b, true).containsPoint(p)) continue;
    showPressed(b);
    if (press == Press::first) break;
  }
  // The action may close the screen and clear this table: nothing of it is read afterwards.
  if (first != nullptr && first->onBegan) run(first->action, first->click);
  // Claimed even where no button lies, so that the touch's end can still reach the tap anywhere.
  return true;
}

void ButtonTable::ended(engine::Point p) {
  restoreLooks();
  const Button* hit = buttonAt(p);
  // Its action already ran in began; returning here also keeps the tap anywhere from firing.
  if (hit != nullptr && hit->onBegan) return;
  if (hit != nullptr) {
    run(hit->action, hit->click);
  } else if (anywhere) {
    // A copy, so the function outlives a tap that replaces it or closes the screen.
    const std::function<void()> tap = anywhere;
    tap();
  }
}

void ButtonTable::cancelled() { restoreLooks(); }

void ButtonTable::focusTargets(std::vector<FocusTarget>& out) const {
  struct Entry {
    int rank;
    const Button* button;
    const FocusSource* source;
  };
  const bool tapFirst = anywhereFirst && anywhere && owner_ != nullptr;
  if (tapFirst) addTapAnywhere(out, owner_, anywhereIsBack);
  const size_t listed = out.size();
  std::vector<Entry> order;
  for (const Button& b : buttons_) {
    // The safe choice comes before every rank: the focus starts on it.
    order.push_back({b.safeChoice ? std::numeric_limits<int>::min() : b.focusRank, &b, nullptr});
  }
  for (const FocusSource& s : sources_) order.push_back({s.rank, nullptr, &s});
  // Stability keeps table order within a rank, with sources after buttons: ranks 2, 0, 0 and a
  // source at 0 give second, third, source, first.
  std::stable_sort(order.begin(), order.end(),
                   [](const Entry& x, const Entry& y) { return x.rank < y.rank; });
  for (const Entry& e : order) {
    if (e.source != nullptr) {
      e.source->add(out);
    } else if (e.button->focus && (!e.button->when || e.button->when())) {
      // addFocus may add nothing, and then back() would be another button's target or none at all.
      const size_t before = out.size();
      addFocus(out, e.button->node, e.button->back);
      if (out.size() > before) out.back().safe = e.button->safeChoice;
    }
  }
  if (!tapFirst && out.size() == listed && anywhere && owner_ != nullptr) {
    addTapAnywhere(out, owner_, anywhereIsBack);
  }
}
