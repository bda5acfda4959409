#include "widgets/Focus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "widgets/InputIds.h"

namespace {

constexpr float kRingWidth = kFocusRingWidth;
const engine::Color4B kRingColour{255, 220, 80, 230};

engine::Point centre(const engine::Rect& r) {
  return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

// The first Focusable on the way up from a touch handler's owner: screens often take their
// touches through a plain layer inside them.
Focusable* focusableFor(engine::Ref* owner, engine::Node*& key) {
  for (auto* node = dynamic_cast<engine::Node*>(owner); node != nullptr; node = node->getParent()) {
    if (auto* f = dynamic_cast<Focusable*>(node)) {
      key = node;
      return f;
    }
  }
  return nullptr;
}

uint64_t lastSerial = 0;  // screens are made on the main thread only

}  // namespace

Focusable::Focusable() : serial_(++lastSerial) {}

bool isShown(const engine::Node* node) {
  for (; node != nullptr; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

engine::Rect focusArea(const engine::Node* node, float margin) {
  engine::Rect r = node->worldBoundingBox();
  return {r.origin.x - margin, r.origin.y - margin, r.size.width + 2 * margin,
          r.size.height + 2 * margin};
}

void addFocus(std::vector<FocusTarget>& out, const engine::Node* node, bool back) {
  if (node == nullptr || !node->isRunning() || !isShown(node)) return;
  FocusTarget t;
  t.area = focusArea(node);
  t.back = back;
  t.node = node;
  out.push_back(t);
}

void addTapAnywhere(std::vector<FocusTarget>& out, const engine::Node* screen, bool back) {
  FocusTarget t;
  const engine::Size frame = engine::Director::getInstance()->getFrameSize();
  t.area = engine::Rect(0, 0, frame.width, frame.height);
  t.ring = false;
  t.back = back;
  t.node = screen;
  out.push_back(t);
}

Focusable* FocusNavigator::find() {
  engine::Director* director = engine::Director::getInstance();
  for (engine::Ref* owner : director->getTouchDispatcher().ownersInOrder()) {
    engine::Node* key = nullptr;
    Focusable* f = focusableFor(owner, key);
    if (f == nullptr || !key->isRunning() || !::isShown(key)) continue;
    std::vector<FocusTarget> targets;
    f->focusTargets(targets);
    if (targets.empty()) continue;
    // Where the focused button stood, in case it is gone from the new list.
    std::optional<engine::Rect> stood;
    if (index_ < targets_.size()) stood = targets_[index_].area;
    if (owner_ != key || ownerSerial_ != f->focusSerial()) {
      // Another screen: remember where the focus was on this one, and go back to where it
      // was on the new one, if it was there before.
      if (owner_ != nullptr && focused_ != nullptr && stood) {
        std::erase_if(left_, [&](const Left& l) { return l.owner == owner_; });
        left_.push_back({owner_, ownerSerial_, focused_, *stood});
        if (left_.size() > kRemembered) left_.erase(left_.begin());
      }
      focused_ = nullptr;
      stood.reset();
      index_ = 0;
      for (auto it = left_.begin(); it != left_.end(); ++it) {
        if (it->owner != key || it->serial != f->focusSerial()) continue;
        focused_ = it->node;
        stood = it->area;
        left_.erase(it);
        break;
      }
      // A screen met for the first time starts on its first target: a question's safe choice
      // holds the first arrow, even with the ring already showing from the screen below.
      holdFirstArrow_ = focused_ == nullptr && targets.front().safe;
    }
    owner_ = key;
    ownerSerial_ = f->focusSerial();
    targets_ = std::move(targets);
    // The focus follows its button when the list changes. A button gone (the bag's last item
    // thrown away) leaves it on the nearest one to where it stood, not back at the first.
    size_t at = targets_.size();
    for (size_t i = 0; i < targets_.size() && focused_ != nullptr; ++i) {
      if (targets_[i].node == focused_) at = i;
    }
    if (at < targets_.size()) {
      index_ = at;
    } else if (focused_ != nullptr && stood) {
      index_ = nearestTo(*stood);
    } else if (index_ >= targets_.size()) {
      index_ = targets_.size() - 1;
    }
    // A back-only target is never where the focus rests.
    if (targets_[index_].backOnly) {
      for (size_t i = 0; i < targets_.size(); ++i) {
        if (!targets_[i].backOnly) {
          index_ = i;
          break;
        }
      }
    }
    focused_ = targets_[index_].node;
    return f;
  }
  owner_ = nullptr;
  ownerSerial_ = 0;
  targets_.clear();
  index_ = 0;
  focused_ = nullptr;
  holdFirstArrow_ = false;
  return nullptr;
}

bool FocusNavigator::refresh() { return find() != nullptr; }

size_t FocusNavigator::nearestTo(const engine::Rect& area) const {
  const engine::Point from = centre(area);
  size_t best = 0;
  float bestDistance = std::numeric_limits<float>::max();
  for (size_t i = 0; i < targets_.size(); ++i) {
    if (targets_[i].backOnly) continue;
    const engine::Point to = centre(targets_[i].area);
    const float d = (to.x - from.x) * (to.x - from.x) + (to.y - from.y) * (to.y - from.y);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void FocusNavigator::moveTo(size_t index) {
  index_ = index;
  focused_ = targets_[index_].node;
}

bool FocusNavigator::show() {
  Focusable* f = find();
  if (f == nullptr) return false;
  shown_ = true;
  holdFirstArrow_ = false;
  f->focusReached(targets_[index_]);
  return true;
}

bool FocusNavigator::move(FocusMove direction) {
  Focusable* f = find();
  if (f == nullptr) return false;
  shown_ = true;
  if (holdFirstArrow_) {
    // The first arrow on a question that ends something shows where the focus is: on cancel.
    holdFirstArrow_ = false;
    f->focusReached(targets_[index_]);
    return true;
  }
  if (const engine::Node* next = f->focusTurn(targets_[index_], direction)) {
    // The screen turned its page: its list is another one now.
    focused_ = next;
    f = find();
    if (f != nullptr) f->focusReached(targets_[index_]);
    return f != nullptr;
  }
  static constexpr engine::Point kDirs[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
  const engine::Point d = kDirs[static_cast<int>(direction)];
  const engine::Point from = centre(targets_[index_].area);
  float best = std::numeric_limits<float>::max();
  size_t bestIndex = index_;
  for (size_t i = 0; i < targets_.size(); ++i) {
    if (i == index_ || targets_[i].backOnly) continue;
    const engine::Point to = centre(targets_[i].area);
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float along = dx * d.x + dy * d.y;
    if (along < 1) continue;
    // Straight ahead wins over nearer buttons far off to the side.
    const float across = std::fabs(dx * d.y - dy * d.x);
    const float score = along + 2 * across;
    if (score < best) {
      best = score;
      bestIndex = i;
    }
  }
  moveTo(bestIndex);
  f->focusReached(targets_[index_]);
  return true;
}

bool FocusNavigator::press(bool down) {
  engine::TouchDispatcher& touches = engine::Director::getInstance()->getTouchDispatcher();
  if (!down) {
    if (!holding_) return false;
    holding_ = false;
    touches.touchEnded(kFocusFinger, heldAt_);
    return true;
  }
  Focusable* f = find();
  if (f == nullptr) return false;
  shown_ = true;
  holdFirstArrow_ = false;
  // A button out of sight (a level far off on the map) is brought into view before its tap.
  f->focusReached(targets_[index_]);
  if (find() == nullptr) return false;
  if (holding_) touches.touchCancelled(kFocusFinger, heldAt_);
  holding_ = true;
  heldAt_ = centre(targets_[index_].area);
  touches.touchBegan(kFocusFinger, heldAt_);
  return true;
}

bool FocusNavigator::back() {
  if (!refresh()) return false;
  for (const FocusTarget& t : targets_) {
    if (!t.back) continue;
    engine::TouchDispatcher& touches = engine::Director::getInstance()->getTouchDispatcher();
    touches.touchBegan(kFocusFinger + 1, centre(t.area));
    touches.touchEnded(kFocusFinger + 1, centre(t.area));
    return true;
  }
  return false;
}

bool FocusNavigator::ringArea(engine::Rect& area) const {
  if (!shown_ || owner_ == nullptr || index_ >= targets_.size() || !targets_[index_].ring) {
    return false;
  }
  area = targets_[index_].area;
  return true;
}

namespace {

// Four bars around the focused area, placed again every time it is drawn, so the ring follows
// buttons that move and screens that open, even while the battle's clock is paused.
class FocusRing : public engine::Node {
 public:
  explicit FocusRing(FocusNavigator& navigator) : navigator_(navigator) {}
  bool init() override {
    for (auto*& bar : bars_) {
      bar = engine::LayerColor::create(kRingColour, 1, 1);
      addChild(bar);
    }
    return true;
  }
  void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override {
    engine::Rect a;
    const bool on = navigator_.refresh() && navigator_.ringArea(a);
    setVisible(on);
    if (on) place(a);
    engine::Node::visit(renderer, parentToWorld);
  }
  const char* typeName() const override { return "FocusRing"; }

 private:
  void place(const engine::Rect& a) {
    const float x = a.origin.x, y = a.origin.y, w = a.size.width, h = a.size.height;
    const engine::Rect r[4] = {{x - kRingWidth, y - kRingWidth, w + 2 * kRingWidth, kRingWidth},
                               {x - kRingWidth, y + h, w + 2 * kRingWidth, kRingWidth},
                               {x - kRingWidth, y, kRingWidth, h},
                               {x + w, y, kRingWidth, h}};
    for (int i = 0; i < 4; ++i) {
      bars_[i]->setPosition(r[i].origin);
      bars_[i]->setContentSize(r[i].size);
    }
  }
  FocusNavigator& navigator_;
  engine::LayerColor* bars_[4] = {};
};

}  // namespace

engine::Node* createFocusRing(FocusNavigator& navigator) {
  auto* ring = new FocusRing(navigator);
  ring->init();
  ring->autorelease();
  return ring;
}
